/*
 * Lists the stock items as cards and leads from a card to its details and on to a withdrawal. The
 * controller's stateChanged drives render(), which chooses between list, empty line and spinner
 * and has renderList() remake the cards when the visible rows differ from m_linhas. A card finds
 * its row by index in m_linhas, so the list and the cards change together. From the details,
 * openRetirarDialog() has the employees read and abrirRetirada() waits for the item's balance
 * before a dialog shows. m_abrindoRetirada covers those two waits and m_retirar the open dialog,
 * so one withdrawal runs at a time.
 */
#include "presentation/features/supplies/view/itens_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/features/supplies/view/retirar_item_dialog.h"
#include "presentation/features/supplies/view/supplies_compact_card.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

ItensTab::ItensTab(SuppliesController& supplies, Services services, QWidget* parent)
    : QWidget(parent), m_supplies(supplies), m_services(std::move(services)) {
    setObjectName(QStringLiteral("itensTab"));
    ItensTabController::Services cs;
    cs.supplies = &m_supplies;
    cs.currentUser = m_services.currentUser;
    m_controller = new ItensTabController(std::move(cs), this);
    // Connected before the first load is started at the end of the constructor, so no change of
    // state that the load brings is missed.
    connect(m_controller, &ItensTabController::stateChanged, this, &ItensTab::render);

    // The list, its empty line and its spinner share one cell; the failed face is the program's
    // own, over the items kept when a reload fails.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* cell = new QWidget;
    m_load = new LoadStateView(cell, this);
    m_load->setObjectName(QStringLiteral("itensLoad"));
    connect(m_load, &LoadStateView::retryRequested, this, [this] { spawn(this, m_controller->load()); });
    outer->addWidget(m_load);
    auto* area = new QGridLayout(cell);
    area->setContentsMargins(16, 16, 16, 16);
    m_scroll = new PageScrollArea(cell);
    m_scroll->setObjectName(QStringLiteral("itensList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* host = new QWidget;
    auto* rows = new QVBoxLayout(host);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // The stretch stays the last entry of the column and holds the cards at the top; renderList()
    // inserts before it.
    rows->addStretch(1);
    m_scroll->setWidget(host);
    // setWidget turns the fill on; the list shows the screen's own background.
    host->setAutoFillBackground(false);
    area->addWidget(m_scroll, 0, 0);
    m_empty = new QLabel(QStringLiteral("Nenhum item com estoque"), cell);
    m_empty->setObjectName(QStringLiteral("itensVazio"));
    m_empty->setAlignment(Qt::AlignCenter);
    area->addWidget(m_empty, 0, 0);
    m_spinner = new QProgressBar(cell);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(144, 7);
    m_spinner->setAccessibleName(QStringLiteral("Carregando"));
    area->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    styleFinanceLabel(m_empty, financePaletteOf(this).textSecondary, 14, QFont::Normal);
    // Needs all the widgets above, since it sets each one's visibility without a null check. The
    // load comes after it, so the tab has a consistent face before any data arrives.
    render();
    spawn(this, m_controller->load());
}

void ItensTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        styleFinanceLabel(m_empty, financePaletteOf(this).textSecondary, 14, QFont::Normal);
        // The cards hold colours taken from the theme when they were made. With unchanged rows
        // render() would keep them, so the flag is dropped to force a rebuild in the new colours.
        m_listBuilt = false;
        render();
    }
}

