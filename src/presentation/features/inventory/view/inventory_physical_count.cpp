#include "presentation/features/inventory/view/inventory_physical_count.h"
#include "core/json/json_readers.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json_object.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/utils/inventory_audit_pdf.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/search_field_icon.h"
#include "presentation/widgets/wrapped_text_label.h"
#include "utils/auth_preferences.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

namespace inventory_physical_count_detail {

// Below this the counted and the system quantity are the same.
constexpr double kEqualTolerance = 1e-9;

QSize hostArea(const QWidget* window) {
    return window ? window->size() : QSize(1366, 768);
}

QLabel* boldTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    title->setFont(bold);
    return title;
}

// The difference colours, lightened in the dark look so they stay readable.
QColor differenceColour(const QWidget* context, double difference) {
    const ResolvedTheme theme = themeOf(context);
    const bool dark = theme.brightness == ThemeBrightness::dark;
    if (difference > 0) return dark ? QColor(0xFF81C784) : QColor(0xFF388E3C);
    if (difference < 0) return dark ? QColor(0xFFE57373) : QColor(0xFFD32F2F);
    return dark ? theme.colors.onSurfaceVariant : QColor(0xFF616161);
}

QString trimmedLogin(const std::optional<QString>& login) {
    return login ? login->trimmed() : QString();
}

}  // namespace inventory_physical_count_detail

double parseInventoryValue(const QString& text, double fallback) {
    return json::parseTypedDecimal(text).value_or(fallback);
}

QString inventoryCountPrefill(double quantity) {
    if (std::isnan(quantity)) return QStringLiteral("NaN");
    if (std::abs(quantity) >= 1e21) return QString::number(quantity, 'g', 17);
    return QString::number(quantity, 'f', 2);
}

// --- selection ------------------------------------------------------------------------------

InventoryMaterialsSelectDialog::InventoryMaterialsSelectDialog(QList<InventoryItem> materiais,
                                                               QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_materiais(std::move(materiais)) {
    namespace d = inventory_physical_count_detail;
    setObjectName(QStringLiteral("inventoryMaterialsSelect"));
    setWindowTitle(QStringLiteral("Materiais do inventario"));
    setModal(true);
    for (const InventoryItem& item : m_materiais) m_marcados.insert(item.code);
    const QSize area = d::hostArea(parentWidget());
    const int width = area.width() >= 560 ? 520 : area.width() - 32;
    const int height = std::clamp(static_cast<int>(area.height() * 0.82), 360, 640);
    resize(width, std::min(height, std::max(area.height() - 16, 200)));
    const AppColorScheme scheme = themeOf(this).colors;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    column->addWidget(d::boldTitle(QStringLiteral("Materiais do inventario"), this));
    auto* hint = new QLabel(QStringLiteral("Marque os materiais que deseja contar. Somente os selecionados "
                                           "entrarao no inventario."),
                            this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("inventoryMaterialsSearch"));
    m_busca->setPlaceholderText(QStringLiteral("Buscar material"));
    m_busca->setAccessibleName(QStringLiteral("Buscar material"));
    m_busca->setClearButtonEnabled(true);
    new SearchFieldIcon(m_busca, appIcon(AppIcon::search, scheme.onSurfaceVariant, 18));
    column->addWidget(m_busca);
    auto* toggleRow = new QHBoxLayout;
    toggleRow->addStretch(1);
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("inventoryMaterialsToggle"));
    m_toggle->setFlat(true);
    m_toggle->setAutoDefault(false);
    toggleRow->addWidget(m_toggle);
    column->addLayout(toggleRow);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget(scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 4, 0);
    m_list->setSpacing(2);
    scroll->setWidget(m_listHost);
    column->addWidget(scroll, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("inventoryMaterialsCount"));
    column->addWidget(m_count);
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(scheme.outlineVariant.name()));
    column->addWidget(line);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    escapePresses(this, m_cancel);
    m_cancel->setAutoDefault(false);
    m_continue = new QPushButton(QStringLiteral("Continuar"), this);
    m_continue->setDefault(true);
    actions->addWidget(m_cancel);
    actions->addWidget(m_continue);
    column->addLayout(actions);

    connect(m_busca, &QLineEdit::textChanged, this, [this] { rebuildList(); });
    connect(m_toggle, &QPushButton::clicked, this, [this] { alternarTodos(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_continue, &QPushButton::clicked, this, [this] { confirmar(); });
    rebuildList();
    m_busca->setFocus();
}

QList<InventoryItem> InventoryMaterialsSelectDialog::visiveis() const {
    const QString busca = m_busca->text().trimmed().toLower();
    if (busca.isEmpty()) return m_materiais;
    QList<InventoryItem> shown;
    for (const InventoryItem& item : m_materiais)
        if (item.name.toLower().contains(busca) || item.code.toLower().contains(busca)) shown.append(item);
    return shown;
}

void InventoryMaterialsSelectDialog::alternarTodos() {
    const bool all = m_marcados.size() == m_materiais.size();
    m_marcados.clear();
    if (!all)
        for (const InventoryItem& item : m_materiais) m_marcados.insert(item.code);
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setChecked(m_marcados.contains(it.key()));
    }
    refreshCounters();
}

