/*
 * Shows the supply withdrawals of a period with search, category and recipient filters, counts,
 * and dialogs to inspect, edit, delete and print. User input goes to a
 * HistoricoRetiradasController, whose stateChanged signal leads back to render(), which copies the
 * controller's state into the widgets. The main widgets are built once; layoutPanel() rearranges
 * them when the window crosses the compact width, and restyle() and render() must follow it. In
 * the compact layout the list opens in a bottom sheet, which render() keeps in step with the
 * hidden wide list.
 */
#include "presentation/features/supplies/view/historico_retiradas_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/monochrome_theme.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/utils/epi_entregas_report_pdf.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/features/supplies/view/editar_retirada_dialog.h"
#include "presentation/features/supplies/view/supplies_compact_card.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/load_state_view.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace historico_tab_view_detail {

// Writes the colour for a style sheet, with the alpha as a fraction from 0 to 1 and not as a byte:
// an opaque 0xFF5C6BC0 becomes "rgba(92, 107, 192, 1)".
QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// Replaces the alpha and does not multiply the one already there. The colour is taken by value, so
// the caller's copy keeps its own alpha.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace historico_tab_view_detail

// The order of the calls at the end matters: the widgets' connections and render() use the
// controller, layoutPanel() needs the widgets, and the first load starts last, when stateChanged
// already has a finished screen to draw on. The tab keeps a reference to the SuppliesController,
// which must therefore outlive it.
HistoricoRetiradasTab::HistoricoRetiradasTab(SuppliesController& supplies, Services services, QWidget* parent)
    : QWidget(parent), m_supplies(supplies), m_services(std::move(services)) {
    setObjectName(QStringLiteral("historicoRetiradasTab"));
    HistoricoRetiradasController::Services cs;
    cs.supplies = &m_supplies;
    cs.currentUser = m_services.currentUser;
    // The callbacks below reach the tab through this guarded pointer, which reads null once the
    // tab is destroyed, where a plain captured pointer would dangle.
    QPointer<HistoricoRetiradasTab> self(this);
    cs.abrirEdicao = [self](EditarRetiradaController* editor) -> QCoro::Task<std::optional<bool>> {
        return EditarRetiradaDialog::show(self.data(), editor);
    };
    // Asks before a deletion and gives the controller one of three answers: true for "Excluir",
    // false for "Cancelar", and nullopt when the dialog ends with no answer at all.
    cs.confirmarExclusao = ownedBy(self, [](auto self) -> OwnedTask<std::optional<bool>> {
        VarkenDialogOptions o;
        o.type = VarkenDialogType::danger;
        o.title = QStringLiteral("Excluir retirada");
        o.message =
            QStringLiteral("Ao excluir a retirada, a quantidade volta para o estoque de suprimentos.");
        // The second field of an action is the value the dialog answers with, so the code below
        // depends on these being booleans and not on the button texts.
        o.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                     VarkenDialogAction{QStringLiteral("Excluir"), true, true, true}};
        const QVariant answer =
            co_await showVarkenDialog(self.data(), std::move(o), VarkenDialogPriority::normal, true);
        // An invalid QVariant would turn into false in toBool() and look like "Cancelar"; testing
        // it first keeps the two cases apart.
        if (!answer.isValid()) co_return std::nullopt;
        co_return answer.toBool();
    });
    // The controller is a child of the tab and is destroyed with it. Both signals are connected
    // before the first load, so neither its state changes nor its messages are missed.
    m_controller = new HistoricoRetiradasController(std::move(cs), this);
    connect(m_controller, &HistoricoRetiradasController::stateChanged, this, &HistoricoRetiradasTab::render);
    connect(m_controller, &HistoricoRetiradasController::mensagem, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    buildWidgets();
    layoutPanel();
    restyle();
    render();
    spawn(this, m_controller->load());
}

// Builds one count card and hands its figure label back through value, so that render() can change
// the number later. Colours and pixmap are left to restyle(), which finds the labels by their
// object names "icon", "value" and "label"; renaming one here would make that lookup return null.
// m_summary must exist already, as it is the card's parent.
QFrame* HistoricoRetiradasTab::summaryCard(const QString& label, const QString& icon, const QColor& color,
                                           QLabel** value) {
    auto* card = new QFrame(m_summary);
    // restyle() uses this name as a style sheet selector, as in "QFrame#retiradasResumo_EPI", so a
    // label has to be a plain word without spaces.
    card->setObjectName(QStringLiteral("retiradasResumo_") + label);
    // Colour and icon name are stored on the card itself so that restyle() can start from the
    // original values each time the theme or layout changes.
    card->setProperty("vkColor", color);
    card->setProperty("vkIcon", icon);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    auto* iconLabel = new QLabel(card);
    iconLabel->setObjectName(QStringLiteral("icon"));
    iconLabel->setProperty("vkIconName", icon);
    *value = new QLabel(QStringLiteral("0"), card);
    (*value)->setObjectName(QStringLiteral("value"));
    auto* text = new QLabel(label, card);
    text->setObjectName(QStringLiteral("label"));
    column->addWidget(iconLabel);
    column->addWidget(*value);
    column->addWidget(text);
    return card;
}

