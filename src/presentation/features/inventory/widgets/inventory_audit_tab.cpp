/*
 * Shows the stock audit as a list of materials with search, sort order, period and kind chips, and
 * opens a material's movement history from its row. The controller holds the state: a user's act
 * calls it, its stateChanged signal runs refresh(), and refresh() writes the state into the
 * widgets. The widgets come in a narrow and a wide arrangement; when the width crosses the limit,
 * rebuild() replaces one with the other while the controller, the model and the load state view
 * stay. Work that waits, such as loading or picking dates, is spawned with the tab as its context.
 */
#include "presentation/features/inventory/widgets/inventory_audit_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/models/record_list_model.h"
#include "core/theme/resolved_theme.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "presentation/features/inventory/widgets/inventory_audit_history_dialog.h"
#include "presentation/features/inventory/widgets/inventory_audit_parts.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "presentation/widgets/row_activation.h"
#include "presentation/widgets/search_field_icon.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace audit_tab_detail {

QToolButton* iconButton(AppIcon icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    setButtonAppIcon(button, icon, tip, 22);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

QLabel* muted(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    return label;
}

}  // namespace audit_tab_detail

// The order matters: rebuild() puts the list on m_model and ends in refresh(), which needs m_pages
// and the controller, so those must exist before it. The width read here is that of a tab not yet
// laid out; resizeEvent() rebuilds if the real one falls on the other side of the limit.
InventoryAuditTab::InventoryAuditTab(SalesLocalDataSource& dataSource, QWidget* parent)
    : QWidget(parent), m_controller(new InventoryAuditController(dataSource, this)) {
    setObjectName(QStringLiteral("inventoryAuditTab"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The loading and failed faces are the program's own; the content (rebuilt for the narrow
    // and wide layouts) sits in a host inside them, and a failed reload keeps it under the sentence.
    m_contentHost = new QWidget;
    m_contentHost->setObjectName(QStringLiteral("auditContentHost"));
    auto* hostColumn = new QVBoxLayout(m_contentHost);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    m_pages = new LoadStateView(m_contentHost, this);
    m_pages->setObjectName(QStringLiteral("auditPages"));
    connect(m_pages, &LoadStateView::retryRequested, this, [this] { spawn(this, loadAudit()); });
    root->addWidget(m_pages);

    // The one column gives the view a plain text for the row; what is seen is painted by
    // AuditItemDelegate from the record itself. The model belongs to the tab, so it outlives the
    // lists that rebuild() replaces.
    m_model = new RecordListModel<InventoryAuditItem>(
        {RecordColumn<InventoryAuditItem>::text(QStringLiteral("Material"),
                                                [](const InventoryAuditItem& i) { return i.displayName(); })},
        this);
    connect(m_controller, &StateControllerBase::stateChanged, this, &InventoryAuditTab::refresh);
    m_narrow = inventory_audit::auditoriaEhMobile(width());
    rebuild();
    // The first load runs on its own, right after the tab is set up.
    QTimer::singleShot(0, this, [this] { spawn(this, loadAudit()); });
}

InventoryAuditTab::~InventoryAuditTab() = default;

// Shared by the first load, the retry request and the refresh button. It returns nothing: the
// outcome, an error message included, is read from the controller's state in refresh().
OwnedTask<void> InventoryAuditTab::loadAudit() {
    co_await m_controller->loadAudit();
}

void InventoryAuditTab::pickPeriod() {
    const InventoryAuditState& s = m_controller->state();
    const auto [first, last] = inventory_audit::pickerBounds(Clock::instance().now().date());
    // The picker gets a starting range when both ends are set; otherwise two invalid QDate values
    // stand for no initial choice. The state may change while the picker is open, so the callback
    // works from the picked dates alone, and an empty result leaves the period as it was.
    const bool both = s.periodStart && s.periodEnd;
    const QDate initialStart = both ? s.periodStart->date() : QDate();
    const QDate initialEnd = both ? s.periodEnd->date() : QDate();
    spawn(this, pickDateRange(this, initialStart, initialEnd, first, last),
          [this](const std::optional<std::pair<QDate, QDate>>& picked) {
              if (!picked) return;
              spawn(this, m_controller->applyPeriod(picked->first, picked->second));
          });
}

OwnedTask<void> InventoryAuditTab::clearPeriod() {
    co_await m_controller->clearPeriod();
}

// Loads first and opens the history once the movements are in. The callback keeps its own copy of
// item because the callers pass a reference to a record in m_model, and a refresh() during the
// wait replaces those records.
void InventoryAuditTab::openHistory(const InventoryAuditItem& item) {
    spawn(this, m_controller->loadMovements(item),
          [this, item](ReadResult<QList<InventoryAuditMovement>> movements) {
              // Movements that could not be read never open as "Nenhuma movimentação".
              if (!movements) {
                  SnackBar::show(this, loadFailedMessage(QStringLiteral("as movimentações")), 4000);
                  return;
              }
              // Read after the load, so the history starts from the period the tab has when it
              // opens.
              const std::optional<QDateTime> start = m_controller->state().periodStart;
              const std::optional<QDateTime> end = m_controller->state().periodEnd;
              spawn(this, showInventoryAuditHistory(this, item, std::move(movements).value(), start, end));
          });
}

QList<InventoryAuditItem> InventoryAuditTab::displayedItems() const {
    return m_controller->displayedItems();
}

QString InventoryAuditTab::periodLabel() const {
    return m_controller->periodLabel();
}

// Rebuilds when the width crosses the limit and not at other size changes; otherwise dragging the
// window edge would recreate the controls at every step and take the focus out of the search
// field. m_narrow has to change before rebuild(), since the build methods choose their arrangement
// by it.
void InventoryAuditTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = inventory_audit::auditoriaEhMobile(event->size().width());
    if (narrow == m_narrow) return;
    m_narrow = narrow;
    rebuild();
}

bool InventoryAuditTab::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the current m_list because, after a rebuild, the replaced list keeps this
    // filter until it is deleted; its events fall through to the base class.
    if (m_list && watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) {
            if (const InventoryAuditItem* item = m_model->recordAtIndex(m_list->currentIndex())) {
                openHistory(*item);
                // Consumed so that the list does not act on Space as well; with no current record
                // the key goes on to it.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Layout ---------------------------------------------------------------------------------------

void InventoryAuditTab::rebuild() {
    if (m_content) {
        // The old layout goes once the new one stands (a click may still be on its way through it).
        m_content->hide();
        m_contentHost->layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    // The arrangements make different controls: the wide one m_periodButton, the narrow one
    // m_periodIcon and m_periodText. Clearing the pointers lets refresh() tell which exist and
    // keeps it off widgets about to be deleted. The list, its pages and the badge labels are not
    // reset because buildContent() assigns them in both forms.
    m_search = nullptr;
    m_sort = nullptr;
    m_periodButton = nullptr;
    m_periodIcon = nullptr;
    m_clearPeriod = nullptr;
    m_periodText = nullptr;
    m_refresh = nullptr;
    m_chips.clear();
    m_content = buildContent();
    m_contentHost->layout()->addWidget(m_content);
    // The new controls come after the tab's others in creation: Tab meets them where they are read.
    chainTabsInReadingOrder(this);
    // The new widgets have no state in them yet, and building them emits no stateChanged to fill
    // them.
    refresh();
}

// Returns the arrangement as a single widget, the plain box when wide and the scroll area round it
// when narrow, so rebuild() can drop everything by deleting m_content. The list has the stretch
// and takes the height the panels above leave.
QWidget* InventoryAuditTab::buildContent() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("auditContent"));
    auto* column = new QVBoxLayout(box);
    const int margin = m_narrow ? 8 : 16;
    const int gap = m_narrow ? 6 : 10;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    column->addWidget(buildExplanationPanel(box));
    column->addSpacing(gap);
    column->addWidget(buildFilters(box));
    column->addSpacing(gap);
    column->addWidget(buildMaterialsList(box), 1);
    if (!m_narrow) return box;
    QWidget* page = MaterialsInventorySurface::envolverFundo(box, this);
    page->setObjectName(QStringLiteral("auditContentNarrow"));
    // At a large scale the explanation, the filters and a few lines of the list are taller than
    // the tab: the whole of it scrolls as one, and the list keeps its least height.
    auto* scroll = new PageScrollArea(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("auditRolagem"));
    scroll->setWidget(page);
    return scroll;
}

QWidget* InventoryAuditTab::buildExplanationPanel(QWidget* parent) {
    namespace d = audit_tab_detail;
    const ResolvedTheme theme = themeOf(this);
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("auditExplanation"));
    // HexArgb writes the opacity into the colour; plain name() gives #RRGGBB, and the faint tint
    // would come out solid.
    panel->setStyleSheet(
        QStringLiteral(
            "QFrame#auditExplanation { background-color: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(withOpacity(theme.colors.primary, 0.05).name(QColor::HexArgb),
                 withOpacity(theme.colors.outlineVariant, 0.9).name(QColor::HexArgb)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Auditoria de Estoque"), panel);
    title->setObjectName(QStringLiteral("auditTitle"));
    title->setProperty("vkText", QStringLiteral("titleMedium"));
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    texts->addWidget(title);
    QLabel* help = d::muted(
        m_narrow
            ? QStringLiteral("Compra e venda reais; ajustes (+ / -) separados. Toque no material.")
            : QStringLiteral("Compras e vendas reais (pedido). Ajustes de inventário e manuais ficam em "
                             "Ajuste (+) / Ajuste (-), não misturados com compra/venda — para achar o furo "
                             "no estoque."),
        panel);
    help->setObjectName(QStringLiteral("auditExplanationText"));
    texts->addWidget(help);

    auto* badgesBox = new QWidget(panel);
    auto* badges = new FlowLayout(badgesBox, 6);
    badges->setContentsMargins(0, 0, 0, 0);
    QFrame* negatives =
        audit_parts::buildAuditBadge(QColor(0xFFD32F2Fu), AppIcon::errorOutline, QStringLiteral("Negativos"),
                                     QStringLiteral("0"), QStringLiteral("auditNegativesBadge"), badgesBox);
    QFrame* last = audit_parts::buildAuditBadge(
        QColor(0xFF388E3Cu), AppIcon::event, QStringLiteral("Último ajuste"), QStringLiteral("Sem registro"),
        QStringLiteral("auditLastAdjustmentBadge"), badgesBox);
    badges->addWidget(negatives);
    badges->addWidget(last);
    // Found by the name buildAuditBadge() gives the value label. The texts passed above are
    // placeholders until refresh() has a summary to show; if a lookup failed, findChild() would
    // return null and refresh() would skip that badge.
    m_negatives = negatives->findChild<QLabel*>(QStringLiteral("auditNegativesBadgeValue"));
    m_lastAdjustment = last->findChild<QLabel*>(QStringLiteral("auditLastAdjustmentBadgeValue"));

    if (m_narrow) {
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(0);
        column->addLayout(texts);
        column->addSpacing(7);
        column->addWidget(badgesBox);
    } else {
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addLayout(texts, 1);
        // Wide: the two badges side by side at the right.
        badgesBox->setMinimumWidth(negatives->sizeHint().width() + last->sizeHint().width() + 8);
        row->addWidget(badgesBox, 0, Qt::AlignVCenter);
    }
    return panel;
}

QComboBox* InventoryAuditTab::buildSortSelector(const QString& label, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("auditSort"));
    combo->setAccessibleName(label);
    combo->setToolTip(label);
    // The order is stored as the item's data and not deduced from its position, so entries can be
    // added or moved; refresh() finds the entry the same way, with findData().
    for (InventoryAuditSortOrder order :
         {InventoryAuditSortOrder::nameAsc, InventoryAuditSortOrder::negativeStock})
        combo->addItem(inventory_audit::sortOrderLabel(order), static_cast<int>(order));
    // activated is emitted for a user's choice and not for setCurrentIndex(), so refresh() can set
    // the combo without calling back into the controller.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        if (index < 0) return;
        m_controller->setSortOrder(static_cast<InventoryAuditSortOrder>(combo->itemData(index).toInt()));
    });
    return combo;
}