void InventoryMaterialsSelectDialog::confirmar() {
    if (m_marcados.isEmpty()) return;
    m_result.clear();
    for (const InventoryItem& item : m_materiais)
        if (m_marcados.contains(item.code)) m_result.append(item);
    accept();
}

QCheckBox* InventoryMaterialsSelectDialog::checkBox(const QString& code) const {
    return m_checks.value(code);
}

void InventoryMaterialsSelectDialog::rebuildList() {
    clearLayout(m_list, ClearedWidgets::deleteNow);
    m_checks.clear();
    const AppColorScheme scheme = themeOf(this).colors;
    for (const InventoryItem& item : visiveis()) {
        auto* row = new QWidget(m_listHost);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        auto* check = new QCheckBox(item.name, row);
        check->setObjectName(QStringLiteral("inventoryMaterialCheck"));
        check->setChecked(m_marcados.contains(item.code));
        // Only the box and the name take the click, as the row shows.
        check->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        auto* text = new QVBoxLayout;
        text->setSpacing(0);
        auto* sub = new QLabel(item.code + QStringLiteral(" · Sistema: ") +
                                   QString::number(item.quantity, 'f', 2) + QLatin1Char(' ') + item.unit,
                               row);
        sub->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; margin-left: 26px;")
                               .arg(scheme.onSurfaceVariant.name()));
        text->addWidget(check, 0, Qt::AlignLeft);
        text->addWidget(sub);
        h->addLayout(text, 1);
        m_list->addWidget(row);
        const QString code = item.code;
        connect(check, &QCheckBox::toggled, this, [this, code](bool on) {
            if (on)
                m_marcados.insert(code);
            else
                m_marcados.remove(code);
            refreshCounters();
        });
        m_checks.insert(code, check);
    }
    m_list->addStretch(1);
    refreshCounters();
}

void InventoryMaterialsSelectDialog::refreshCounters() {
    const bool all = m_marcados.size() == m_materiais.size();
    m_toggle->setText(all ? QStringLiteral("Desmarcar todos")
                          : QStringLiteral("Marcar todos (") + QString::number(m_materiais.size()) +
                                QLatin1Char(')'));
    m_count->setText(QString::number(m_marcados.size()) + QStringLiteral(" selecionado(s)"));
    m_continue->setEnabled(!m_marcados.isEmpty());
}

QCoro::Task<std::optional<QList<InventoryItem>>> mostrarDialogoMateriaisInventario(
    QWidget* context, QList<InventoryItem> materiais) {
    if (materiais.isEmpty()) co_return std::nullopt;
    QPointer<InventoryMaterialsSelectDialog> dialog =
        new InventoryMaterialsSelectDialog(std::move(materiais), context);
    dialog->open();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    std::optional<QList<InventoryItem>> chosen;
    if (dialog->result() == QDialog::Accepted) chosen = dialog->selecionados();
    dialog->deleteLater();
    co_return chosen;
}

// --- count ----------------------------------------------------------------------------------