// Builds the list, the empty text and the spinner as a stack for both the wide tab and the bottom
// sheet. All three lie in the same grid cell, so whoever calls this must show and hide them;
// nothing here decides which one is seen. The returned widget has no parent yet, and the caller
// has to give it one.
QWidget* HistoricoRetiradasTab::buildListArea(QScrollArea** scroll, QLabel** empty, QProgressBar** spinner) {
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    *scroll = new PageScrollArea(area);
    (*scroll)->setWidgetResizable(true);
    (*scroll)->setFrameShape(QFrame::NoFrame);
    (*scroll)->viewport()->setAutoFillBackground(false);
    auto* host = new QWidget;
    auto* rows = new QVBoxLayout(host);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // The stretch pushes a short list to the top. It must stay the last item of the layout,
    // because renderList() inserts its cards just before the last item.
    rows->addStretch(1);
    (*scroll)->setWidget(host);
    // setWidget turns the fill on; the list shows the screen's own background.
    host->setAutoFillBackground(false);
    grid->addWidget(*scroll, 0, 0);
    *empty = new QLabel(QStringLiteral("Nenhuma retirada encontrada"), area);
    (*empty)->setAlignment(Qt::AlignCenter);
    grid->addWidget(*empty, 0, 0);
    *spinner = new QProgressBar(area);
    (*spinner)->setRange(0, 0);
    (*spinner)->setTextVisible(false);
    (*spinner)->setFixedSize(144, 7);
    (*spinner)->setAccessibleName(QStringLiteral("Carregando"));
    grid->addWidget(*spinner, 0, 0, Qt::AlignCenter);
    return area;
}

