/*
 * Builds the stock tab, its chart dialog and the sheet that carries the list on narrow windows.
 * The controller's stateChanged leads to render(), which refreshes buttons, cards and list;
 * resizes lead to relayout(), which moves the same m_top and m_listFrame between a wide page and a
 * narrow look. In the narrow look the list frame waits hidden in the tab until
 * abrirPainelListaEstoque() lends it to a sheet, and it has to come back before that sheet is
 * deleted. Clicks on actions pass through runBarAction() to the screen's hooks or the controller.
 */
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"

#include "core/formatting/br_format.h"
#include "core/theme/contrast.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/features/inventory/widgets/inventory_pie_card.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/reading_order_tab_chain.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace inventory_stock_tab_detail {

AppIcon barIcon(InventoryBarAction action) {
    switch (action) {
        case InventoryBarAction::production:
            return AppIcon::precisionManufacturing;
        case InventoryBarAction::productionHistory:
        case InventoryBarAction::countHistory:
            return AppIcon::history;
        case InventoryBarAction::zeroAll:
            return AppIcon::cleaningServices;
        case InventoryBarAction::physicalCount:
            return AppIcon::checklist;
        case InventoryBarAction::transfer:
            return AppIcon::swapHoriz;
    }
    return AppIcon::history;
}

// The framed box the list lives in.
class ListFrame : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(path, financePaletteOf(this).panel);
        p.setPen(QPen(MaterialsInventorySurface::borda(this), 1));
        p.drawPath(path);
    }
};

// The strip of the narrow layout that opens the list.
class HandleStrip : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor card = MaterialsInventorySurface::card(this);
        p.fillRect(rect(), card);
        p.setPen(QPen(MaterialsInventorySurface::borda(this), 1));
        p.drawLine(0, 0, width(), 0);
        // With the keyboard on it (Enter opens the list), a ring along its edge.
        if (hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            // A pen 2 wide reaches 1 pixel to each side of its path, so the inset of 1 keeps the
            // ring whole inside the strip.
            p.setPen(QPen(focusRingColor(card), 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }
};

}  // namespace inventory_stock_tab_detail

// --- Chart dialog ---------------------------------------------------------------------------------

InventoryChartDialog::InventoryChartDialog(InventoryController& controller, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("inventoryChartDialog"));
    setWindowTitle(QStringLiteral("Distribuição por material"));
    setModal(true);
    // Sized to the parent's window less a margin, up to 920 by 720. A window of 800 by 600 gives
    // 776 by 552; without a parent the assumed 1366 by 768 gives the full 920 by 720.
    const QRect screen = parent && parent->window() ? parent->window()->geometry() : QRect(0, 0, 1366, 768);
    resize(std::min(screen.width() - 24, 920), std::min(screen.height() - 48, 720));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Distribuição por material"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    title->setFont(bold);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("inventoryChartClose"));
    m_close->setIcon(appIcon(AppIcon::close, palette().color(QPalette::WindowText), 22));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar"));
    m_close->setAutoRaise(true);
    header->addWidget(title, 1);
    header->addWidget(m_close);
    column->addLayout(header);
    PieCard::Options options;
    // Items, total and colour scheme are taken once, as the dialog is built; the highlight is what
    // follows the controller afterwards.
    options.items = controller.state().items;
    options.quantityTotal = controller.totals().quantity;
    options.highlightedIndex = controller.state().highlightedIndex;
    InventoryController* c = &controller;
    options.onHighlight = [c](std::optional<int> index) { c->handleSectionHighlight(index); };
    const AppColorScheme scheme = themeOf(parent).colors;
    options.colorFor = [scheme](int index) { return colorForIndex(scheme, index); };
    m_card = new PieCard(std::move(options), this);
    column->addWidget(m_card, 1);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    connect(&controller, &InventoryController::stateChanged, this,
            [this, c] { m_card->setHighlightedIndex(c->state().highlightedIndex); });
}

// --- List sheet -----------------------------------------------------------------------------------

