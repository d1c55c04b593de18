/*
 * Shows the stock movements of one inventory item with summary tiles, kind chips and a date
 * period, inside a modal dialog on a wide window or a bottom sheet on a narrow one. The view keeps
 * the full movement list untouched and holds the filter as a kind plus optional start and end.
 * Chip, period and clear actions only change that filter and then call refresh(), which derives
 * the visible rows, the totals and the button states from it again. The launching coroutine builds
 * the view, wires its close request to the container and finishes once that container is closed or
 * destroyed.
 */
#include "presentation/features/inventory/widgets/inventory_audit_history_dialog.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/theme/resolved_theme.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/inventory/widgets/inventory_audit_parts.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <cmath>

namespace vk {

namespace audit_history_detail {

QLabel* mutedSmall(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    return label;
}

}  // namespace audit_history_detail

// Builds the widgets from top to bottom and calls refresh() last, because refresh() writes to the
// chips, labels, model and pages created here. The compact flag is fixed for the life of the view:
// it picks margins, the drag handle, the summary's column count and whether the body scrolls as a
// whole.
InventoryAuditHistoryDialog::InventoryAuditHistoryDialog(InventoryAuditItem item,
                                                         QList<InventoryAuditMovement> movements,
                                                         std::optional<QDateTime> initialStart,
                                                         std::optional<QDateTime> initialEnd, bool compact,
                                                         QWidget* parent)
    : QWidget(parent),
      m_item(std::move(item)),
      m_movements(std::move(movements)),
      m_start(std::move(initialStart)),
      m_end(std::move(initialEnd)),
      m_compact(compact) {
    namespace d = audit_history_detail;
    setObjectName(QStringLiteral("inventoryAuditHistory"));
    // A plain QWidget subclass paints no style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    const ResolvedTheme theme = themeOf(this);
    // Auto fill paints with the palette's Window role, so that role is set to the surface colour
    // just below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme.colors.surface);
    setPalette(pal);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    if (m_compact) {
        auto* handle = new QFrame(this);
        handle->setObjectName(QStringLiteral("auditHistoryHandle"));
        handle->setFixedSize(44, 5);
        handle->setStyleSheet(
            QStringLiteral("#auditHistoryHandle { background: %1; border-radius: 3px; }")
                .arg(withOpacity(theme.colors.onSurfaceVariant, 0.4).name(QColor::HexArgb)));
        root->addSpacing(8);
        root->addWidget(handle, 0, Qt::AlignHCenter);
    }

    auto* header = new QHBoxLayout;
    if (m_compact)
        header->setContentsMargins(14, 6, 6, 6);
    else
        header->setContentsMargins(20, 14, 10, 6);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* name = new QLabel(m_item.material, this);
    name->setObjectName(QStringLiteral("auditHistoryTitle"));
    name->setProperty("vkText", QStringLiteral("titleLarge"));
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    titles->addWidget(name);
    // An item without a code gets no code line at all, rather than a label with nothing after the
    // prefix.
    if (!m_item.codigo.isEmpty()) {
        QLabel* code = d::mutedSmall(QStringLiteral("Código: ") + m_item.codigo, this);
        code->setObjectName(QStringLiteral("auditHistoryCode"));
        titles->addWidget(code);
    }
    header->addLayout(titles, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("auditHistoryClose"));
    setButtonAppIcon(m_close, AppIcon::close, QStringLiteral("Fechar"), 22);
    m_close->setAutoRaise(true);
    m_close->setAccessibleName(QStringLiteral("Fechar"));
    connect(m_close, &QToolButton::clicked, this, &InventoryAuditHistoryDialog::closeRequested);
    header->addWidget(m_close, 0, Qt::AlignTop);
    root->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setProperty("vkRole", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    root->addWidget(divider);

    // The body layout starts without a parent because its host is chosen at the end: a scrolling
    // page when compact, otherwise the root layout.
    auto* body = new QVBoxLayout;
    if (m_compact)
        body->setContentsMargins(10, 10, 10, 8);
    else
        body->setContentsMargins(20, 10, 20, 16);
    body->setSpacing(0);
    // The tiles must exist before refresh() runs, since it finds their value labels through
    // m_values, which this call fills.
    body->addWidget(buildSummary());
    body->addSpacing(6);
    body->addWidget(d::mutedSmall(
        QStringLiteral(
            "Compra e venda só contam pedido; ajuste inventário/manual em Ajuste (+) / Ajuste (-)."),
        this));
    body->addSpacing(8);

    // One row that scrolls sideways: the chips, the period and "Limpar datas".
    auto* strip = new PageScrollArea(Qt::Horizontal, this);
    strip->setObjectName(QStringLiteral("auditHistoryFilters"));
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* stripBox = new QWidget(strip);
    auto* chips = new QHBoxLayout(stripBox);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    for (AuditMovementKind kind : AuditMovementKindUi::filterValues()) {
        QPushButton* chip = audit_parts::kindChip(kind, stripBox);
        // The kind is captured by value, so each chip keeps its own kind after the loop variable
        // has moved on.
        connect(chip, &QPushButton::clicked, this, [this, kind] { setKindFilter(kind); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    m_periodButton = new QPushButton(stripBox);
    m_periodButton->setObjectName(QStringLiteral("auditHistoryPeriod"));
    m_periodButton->setProperty("vkButton", QStringLiteral("outlined"));
    // Push buttons inside a QDialog are auto-default, so pressing Enter could trigger one. Turning
    // that off here and on the clear button keeps Enter from opening the picker or dropping the
    // dates.
    m_periodButton->setAutoDefault(false);
    m_periodButton->setIcon(appIcon(AppIcon::dateRange, theme.colors.primary, 18));
    connect(m_periodButton, &QPushButton::clicked, this, [this] { pickPeriod(); });
    chips->addWidget(m_periodButton);
    m_clearDates = new QPushButton(QStringLiteral("Limpar datas"), stripBox);
    m_clearDates->setObjectName(QStringLiteral("auditHistoryClearDates"));
    m_clearDates->setProperty("vkButton", QStringLiteral("text"));
    m_clearDates->setAutoDefault(false);
    connect(m_clearDates, &QPushButton::clicked, this, &InventoryAuditHistoryDialog::clearDates);
    chips->addWidget(m_clearDates);
    chips->addStretch(1);
    strip->setWidget(stripBox);
    // The strip's height is fixed to the chips plus a horizontal scroll bar and 2 pixels, so the
    // bar has its own room when it appears and does not cover the buttons. With chips of 32 and a
    // bar of 14 pixels, the strip is 48 high.
    strip->setFixedHeight(stripBox->sizeHint().height() + strip->horizontalScrollBar()->sizeHint().height() +
                          2);
    body->addWidget(strip);
    body->addSpacing(8);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("auditHistoryCount"));
    m_count->setProperty("vkText", QStringLiteral("titleSmall"));
    m_count->setStyleSheet(QStringLiteral("font-weight: bold;"));
    body->addWidget(m_count);
    body->addSpacing(6);

    m_listPages = new QStackedWidget(this);
    m_model = new RecordListModel<InventoryAuditMovement>(
        {RecordColumn<InventoryAuditMovement>::text(
            QStringLiteral("Movimentação"),
            [](const InventoryAuditMovement& m) { return AuditMovementDelegate::title(m); })},
        this);
    m_list = new QListView(m_listPages);
    m_list->setObjectName(QStringLiteral("auditHistoryMovements"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new AuditMovementDelegate(m_model, m_compact, m_list));
    // The view measures one row and reuses that height for the others, which keeps long histories
    // cheap to lay out. This holds only while the delegate gives every row the same height.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setAccessibleName(QStringLiteral("Movimentações"));
    m_empty = new QLabel(QStringLiteral("Nenhuma movimentação para o filtro selecionado."), m_listPages);
    m_empty->setObjectName(QStringLiteral("auditHistoryEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_listPages->addWidget(m_list);
    m_listPages->addWidget(m_empty);
    body->addWidget(m_listPages, 1);
    if (m_compact) {
        // A short window (a large scale) cannot hold the summary, the filters and the list at
        // once: the sheet's body scrolls as one, the list keeping room for a few movements.
        auto* scroll = new PageScrollArea(Qt::Vertical, this);
        scroll->setObjectName(QStringLiteral("auditHistoryBody"));
        auto* page = new QWidget(scroll);
        // setLayout() also moves the widgets already in the body, created with the dialog as
        // parent, under the scrolling page.
        page->setLayout(body);
        // The minimum is nine text lines, so a line spacing of 16 pixels keeps 144 pixels for the
        // list. Without a minimum, the scrolling page could squeeze the list down to very little.
        m_listPages->setMinimumHeight(3 * m_list->fontMetrics().lineSpacing() * 3);
        scroll->setWidget(page);
        root->addWidget(scroll, 1);
    } else {
        root->addLayout(body, 1);
    }
    // The first refresh applies the initial period passed by the caller and fills the texts that
    // were left blank above.
    refresh();
}

InventoryAuditHistoryDialog::~InventoryAuditHistoryDialog() = default;

// Creates one tile with an icon, a caption and a blank number, and appends the caption with its
// number label to m_values. The caption therefore doubles as the lookup key for summaryValue().
QWidget* InventoryAuditHistoryDialog::summaryMetric(const QString& label, AppIcon icon, const QColor& color,
                                                    const QString& name, QWidget* parent) {
    auto* tile = new QWidget(parent);
    tile->setObjectName(name);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 7, 8, 7);
    row->setSpacing(7);
    auto* glyph = new QLabel(tile);
    glyph->setObjectName(name + QStringLiteral("Icon"));
    // Rendering at the tile's device pixel ratio keeps the 18-pixel icon sharp on scaled screens.
    glyph->setPixmap(appIconPixmap(icon, color, 18, tile->devicePixelRatioF()));
    glyph->setFixedSize(18, 18);
    row->addWidget(glyph);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* caption = new QLabel(label, tile);
    caption->setProperty("vkText", QStringLiteral("bodySmall"));
    // A small explicit minimum lets the caption shrink below its text width in a narrow column;
    // the tooltip still gives the full text.
    caption->setMinimumWidth(10);
    caption->setToolTip(label);
    auto* value = new QLabel(tile);
    value->setObjectName(name + QStringLiteral("Value"));
    value->setMinimumWidth(10);
    QFont heavy = value->font();
    heavy.setPointSize(14);
    heavy.setWeight(QFont::Black);
    value->setFont(heavy);
    column->addWidget(caption);
    column->addWidget(value);
    row->addLayout(column, 1);
    m_values.append({label, value});
    return tile;
}

// Lays out eight tiles. The first five are totals that refresh() fills from the filtered
// movements; the last three come from the item itself, are set once here and do not react to the
// filter.
QWidget* InventoryAuditHistoryDialog::buildSummary() {
    const ResolvedTheme theme = themeOf(this);
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("auditHistorySummary"));
    box->setStyleSheet(
        QStringLiteral("QFrame#auditHistorySummary { background-color: %1; border-radius: 10px; }")
            .arg(withOpacity(theme.colors.surfaceContainerHighest, 0.35).name(QColor::HexArgb)));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    const int columns = m_compact ? 2 : 3;
    struct Tile {
        QString label;
        AppIcon icon;
        QColor color;
        QString name;
    };
    const QColor normal = theme.colors.onSurface;
    // A difference that counts as non-zero is shown in red, otherwise in green.
    const QColor difference =
        inventory_audit::isNonZero(m_item.diferenca) ? QColor(0xFFD32F2Fu) : QColor(0xFF388E3Cu);
    const QList<Tile> tiles{
        {QStringLiteral("Compras (pedido)"), AppIcon::shoppingCart, QColor(0xFF388E3Cu),
         QStringLiteral("tileCompras")},
        {QStringLiteral("Vendas (pedido)"), AppIcon::pointOfSale, QColor(0xFFD32F2Fu),
         QStringLiteral("tileVendas")},
        {QStringLiteral("Ajuste (+)"), AppIcon::trendingUp, QColor(0xFF00796Bu),
         QStringLiteral("tileAjusteEntrada")},
        {QStringLiteral("Ajuste (-)"), AppIcon::trendingDown, QColor(0xFFEF6C00u),
         QStringLiteral("tileAjusteSaida")},
        {QStringLiteral("Outros"), AppIcon::swapHoriz, QColor(0xFF546E7Au), QStringLiteral("tileOutros")},
        {QStringLiteral("Estoque atual"), AppIcon::inventory, normal, QStringLiteral("tileEstoque")},
        {QStringLiteral("Saldo calculado"), AppIcon::tableChart, normal, QStringLiteral("tileSaldo")},
        {QStringLiteral("Diferença"), AppIcon::sort, difference, QStringLiteral("tileDiferenca")},
    };
    // Tiles fill the grid row by row. Index 7 lands in row 2, column 1 with three columns, and in
    // row 3, column 1 with two.
    for (int i = 0; i < tiles.size(); ++i) {
        const QColor ink = audit_parts::onSurface(tiles[i].color, this);
        QWidget* tile = summaryMetric(tiles[i].label, tiles[i].icon, ink, tiles[i].name, box);
        // summaryMetric() has just appended this tile's entry, so last() is its number label. An
        // append between the two calls would colour the wrong tile.
        m_values.last().second->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
        grid->addWidget(tile, i / columns, i % columns);
    }
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    // These lookups use the result without a null check, so the three captions must match the tile
    // list above letter for letter.
    summaryValue(QStringLiteral("Estoque atual"))
        ->setText(inventory_audit::formatQuantity(m_item.estoqueAtual));
    summaryValue(QStringLiteral("Saldo calculado"))
        ->setText(inventory_audit::formatQuantity(m_item.saldoCalculado));
    summaryValue(QStringLiteral("Diferença"))->setText(inventory_audit::formatQuantity(m_item.diferenca));
    return box;
}

// Linear search by caption; the first match wins, so captions must be unique. Returns null for an
// unknown caption.
QLabel* InventoryAuditHistoryDialog::summaryValue(const QString& label) const {
    for (const auto& [name, value] : m_values)
        if (name == label) return value;
    return nullptr;
}

// Applies kind, start and end together to the full list and returns a new one, so m_movements
// stays complete for the next filter change.
QList<InventoryAuditMovement> InventoryAuditHistoryDialog::filtered() const {
    return inventory_audit::filtered(m_movements, m_kind, m_start, m_end);
}

// Filters anew on each call, so the total covers only movements that pass the current kind and
// period. refresh() filters once and sums that list instead.
double InventoryAuditHistoryDialog::sumByKind(AuditMovementKind kind) const {
    return inventory_audit::sumByKind(filtered(), kind);
}

QString InventoryAuditHistoryDialog::periodLabel() const {
    return inventory_audit::periodLabel(m_start, m_end, QStringLiteral("Todo o período"));
}

// Opens the range picker without blocking; the filter changes only in the callback, once a range
// has been chosen.
void InventoryAuditHistoryDialog::pickPeriod() {
    const auto [first, last] = inventory_audit::pickerBounds(Clock::instance().now().date());
    // The picker gets a preselected range only when both ends are set. With a single end, both
    // dates are passed as null QDate values.
    const bool both = m_start && m_end;
    const QDate initialStart = both ? m_start->date() : QDate();
    const QDate initialEnd = both ? m_end->date() : QDate();
    DateRangePickerTexts texts;
    texts.helpText = QStringLiteral("Período das movimentações");
    spawn(this, pickDateRange(this, initialStart, initialEnd, first, last, texts),
          [this](const std::optional<std::pair<QDate, QDate>>& picked) {
              // No range means the picker was left without a choice, so the current period stays
              // as it is.
              if (!picked) return;
              const auto [start, end] = inventory_audit::periodOfRange(picked->first, picked->second);
              m_start = start;
              m_end = end;
              refresh();
          });
}

// Drops only the period; the selected kind stays. setKindFilter() does the reverse and leaves the
// dates alone.
void InventoryAuditHistoryDialog::clearDates() {
    m_start.reset();
    m_end.reset();
    refresh();
}

void InventoryAuditHistoryDialog::setKindFilter(AuditMovementKind kind) {
    m_kind = kind;
    refresh();
}

// Brings every filter-dependent widget in line with m_kind, m_start and m_end. Anything that
// changes those fields or the movements must call this afterwards. The list is filtered once, so
// the count, totals and rows agree with each other.
void InventoryAuditHistoryDialog::refresh() {
    const QList<InventoryAuditMovement> shown = filtered();
    // The checked state is derived from m_kind, not from the click, so clicking the active chip
    // again leaves it checked.
    for (QPushButton* chip : m_chips)
        chip->setChecked(static_cast<AuditMovementKind>(chip->property("auditKind").toInt()) == m_kind);
    m_periodButton->setText(periodLabel());
    // One set end is enough to offer clearing, as a caller may pass only a start or only an end.
    m_clearDates->setVisible(m_start || m_end);
    m_count->setText(QStringLiteral("Movimentações (") + QString::number(shown.size()) + QLatin1Char(')'));
    // These captions are the keys under which buildSummary() registered the tiles. A caption
    // changed in only one place finds no label below, and its tile silently stays blank.
    const QList<std::pair<QString, AuditMovementKind>> sums{
        {QStringLiteral("Compras (pedido)"), AuditMovementKind::compra},
        {QStringLiteral("Vendas (pedido)"), AuditMovementKind::venda},
        {QStringLiteral("Ajuste (+)"), AuditMovementKind::ajusteEntrada},
        {QStringLiteral("Ajuste (-)"), AuditMovementKind::ajusteSaida},
        {QStringLiteral("Outros"), AuditMovementKind::outro}};
    // The sums run over the filtered rows, so choosing a kind or a period changes the tiles along
    // with the list.
    for (const auto& [label, kind] : sums)
        if (QLabel* value = summaryValue(label))
            value->setText(inventory_audit::formatQuantity(inventory_audit::sumByKind(shown, kind)));
    m_model->setRecords(std::vector<InventoryAuditMovement>(shown.begin(), shown.end()));
    // With no rows left, the message page replaces the list. The cast is needed because the two
    // branches are pointers to different widget classes.
    m_listPages->setCurrentWidget(shown.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
}

// Coroutine that completes when the history is closed. The item, movements and dates are taken by
// value, so they live in the coroutine itself. The anchor and its window are used only before the
// wait, as either may be gone afterwards.
OwnedTask<void> showInventoryAuditHistory(QWidget* anchor, InventoryAuditItem item,
                                          QList<InventoryAuditMovement> movements,
                                          std::optional<QDateTime> start, std::optional<QDateTime> end) {
    QWidget* window = anchor->window();
    const bool wide = window->width() >= inventory_audit::kNarrowWidth;
    // Copied before the item is moved into the view, because the dialog title still needs it.
    const QString material = item.material;
    auto* view = new InventoryAuditHistoryDialog(std::move(item), std::move(movements), std::move(start),
                                                 std::move(end), !wide);
    // Turns the different closing signals of dialog and sheet into one signal to wait on. It has
    // no parent, so it outlives the container and can still receive its destroyed signal.
    auto* relay = new AuditHistoryClosedRelay;
    if (wide) {
        auto* dialog = new QDialog(window);
        closeWithOwner(dialog, anchor);
        dialog->setObjectName(QStringLiteral("inventoryAuditHistoryDialog"));
        dialog->setWindowTitle(QStringLiteral("Movimentações de ") + material);
        dialog->setModal(true);
        auto* layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        // The view was created without a parent; adding it to this layout makes the dialog its
        // owner.
        layout->addWidget(view);
        const QSize area = window->size();
        // 94 % by 90 % of the window, never past its 24-pixel margins.
        dialog->resize(std::min(static_cast<int>(area.width() * 0.94), area.width() - 48),
                       std::min(static_cast<int>(area.height() * 0.90), area.height() - 48));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(view, &InventoryAuditHistoryDialog::closeRequested, dialog, &QDialog::reject);
        QObject::connect(dialog, &QDialog::finished, relay, &AuditHistoryClosedRelay::fire);
        // Covers a dialog that is destroyed without finishing, for example along with its parent
        // window; the wait below would otherwise never end.
        QObject::connect(dialog, &QObject::destroyed, relay, &AuditHistoryClosedRelay::fire);
        // open() returns at once, so the focus can be moved to the close button right after it and
        // the coroutine pauses only at the wait below.
        dialog->open();
        view->closeButton()->setFocus(Qt::OtherFocusReason);
    } else {
        BottomSheet::Options options;
        options.initialFraction = 0.95;
        options.minFraction = 0.55;
        options.cornerRadius = 16;
        options.surface = themeOf(window).colors.surface;
        options.objectName = QStringLiteral("inventoryAuditHistorySheet");
        BottomSheet* sheet = BottomSheet::open(anchor, view, options);
        QObject::connect(view, &InventoryAuditHistoryDialog::closeRequested, sheet, &BottomSheet::dismiss);
        QObject::connect(sheet, &BottomSheet::dismissed, relay, &AuditHistoryClosedRelay::fire);
        // As with the dialog, destruction without a normal dismissal must also end the wait.
        QObject::connect(sheet, &QObject::destroyed, relay, &AuditHistoryClosedRelay::fire);
        view->closeButton()->setFocus(Qt::OtherFocusReason);
    }
    co_await qCoro(relay, &AuditHistoryClosedRelay::closed);
    // Deferred deletion, because execution may have resumed from within the relay's own signal.
    relay->deleteLater();
}

}  // namespace vk