// Creates every lasting widget and its connections exactly once, without deciding where the
// panel's pieces go: that is left to layoutPanel(). Those for the wide and the compact layout both
// exist from here on, so the other methods can set texts and icons without asking which layout is
// shown.
void HistoricoRetiradasTab::buildWidgets() {
    namespace d = historico_tab_view_detail;
    m_column = new QVBoxLayout(this);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("retiradasFiltros"));
    m_panelScroll = new PageScrollArea(this);
    m_panelScroll->setWidgetResizable(true);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->viewport()->setAutoFillBackground(false);

    m_buscaCaption = form_parts::caption(QStringLiteral("Buscar retirada"), m_panel);
    m_busca = new QLineEdit(m_panel);
    m_busca->setObjectName(QStringLiteral("retiradasBusca"));
    m_busca->setAccessibleName(QStringLiteral("Buscar retirada"));
    m_busca->setClearButtonEnabled(true);
    m_busca->setMinimumHeight(36);
    m_buscaCaption->setBuddy(m_busca);
    // Each change of the text goes straight to the controller, including the one made by the clear
    // button; there is no separate search step.
    connect(m_busca, &QLineEdit::textChanged, this, [this](const QString& t) { m_controller->setBusca(t); });

    m_summary = new QWidget(m_panel);
    auto* summary = new QHBoxLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(8);
    // The order of this table is a contract with render(), which writes the total to
    // m_summaryValues[0], the Consumo count to [1] and the EPI count to [2]. A card inserted in
    // between would shift the figures to the wrong labels.
    const struct {
        const char* label;
        const char* icon;
        QRgb color;
    } cards[] = {{"Total", "inventory_2", 0xFF5C6BC0},
                 {"Consumo", "shopping_basket", 0xFFFB8C00},
                 {"EPI", "shield", 0xFF43A047}};
    for (const auto& c : cards) {
        QLabel* value = nullptr;
        QFrame* card = summaryCard(QString::fromUtf8(c.label), QString::fromUtf8(c.icon),
                                   QColor::fromRgba(c.color), &value);
        summary->addWidget(card, 1);
        m_summaryCards.append(card);
        m_summaryValues.append(value);
    }

    m_categoria =
        form_parts::comboBox(QStringLiteral("retiradasCategoria"), QStringLiteral("Categoria"), 10, m_panel);
    m_categoria->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_destinatario = form_parts::comboBox(QStringLiteral("retiradasDestinatario"),
                                          QStringLiteral("Quem recebeu"), 10, m_panel);
    m_destinatario->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_categoriaCaption = form_parts::caption(QStringLiteral("Categoria"), m_panel);
    m_categoriaCaption->setBuddy(m_categoria);
    m_destinatarioCaption = form_parts::caption(QStringLiteral("Quem recebeu"), m_panel);
    m_destinatarioCaption->setBuddy(m_destinatario);
    // The activated signal comes only from a choice by the user. renderCombos() also sets the
    // current index, and with currentIndexChanged that would be sent back to the controller as if
    // the user had filtered.
    connect(m_categoria, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_categoria->itemData(index);
        // The first entry, "Todas categorias", is added without item data, so its QVariant is
        // invalid and becomes nullopt, which means no filter. The others carry the category's id.
        m_controller->setCategoriaFiltro(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    connect(m_destinatario, &QComboBox::activated, this, [this](int index) {
        m_controller->setDestinatarioFiltro(
            index <= 0 ? std::nullopt : std::optional<QString>(m_destinatario->itemText(index)));
    });

    m_periodRow = new QWidget(m_panel);
    auto* periodRow = new QHBoxLayout(m_periodRow);
    periodRow->setContentsMargins(0, 0, 0, 0);
    m_periodo = new QLabel(m_periodRow);
    m_periodo->setObjectName(QStringLiteral("retiradasPeriodo"));
    m_periodo->setWordWrap(true);
    m_refresh = new QToolButton(m_periodRow);
    m_refresh->setObjectName(QStringLiteral("retiradasAtualizar"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(22, 22));
    setButtonAppIcon(m_refresh, AppIcon::refresh, QStringLiteral("Atualizar"), 22);
    connect(m_refresh, &QToolButton::clicked, this, [this] { runPeriodAction(QStringLiteral("atualizar")); });
    periodRow->addWidget(m_periodo, 1);
    periodRow->addWidget(m_refresh);

    m_periodButtons = new QWidget(m_panel);
    auto* flow = new FlowLayout(m_periodButtons, 8);
    // The value serves twice: as the key that runPeriodAction() compares and as the end of the
    // object name. "hoje", for instance, gives the button "retiradasPreset_hoje".
    const auto preset = [&](const QString& text, const QString& value) {
        auto* button = new QPushButton(text, m_periodButtons);
        button->setObjectName(QStringLiteral("retiradasPreset_") + value);
        button->setProperty("vkButton", QStringLiteral("outlined"));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, value] { runPeriodAction(value); });
        flow->addWidget(button);
        m_presets.append(button);
    };
    preset(QStringLiteral("Hoje"), QStringLiteral("hoje"));
    preset(QStringLiteral("Semana"), QStringLiteral("semana"));
    preset(QStringLiteral("Mês"), QStringLiteral("mes"));
    m_filtrarData = new QPushButton(QStringLiteral("Filtrar por data"), m_periodButtons);
    m_filtrarData->setObjectName(QStringLiteral("retiradasFiltrarData"));
    m_filtrarData->setProperty("vkButton", QStringLiteral("tonal"));
    connect(m_filtrarData, &QPushButton::clicked, this,
            [this] { runPeriodAction(QStringLiteral("periodo")); });
    flow->addWidget(m_filtrarData);
    m_imprimir = new QPushButton(QStringLiteral("Imprimir entrega de EPI"), m_periodButtons);
    m_imprimir->setObjectName(QStringLiteral("retiradasImprimirEpi"));
    m_imprimir->setProperty("vkButton", QStringLiteral("outlined"));
    connect(m_imprimir, &QPushButton::clicked, this,
            [this] { runPeriodAction(QStringLiteral("imprimir_epi")); });
    flow->addWidget(m_imprimir);
    // Without a print service the button stays hidden. The compact menu makes the same test when
    // it opens, and runPeriodAction() repeats it before the call.
    m_imprimir->setVisible(bool(m_services.imprimirRelatorioEpi));

    m_periodMenu = new QToolButton(m_panel);
    m_periodMenu->setObjectName(QStringLiteral("retiradasPeriodoMenu"));
    m_periodMenu->setToolTip(QStringLiteral("Filtros de período"));
    m_periodMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_periodMenu->setPopupMode(QToolButton::InstantPopup);
    m_periodMenu->setIconSize(QSize(18, 18));
    auto* menu = new QMenu(m_periodMenu);
    menu->setObjectName(QStringLiteral("retiradasPeriodoEntries"));
    m_periodMenu->setMenu(menu);
    // The entries are made again each time the menu opens, so that the "Datas:" line shows the
    // current period and the icons take the current theme's colour. clear() first removes the
    // entries of the last opening, which would otherwise pile up.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        const QColor ic = themeOf(this).colors.onSurface;
        const auto add = [&](const QString& icon, const QString& text, const QString& value) {
            // The key travels as the action's data, so the text shown can change, as the "Datas:"
            // one does, without touching what the entry does.
            menu->addAction(appIconNamed(icon, ic, 18), text)->setData(value);
        };
        add(QStringLiteral("today"), QStringLiteral("Hoje"), QStringLiteral("hoje"));
        add(QStringLiteral("view_week"), QStringLiteral("Semana"), QStringLiteral("semana"));
        add(QStringLiteral("calendar_month"), QStringLiteral("Mês"), QStringLiteral("mes"));
        menu->addSeparator();
        add(QStringLiteral("date_range"), QStringLiteral("Datas: ") + m_controller->periodoRetiradasLabel(),
            QStringLiteral("periodo"));
        add(QStringLiteral("refresh"), QStringLiteral("Atualizar"), QStringLiteral("atualizar"));
        if (m_services.imprimirRelatorioEpi) {
            menu->addSeparator();
            add(QStringLiteral("print"), QStringLiteral("Imprimir entrega de EPI"),
                QStringLiteral("imprimir_epi"));
        }
    });
    // One connection on the menu serves all entries, including those created on later openings, so
    // nothing has to be connected again after clear().
    connect(menu, &QMenu::triggered, this, [this](QAction* a) { runPeriodAction(a->data().toString()); });

    m_listArea = buildListArea(&m_scroll, &m_empty, &m_spinner);
    m_listArea->setParent(this);
    m_scroll->setObjectName(QStringLiteral("retiradasList"));
    m_empty->setObjectName(QStringLiteral("retiradasVazio"));
    // A failed read shows the program's failed face; a failed reload keeps the withdrawals shown
    // under the sentence. The list keeps its own spinner and "Nenhuma retirada encontrada".
    m_load = new LoadStateView(m_listArea, this);
    m_load->setObjectName(QStringLiteral("retiradasLoad"));
    // When the tab scrolls as one (a short window), the list under the filters still shows a few
    // withdrawals and scrolls on its own.
    m_load->setMinimumHeight(kListLeastHeight);
    connect(m_load, &LoadStateView::retryRequested, this,
            [this] { runPeriodAction(QStringLiteral("atualizar")); });

    m_handle = new BottomSheetHandle(QStringLiteral("Ver retiradas"), this);
    m_handle->setObjectName(QStringLiteral("retiradasAlca"));
    connect(m_handle, &BottomSheetHandle::activated, this, &HistoricoRetiradasTab::abrirPainelListaRetiradas);
    // Set last: until then render() returns at once and changeEvent() skips its redraw, since both
    // would reach for widgets that do not exist yet.
    m_built = true;
}