InventoryListSheet::InventoryListSheet(QWidget* content, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("inventoryListSheet"));
    setWindowTitle(QStringLiteral("Materiais"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(6);
    m_grab = new QWidget(this);
    m_grab->setObjectName(QStringLiteral("inventorySheetGrab"));
    m_grab->setFixedHeight(20);
    m_grab->setCursor(Qt::SizeVerCursor);
    // The strip is a plain QWidget: its bar and its dragging both live in eventFilter().
    m_grab->installEventFilter(this);
    m_grab->setAccessibleName(QStringLiteral("Arrastar"));
    column->addWidget(m_grab);
    // addWidget() makes the content a child of the sheet, so deleting the sheet deletes it too
    // unless the opener takes it back first.
    column->addWidget(content, 1);
}

void InventoryListSheet::setExtent(double extent) {
    m_extent = std::clamp(extent, 0.5, 1.0);
    place();
}

void InventoryListSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    place();
}

// Lays the sheet along the bottom of the host window at its full width. QRect::bottom() is the
// last row inside, hence the + 1: a host at y 100 and 800 high has bottom 899, and an extent of
// 0.5 puts the sheet at 500 with a height of 400, ending flush. Without a parent a 400 by 700 area
// stands in.
void InventoryListSheet::place() {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = host ? host->geometry() : QRect(0, 0, 400, 700);
    const int height = static_cast<int>(area.height() * m_extent);
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

// Paints the grab bar and turns a drag on it into a new extent. Press stores the start, moves
// measure from it and release ends the drag; mouse events are also passed on, while the paint is
// finished here.
bool InventoryListSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grab) {
        if (event->type() == QEvent::Paint) {
            QPainter p(m_grab);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(palette().color(QPalette::WindowText), 0.35));
            p.drawRoundedRect(QRectF(m_grab->width() / 2.0 - 20, 8, 40, 4), 2, 2);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            // Global coordinates, because the strip itself moves with each new extent and local
            // ones would shift under the pointer.
            m_dragFrom = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y();
            m_extentAtDrag = m_extent;
        } else if (event->type() == QEvent::MouseMove && m_dragFrom) {
            QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
            const int full = host ? host->height() : height();
            const int moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y() - *m_dragFrom;
            // Counted from the extent at the press, so the moves do not add up. In a window 800
            // high, a drag from 0.6 up by 80 gives 0.6 + 0.1 = 0.7; down by 160 gives 0.4, which
            // setExtent() holds at 0.5.
            if (full > 0) setExtent(m_extentAtDrag - static_cast<double>(moved) / full);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragFrom.reset();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The tab --------------------------------------------------------------------------------------

InventoryStockTab::InventoryStockTab(InventoryScreen& screen, QWidget* parent)
    : QWidget(parent), m_screen(screen), m_controller(screen.controller()) {
    namespace d = inventory_stock_tab_detail;
    setObjectName(QStringLiteral("inventoryStockTab"));

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("inventoryTop"));
    auto* topColumn = new QVBoxLayout(m_top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(12);

    // Wide: one tonal button per action, wrapping.
    m_actionsDesktop = new QWidget(m_top);
    m_actionsDesktop->setObjectName(QStringLiteral("inventoryActionsBar"));
    auto* flow = new FlowLayout(m_actionsDesktop, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Narrow: one menu button.
    m_actionsMenuButton = new QToolButton(m_top);
    m_actionsMenuButton->setObjectName(QStringLiteral("inventoryActionsMenuButton"));
    m_actionsMenuButton->setText(QStringLiteral("Ações"));
    m_actionsMenuButton->setToolTip(QStringLiteral("Ações do estoque"));
    m_actionsMenuButton->setAccessibleName(QStringLiteral("Ações do estoque"));
    m_actionsMenuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_actionsMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_actionsMenu = new QMenu(m_actionsMenuButton);
    m_actionsMenu->setObjectName(QStringLiteral("inventoryActionsMenu"));
    m_actionsMenuButton->setMenu(m_actionsMenu);
    // Used here for ids, labels and order; whether an action is enabled is set by render() with
    // the real item count. A button and a menu entry are added per definition in one loop, and
    // render() and restyle() rely on both lists having the same order.
    for (const InventoryBarActionDef& def : definicoesAcoesEstoque(0, {})) {
        // Copied out of the loop's element, since the two lambdas outlive it.
        const InventoryBarAction id = def.id;
        auto* button = new QPushButton(def.label, m_actionsDesktop);
        button->setObjectName(QStringLiteral("inventoryAction%1").arg(static_cast<int>(id)));
        button->setProperty("vkButton", QStringLiteral("tonal"));
        button->setProperty("vkBarAction", static_cast<int>(id));
        button->setAutoDefault(false);
        flow->addWidget(button);
        m_actionButtons.append(button);
        connect(button, &QPushButton::clicked, this, [this, id] { runBarAction(id); });
        QAction* entry = m_actionsMenu->addAction(def.label);
        entry->setData(static_cast<int>(id));
        connect(entry, &QAction::triggered, this, [this, id] { runBarAction(id); });
    }
    topColumn->addWidget(m_actionsDesktop);
    topColumn->addWidget(m_actionsMenuButton, 0, Qt::AlignLeft);

    m_kpi = new QWidget(m_top);
    m_kpi->setObjectName(QStringLiteral("inventoryKpis"));
    // The constructor installs the layout on m_kpi, where buildKpiCards() finds it and casts it
    // back to a grid.
    new QGridLayout(m_kpi);
    m_kpi->layout()->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(m_kpi);

    // The list area: spinner, message or the panel, in its frame.
    m_listFrame = new d::ListFrame(this);
    m_listFrame->setObjectName(QStringLiteral("inventoryListFrame"));
    auto* frameColumn = new QVBoxLayout(m_listFrame);
    frameColumn->setContentsMargins(1, 1, 1, 1);
    InventoryListPanel::Options panel;
    // The theme is asked at each call, so a call after a theme change gets the new colour, unlike
    // the chart dialog's fixed scheme.
    const auto colours = [this](int index) { return colorForIndex(themeOf(this).colors, index); };
    panel.colorFor = colours;
    InventoryController* controller = &m_controller;
    panel.onAction = [this, controller](InventoryItem item, InventoryAction action) {
        spawn(controller, controller->handleInventoryAction(std::move(item), action));
    };
    if (m_screen.services().hooks.traceOrigin) {
        InventoryScreen* s = &m_screen;
        panel.onTrace = [s](InventoryItem item) { s->services().hooks.traceOrigin(*s, std::move(item)); };
    }
    panel.transferAvailable = m_controller.hasTransfer();
    m_panel = new InventoryListPanel(std::move(panel));
    m_listArea = new LoadStateView(m_panel, m_listFrame);
    m_listArea->setObjectName(QStringLiteral("inventoryListArea"));
    m_listArea->setEmptyText(QStringLiteral("Nenhum item em estoque."));
    connect(m_listArea, &LoadStateView::retryRequested, this,
            [controller] { spawn(controller, controller->loadInventory()); });
    frameColumn->addWidget(m_listArea);

    // Hosts of the two layouts. The wide one scrolls as one page when the window is short, so the
    // list under the cards keeps a usable height instead of a row or so.
    m_wideHost = new QWidget(this);
    auto* wideFrame = new QVBoxLayout(m_wideHost);
    wideFrame->setContentsMargins(0, 0, 0, 0);
    m_wideScroll = new PageScrollArea(m_wideHost);
    m_wideScroll->setObjectName(QStringLiteral("inventoryWideScroll"));
    m_wideScroll->setWidgetResizable(true);
    m_wideScroll->setFrameShape(QFrame::NoFrame);
    m_wideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_wideScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_wideContent = new QWidget;
    m_wideContent->setObjectName(QStringLiteral("inventoryWideContent"));
    auto* wide = new QVBoxLayout(m_wideContent);
    wide->setContentsMargins(16, 12, 16, 16);
    wide->setSpacing(12);
    m_wideScroll->setWidget(m_wideContent);
    wideFrame->addWidget(m_wideScroll);
    m_narrowHost = new QWidget(this);
    auto* narrow = new QVBoxLayout(m_narrowHost);
    narrow->setContentsMargins(0, 0, 0, 0);
    narrow->setSpacing(0);
    m_scroll = new PageScrollArea(Qt::Vertical, m_narrowHost);
    m_scroll->setObjectName(QStringLiteral("inventoryNarrowScroll"));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_handle = new d::HandleStrip(m_narrowHost);
    m_handle->setObjectName(QStringLiteral("inventoryListHandle"));
    m_handle->setFixedHeight(40);
    m_handle->setCursor(Qt::PointingHandCursor);
    m_handle->setAccessibleName(QStringLiteral("Ver materiais"));
    giveAccessibleRole(m_handle, QAccessible::Button);
    m_handle->setFocusPolicy(Qt::StrongFocus);
    m_handle->installEventFilter(this);
    auto* handleRow = new QHBoxLayout(m_handle);
    handleRow->setContentsMargins(12, 0, 12, 0);
    handleRow->setSpacing(8);
    m_badge = new QLabel(m_handle);
    m_badge->setObjectName(QStringLiteral("inventoryHandleBadge"));
    m_handleArrow = new QLabel(m_handle);
    m_handleText = new QLabel(QStringLiteral("Ver materiais"), m_handle);
    // Presses on the labels have to reach the strip itself, as eventFilter() watches the strip and
    // no child of it.
    for (QLabel* label : {m_badge, m_handleArrow, m_handleText})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    handleRow->addStretch();
    handleRow->addWidget(m_badge);
    handleRow->addWidget(m_handleArrow);
    handleRow->addWidget(m_handleText);
    handleRow->addStretch();
    narrow->addWidget(m_scroll, 1);
    narrow->addWidget(m_handle);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_wideHost);
    root->addWidget(m_narrowHost);

    connect(&m_controller, &InventoryController::stateChanged, this, [this] { render(); });
    // The money cards follow the signed-in user and the permissions.
    if (StateControllerBase* notifier = m_screen.services().sessionNotifier)
        connect(notifier, &StateControllerBase::stateChanged, this, [this] { render(); });
    // The first relayout() puts m_top and m_listFrame into their places for the current look;
    // until then the frame is in no layout. render() then fills in the state, including which
    // buttons are enabled, which the loop above left alone.
    restyle();
    relayout();
    render();
}

InventoryStockTab::~InventoryStockTab() {
    // The list area may be in the sheet: it dies with the sheet. Taking it home now would move
    // the focus held in it out of a window that is going (the host's teardown crashed there).
    if (m_sheet) {
        // Cut off first, so that the sheet's finished handler cannot move the list frame while the
        // tab is being destroyed.
        m_sheet->disconnect(this);
        delete m_sheet;
    }
    if (m_chart) delete m_chart;
}

// Tells whether the screen's services can run an action: for the hook actions a set std::function
// counts as available, and zeroAll needs no hook because the controller answers it. The result is
// one input of the definitions, next to the item count.
bool InventoryStockTab::barActionAvailable(InventoryBarAction action) const {
    const InventoryScreenHooks& hooks = m_screen.services().hooks;
    switch (action) {
        case InventoryBarAction::production:
            return static_cast<bool>(hooks.openProduction);
        case InventoryBarAction::productionHistory:
            return static_cast<bool>(hooks.openProductionHistory);
        case InventoryBarAction::zeroAll:
            return true;
        case InventoryBarAction::physicalCount:
            return static_cast<bool>(hooks.runPhysicalCount);
        case InventoryBarAction::countHistory:
            return static_cast<bool>(hooks.openCountHistory);
        case InventoryBarAction::transfer:
            return static_cast<bool>(hooks.transferBySelection);
    }
    return false;
}

// Runs an action from its button or its menu entry. The definitions are worked out afresh, with
// the item count and hooks of this moment, so an action that is disabled by now stops here even if
// its control was not refreshed yet.
void InventoryStockTab::runBarAction(InventoryBarAction action) {
    const InventoryScreenHooks& hooks = m_screen.services().hooks;
    const int count = static_cast<int>(m_controller.state().items.size());
    for (const InventoryBarActionDef& def :
         definicoesAcoesEstoque(count, [this](InventoryBarAction a) { return barActionAvailable(a); }))
        if (def.id == action && !def.enabled) return;
    switch (action) {
        case InventoryBarAction::production:
            hooks.openProduction(m_screen);
            break;
        case InventoryBarAction::productionHistory:
            hooks.openProductionHistory(m_screen);
            break;
        case InventoryBarAction::zeroAll:
            m_controller.showInDevelopmentMessage();
            break;
        case InventoryBarAction::physicalCount:
            hooks.runPhysicalCount(m_screen);
            break;
        case InventoryBarAction::countHistory:
            hooks.openCountHistory(m_screen);
            break;
        case InventoryBarAction::transfer:
            hooks.transferBySelection(m_screen);
            break;
    }
}

// Brings the shown state in line with the controller. It runs on each stateChanged of the
// controller or the session and once at the end of the constructor, so buildKpiCards() keeps its
// cards when it can.
void InventoryStockTab::render() {
    const InventoryScreenState& s = m_controller.state();
    const int count = static_cast<int>(s.items.size());
    const QList<InventoryBarActionDef> defs =
        definicoesAcoesEstoque(count, [this](InventoryBarAction a) { return barActionAvailable(a); });
    const QList<QAction*> entries = m_actionsMenu->actions();
    // Entry i belongs to button i; the bound on both sizes covers a definition list of another
    // length.
    for (int i = 0; i < defs.size() && i < m_actionButtons.size(); ++i) {
        m_actionButtons[i]->setEnabled(defs[i].enabled);
        entries[i]->setEnabled(defs[i].enabled);
    }
    buildKpiCards();

    m_listArea->setState(s.load);
    m_panel->setItems(s.items);
    m_panel->setHighlightedIndex(s.highlightedIndex);
    m_badge->setVisible(count > 0);
    m_badge->setText(materialsBadgeText(count));
}

// Shows one card, or three when the user may see stock values. The key holds what decides how
// cards are built: their height, the money cards and whether the quantity card can be tapped.
// While it is unchanged just the texts are replaced; otherwise all cards are deleted and made
// again. relayout() clears the key to have them made anew.
void InventoryStockTab::buildKpiCards() {
    const InventoryTotals totals = m_controller.totals();
    const bool lowCards = m_narrow || m_shortWindow;
    const KpiKey key{lowCards, m_controller.canViewStockValues(), !m_controller.state().items.isEmpty(),
                     true};
    const QString quantity = formatQuantityTotal(totals.quantity);
    if (key == m_kpiKey && !m_cards.isEmpty()) {
        m_cards[0]->setValue(quantity);
        // The order is quantity, invested, potential; there are either one or three cards, so
        // index 2 exists here.
        if (m_cards.size() == 3) {
            m_cards[1]->setValue(fmt::money(totals.invested));
            m_cards[2]->setValue(fmt::money(totals.potentialSale));
        }
        return;
    }
    m_kpiKey = key;
    qDeleteAll(m_cards);
    m_cards.clear();
    auto* grid = static_cast<QGridLayout*>(m_kpi->layout());
    grid->setSpacing(12);
    const double height = lowCards ? 96 : 118;
    FinanceGradientKpiCard::Options q;
    q.title = QStringLiteral("Quantidade total");
    q.value = quantity;
    q.gradient = {QColor::fromRgb(0xFF43E97B), QColor::fromRgb(0xFF11998E)};
    q.icon = QStringLiteral("scale");
    q.height = height;
    // With no items there is nothing to chart: the card gets no tap handler, and the first item
    // changes the key and so rebuilds it.
    if (key.tappable) q.onTap = [this] { openChartDialog(); };
    m_cards.append(new FinanceGradientKpiCard(q, m_kpi));
    m_cards.back()->setObjectName(QStringLiteral("inventoryQuantityCard"));
    if (key.money) {
        FinanceGradientKpiCard::Options v;
        v.title = QStringLiteral("Valor aplicado");
        v.value = fmt::money(totals.invested);
        v.gradient = {QColor::fromRgb(0xFFFFB347), QColor::fromRgb(0xFFFF6B35)};
        v.icon = QStringLiteral("payments");
        v.height = height;
        m_cards.append(new FinanceGradientKpiCard(v, m_kpi));
        m_cards.back()->setObjectName(QStringLiteral("inventoryInvestedCard"));
        FinanceGradientKpiCard::Options p;
        p.title = QStringLiteral("Potencial de venda");
        p.value = fmt::money(totals.potentialSale);
        p.gradient = {QColor::fromRgb(0xFF4FACFE), QColor::fromRgb(0xFF0066FF)};
        p.icon = QStringLiteral("trending_up");
        p.height = height;
        m_cards.append(new FinanceGradientKpiCard(p, m_kpi));
        m_cards.back()->setObjectName(QStringLiteral("inventoryPotentialCard"));
    }
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setFixedHeight(static_cast<int>(height));
        if (m_narrow)
            grid->addWidget(m_cards[i], i, 0);
        else
            grid->addWidget(m_cards[i], 0, i);
    }
    // Columns keep their stretch when their cards go, so all three are set each time. Going from
    // three cards to one in the wide look resets columns 1 and 2 to 0, and the one card takes the
    // full width.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, !m_narrow && c < m_cards.size() ? 1 : 0);
    // The cards are made anew after the controls around them: Tab meets them where they are read.
    chainTabsInReadingOrder(this);
}