QWidget* InventoryAuditTab::buildKindFilters(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("auditKindChips"));
    QLayout* layout = nullptr;
    if (m_narrow) {
        auto* row = new QHBoxLayout(box);
        row->setSpacing(6);
        layout = row;
    } else {
        layout = new FlowLayout(box, 6);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    for (AuditMovementKind kind : AuditMovementKindUi::filterValues()) {
        QPushButton* chip = audit_parts::kindChip(kind, box);
        // Connected to clicked, which setChecked() does not emit, so refresh() can check chips
        // without setting the filter again.
        connect(chip, &QPushButton::clicked, this, [this, kind] { m_controller->setKindFilter(kind); });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    // Past this point the narrow branch has run, so the cast below names the type that was
    // created. The stretch takes up spare width and keeps the chips together.
    if (!m_narrow) return box;
    // Narrow: one line that scrolls sideways.
    static_cast<QHBoxLayout*>(layout)->addStretch(1);
    auto* strip = new PageScrollArea(Qt::Horizontal, parent);
    strip->setObjectName(QStringLiteral("auditKindStrip"));
    strip->setWidget(box);
    // Keeps room for the scroll bar under the chips: with chips 32 high and a bar of 14 the strip
    // is 32 + 14 + 2 = 48. At the chips' own height the bar would cut into them.
    strip->setFixedHeight(box->sizeHint().height() + strip->horizontalScrollBar()->sizeHint().height() + 2);
    strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    strip->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns background filling on for the widget a QScrollArea
    // receives; set earlier, this would be undone and the strip would hide what is behind it.
    box->setAutoFillBackground(false);
    return strip;
}

// Makes the search field and the refresh and clear buttons first, since both arrangements use
// them, then places them. Narrow stacks four rows: search with the icon buttons, chips, sort
// order, and the period with its clear button. Wide puts everything but the chips in one flow row.
QWidget* InventoryAuditTab::buildFilters(QWidget* parent) {
    namespace d = audit_tab_detail;
    const ResolvedTheme theme = themeOf(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("auditFilters"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("auditSearch"));
    m_search->setPlaceholderText(QStringLiteral("Buscar material"));
    m_search->setAccessibleName(QStringLiteral("Buscar material"));
    m_search->setClearButtonEnabled(true);
    new SearchFieldIcon(m_search, appIcon(AppIcon::search, theme.colors.onSurfaceVariant, 18));
    // Puts back the search the previous arrangement had. It comes before the connect so that
    // restoring the text does not call setSearch().
    m_search->setText(m_controller->state().search);
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller->setSearch(text); });

    m_refresh = d::iconButton(AppIcon::refresh,
                              m_narrow ? QStringLiteral("Atualizar") : QStringLiteral("Atualizar auditoria"),
                              QStringLiteral("auditRefresh"), box);
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(this, loadAudit()); });

    m_clearPeriod = new QPushButton(QStringLiteral("Limpar período"), box);
    m_clearPeriod->setObjectName(QStringLiteral("auditClearPeriod"));
    m_clearPeriod->setProperty("vkButton", QStringLiteral("text"));
    m_clearPeriod->setAutoDefault(false);
    connect(m_clearPeriod, &QPushButton::clicked, this, [this] { spawn(this, clearPeriod()); });

    if (m_narrow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(m_search, 1);
        m_periodIcon = d::iconButton(AppIcon::dateRange, QStringLiteral("Período"),
                                     QStringLiteral("auditPeriodIcon"), box);
        connect(m_periodIcon, &QToolButton::clicked, this, [this] { pickPeriod(); });
        row->addWidget(m_periodIcon);
        row->addWidget(m_refresh);
        column->addLayout(row);
        column->addSpacing(8);
        column->addWidget(buildKindFilters(box));
        column->addSpacing(8);
        auto* sortRow = new QHBoxLayout;
        sortRow->setSpacing(8);
        auto* caption = new QLabel(QStringLiteral("Ordenar por"), box);
        caption->setProperty("vkText", QStringLiteral("inputLabel"));
        m_sort = buildSortSelector(QStringLiteral("Ordenar por"), box);
        caption->setBuddy(m_sort);
        sortRow->addWidget(caption);
        sortRow->addWidget(m_sort, 1);
        column->addLayout(sortRow);
        // A widget and not a bare layout, so that refresh() can hide the period text and the clear
        // button together through the text's parentWidget().
        auto* periodRow = new QWidget(box);
        periodRow->setObjectName(QStringLiteral("auditPeriodRow"));
        auto* periodLayout = new QHBoxLayout(periodRow);
        periodLayout->setContentsMargins(0, 6, 0, 0);
        m_periodText = d::muted(QString(), periodRow);
        m_periodText->setObjectName(QStringLiteral("auditPeriodText"));
        periodLayout->addWidget(m_periodText, 1);
        periodLayout->addWidget(m_clearPeriod);
        column->addWidget(periodRow);
        return box;
    }

    auto* rowBox = new QWidget(box);
    auto* row = new FlowLayout(rowBox, 10);
    row->setContentsMargins(0, 0, 0, 0);
    m_search->setFixedWidth(280);
    row->addWidget(m_search);
    auto* sortBox = new QWidget(rowBox);
    auto* sortRow = new QHBoxLayout(sortBox);
    sortRow->setContentsMargins(0, 0, 0, 0);
    sortRow->setSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Ordenação"), sortBox);
    caption->setProperty("vkText", QStringLiteral("inputLabel"));
    m_sort = buildSortSelector(QStringLiteral("Ordenação"), sortBox);
    caption->setBuddy(m_sort);
    sortRow->addWidget(caption);
    sortRow->addWidget(m_sort, 1);
    // Leaves the combo 220 whatever the caption's length: a caption of 60 makes the box 220 + 60 +
    // 6 = 286, the 6 being the row's spacing.
    sortBox->setFixedWidth(220 + caption->sizeHint().width() + 6);
    row->addWidget(sortBox);
    m_periodButton = new QPushButton(rowBox);
    m_periodButton->setObjectName(QStringLiteral("auditPeriod"));
    m_periodButton->setProperty("vkButton", QStringLiteral("outlined"));
    m_periodButton->setAutoDefault(false);
    m_periodButton->setIcon(appIcon(AppIcon::dateRange, theme.colors.primary, 18));
    connect(m_periodButton, &QPushButton::clicked, this, [this] { pickPeriod(); });
    row->addWidget(m_periodButton);
    m_clearPeriod->setParent(rowBox);
    m_clearPeriod->setIcon(appIcon(AppIcon::close, theme.colors.primary, 16));
    row->addWidget(m_clearPeriod);
    m_refresh->setParent(rowBox);
    row->addWidget(m_refresh);
    column->addWidget(rowBox);
    column->addSpacing(8);
    column->addWidget(buildKindFilters(box));
    return box;
}