// The panel's pieces in the order of the layout: wide (search with its caption, counts, the two
// filters side by side, the period line and its buttons) or compact (counts, the period menu,
// the search, then each filter on its own line, all in a scrolling column over the handle).
void HistoricoRetiradasTab::layoutPanel() {
    // A widget can have only one layout, so the old one has to go before a new one is made.
    // Deleting a layout does not delete the widgets in it; they remain children of the panel and
    // are placed again below.
    delete m_panel->layout();
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (m_filters) {
        // The deletion must be deferred. The captions and combo boxes still lie inside the old
        // container and are moved into the new one further down; an immediate delete would destroy
        // them along with it.
        m_filters->deleteLater();
        m_filters = nullptr;
    }
    m_filters = new QWidget(m_panel);
    // Without the cast the two branches would have unrelated pointer types and the conditional
    // would not compile. The common QBoxLayout type lets the code below fill either direction
    // alike.
    QBoxLayout* filters =
        m_compact ? static_cast<QBoxLayout*>(new QVBoxLayout(m_filters)) : new QHBoxLayout(m_filters);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(12);
    for (const auto& [caption, combo] :
         {std::pair{m_categoriaCaption, m_categoria}, std::pair{m_destinatarioCaption, m_destinatario}}) {
        auto* box = new QWidget(m_filters);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        // Moving a caption or combo box to another parent hides it, which is why both are shown
        // explicitly at the end of this loop.
        caption->setParent(box);
        combo->setParent(box);
        v->addWidget(caption);
        v->addWidget(combo);
        filters->addWidget(box, 1);
        caption->show();
        combo->show();
    }
    if (m_compact) {
        column->addWidget(m_summary);
        column->addWidget(m_periodMenu, 0, Qt::AlignLeft);
        column->addWidget(m_busca);
        column->addWidget(m_filters);
        column->addStretch(1);
        m_busca->setPlaceholderText(QStringLiteral("Buscar item, usuário ou observação"));
    } else {
        column->addWidget(m_buscaCaption);
        column->addWidget(m_busca);
        column->addWidget(m_summary);
        column->addWidget(m_filters);
        column->addWidget(m_periodRow);
        column->addWidget(m_periodButtons);
        m_busca->setPlaceholderText(QStringLiteral("Item, variação, usuário, colaborador ou observação"));
    }
    // The pieces left out of this layout are still children of the panel. Unless hidden, they
    // would stay painted at their old position over the others.
    m_buscaCaption->setVisible(!m_compact);
    m_periodRow->setVisible(!m_compact);
    m_periodButtons->setVisible(!m_compact);
    m_periodMenu->setVisible(m_compact);

    // Empties the outer column but keeps its widgets, as the panel, list, handle and scroll area
    // are all used again when the layout changes back.
    clearLayout(m_column, ClearedWidgets::keep);
    if (m_compact) {
        m_column->setContentsMargins(16, 16, 16, 0);
        m_column->setSpacing(8);
        // The scroll area becomes the panel's owner here. The test avoids handing over a panel it
        // already holds.
        if (m_panelScroll->widget() != m_panel) m_panelScroll->setWidget(m_panel);
        // setWidget turns the fill on; the filters show the screen's own background.
        m_panel->setAutoFillBackground(false);
        m_panelScroll->show();
        m_column->addWidget(m_panelScroll, 1);
        m_column->addWidget(m_handle);
        m_handle->show();
        // The wide list is hidden but still exists, and render() goes on updating it, so going
        // back to the wide layout needs no new load.
        m_load->hide();
    } else {
        m_column->setContentsMargins(16, 16, 16, 16);
        m_column->setSpacing(16);
        // takeWidget() releases the panel from the scroll area and leaves it without a parent. It
        // has to be given to the tab again and shown, or it would stay hidden and outside the
        // column.
        if (m_panelScroll->widget() == m_panel) m_panelScroll->takeWidget();
        m_panel->setParent(this);
        m_panel->show();
        m_panelScroll->hide();
        m_column->addWidget(m_panel);
        m_column->addWidget(m_load, 1);
        m_load->show();
        m_handle->hide();
    }
    // Forgetting the lists last shown makes the next render() see any non-empty list as changed
    // and fill the combo boxes anew after their move.
    m_shownCategorias.clear();
    m_shownDestinatarios.clear();
}

// Goes by the width of the whole window, not of the tab. The early return matters because this
// runs on every resize, and a new layout can itself cause more resizing; work is done only when
// the answer changes. m_compact is set first since layoutPanel() and restyle() read it.
void HistoricoRetiradasTab::updateCompact() {
    const bool compact = suppliesTabsCompact(window()->width());
    if (compact == m_compact) return;
    m_compact = compact;
    layoutPanel();
    restyle();
    render();
}

void HistoricoRetiradasTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateCompact();
}

// The window the tab belongs to may differ from the one it had when it was built, so the width is
// checked again on showing, even if no resize comes.
void HistoricoRetiradasTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateCompact();
}

void HistoricoRetiradasTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // These events can arrive while the constructor is still running, hence the m_built test.
    if (m_built && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        restyle();
        // The cards receive their colours when they are created, so a theme change needs new ones.
        // Clearing the remembered rows makes render() find a difference and build the list again.
        m_shownRows.clear();
        render();
    }
}

// Applies everything that depends on the theme or on m_compact to the lasting widgets. It can be
// run any number of times, because it starts from the theme and the cards' stored properties and
// not from the colours set before. The withdrawal cards are not touched here; renderList() colours
// them.
void HistoricoRetiradasTab::restyle() {
    namespace d = historico_tab_view_detail;
    const ResolvedTheme theme = themeOf(this);
    const bool mono = MonochromeVisual::isMonochromeVisual(theme);
    const FinancePalette p = financePaletteOf(this);
    for (QFrame* card : m_summaryCards) {
        const QColor color = mono ? theme.colors.onSurface : card->property("vkColor").value<QColor>();
        // The card's own colour is kept for the frame and icon; the figures are drawn in the
        // text colour so that they read on the tinted fill in both looks.
        card->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                .arg(card->objectName(), d::cssColor(d::withAlpha(color, mono ? 0.08 : 0.12)),
                     d::cssColor(d::withAlpha(color, 0.28))));
        auto* icon = card->findChild<QLabel*>(QStringLiteral("icon"));
        const int side = m_compact ? 16 : 18;
        icon->setPixmap(
            appIconPixmapNamed(card->property("vkIcon").toString(), color, side, devicePixelRatioF()));
        styleFinanceLabel(card->findChild<QLabel*>(QStringLiteral("value")), d::withAlpha(p.text, 0.95),
                          m_compact ? 15 : 18, QFont::ExtraBold);
        styleFinanceLabel(card->findChild<QLabel*>(QStringLiteral("label")), d::withAlpha(p.text, 0.85), 12,
                          QFont::Normal);
    }
    styleFinanceLabel(m_periodo, p.text, 13, QFont::Normal);
    styleFinanceLabel(m_empty, p.textSecondary, 14, QFont::Normal);
    m_filtrarData->setIcon(appIcon(AppIcon::dateRange, theme.components.tonalButton.foreground, 18));
    m_imprimir->setIcon(
        appIconNamed(QStringLiteral("print"), theme.components.outlinedButton.foreground, 18));
    m_periodMenu->setIcon(appIconNamed(QStringLiteral("filter_list"), p.text, 18));
    m_periodMenu->setStyleSheet(
        QStringLiteral(
            "QToolButton { color: %1; padding: 6px 10px; border: 1px solid %2; border-radius: 18px; "
            "background: transparent; }")
            .arg(d::cssColor(p.text), d::cssColor(p.border)) +
        focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window), QColor(),
                      QStringLiteral("5px 9px"), 18));
}

// Fills the combo boxes only when their lists have changed, since render() runs on every state
// change and a refill would reset the selection each time. The selection is then compared
// separately, as the filter can change while the list stays the same.
void HistoricoRetiradasTab::renderCombos() {
    const HistoricoRetiradasState& s = m_controller->state();
    if (s.categorias != m_shownCategorias) {
        m_shownCategorias = s.categorias;
        m_categoria->clear();
        m_categoria->addItem(QStringLiteral("Todas categorias"));
        for (const JsonObject& c : s.categorias)
            if (const std::optional<qint64> id = HistoricoRetiradasController::inteiro(c, "id"))
                m_categoria->addItem(suppliesTextOf(c, "nome"), *id);
    }
    // With the entries "Todas categorias", id 3 and id 7, a filter on 7 finds index 2. No filter
    // gives 0, and an id not in the list makes findData() return -1, which the next line turns
    // into 0, so the box is never left blank.
    int categoria = s.categoriaFiltroId ? m_categoria->findData(*s.categoriaFiltroId) : 0;
    if (categoria < 0) categoria = 0;
    if (m_categoria->currentIndex() != categoria) m_categoria->setCurrentIndex(categoria);
    if (s.destinatarios != m_shownDestinatarios) {
        m_shownDestinatarios = s.destinatarios;
        m_destinatario->clear();
        m_destinatario->addItem(QStringLiteral("Todos"));
        m_destinatario->addItems(s.destinatarios);
    }
    int destinatario = s.destinatarioFiltro ? m_destinatario->findText(*s.destinatarioFiltro) : 0;
    if (destinatario < 0) destinatario = 0;
    if (m_destinatario->currentIndex() != destinatario) m_destinatario->setCurrentIndex(destinatario);
}