void ItensTab::render() {
    const ItensTabState& s = m_controller->state();
    const QList<ItensTabController::Linha> linhas = m_controller->linhasVisiveis();
    // Looks at s.itens, not at the visible rows: items that are held but give no visible row still
    // count as content when a reload fails.
    m_load->setState(LoadState::from(false, s.erro, false, !s.itens.isEmpty()));
    m_spinner->setVisible(s.loading);
    // The error is tested here so that a failed read doesn't pass for an empty stock. While
    // loading, both this line and the list are hidden and the spinner stands alone, even if five
    // rows are still held from before.
    m_empty->setVisible(!s.loading && !s.erro && linhas.isEmpty());
    m_scroll->setVisible(!s.loading && !linhas.isEmpty());
    // The sizes are compared first, which lets the loop index both lists with the same i. It stops
    // at the first row that differs, and one difference is enough to rebuild the whole list.
    bool same = m_listBuilt && linhas.size() == m_linhas.size();
    for (int i = 0; same && i < linhas.size(); ++i)
        same = linhas[i].item == m_linhas[i].item && linhas[i].resumo == m_linhas[i].resumo &&
               linhas[i].categoriaNome == m_linhas[i].categoriaNome;
    if (same) return;
    m_linhas = linhas;
    renderList();
}

void ItensTab::renderList() {
    m_listBuilt = true;
    auto* rows = static_cast<QVBoxLayout*>(m_scroll->widget()->layout());
    // Deleted at once rather than later: a deleted card leaves the layout, so only the stretch
    // remains when the new cards compute their positions from rows->count().
    for (const QPointer<SuppliesCompactCard>& row : m_rows)
        if (row) delete row.data();
    m_rows.clear();
    const ResolvedTheme theme = themeOf(this);
    const QColor iconColor = theme.colors.primary;
    QColor avatarBackground = theme.colors.primary;
    avatarBackground.setAlphaF(0.14);
    for (int i = 0; i < m_linhas.size(); ++i) {
        const ItensTabController::Linha& linha = m_linhas[i];
        QWidget* leading = SuppliesCompactCard::avatar(linha.icone, iconColor, avatarBackground);
        // An item without a category gets no subtitle at all, instead of an empty one.
        const std::optional<QString> subtitle =
            linha.categoriaNome.isEmpty() ? std::nullopt : std::optional<QString>(linha.categoriaNome);
        // The card keeps the index, not the row. That holds because m_linhas is replaced only in
        // render(), right before the cards are remade.
        auto* card = new SuppliesCompactCard(
            linha.nome, linha.valor, [this, i] { showItemDetalhes(i); }, subtitle, leading,
            m_scroll->widget());
        // Inserts just before the stretch: with the stretch alone the count is 1 and the first
        // card goes to 0, the second to 1, which keeps the order of m_linhas.
        rows->insertWidget(rows->count() - 1, card);
        m_rows.append(card);
    }
}

RetirarItemDialog* ItensTab::retirarDialog() const {
    return m_retirar.data();
}

QList<SuppliesCompactCard*> ItensTab::rows() const {
    QList<SuppliesCompactCard*> out;
    for (const QPointer<SuppliesCompactCard>& row : m_rows)
        if (row) out.append(row.data());
    return out;
}