InventoryCountDialog::InventoryCountDialog(qint64 id, QList<InventoryItem> materiais, QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr), m_materiais(std::move(materiais)) {
    namespace d = inventory_physical_count_detail;
    const QString title = QStringLiteral("Inventario #") + QString::number(id);
    setObjectName(QStringLiteral("inventoryCount"));
    setWindowTitle(title);
    setModal(true);
    const QSize area = d::hostArea(parentWidget());
    resize(std::min(800, area.width() - 24), std::min(620, area.height() - 24));
    const AppColorScheme scheme = themeOf(this).colors;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    column->addWidget(d::boldTitle(title, this));
    auto* hint =
        new QLabel(QString::number(m_materiais.size()) +
                       QStringLiteral(" material(is) selecionado(s). Informe o estoque real de cada um."),
                   this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(2);
    for (int i = 0; i < m_materiais.size(); ++i) {
        const InventoryItem& item = m_materiais[i];
        if (i > 0) {
            auto* line = new QFrame(inner);
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(scheme.outlineVariant.name()));
            rows->addWidget(line);
        }
        auto* row = new QWidget(inner);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        // Both texts wrap; each remembers its height, so a keystroke in one row does not lay out
        // the text of every row again.
        auto* name =
            new WrappedTextLabel(item.name + QStringLiteral(" (") + item.code + QLatin1Char(')'), row);
        name->setWordWrap(true);
        QFont f = name->font();
        f.setWeight(QFont::Medium);
        name->setFont(f);
        auto* sub = new WrappedTextLabel(QString(), row);
        sub->setWordWrap(true);
        sub->setObjectName(QStringLiteral("inventoryCountRowSubtitle"));
        text->addWidget(name);
        text->addWidget(sub);
        h->addLayout(text, 1);
        auto* fieldBox = new QVBoxLayout;
        fieldBox->setSpacing(0);
        auto* caption = new QLabel(QStringLiteral("Estoque real"), row);
        caption->setStyleSheet(
            QStringLiteral("font-size: 11px; color: %1;").arg(scheme.onSurfaceVariant.name()));
        auto* field = new QLineEdit(row);
        field->setObjectName(QStringLiteral("inventoryCountField"));
        field->setAccessibleName(QStringLiteral("Estoque real"));
        field->setFixedWidth(130);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setText(inventoryCountPrefill(item.quantity));
        caption->setBuddy(field);
        fieldBox->addWidget(caption);
        fieldBox->addWidget(field);
        h->addLayout(fieldBox);
        rows->addWidget(row);
        m_fields.insert(item.code, field);
        m_subtitles.insert(item.code, sub);
        updateRow(item);
        // Only the row typed in is redrawn.
        connect(field, &QLineEdit::textEdited, this, [this, i] {
            m_edited.insert(m_materiais[i].code);
            updateRow(m_materiais[i]);
        });
    }
    rows->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    m_pdf = new QToolButton(this);
    m_pdf->setObjectName(QStringLiteral("inventoryCountPdf"));
    setButtonAppIcon(m_pdf, AppIcon::pdf, QStringLiteral("PDF do inventario em andamento"));
    m_pdf->setText(QStringLiteral("PDF"));
    m_pdf->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actions->addWidget(m_pdf);
    actions->addStretch(1);
    // "Cancelar" here ends the open count and drops every typed figure, so Escape is left to
    // do nothing rather than to do what it does.
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setAutoDefault(false);
    m_apply = new QPushButton(QStringLiteral("Aplicar ajustes"), this);
    m_apply->setAutoDefault(false);
    actions->addWidget(m_cancel);
    actions->addWidget(m_apply);
    column->addLayout(actions);
    connect(m_pdf, &QToolButton::clicked, this, &InventoryCountDialog::pdfRequested);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelPressed = true;
        QDialog::reject();
    });
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    if (!m_materiais.isEmpty()) {
        QLineEdit* first = m_fields.value(m_materiais.first().code);
        first->setFocus();
        first->selectAll();
    }
}

void InventoryCountDialog::reject() {
    if (m_cancelPressed) QDialog::reject();
}

double InventoryCountDialog::contado(const InventoryItem& item) const {
    const QLineEdit* field = m_fields.value(item.code);
    if (!field || !m_edited.contains(item.code)) return item.quantity;
    return parseInventoryValue(field->text(), item.quantity);
}

bool InventoryCountDialog::alterado(const InventoryItem& item) const {
    return std::abs(contado(item) - item.quantity) >= inventory_physical_count_detail::kEqualTolerance;
}

QList<QPair<double, InventoryItem>> InventoryCountDialog::contagem() const {
    QList<QPair<double, InventoryItem>> pairs;
    pairs.reserve(m_materiais.size());
    for (const InventoryItem& item : m_materiais) pairs.append({contado(item), item});
    return pairs;
}