// Brings all widgets in line with the controller's state. It is the slot for stateChanged and is
// also called directly after a change of layout or theme, so it must not assume that anything in
// particular has changed. Cheap texts are set each time; the cards are rebuilt only on a
// difference.
void HistoricoRetiradasTab::render() {
    if (!m_built) return;
    const HistoricoRetiradasState& s = m_controller->state();
    m_summary->setVisible(!s.loading);
    // The first figure counts the filtered withdrawals, so it follows the search and filters and
    // matches the number on the handle.
    m_summaryValues[0]->setText(QString::number(s.filtradas.size()));
    m_summaryValues[1]->setText(QString::number(s.countConsumo));
    m_summaryValues[2]->setText(QString::number(s.countEpi));
    const QString label = m_controller->periodoRetiradasLabel();
    m_periodo->setText(QStringLiteral("Retiradas de ") + label);
    m_periodMenu->setText(QStringLiteral("Período · ") + label);
    m_periodMenu->setEnabled(!s.loading);
    renderCombos();
    m_handle->setPillText(HistoricoRetiradasController::contagemAlca(int(s.filtradas.size())));
    const LoadState load = loadState();
    m_load->setState(load);
    if (m_sheetLoad) m_sheetLoad->setState(load);
    // Exactly one of spinner, empty text and list is visible: the spinner while loading, and
    // afterwards the text or the list, depending on whether any rows are left.
    m_spinner->setVisible(s.loading);
    m_empty->setVisible(!s.loading && s.filtradas.isEmpty());
    m_scroll->setVisible(!s.loading && !s.filtradas.isEmpty());
    // Leaving the cards alone when nothing changed keeps the user's place in the list. The loading
    // flag has to be compared too: on a reload of the same three rows, loading turns true and the
    // cards are removed, then false with equal rows, and only the flag's difference brings the
    // three cards back.
    if (s.filtradas != m_shownRows || s.loading != m_shownLoading) {
        m_shownRows = s.filtradas;
        m_shownLoading = s.loading;
        renderList(static_cast<QVBoxLayout*>(m_scroll->widget()->layout()), m_rows, m_scroll->widget());
        // The open sheet follows the reload.
        if (m_sheetHost)
            renderList(static_cast<QVBoxLayout*>(m_sheetHost->layout()), m_sheetCards, m_sheetHost.data());
    }
}

// Looks at retiradas, all that was read, and not at filtradas. A search without matches therefore
// does not count as having no withdrawals to keep on show when a reload fails.
LoadState HistoricoRetiradasTab::loadState() const {
    const HistoricoRetiradasState& s = m_controller->state();
    return LoadState::from(false, s.erro, false, !s.retiradas.isEmpty());
}

// Replaces all cards in the given list. The wide tab and the bottom sheet each pass their own
// layout, card list and parent, so the two sets never mix. While loading it only removes the old
// cards.
void HistoricoRetiradasTab::renderList(QVBoxLayout* rows, QList<QPointer<SuppliesCompactCard>>& cards,
                                       QWidget* host) {
    // The pointers are guarded because cards also vanish with their parent: when the sheet is
    // destroyed, its entries turn null here and must not be deleted a second time.
    for (const QPointer<SuppliesCompactCard>& row : cards)
        if (row) delete row.data();
    cards.clear();
    const HistoricoRetiradasState& s = m_controller->state();
    if (s.loading) return;
    const ResolvedTheme theme = themeOf(this);
    for (const JsonObject& m : s.filtradas) {
        const HistoricoRetiradasController::Card c = HistoricoRetiradasController::card(s, m);
        const QColor color = HistoricoRetiradasController::getTipoColor(theme, c.origem);
        QWidget* leading = SuppliesCompactCard::avatar(c.icone, color, suppliesChipBackground(theme, color));
        // The click handler captures its own copy of the withdrawal, so it stays valid when the
        // controller replaces its list. The avatar goes to the card along with the texts.
        auto* card = new SuppliesCompactCard(
            c.titulo, c.valor, [this, m] { showRetiradaDetalhes(m); }, c.subtitulo, leading, host);
        // Inserting before the last item keeps both the order and the stretch at the end: with
        // only the stretch present the first card gets index 0, the second index 1, and so on.
        rows->insertWidget(rows->count() - 1, card);
        cards.append(card);
    }
}

// Returns the wide list's cards that still exist, in the order shown; destroyed ones are skipped,
// so callers get no null entries.
QList<SuppliesCompactCard*> HistoricoRetiradasTab::rows() const {
    QList<SuppliesCompactCard*> out;
    for (const auto& r : m_rows)
        if (r) out.append(r.data());
    return out;
}

LoadStateView* HistoricoRetiradasTab::sheetLoadView() const {
    return m_sheetLoad.data();
}

BottomSheet* HistoricoRetiradasTab::sheet() const {
    return m_sheet.data();
}

QList<SuppliesCompactCard*> HistoricoRetiradasTab::sheetRows() const {
    QList<SuppliesCompactCard*> out;
    for (const auto& r : m_sheetCards)
        if (r) out.append(r.data());
    return out;
}

// Opens the compact layout's list in a bottom sheet. It gets its own list area and cards, and from
// then on render() updates it through m_sheetHost and m_sheetLoad, while the small sync function
// below handles visibility. A second activation while the sheet exists does nothing.
void HistoricoRetiradasTab::abrirPainelListaRetiradas() {
    if (m_sheet) return;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = nullptr;
    QLabel* empty = nullptr;
    QProgressBar* spinner = nullptr;
    QWidget* area = buildListArea(&scroll, &empty, &spinner);
    // The sheet tells a failed read as the wide list does: the failed face with "Tentar
    // novamente", or the withdrawals shown before under the sentence.
    auto* load = new LoadStateView(area, content);
    load->setObjectName(QStringLiteral("retiradasSheetLoad"));
    // The sheet may be opened long after the last state change, so it takes the current state now
    // and does not wait for the next render().
    load->setState(loadState());
    connect(load, &LoadStateView::retryRequested, this,
            [this] { runPeriodAction(QStringLiteral("atualizar")); });
    m_sheetLoad = load;
    column->addWidget(load);
    scroll->setObjectName(QStringLiteral("retiradasSheetList"));
    spinner->hide();
    // Keeping the host lets render() find the sheet's list. It is a guarded pointer, so it turns
    // null when the sheet's content is destroyed and render() then skips it.
    m_sheetHost = scroll->widget();
    renderList(static_cast<QVBoxLayout*>(m_sheetHost->layout()), m_sheetCards, m_sheetHost.data());
    // The sync function outlives this call and holds these widgets by guarded pointers, so it can
    // test whether they still exist.
    QPointer<QLabel> emptyLabel = empty;
    QPointer<QScrollArea> list = scroll;
    const auto sync = [this, emptyLabel, list] {
        const bool none = m_controller->state().filtradas.isEmpty() || m_controller->state().loading;
        if (emptyLabel) emptyLabel->setVisible(none);
        if (list) list->setVisible(!none);
    };
    // Called once by hand to set the starting visibility; after that it runs on each state change.
    sync();
    // With content as the context object, Qt drops the connection when the sheet's content is
    // destroyed, and repeated openings leave no old handlers behind.
    connect(m_controller, &HistoricoRetiradasController::stateChanged, content, sync);
    m_sheet = showBottomSheet(this, QStringLiteral("Histórico de retiradas"), content, 0.92, 0.45);
}