VarkenDialog* ItensTab::showItemDetalhes(int index) {
    // An index outside the rows now shown opens nothing and gives null, so callers have to test
    // the result.
    if (index < 0 || index >= m_linhas.size()) return nullptr;
    const ItensTabController::Linha linha = m_linhas.at(index);
    const ItensTabController::Detalhes d = ItensTabController::detalhes(linha);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds one selectable, wrapping line to the column. The gap goes above the line, so an
    // optional line that is left out takes its gap with it.
    const auto line = [&](const QString& text, int gapBefore, bool semiBold, const QString& name) {
        if (gapBefore > 0) column->addSpacing(gapBefore);
        auto* label = new QLabel(text, content);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (semiBold) {
            QFont f = label->font();
            f.setWeight(QFont::DemiBold);
            label->setFont(f);
        }
        column->addWidget(label);
    };
    line(d.categoria, 0, false, QStringLiteral("itemDetalhesCategoria"));
    line(d.saldo, 8, true, QStringLiteral("itemDetalhesSaldo"));
    if (d.registrado) line(*d.registrado, 6, false, QStringLiteral("itemDetalhesRegistrado"));
    if (d.retirado) line(*d.retirado, 4, false, QStringLiteral("itemDetalhesRetirado"));

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = d.titulo;
    options.details = content;
    options.detailsMaxHeight = 420;
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QVariant(), false, false}};
    // Only users who manage supplies take anything out of stock.
    const bool podeRetirar = m_controller->canManage();
    if (podeRetirar)
        options.actions.append(
            VarkenDialogAction{QStringLiteral("Retirar item"), QStringLiteral("retirar"), true, false});
    auto* dialog = new VarkenDialog(std::move(options), this);
    dialog->setObjectName(QStringLiteral("itemDetalhesDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The button exists only when the action was appended above, hence the test before its icon is
    // set.
    if (QPushButton* retirar = dialog->actionButton(QStringLiteral("Retirar item")))
        retirar->setIcon(appIconNamed(QStringLiteral("remove_circle_outline"),
                                      themeOf(this).components.filledButton.foreground, 18));
    QPointer<ItensTab> self(this);
    // A copy, because a reload may replace m_linhas while the details are open; the withdrawal
    // still concerns the item the user was looking at.
    const JsonObject item = linha.item;
    // "Fechar" carries an empty QVariant, which reads as an empty string, and closing without a
    // choice must not match either. Only the value "retirar" goes on to the withdrawal.
    connect(dialog, &QDialog::finished, this, [self, dialog, item] {
        if (!self || dialog->chosenValue().toString() != QLatin1String("retirar")) return;
        self->openRetirarDialog(item);
    });
    // open() returns at once, so the caller gets the dialog while it is still showing. It deletes
    // itself on close: don't keep the raw pointer past that.
    dialog->open();
    return dialog;
}

void ItensTab::openRetirarDialog(const JsonObject& item) {
    // Does nothing while a withdrawal is open or being prepared. The permission is asked again
    // here because this method is public and can be called without going through the details.
    if (m_retirar || m_abrindoRetirada || !m_controller->canManage()) return;
    // Set before the wait, since a second request could arrive while the employees are being read.
    // A failure clears it below; on success it stays set until abrirRetirada() has the balance.
    m_abrindoRetirada = true;
    spawn(this, m_controller->garantirFuncionarios(), [this, item](const std::optional<QString>& falha) {
        if (!falha) {
            abrirRetirada(item);
            return;
        }
        m_abrindoRetirada = false;
        SnackBar::show(this, *falha);
    });
}

void ItensTab::abrirRetirada(const JsonObject& item) {
    RetirarItemController::Services rs;
    rs.supplies = &m_supplies;
    rs.currentUser = m_services.currentUser;
    // The withdrawal's controller can call this reload late, so the tab's controller is held by a
    // guarded pointer and a reload after its end does nothing.
    QPointer<ItensTabController> tab(m_controller);
    rs.recarregar = ownedBy(tab, [](auto tab) -> OwnedTask<void> {
        if (tab) co_await tab->load();
    });
    auto* controller = new RetirarItemController(std::move(rs), item, m_controller->state().funcionarios);
    // Until the dialog takes it, the tab owns it.
    controller->setParent(this);
    connect(controller, &RetirarItemController::mensagem, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    // The dialog is made only after abrir() has finished. The flag is cleared and m_retirar set in
    // the same run, with no wait between them, so no second withdrawal slips in.
    spawn(this, controller->abrir(), [this, controller] {
        m_abrindoRetirada = false;
        QPointer<RetirarItemDialog> dialog = new RetirarItemDialog(controller, this);
        m_retirar = dialog;
        dialog->open();
        // Once the dialog is deleted, m_retirar turns null by itself and openRetirarDialog()
        // accepts the next item. The guarded pointer covers a dialog already destroyed along with
        // the tab.
        spawn(this, awaitDialogFinished(dialog.data()), [dialog](bool) {
            if (dialog) dialog->deleteLater();
        });
    });
}

}  // namespace vk