void InventoryCountDialog::updateRow(const InventoryItem& item) {
    QLabel* sub = m_subtitles.value(item.code);
    if (!sub) return;
    const double real = contado(item);
    const double difference = alterado(item) ? real - item.quantity : 0.0;
    sub->setText(
        QStringLiteral("Sistema: ") + InventoryAuditPdfBuilder::quantidade(item.unit, item.quantity) +
        QStringLiteral(" | Real: ") + InventoryAuditPdfBuilder::quantidade(item.unit, real) +
        QStringLiteral(" | Diferenca: ") + InventoryAuditPdfBuilder::quantidade(item.unit, difference));
    sub->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                           .arg(inventory_physical_count_detail::differenceColour(this, difference).name()));
}

// --- flow -----------------------------------------------------------------------------------

namespace inventory_physical_count_detail {

// The start question; the observation typed, or none when not started.
QCoro::Task<std::optional<QString>> askStart(QWidget* context) {
    auto* field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("inventoryCountObservation"));
    field->setPlaceholderText(QStringLiteral("Observacao (opcional)"));
    field->setAccessibleName(QStringLiteral("Observacao (opcional)"));
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * 2 + 16);
    field->setMaximumHeight(line * 3 + 16);
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Iniciar inventario fisico");
    options.details = field;
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), false},
                       VarkenDialogAction{QStringLiteral("Iniciar"), true, true}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    dialog->open();
    field->setFocus();
    co_await awaitDialogFinished(dialog.data());
    if (!dialog) co_return std::nullopt;
    std::optional<QString> observation;
    if (dialog->chosenValue().toBool()) observation = field->toPlainText();
    dialog->deleteLater();
    co_return observation;
}

QCoro::Task<QString> userName(const InventoryScreen& screen) {
    const AuthStoredCredentials stored = co_await AuthPreferences::load();
    const QString remembered = trimmedLogin(stored.username);
    if (!remembered.isEmpty()) co_return remembered;
    if (screen.services().currentUser)
        if (const std::optional<UserAccount> user = screen.services().currentUser();
            user && !user->usuarioLogin.trimmed().isEmpty())
            co_return user->usuarioLogin.trimmed();
    co_return QStringLiteral("sistema");
}

QString counters(int saved, int unchanged, int failed, int movements) {
    return QStringLiteral("Itens alterados salvos: ") + QString::number(saved) +
           QStringLiteral(", sem alteracao: ") + QString::number(unchanged) + QStringLiteral(", falhas: ") +
           QString::number(failed) + QStringLiteral(", movimentos aplicados: ") + QString::number(movements) +
           QLatin1Char('.');
}

int movementsOf(const std::optional<JsonObject>& answer) {
    if (!answer) return 0;
    const QVariant v = answer->variant("ajustados");
    bool ok = false;
    const double n = v.typeId() == QMetaType::QString ? 0.0 : v.toDouble(&ok);
    return ok && std::isfinite(n) ? static_cast<int>(std::trunc(n)) : 0;
}

}  // namespace inventory_physical_count_detail

QCoro::Task<void> exportarPdfInventarioAtivo(InventoryScreen& screen,
                                             QList<QPair<double, InventoryItem>> contagem, qint64 id,
                                             std::optional<QString> observacao, QString usuario) {
    const QPointer<InventoryScreen> shown(&screen);
    PdfPreviewScreen::Options options;
    options.title = QStringLiteral("Inventario #") + QString::number(id);
    options.build = inventoryAuditPdfLayout(id, QStringLiteral("aberto"), std::move(usuario),
                                            std::move(observacao), QDateTime::currentDateTime(), std::nullopt,
                                            InventoryAuditPdfBuilder::linhasFromContagem(contagem));
    co_await showPdfPreviewScreen(shown, std::move(options));
}