// Opens the details of one withdrawal and returns at once, without waiting for the user. The
// choice is handled later in the finished signal. The dialog deletes itself on closing, so the
// returned pointer must not be kept beyond that.
VarkenDialog* HistoricoRetiradasTab::showRetiradaDetalhes(const JsonObject& movimento) {
    const HistoricoRetiradasState& s = m_controller->state();
    const HistoricoRetiradasController::Detalhes d = HistoricoRetiradasController::detalhes(s, movimento);
    const QString origem = suppliesTextOf(movimento, supply_movement::kOrigem);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const auto line = [&](const QString& text, const QString& name) {
        auto* label = new QLabel(text, content);
        label->setObjectName(name);
        label->setWordWrap(true);
        // The lines contain text entered by users. Plain text makes a "<" appear as typed, where
        // the label's automatic format could take it for markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        return label;
    };
    for (const QString& text : d.linhas) line(text, QStringLiteral("retiradaDetalheLinha"));
    column->addSpacing(8);
    // Stays null when there is no highlighted line, and the colouring further down is then
    // skipped. The colour has to wait until the dialog exists, because it is matched to the
    // dialog's own background.
    QLabel* destaque = nullptr;
    if (!d.destaque.isEmpty()) {
        destaque = line(d.destaque, QStringLiteral("retiradaDetalheDestaque"));
        QFont f = destaque->font();
        f.setWeight(QFont::Bold);
        destaque->setFont(f);
    }
    for (const QString& text : d.depois) line(text, QStringLiteral("retiradaDetalheLinha"));

    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = d.titulo;
    options.details = content;
    options.detailsMaxHeight = 420;
    // The second field is what chosenValue() returns, and the finished handler compares these
    // strings. The first is the text by which actionButton() looks the buttons up below, so a
    // change of either has to be made in both places.
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QStringLiteral("fechar"), false, false},
                       VarkenDialogAction{QStringLiteral("Editar"), QStringLiteral("editar"), false, false},
                       VarkenDialogAction{QStringLiteral("Excluir"), QStringLiteral("excluir"), false, true}};
    auto* dialog = new VarkenDialog(std::move(options), this);
    dialog->setObjectName(QStringLiteral("retiradaDetalhesDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (destaque) {
        // The kind's colour, deepened or lightened where it would not read on the dialog.
        const QColor color = HistoricoRetiradasController::getTipoColor(themeOf(this), origem);
        destaque->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(readableOn(color, dialog->palette().color(QPalette::Window)).name()));
    }
    // Read once, on opening: both buttons keep this state for as long as the dialog is open.
    const bool enabled = m_controller->podeEditarOuExcluir();
    const QColor fg = dialog->palette().color(QPalette::ButtonText);
    if (QPushButton* b = dialog->actionButton(QStringLiteral("Editar"))) {
        b->setEnabled(enabled);
        b->setIcon(appIcon(AppIcon::edit, fg, 18));
    }
    if (QPushButton* b = dialog->actionButton(QStringLiteral("Excluir"))) {
        b->setEnabled(enabled);
        b->setIcon(appIconNamed(QStringLiteral("delete"), QColor(Qt::white), 18));
    }
    QPointer<HistoricoRetiradasTab> self(this);
    // The withdrawal is captured by copy, since the reference passed in may be gone by the time
    // the dialog closes. Reading the dialog here is still possible, because deletion on close is
    // deferred past this signal. "Fechar" or closing without a choice matches neither string and
    // does nothing.
    connect(dialog, &QDialog::finished, this, [self, dialog, movimento] {
        if (!self) return;
        const QString chosen = dialog->chosenValue().toString();
        if (chosen == QLatin1String("editar"))
            spawn(self.data(), self->m_controller->editarRetirada(movimento));
        else if (chosen == QLatin1String("excluir"))
            spawn(self.data(), self->m_controller->excluirRetirada(movimento));
    });
    dialog->open();
    return dialog;
}