// Builds two pages, the list and a message, between which refresh() switches. A rebuild puts a new
// view on the same m_model, so the records need no new load.
QWidget* InventoryAuditTab::buildMaterialsList(QWidget* parent) {
    m_listPages = new QStackedWidget(parent);
    m_listPages->setObjectName(QStringLiteral("auditListPages"));
    m_list = new QListView(m_listPages);
    m_list->setObjectName(QStringLiteral("auditMaterials"));
    m_list->setModel(m_model);
    // A view does not own its delegate; with the list as parent, the delegate goes when the list
    // does.
    m_list->setItemDelegate(new AuditItemDelegate(m_model, m_list));
    // Lets the view measure one row and use that size for the rest, which holds because the
    // delegate's sizeHint() depends on the font and not on the record.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMouseTracking(true);
    m_list->setAccessibleName(QStringLiteral("Materiais auditados"));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const InventoryAuditItem* item = m_model->recordAtIndex(index)) openHistory(*item);
    });
    // Enter on the current row opens its history too (Space is the list's filter's); a double
    // click's activation is the click's.
    keepEnterOnRows(m_list);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        if (!activatedByEnter(m_list)) return;
        if (const InventoryAuditItem* item = m_model->recordAtIndex(index)) openHistory(*item);
    });
    m_empty = new QLabel(m_listPages);
    m_empty->setObjectName(QStringLiteral("auditEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_empty->setProperty("vkText", QStringLiteral("bodyMedium"));
    m_listPages->addWidget(m_list);
    m_listPages->addWidget(m_empty);
    return m_listPages;
}

// Writes the controller's state into whichever widgets exist. It runs on stateChanged and at the
// end of rebuild(), so it must bear being repeated, and nothing it sets calls the controller back.
// The search field is left alone: it is where the search text comes from, and rewriting it could
// disturb the cursor while someone types.
void InventoryAuditTab::refresh() {
    const InventoryAuditState& s = m_controller->state();
    // A failure stays told while its retry runs.
    const LoadState load =
        LoadState::from(s.loading && !s.errorMessage, s.errorMessage, false, !s.items.isEmpty());
    m_pages->setState(load);
    if (!load.hasContent) return;
    if (m_negatives) m_negatives->setText(s.summary.negativesLabel());
    if (m_lastAdjustment) m_lastAdjustment->setText(s.summary.lastAdjustmentLabel());
    const QString period = m_controller->periodLabel();
    if (m_periodButton) m_periodButton->setText(period);
    // m_periodText exists in the narrow form alone. There the whole period row is hidden when no
    // period is set; in the wide form the clear button is hidden by itself and m_periodButton
    // stays, showing the controller's label.
    if (m_periodText) {
        m_periodText->setText(period);
        m_periodText->parentWidget()->setVisible(s.hasPeriod());
    } else if (m_clearPeriod) {
        m_clearPeriod->setVisible(s.hasPeriod());
    }
    // The chips are checkable but belong to no button group, so this comparison with kindFilter is
    // what leaves the matching chip checked and the others not.
    for (QPushButton* chip : m_chips)
        chip->setChecked(static_cast<AuditMovementKind>(chip->property("auditKind").toInt()) == s.kindFilter);
    if (m_sort) {
        const int index = m_sort->findData(static_cast<int>(s.sortOrder));
        // findData() gives -1 for an order the combo does not list, and setting that would leave
        // it with no selection.
        if (index != m_sort->currentIndex()) m_sort->setCurrentIndex(index);
    }
    const QList<InventoryAuditItem> shown = m_controller->displayedItems();
    m_model->setRecords(std::vector<InventoryAuditItem>(shown.begin(), shown.end()));
    // Two cases of an empty list get different words: no materials were loaded, or some were and
    // none of them passes to the displayed items.
    if (shown.isEmpty()) {
        m_empty->setText(s.items.isEmpty() ? QStringLiteral("Nenhum material cadastrado.")
                                           : QStringLiteral("Nenhum material encontrado para a busca."));
        m_listPages->setCurrentWidget(m_empty);
    } else {
        m_listPages->setCurrentWidget(m_list);
    }
}

}  // namespace vk