// Chooses the look from the tab's size and moves the shared widgets to match. There are three
// outcomes: nothing when neither flag changed, new cards alone when just the height crossed
// kShortHeight, and a full move when the width crossed kNarrowWidth or on the first call.
void InventoryStockTab::relayout() {
    // A width or height of 0 counts as wide and tall.
    const bool narrow = width() > 0 && width() < kNarrowWidth;
    const bool shortWindow = height() > 0 && height() < kShortHeight;
    if (m_laidOut && narrow == m_narrow && shortWindow == m_shortWindow) return;
    m_shortWindow = shortWindow;
    // The minimum makes the wide page taller than a short window, so it scrolls; in the narrow
    // look the sheet sets the list's height.
    m_listFrame->setMinimumHeight(shortWindow && !narrow ? kShortListHeight : 0);
    if (m_laidOut && narrow == m_narrow) {
        // Only the cards' size follows the height.
        m_kpiKey = {};
        buildKpiCards();
        chainTabsInReadingOrder(this);
        return;
    }
    m_laidOut = true;
    // Stored before anything is moved: closing the sheet below runs its finished handler, which
    // calls relayout() again when m_narrow is false. With the flags already current that call
    // returns at the first check.
    m_narrow = narrow;
    auto* wide = static_cast<QVBoxLayout*>(m_wideContent->layout());
    if (narrow) {
        if (m_chart) m_chart->close();
        wide->removeWidget(m_top);
        wide->removeWidget(m_listFrame);
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("inventoryNarrowContent"));
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(12, 12, 12, 12);
        column->addWidget(m_top);
        column->addStretch(1);
        m_scroll->setWidget(holder);
        m_listFrame->hide();
        m_listFrame->setParent(this);
        m_wideHost->hide();
        m_narrowHost->show();
    } else {
        // Closing sends finished at once, and its handler brings m_listFrame back to the tab
        // before it is added to the wide page.
        if (m_sheet) m_sheet->close();
        if (QWidget* holder = m_scroll->takeWidget()) {
            // m_top has to leave the holder before the holder is deleted, or it would be deleted
            // with it.
            m_top->setParent(m_wideContent);
            holder->deleteLater();
        }
        wide->addWidget(m_top);
        wide->addWidget(m_listFrame, 1);
        m_listFrame->show();
        m_narrowHost->hide();
        m_wideHost->show();
    }
    m_actionsDesktop->setVisible(!narrow);
    m_actionsMenuButton->setVisible(narrow);
    m_kpiKey = {};
    buildKpiCards();
    // The top part moved into (or out of) the narrow column, after the handle under it.
    chainTabsInReadingOrder(this);
}