QCoro::Task<void> runPhysicalInventoryAudit(InventoryScreen& screen) {
    namespace d = inventory_physical_count_detail;
    const QPointer<InventoryScreen> shown(&screen);
    SalesLocalDataSource* ds = screen.dataSource();
    if (!ds) co_return;
    const QList<InventoryItem> stock = screen.controller().state().items;
    if (stock.isEmpty()) co_return;

    const std::optional<QString> typed = co_await d::askStart(shown);
    if (!typed || !shown) co_return;
    const std::optional<QList<InventoryItem>> chosen =
        co_await mostrarDialogoMateriaisInventario(shown, stock);
    if (!chosen || chosen->isEmpty() || !shown) co_return;
    const QList<InventoryItem> selected = *chosen;
    const QString user = co_await d::userName(*shown);
    if (!shown) co_return;

    QStringList codes;
    for (const InventoryItem& item : selected) codes.append(item.code);
    const std::optional<qint64> created = co_await ds->startInventoryAudit(codes, *typed, user);
    if (!created) {
        if (shown) shown->showMessage(QStringLiteral("Falha ao iniciar inventario."));
        co_return;
    }
    const qint64 id = *created;
    const QString trimmed = typed->trimmed();
    const std::optional<QString> observation =
        trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);

    // The session exists from here: the screen closing must not leave it half done.
    if (!shown) {
        (void)co_await ds->applyInventoryAuditAdjustments(id, user);
        (void)co_await ds->closeInventoryAudit(id);
        co_return;
    }
    QPointer<InventoryCountDialog> count = new InventoryCountDialog(id, selected, shown);
    QObject::connect(
        count, &InventoryCountDialog::pdfRequested, count, [shown, count, id, observation, user] {
            if (!shown || !count) return;
            spawn(count.data(), exportarPdfInventarioAtivo(*shown, count->contagem(), id, observation, user));
        });
    count->open();
    co_await awaitDialogFinished(count.data());
    const bool apply = count && count->result() == QDialog::Accepted;
    QList<QPair<double, InventoryItem>> counted;
    if (count) {
        if (apply)
            for (const InventoryItem& item : selected)
                if (count->alterado(item)) counted.append({count->contado(item), item});
        count->deleteLater();
    }

    if (!apply) {
        (void)co_await ds->applyInventoryAuditAdjustments(id, user);
        (void)co_await ds->closeInventoryAudit(id);
        if (!shown) co_return;
        shown->showMessage(QStringLiteral("Inventario finalizado sem ajustes manuais."));
        shown->reload();
        co_return;
    }

    if (!shown) co_return;
    const bool confirmed = co_await showRandomCodeConfirmDialog(
        shown, QStringLiteral("Confirmar inventario fisico"),
        QStringLiteral("Digite o codigo abaixo para aplicar os ajustes de estoque (") +
            QString::number(selected.size()) + QStringLiteral(" material(is))."),
        QStringLiteral("Aplicar ajustes"));
    // Not confirmed: the session stays open on the server with nothing recorded.
    if (!confirmed) co_return;

    int saved = 0;
    int failed = 0;
    const int unchanged = static_cast<int>(selected.size() - counted.size());
    for (const auto& [real, item] : counted) {
        const bool ok = co_await ds->addInventoryAuditItem(id, item.code, real);
        ok ? ++saved : ++failed;
    }
    const std::optional<JsonObject> applied = co_await ds->applyInventoryAuditAdjustments(id, user);
    const QString tally = d::counters(saved, unchanged, failed, d::movementsOf(applied));
    if (!applied) {
        // Nothing was booked: the recorded counts stay in the open session for another try.
        if (!shown) co_return;
        shown->showMessage(QStringLiteral("Falha ao aplicar os ajustes. Inventario #") + QString::number(id) +
                           QStringLiteral(" continua aberto. ") + tally);
        shown->reload();
        co_return;
    }

    bool close = true;
    if (shown)
        close = co_await showConfirmActionDialog(
            shown, QStringLiteral("Ajustes aplicados"), QStringLiteral("Deseja fechar o inventário agora?"),
            QStringLiteral("Fechar inventário"), QStringLiteral("Manter aberto"));
    // Gone while asking: the session is closed without the question.
    if (!shown) close = true;
    const QString keptOpen =
        QStringLiteral("Ajustes aplicados. ") + tally + QStringLiteral(" Inventario mantido aberto.");
    if (!close) {
        if (!shown) co_return;
        shown->showMessage(keptOpen);
        shown->reload();
        co_return;
    }
    const bool closed = co_await ds->closeInventoryAudit(id);
    if (!shown) co_return;
    shown->showMessage(closed ? QStringLiteral("Inventario concluido. ") + tally
                              : keptOpen + QStringLiteral(" Nao foi possivel fechar o inventario."));
    shown->reload();
}

}  // namespace vk