// Lets the user choose the first and last day of the period. A picked date goes to the controller
// immediately; the answer to the dialog decides only whether the withdrawals are loaded again.
void HistoricoRetiradasTab::selecionarPeriodo() {
    QPointer<HistoricoRetiradasTab> self(this);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QColor ink = themeOf(this).colors.onSurface;
    QList<QPushButton*> rows;
    // The order matters: the start row becomes rows[0] and the end row rows[1], and both the
    // refresh function and the click loop below rely on those positions.
    for (const bool inicio : {true, false}) {
        auto* row = new QPushButton(body);
        row->setObjectName(inicio ? QStringLiteral("periodoInicio") : QStringLiteral("periodoFim"));
        row->setProperty("vkButton", QStringLiteral("outlined"));
        row->setIcon(appIcon(AppIcon::event, ink, 20));
        // Reversing the direction of the button puts its icon on the right of the text.
        row->setLayoutDirection(Qt::RightToLeft);
        row->setMinimumHeight(52);
        column->addWidget(row);
        rows.append(row);
    }
    // Writes both dates from the controller's state onto the buttons, as a title with the date on
    // a second line; an unset start reads "Data Início" over "Não definida". It runs once now and
    // again after each pick.
    const auto refresh = [self, rows] {
        if (!self) return;
        const HistoricoRetiradasState& s = self->m_controller->state();
        const auto text = [](const QString& title, const std::optional<QDateTime>& d) -> QString {
            return title + QLatin1Char('\n') +
                   (d ? d->date().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Não definida"));
        };
        rows[0]->setText(text(QStringLiteral("Data Início"), s.periodoInicio));
        rows[1]->setText(text(QStringLiteral("Data Fim"), s.periodoFim));
    };
    refresh();
    for (int i = 0; i < 2; ++i) {
        const bool inicio = i == 0;
        connect(rows[i], &QPushButton::clicked, body, [self, inicio, refresh] {
            if (!self) return;
            const QDate today = Clock::instance().now().date();
            const std::optional<QDateTime>& current =
                inicio ? self->m_controller->state().periodoInicio : self->m_controller->state().periodoFim;
            // The picker opens on the date already set, or on today if there is none. Its range
            // runs from the first day of 2000 up to today.
            const QDate initial = current ? current->date() : today;
            spawn(self.data(), pickDate(self.data(), initial, QDate(2000, 1, 1), today),
                  [self, inicio, refresh](std::optional<QDate> picked) {
                      // Empty when the picker was closed without a choice; the date set before
                      // then stays.
                      if (!picked) return;
                      if (inicio)
                          self->m_controller->setPeriodoInicio(*picked);
                      else
                          self->m_controller->setPeriodoFim(*picked);
                      refresh();
                  });
        });
    }
    VarkenDialogOptions o;
    o.type = VarkenDialogType::info;
    o.title = QStringLiteral("Selecionar Período");
    o.details = body;
    o.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false, false, false},
                 VarkenDialogAction{QStringLiteral("Aplicar"), true, true, false}};
    spawn(this, showVarkenDialog(this, std::move(o), VarkenDialogPriority::normal, false),
          [this](const QVariant& answer) {
              // Drawn again after either answer, so that the period shown on the tab follows the
              // dates picked. An invalid answer, from closing the dialog, counts as false and
              // starts no load.
              render();
              if (answer.toBool()) spawn(this, m_controller->load());
          });
}

// The single entry point for period actions: the preset buttons, the refresh button, the compact
// menu and the "retry" of both load views all come here with a key. The keys must match those
// given in buildWidgets() letter by letter, as an unknown one is ignored without a message.
void HistoricoRetiradasTab::runPeriodAction(const QString& value) {
    if (value == QLatin1String("hoje"))
        spawn(this, m_controller->hoje());
    else if (value == QLatin1String("semana"))
        spawn(this, m_controller->semana());
    else if (value == QLatin1String("mes"))
        spawn(this, m_controller->mes());
    else if (value == QLatin1String("periodo"))
        selecionarPeriodo();
    else if (value == QLatin1String("atualizar"))
        spawn(this, m_controller->load());
    else if (value == QLatin1String("imprimir_epi") && m_services.imprimirRelatorioEpi)
        m_services.imprimirRelatorioEpi(this);
}

// Prints the EPI deliveries among the withdrawals now shown, so the search and filters also narrow
// the report. If none are left, a message appears for four seconds and nothing is printed.
OwnedTask<void> HistoricoRetiradasTab::imprimirRelatorioEpi() {
    const QList<EpiEntregaColaboradorSecao> secoes = coletarEntregasEpi(m_controller->state().filtradas);
    if (secoes.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Nenhuma entrega de EPI no período/filtro atual"), 4000);
        co_return;
    }
    // Sections and period label are both taken before the first co_await. The user can change the
    // filters while the profile is read, and the report would otherwise mix old rows with a new
    // period.
    const QString periodo = m_controller->periodoRetiradasLabel();
    bool falhou = false;
    // A failure to read the company profile and a failure to produce the report end the same way,
    // in one message, and no exception leaves the coroutine from this block.
    try {
        CompanyProfile empresa = co_await CompanyPreferences::getProfile();
        co_await imprimirRelatorioEntregasEpi(secoes, std::move(empresa), periodo);
    } catch (...) {
        falhou = true;
    }
    if (falhou) SnackBar::show(this, QStringLiteral("Falha ao gerar relatório de EPI"), 4000);
}

// Takes the tab as an argument, in the way runPeriodAction() calls the print service. A null tab
// is ignored.
void HistoricoRetiradasTab::imprimirRelatorioEpiDaAba(HistoricoRetiradasTab* tab) {
    if (tab) spawn(tab, tab->imprimirRelatorioEpi());
}

}  // namespace vk