// Opens the chart for the quantity card's tap. No items means no dialog, and a second call while
// one is open brings that one to the front.
void InventoryStockTab::openChartDialog() {
    if (m_controller.state().items.isEmpty()) return;
    if (m_chart) {
        m_chart->raise();
        return;
    }
    m_chart = new InventoryChartDialog(m_controller, this);
    m_chart->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog and returns without waiting, so it lives on the heap and deletes
    // itself on closing.
    m_chart->open();
}

// Lends the list frame to a new sheet in the narrow look; in the wide look, or with a sheet
// already there, it does nothing. The handle strip calls it for a click, an upward drag and the
// keys.
void InventoryStockTab::abrirPainelListaEstoque() {
    if (m_sheet || !m_narrow) return;
    m_sheet = new InventoryListSheet(m_listFrame, this);
    // Changing a widget's parent hides it, so it is shown again inside the sheet.
    m_listFrame->show();
    connect(m_sheet, &QDialog::finished, this, [this] {
        // The list comes back to the tab, out of sight until the next opening.
        m_listFrame->hide();
        // Out of the sheet first, as a child still in it would be deleted with it.
        m_listFrame->setParent(this);
        // Deferred, because the sheet is still sending this signal.
        if (m_sheet) m_sheet->deleteLater();
        if (!m_narrow) relayout();
    });
    m_sheet->open();
}

void InventoryStockTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void InventoryStockTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), MaterialsInventorySurface::fundo(this));
}

// Gives the handle strip its behaviour of a button that can also be pulled up. Events of other
// widgets, and keys other than Enter and Space, go on as usual, so Tab still leaves the strip.
bool InventoryStockTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_handle) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                m_handleDragFrom = static_cast<QMouseEvent*>(event)->position().toPoint().y();
                return true;
            case QEvent::MouseMove:
                // An upward drag of more than 5 pixels opens the list.
                if (m_handleDragFrom &&
                    *m_handleDragFrom - static_cast<QMouseEvent*>(event)->position().toPoint().y() > 5) {
                    // Cleared so that the release ending this drag does not count as a click.
                    // Pressed at y 30, the pointer opens the list at 24 (6 pixels) and not yet at
                    // 25 (5 pixels).
                    m_handleDragFrom.reset();
                    abrirPainelListaEstoque();
                }
                return true;
            case QEvent::MouseButtonRelease:
                // A start still stored means no drag opened the list, so the release is a click,
                // even after a small or downward move.
                if (m_handleDragFrom) abrirPainelListaEstoque();
                m_handleDragFrom.reset();
                return true;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                    abrirPainelListaEstoque();
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InventoryStockTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Icons, the arrow and the badge carry colours fixed when they were made, so they are made
    // again with the new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
}

void InventoryStockTab::restyle() {
    const FinancePalette palette = financePaletteOf(this);
    const QColor text = palette.text;
    for (int i = 0; i < m_actionButtons.size(); ++i) {
        const auto id = static_cast<InventoryBarAction>(m_actionButtons[i]->property("vkBarAction").toInt());
        m_actionButtons[i]->setIcon(appIcon(inventory_stock_tab_detail::barIcon(id), text, 18));
        m_actionsMenu->actions()[i]->setIcon(appIcon(inventory_stock_tab_detail::barIcon(id), text, 18));
    }
    m_actionsMenuButton->setIcon(appIcon(AppIcon::menu, text, 20));
    styleFinanceLabel(m_handleText, text, 13, QFont::DemiBold);
    m_handleArrow->setPixmap(appIconPixmap(AppIcon::arrowUp, text, 16, devicePixelRatioF()));
    // HexArgb writes the alpha into the name: an opacity of 0.22 becomes about 0x38 in the first
    // two digits. Plain name() leaves it out, which suits the opaque text colour.
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 1px 8px; "
                       "font-size: 12px; font-weight: 600; }")
            .arg(withOpacity(palette.accent, 0.22).name(QColor::HexArgb), text.name()));
}

}  // namespace vk
