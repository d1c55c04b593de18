// The order list screen: its tabs, the orders tab's filters, list and badges, the search and
// the paging, the events and the style, and the filter's date range. The row actions live in
// orders_screen_row_actions.cpp.
#include "presentation/features/orders/view/orders_screen.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/features/orders/view/orders_screen_internal.h"
#include "presentation/widgets/missing_wiring.h"

#include "presentation/features/orders/view/orders_client_analysis_tab.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/widgets/termo_launcher_ui.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/navigation/navigator.h"
#include "core/refresh/app_data_refresh.h"
#include "core/theme/contrast.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_code_confirm_dialog.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_details_controller.h"
#include "presentation/features/orders/utils/orders_export_rules.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "presentation/features/orders/view/order_attachments_sheet.h"
#include "presentation/features/orders/view/order_row_delegate.h"
#include "presentation/features/orders/widgets/order_kind_colors.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/row_activation.h"
#include "presentation/widgets/tab_reset_on_activate.h"
#include "services/cupom/cupom_service.h"
#include "utils/coupon_preferences.h"
#include "utils/coupon_shared.h"

#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace vk {

namespace orders_screen_detail {

// The tab titles, in full and (below the narrow width) shortened.
constexpr const char* kWideTabs[] = {"Pedidos",     "Fluxo de Pedidos", "Ganhos de Clientes",
                                     "Fidelizacao", "Comportamento",    "Análise de clientes"};
// Must keep the length and order of kWideTabs: resizeEvent picks from either array with the same
// tab index.
constexpr const char* kNarrowTabs[] = {"Pedidos",  "Fluxo",    "Ganhos",
                                       "Fideliz.", "Comport.", "Análise de clientes"};

// A dimmed cover over the whole window with a small card saying what is being waited for; it
// takes every click until it goes. The card is named after the cover, with "Card" added.
QWidget* showBusyCover(QWidget* host, const QString& name, const QString& text) {
    auto* cover = new QWidget(host);
    cover->setObjectName(name);
    cover->setAttribute(Qt::WA_StyledBackground);
    // The name goes into the sheet as an id selector, so it has to be a plain identifier without
    // spaces.
    cover->setStyleSheet(QStringLiteral("#%1{background:rgba(0,0,0,60);}"
                                        "#%1Card{background:palette(window);border-radius:10px;"
                                        "padding:14px 22px;}")
                             .arg(name));
    cover->setGeometry(host->rect());
    auto* layout = new QVBoxLayout(cover);
    auto* card = new QLabel(text, cover);
    card->setObjectName(name + QStringLiteral("Card"));
    layout->addWidget(card, 0, Qt::AlignCenter);
    cover->show();
    // Raised so that it lies above the host's other children, which would otherwise stay clickable
    // if stacked higher.
    cover->raise();
    return cover;
}

// Makes the period and kind chips. Being checkable is also what applyStyle's selector matches, so
// a button made here gets the chip look without further work. It has no parent until a layout
// takes it.
QPushButton* toggle(const QString& text, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace orders_screen_detail

FilteredCountBar::FilteredCountBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("filteredCountBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("filteredCountText"));
    layout->addWidget(m_label);
}

void FilteredCountBar::setValues(qint64 count, const QString& periodLabel) {
    m_label->setText(QStringLiteral("Pedidos: ") + QString::number(count) + QStringLiteral(" · ") +
                     periodLabel);
}

QString FilteredCountBar::text() const {
    return m_label->text();
}

// Builds the tab bar and one factory for each tab, connects the controller, and leaves the first
// load to a queued call. m_orders is bound through the member m_services, since the parameter has
// been moved from by then; services.orders is dereferenced at once and must not be null.
OrdersScreen::OrdersScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_orders(*m_services.orders) {
    setObjectName(QStringLiteral("ordersScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("ordersTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    for (const char* label : orders_screen_detail::kWideTabs) m_tabBar->addTab(QString::fromUtf8(label));
    layout->addWidget(m_tabBar);
    QList<TabIndexedStackBody::Factory> tabs;
    // The orders tab has to stay first: the loop below starts at 1, and the focus rule further
    // down takes index 0 for the list.
    tabs.append([this] { return buildOrdersTab(); });
    // The factories are chosen by the full title, still in the bar at this point because the short
    // ones come only with resizeEvent. A title changed in kWideTabs must be changed here too, or
    // its tab falls through to the placeholder at the end of the loop.
    for (int i = 1; i < m_tabBar->count(); ++i) {
        const QString title = m_tabBar->tabText(i);
        if (title == QLatin1String("Ganhos de Clientes")) {
            tabs.append([this] { return buildClientGainsTab(); });
            continue;
        }
        if (title == QLatin1String("Fidelizacao")) {
            tabs.append([this] { return buildClientFidelizacaoTab(); });
            continue;
        }
        if (title == QLatin1String("Fluxo de Pedidos")) {
            // The rows are passed as a function, so the dashboard gets the m_visible of the moment
            // it asks and not the list of when it was built.
            tabs.append(
                [this] { return new OrdersFlowDashboardTab(m_orders, [this] { return m_visible; }); });
            continue;
        }
        // A UTF-16 literal because of the "á": QLatin1String would read its two UTF-8 bytes as two
        // characters and never match.
        if (title == u"Análise de clientes") {
            tabs.append([this]() -> QWidget* {
                if (!m_services.dataSource) return buildPlaceholderTab(QStringLiteral("Análise de clientes"));
                return new OrdersClientAnalysisTab(*m_services.dataSource, m_orders, m_services.currentUser);
            });
            continue;
        }
        if (title == QLatin1String("Comportamento")) {
            tabs.append([this] { return buildFornecedorComportamentoTab(); });
            continue;
        }
        tabs.append([this, title] { return buildPlaceholderTab(title); });
    }
    m_body = new TabIndexedStackBody(m_tabBar, tabs, this);
    layout->addWidget(m_body, 1);
    m_tabReset = new TabResetOnActivateMixin(this);
    m_tabReset->initTabResetOnActivate(m_tabBar);
    // The keys given the screen go to the list's search only while the list shows: on another tab
    // the search is hidden, and keys sent there would be lost until a click.
    connect(m_tabBar, &QTabBar::currentChanged, this,
            [this](int index) { setFocusProxy(index == 0 ? m_search : nullptr); });

    // Every state change of the controller ends in rebuild, so handlers in this screen change the
    // controller and leave the widgets to it.
    connect(&m_orders, &OrdersController::stateChanged, this, [this] { rebuild(); });
    // Taken before connecting, so that only a value different from the one at opening causes a
    // reload.
    m_lastRefresh = AppDataRefreshController::instance().state();
    connect(&AppDataRefreshController::instance(), &AppDataRefreshController::stateChanged, this,
            [this](int value) {
                if (value == m_lastRefresh) return;
                m_lastRefresh = value;
                spawn(this, m_orders.load());
            });

    // Every opening starts on today's orders of every kind, whatever was chosen before.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_search) {
                // Without the blocker, clearing the field would start the search pause, and its
                // end would load the list a second time.
                const QSignalBlocker block(m_search);
                m_search->clear();
            }
            // The blocked signal applied nothing, so the empty query is set by hand; the one load
            // below then sees the query, kind and period together.
            m_orders.applyQuery(QString());
            m_orders.setTransactionFilter(OrdersTransactionFilter::all);
            m_orders.setFilter(OrdersFilter::today);
            spawn(this, m_orders.load());
            openInitialOrderIfNeeded();
        },
        Qt::QueuedConnection);
    // Runs before the queued call above, which waits for the event loop, so the screen has its
    // look before the first load is asked for.
    rebuild();
    applyStyle();
}

OrdersScreen::~OrdersScreen() {
    // A pause still running would otherwise end on a screen that is gone, as its callback uses
    // this.
    if (m_searchTimer) Clock::instance().cancel(m_searchTimer);
}

// Asks the service on each call and keeps no copy, so a change of user shows at the next rebuild
// or paint. Without the function there is no user.
std::optional<UserAccount> OrdersScreen::user() const {
    return m_services.currentUser ? m_services.currentUser() : std::nullopt;
}

// An empty text stands for no user as well as for a blank login; resolveAllFilteredOrders turns it
// back into an absent value for the filter.
QString OrdersScreen::userLogin() const {
    const auto u = user();
    return u ? u->usuarioLogin.trimmed() : QString();
}

QString OrdersScreen::userDisplayName() const {
    const auto u = user();
    return u ? u->displayName().trimmed() : QString();
}

QWidget* OrdersScreen::buildFornecedorComportamentoTab() {
    OrdersFornecedorComportamentoTab::Services services;
    services.dataSource = m_services.dataSource;
    services.currentUser = m_services.currentUser;
    services.openClient = m_services.openClient;
    return new OrdersFornecedorComportamentoTab(std::move(services));
}

QWidget* OrdersScreen::buildClientGainsTab() {
    // Without a data source the tab still exists, so the tab indexes hold, but it shows the
    // missing-wiring panel.
    if (!m_services.dataSource) return buildPlaceholderTab(QStringLiteral("Ganhos de Clientes"));
    OrdersClientGainsTab::Services services;
    services.dataSource = m_services.dataSource;
    return new OrdersClientGainsTab(services);
}

QWidget* OrdersScreen::buildClientFidelizacaoTab() {
    if (!m_services.dataSource) return buildPlaceholderTab(QStringLiteral("Fidelizacao"));
    OrdersClientFidelizacaoTab::Services services;
    services.dataSource = m_services.dataSource;
    return new OrdersClientFidelizacaoTab(services);
}

QWidget* OrdersScreen::buildPlaceholderTab(const QString& title) {
    return missingWiringPanel(QStringLiteral("aba ") + title + QStringLiteral(" dos pedidos"));
}

// Builds the widgets of both the wide and the narrow layout, then applies the layout mode and
// fills them from the current state. rebuild takes a non-null m_model as the sign that the whole
// page exists, so nothing between the model's creation and the end of this method may change the
// controller's state.
QWidget* OrdersScreen::buildOrdersTab() {
    namespace d = orders_screen_detail;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("desktopOrdersLayout"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->setSpacing(8);

    auto* banner = new QLabel(
        QStringLiteral("\u261D  Modo marcacao ativo — clique em cada pedido para marcar ou desmarcar."),
        page);
    banner->setObjectName(QStringLiteral("ordersMarkingBanner"));
    banner->setWordWrap(true);
    layout->addWidget(banner);
    m_desktopBanner = banner;
    m_mobileHeader = buildMobileHeader(page);
    layout->addWidget(m_mobileHeader);
    auto* mobileBanner =
        new QLabel(QStringLiteral("\u261D  Toque nos pedidos para marcar ou desmarcar."), page);
    mobileBanner->setObjectName(QStringLiteral("ordersMobileMarkingBanner"));
    mobileBanner->setWordWrap(true);
    layout->addWidget(mobileBanner);
    m_mobileBanner = mobileBanner;

    // The period, the search and the kind filters each stay together; where they do not fit on
    // one row (a 1024 px screen) the next group goes to the row below, so every control stays in
    // view and whole.
    auto* toolbar = new QWidget(page);
    toolbar->setObjectName(QStringLiteral("ordersToolbar"));
    auto* flow = new FlowLayout(toolbar, 12);
    // Opens a new group and returns its row. The box around it is what the flow layout moves, so
    // buttons added to one row never part.
    const auto group = [toolbar, flow] {
        auto* box = new QWidget(toolbar);
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(6);
        flow->addWidget(box);
        return boxLayout;
    };
    QHBoxLayout* row = group();

    m_periodGroup = new QButtonGroup(page);
    m_periodGroup->setExclusive(true);
    const std::pair<const char*, OrdersFilter> periods[] = {{"Todos", OrdersFilter::all},
                                                            {"Hoje", OrdersFilter::today},
                                                            {"Mês", OrdersFilter::month},
                                                            {"Período", OrdersFilter::customRange}};
    for (const auto& [label, filter] : periods) {
        auto* b = d::toggle(QString::fromUtf8(label), QStringLiteral("period_") + toString(filter));
        // The button's id is the filter's enum value, which is how rebuild finds the button to
        // check.
        m_periodGroup->addButton(b, static_cast<int>(filter));
        row->addWidget(b);
        if (filter == OrdersFilter::customRange) m_customButton = b;
        // The init capture copies the value: the loop variable refers into a local array that is
        // gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, filter = filter] {
            // The load follows even when the date pick was cancelled. The click has already
            // checked this button by then, and the next rebuild checks the one the state names.
            if (filter == OrdersFilter::customRange) {
                // The screen is a parameter and not a capture: parameters are copied into the
                // coroutine's frame, while captures live in the lambda object, which is destroyed
                // at the end of this statement, before the coroutine resumes.
                spawn(this, [](OrdersScreen* self) -> OwnedTask<void> {
                    co_await self->pickDateRange();
                    co_await self->m_orders.load();
                }(this));
                return;
            }
            m_orders.setFilter(filter);
            spawn(this, m_orders.load());
        });
    }
    row = group();
    m_desktopSearchRow = row;
    m_search = new QLineEdit(toolbar);
    m_search->setObjectName(QStringLiteral("ordersSearch"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar por cliente ou número"));
    m_search->setAccessibleName(QStringLiteral("Pesquisar por cliente ou número"));
    m_search->setClearButtonEnabled(true);
    // Room for the whole hint and a client's name.
    m_search->setMinimumWidth(m_search->fontMetrics().horizontalAdvance(m_search->placeholderText()) + 48);
    connect(m_search, &QLineEdit::textChanged, this, &OrdersScreen::onSearchChanged);
    row->addWidget(m_search, 1);
    // The keys given the list start on its search, there before the orders come.
    setFocusProxy(m_search);
    m_countBar = new FilteredCountBar(toolbar);
    row->addWidget(m_countBar);

    row = group();
    // Exclusive by QButtonGroup's default. As with the periods, the ids are enum values that
    // rebuild looks up.
    m_kindGroup = new QButtonGroup(page);
    const std::pair<const char*, OrdersTransactionFilter> kinds[] = {
        {"Todos", OrdersTransactionFilter::all},
        {"Compra", OrdersTransactionFilter::purchase},
        {"Venda", OrdersTransactionFilter::sale}};
    for (const auto& [label, kind] : kinds) {
        auto* b = d::toggle(QString::fromUtf8(label), QStringLiteral("kind_") + toString(kind));
        m_kindGroup->addButton(b, static_cast<int>(kind));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, kind = kind] {
            m_orders.setTransactionFilter(kind);
            // First the normal load, then extra rounds to fill the list with rows of the chosen
            // kind, as the loaded pages may hold few of them.
            spawn(this, [](OrdersScreen* self) -> OwnedTask<void> {
                co_await self->m_orders.load();
                // The kind is read from the state after the load, not from the click, because
                // another chip may have been pressed while waiting. Sales get 6 rounds, the others
                // 3.
                const int rounds =
                    self->m_orders.state().transactionFilter == OrdersTransactionFilter::sale ? 6 : 3;
                co_await self->m_orders.fillVisibleForTransaction(rounds);
            }(this));
        });
    }
    auto* clear = new QPushButton(QStringLiteral("Limpar"), toolbar);
    clear->setObjectName(QStringLiteral("ordersClear"));
    // Emptying a filled search also starts the pause in onSearchChanged, whose end reloads;
    // applyQuery makes the query empty at once without waiting for it. The kind filter is left as
    // it is.
    connect(clear, &QPushButton::clicked, this, [this] {
        m_search->clear();
        m_orders.applyQuery(QString());
        m_orders.clearCustomRange();
    });
    row->addWidget(clear);
    auto* refresh = new QPushButton(QStringLiteral("Atualizar"), toolbar);
    refresh->setObjectName(QStringLiteral("ordersRefresh"));
    connect(refresh, &QPushButton::clicked, this, [this] { spawn(this, m_orders.load()); });
    row->addWidget(refresh);
    m_markButton = new QPushButton(QStringLiteral("Marcar"), toolbar);
    m_markButton->setObjectName(QStringLiteral("ordersMarkButton"));
    connect(m_markButton, &QPushButton::clicked, this, [this] { toggleMarkingMode(); });
    row->addWidget(m_markButton);
    m_exportPdfButton = new QPushButton(QStringLiteral("Exportar PDF"), toolbar);
    m_exportPdfButton->setObjectName(QStringLiteral("ordersExportPdf"));
    m_exportPdfButton->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    connect(m_exportPdfButton, &QPushButton::clicked, this, [this] { spawn(this, handleOrdersPdfExport()); });
    row->addWidget(m_exportPdfButton);
    m_exportFiscalButton = new QPushButton(QStringLiteral("Export fiscal"), toolbar);
    m_exportFiscalButton->setObjectName(QStringLiteral("ordersExportFiscal"));
    m_exportFiscalButton->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    connect(m_exportFiscalButton, &QPushButton::clicked, this,
            [this] { spawn(this, exportFiscalTermosCompra()); });
    row->addWidget(m_exportFiscalButton);
    // The toolbar wraps its groups; it must not hold the window above the narrow breakpoint.
    toolbar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(toolbar);
    m_desktopToolbar = toolbar;

    // The model holds order numbers only. The delegate looks up the rest in m_visible by row, so
    // the two must have the same length and order; whoever changes one has to change the other.
    m_model = new RecordListModel<QString>(
        {RecordColumn<QString>::text(QStringLiteral("Pedido"), [](const QString& number) { return number; })},
        page);
    m_list = new QListView(page);
    m_list->setObjectName(QStringLiteral("ordersList"));
    m_list->setAccessibleName(QStringLiteral("Pedidos"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    // Rows on a grid of the row's height: laying the rows out again (every appended page) then
    // asks no size of each row.
    m_list->setGridSize(QSize(1, kOrderRowHeight));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The marks are kept in m_marked and not in the view's selection; the list still has a current
    // row for the keyboard.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The look of a row is put together again at each paint from m_visible, the marks and the
    // badges. A changed mark or badge therefore needs only a viewport update and no change in the
    // model.
    m_list->setItemDelegate(makeOrderRowDelegate(
        [this](int row) {
            OrderRowLook look;
            // m_visible is replaced before the model's rows are, so a row can briefly lie outside
            // it; such a row gets an empty look.
            if (row < 0 || row >= m_visible.size()) return look;
            const OrderSummary& o = m_visible.at(row);
            const bool restricted = AccessControl::isPurchaseRestrictedMode(user());
            look.number = o.orderNumber;
            look.amount = orders_list::amountText(o, restricted);
            look.counterparty =
                orders_list::counterpartyLabel(o.transactionType) + QStringLiteral(": ") +
                (o.clientName.trimmed().isEmpty() ? QStringLiteral("Não informado") : o.clientName);
            look.date = o.timestamp ? QStringLiteral("Data: ") +
                                          o.timestamp->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                    : QStringLiteral("Data: --");
            look.op = orders_list::operatorLabel(o, userLogin(), userDisplayName());
            look.sale = orders_list::isSale(o.transactionType);
            // A sale wins where both tests would hold, and an order of neither kind leaves both
            // flags false.
            look.purchase = !look.sale && orders_list::isPurchase(o.transactionType);
            look.editing = m_orders.state().editingOrders.contains(o.orderNumber);
            // The marks are looked up by normalized number, so the raw number must go through the
            // same function first.
            look.marked = m_marked.contains(orders_export::normalizeMarkedOrderNumber(o.orderNumber));
            look.markingMode = m_markingMode;
            // No entry means that the answer is not known yet, and look.paid keeps its default.
            if (const auto it = m_badgePaid.constFind(o.orderNumber); it != m_badgePaid.constEnd())
                look.paid = *it;
            return look;
        },
        m_list));
    // A tap on a row's body, or Enter on the current row, marks it while marking, else opens it.
    const auto workRow = [this](int row) {
        // Indexes m_visible without a test of its own: both callers check the row first.
        if (m_markingMode) return toggleOrderMark(m_visible.at(row).orderNumber);
        openDetails(m_visible.at(row).orderNumber);
    };
    // The signal carries no position, so the press kept by eventFilter decides whether the tap hit
    // the menu button. Both the press and the button's rectangle are in viewport coordinates.
    connect(m_list, &QListView::clicked, this, [this, workRow](const QModelIndex& index) {
        if (index.row() < 0 || index.row() >= m_visible.size()) return;
        const QRect menuButton = orderRowMenuButtonRect(m_list->visualRect(index));
        // The menu opens under its "⋮", not at the row's far left.
        if (menuButton.contains(m_lastPress))
            return showRowMenu(index.row(), m_list->viewport()->mapToGlobal(menuButton.bottomLeft()));
        workRow(index.row());
    });
    keepEnterOnRows(m_list);
    // A mouse click can raise this signal too, depending on the platform's style. Only Enter is
    // taken here; otherwise one click could work the row twice, and while marking the second call
    // would undo the first.
    connect(m_list, &QListView::activated, this, [this, workRow](const QModelIndex& index) {
        if (activatedByEnter(m_list) && index.row() >= 0 && index.row() < m_visible.size())
            workRow(index.row());
    });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_list->indexAt(pos);
        if (!index.isValid()) return;
        showRowMenu(index.row(), m_list->viewport()->mapToGlobal(pos));
    });
    // Mouse presses and tooltip requests arrive at the viewport and key presses at the list
    // itself, hence a filter on each.
    m_list->viewport()->installEventFilter(this);
    // From the keyboard the menu key (or Shift+F10) opens the current row's menu.
    m_list->installEventFilter(this);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &OrdersScreen::onScroll);
    // The list's empty and failed faces are the program's own; the label under it tells a load
    // in progress.
    m_listLoad = new LoadStateView(m_list, page);
    m_listLoad->setObjectName(QStringLiteral("ordersListLoad"));
    m_listLoad->setEmptyText(QStringLiteral("Nenhum pedido encontrado."));
    connect(m_listLoad, &LoadStateView::retryRequested, this, [this] { spawn(this, m_orders.load()); });
    layout->addWidget(m_listLoad, 1);
    m_emptyLabel = new QLabel(page);
    m_emptyLabel->setObjectName(QStringLiteral("ordersEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_emptyLabel);
    m_loadingBar = new QProgressBar(page);
    m_loadingBar->setObjectName(QStringLiteral("ordersLoadingBar"));
    m_loadingBar->setTextVisible(false);
    m_loadingBar->setMaximumHeight(6);
    layout->addWidget(m_loadingBar);
    m_pageSpinner = new QProgressBar(page);
    m_pageSpinner->setObjectName(QStringLiteral("ordersPageSpinner"));
    // A range of 0 to 0 is Qt's busy indicator: the bar moves without showing a share done.
    m_pageSpinner->setRange(0, 0);
    m_pageSpinner->setTextVisible(false);
    m_pageSpinner->setMaximumSize(120, 6);
    layout->addWidget(m_pageSpinner, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    m_ordersTab = page;
    applyLayoutMode();
    // The state may already hold orders when this page is built, and no further signal would come
    // to show them.
    rebuild();
    return page;
}

qint64 OrdersScreen::shownCount() const {
    const bool own = AccessControl::onlyOwnOrders(user());
    return orders_list::shownCount(m_visible, m_orders.state(), own);
}

QString OrdersScreen::periodLabel() const {
    return orders_list::ordersFilterPeriodLabel(m_orders.state(), Clock::instance().now());
}

// Tries the cheap way of bringing the list up to date. True means that m_visible, the model and
// the badges already match the state; false means that the caller must build the list anew. With
// 500 loaded rows built and 1000 now loaded under the same serial, narrowing and user, only rows
// 500 to 999 are filtered and appended.
bool OrdersScreen::appendGrownRows() {
    const OrdersState& state = m_orders.state();
    const bool own = AccessControl::onlyOwnOrders(user());
    const QString login = userLogin();
    const OrdersNarrowing narrowing = OrdersNarrowing::of(state, Clock::instance().now());
    // Each part of the record rules out a reuse: another list, another filter, another limit to
    // own orders, another login, or a list that became shorter than what was built.
    const bool grown = m_built && m_built->serial == m_orders.listSerial() &&
                       m_built->narrowing == narrowing && m_built->own == own && m_built->login == login &&
                       m_built->rows <= state.orders.size();
    if (!grown) {
        // Recorded before the list is built, so a false answer obliges the caller to do the full
        // build; otherwise the next call would take these rows as shown.
        m_built = BuiltList{m_orders.listSerial(), state.orders.size(), narrowing, own, login};
        return false;
    }
    // Nothing new was loaded, as when only the loading flag changed: the rows stay untouched and
    // still count as up to date.
    if (m_built->rows == state.orders.size()) return true;
    // The start index counts loaded rows, not visible ones. If 500 loaded rows left 40 visible,
    // the next pass starts at 500.
    const QList<OrderSummary> added = orders_list::visibleOrders(
        OrdersController::filterOrders(state, Clock::instance().now(), m_built->rows), login, own);
    // Set to all loaded rows, including those the filter has just dropped, so they are not looked
    // at again.
    m_built->rows = state.orders.size();
    // Before the model grows, so the delegate already finds the new rows when the view asks for
    // them.
    m_visible.append(added);
    std::vector<QString> numbers;
    numbers.reserve(std::size_t(added.size()));
    for (const OrderSummary& order : added) numbers.push_back(order.orderNumber);
    m_model->appendRecords(numbers);
    refreshBadges(added);
    return true;
}

// Brings the whole page in line with the controller's state, and runs for each of its changes, so
// it has to stay cheap and must not change the controller itself. Before the orders tab is built
// it only refreshes m_visible and gives the slow-load notice.
void OrdersScreen::rebuild() {
    const OrdersState& state = m_orders.state();
    // A page appended to the list adds its own rows only; anything else narrows the list anew.
    const bool appended = m_model && appendGrownRows();
    // Without a model appendGrownRows is not called and leaves no record, so the first pass after
    // the page is built comes this way and fills the model.
    if (!appended) {
        const bool own = AccessControl::onlyOwnOrders(user());
        m_visible = orders_list::visibleOrders(m_orders.filtered(), userLogin(), own);
    }
    if (state.lastPageLoadMs && *state.lastPageLoadMs > kSlowLoadMs &&
        m_lastWarnedLoadMs != state.lastPageLoadMs) {
        // Remembered because the same load time stays in the state over many changes, and each of
        // them would show the notice again.
        m_lastWarnedLoadMs = state.lastPageLoadMs;
        SnackBar::show(this,
                       QStringLiteral("Carregamento lento: ") + QString::number(*state.lastPageLoadMs) +
                           QStringLiteral(" ms. Considere reduzir o período ou filtrar os resultados."),
                       6000);
    }
    // From here on the widgets of buildOrdersTab are used, and the model tells that they exist.
    if (!m_model) return;
    // setChecked does not emit clicked, the signal the chips' handlers listen to, so showing the
    // filter here starts no new load.
    if (auto* b = m_periodGroup->button(static_cast<int>(state.filter))) b->setChecked(true);
    if (auto* b = m_kindGroup->button(static_cast<int>(state.transactionFilter))) b->setChecked(true);
    m_customButton->setText(state.filter == OrdersFilter::customRange && state.startDateRange &&
                                    state.endDateRange
                                ? fmt::date(state.startDateRange->date()) + QStringLiteral(" - ") +
                                      fmt::date(state.endDateRange->date())
                                : QStringLiteral("Período"));
    m_countBar->setValues(shownCount(), periodLabel());
    updateCountBarLongPress();
    if (appended) {
        // The rows kept may have changed their editing mark or badge.
        m_list->viewport()->update();
    } else {
        std::vector<QString> rows;
        rows.reserve(std::size_t(m_visible.size()));
        for (const OrderSummary& order : m_visible) rows.push_back(order.orderNumber);
        // Read before the rows are replaced, since the new rows can move the bar.
        const int scroll = m_list->verticalScrollBar()->value();
        m_model->setRecords(std::move(rows));
        // Another filter is another list: it starts at its top. The same filter read again keeps
        // the place the user scrolled to.
        const ListFilterKey key{state.query, state.filter, state.transactionFilter, state.startDateRange,
                                state.endDateRange};
        // The first build has no earlier key and takes the other branch, which puts back the
        // position just read.
        if (m_shownFilter && *m_shownFilter != key)
            m_list->scrollToTop();
        else
            m_list->verticalScrollBar()->setValue(scroll);
        m_shownFilter = key;
    }
    // The desktop's first load of every order counts up; other loads, and the narrow layout,
    // show a spinner.
    const bool counting = state.loading && !m_narrow && state.filter == OrdersFilter::all;
    {
        LoadState face;
        face.hasContent = !m_visible.isEmpty();
        // The failure is tested first, so that a failed load with no rows does not read as "Nenhum
        // pedido encontrado."
        if (state.listLoad.isFailed()) {
            face.fail(state.listLoad.error);
        } else {
            // While a load runs the list stays, and the label under it counts.
            face.succeed(!state.loading && m_visible.isEmpty());
        }
        m_listLoad->setState(face);
    }
    m_emptyLabel->setVisible(state.loading);
    m_emptyLabel->setText(counting ? QStringLiteral("Carregando pedidos... ") +
                                         QString::number(state.loadProgress) + QStringLiteral("%")
                                   : QStringLiteral("Aguarde, carregando..."));
    m_loadingBar->setVisible(state.loading);
    // Only the counting load gets a real range; 0 to 0 turns the same bar into a busy indicator
    // for the others.
    if (counting)
        m_loadingBar->setRange(0, 100);
    else
        m_loadingBar->setRange(0, 0);
    m_loadingBar->setValue(state.loadProgress);
    m_pageSpinner->setVisible(m_narrow && state.isLoadingPage);
    // Exports wait for the load to end, so that none starts from a list still being read. The
    // narrow layout's buttons may be null, hence the test.
    for (QWidget* b : {static_cast<QWidget*>(m_exportPdfButton), static_cast<QWidget*>(m_exportFiscalButton),
                       static_cast<QWidget*>(m_mobileExportPdf), static_cast<QWidget*>(m_mobileExportFiscal)})
        if (b) b->setEnabled(!state.loading);
    updateMarkingUi();
    // Appended rows had their badges looked up in appendGrownRows, so the whole list is gone
    // through only after a full build.
    if (!appended) refreshBadges(m_visible);
}

// Finds out for each sale or purchase whether it is paid, from the row itself where that is enough
// and by a lookup where it is not. m_badgePaid holds the answers, m_badgeLoading the lookups still
// out, and m_badgeSeen what the row said last time.
void OrdersScreen::refreshBadges(const QList<OrderSummary>& rows) {
    for (const OrderSummary& o : rows) {
        if (!orders_list::isSale(o.transactionType) && !orders_list::isPurchase(o.transactionType)) continue;
        // A row that came back with another status or flag is read again; without either the
        // badge hides until the lookup answers.
        const QString seen = o.paymentStatus.value_or(QStringLiteral("\x01")) + u'|' +
                             (o.alreadyPaid ? (*o.alreadyPaid ? u'1' : u'0') : u'-');
        // The key joins status and flag: "X" with a true flag gives "X|1", and neither of them
        // gives "\x01|-". The control character keeps an absent status apart from an empty one.
        const auto last = m_badgeSeen.constFind(o.orderNumber);
        // A row seen for the first time does not count as changed, as there is no older answer to
        // drop.
        const bool changed = last != m_badgeSeen.constEnd() && *last != seen;
        m_badgeSeen.insert(o.orderNumber, seen);
        // What the row says replaces any earlier answer and saves the lookup.
        if (const auto paid = orders_list::initialBadgePaid(o)) {
            m_badgePaid.insert(o.orderNumber, *paid);
            continue;
        }
        if (changed) m_badgePaid.remove(o.orderNumber);
        // rebuild comes here often, and without this test each pass would send another request for
        // every row still open.
        if (m_badgePaid.contains(o.orderNumber) || m_badgeLoading.contains(o.orderNumber)) continue;
        m_badgeLoading.insert(o.orderNumber);
        // The answer is applied only while the screen is still there: it may be closed while the
        // lookup is out.
        spawn(this, m_orders.isOrderPaid(o.orderNumber, o.alreadyPaid, o.authenticationCode, o.paymentStatus),
              [this, number = o.orderNumber](bool paid) { showBadge(number, paid); });
    }
}

// Ends a lookup. Removing the number from m_badgeLoading lets a later change of the row ask again,
// and the repaint is enough because the delegate reads m_badgePaid.
void OrdersScreen::showBadge(const QString& orderNumber, bool paid) {
    m_badgeLoading.remove(orderNumber);
    m_badgePaid.insert(orderNumber, paid);
    if (m_list) m_list->viewport()->update();
}

void OrdersScreen::onSearchChanged(const QString&) {
    // Nothing is narrowed while the words are still typed: the last key's pause applies them
    // and reloads, so a keystroke costs no pass over every loaded row.
    if (m_searchTimer) Clock::instance().cancel(m_searchTimer);
    // Each key restarts the pause: typing "ana" quickly schedules three times and loads once.
    m_searchTimer = Clock::instance().schedule(kSearchDebounceMs, this, [this] {
        // Cleared first, so that neither the next key nor the destructor cancels a timer that has
        // already run.
        m_searchTimer = 0;
        m_orders.applyQuery(m_search->text().trimmed());
        spawn(this, m_orders.load());
    });
}

// Loads more rows before the end of the list is reached. With a scroll range of 1000, a list of
// sales asks from position 300 on and the others from 600. It runs at each scroll step past that
// point, so the controller's calls must bear being repeated.
void OrdersScreen::onScroll(int value) {
    QScrollBar* bar = m_list->verticalScrollBar();
    const int max = bar->maximum();
    // A list that fits its view has nothing to scroll, and at 0 both thresholds below would hold
    // at once.
    if (max <= 0) return;
    // For a user limited to their own orders scrolling loads nothing more.
    if (AccessControl::onlyOwnOrders(user())) return;
    const OrdersState& state = m_orders.state();
    if (state.transactionFilter == OrdersTransactionFilter::sale) {
        if (value >= 0.3 * max) spawn(this, m_orders.fillVisibleForTransaction(4));
    } else if (value >= 0.6 * max) {
        spawn(this, m_orders.loadNextPage());
    }
}

void OrdersScreen::openInitialOrderIfNeeded() {
    // The order named at opening is opened once in the screen's life, so coming back to the list
    // does not push its details again.
    if (m_initialOrderOpened) return;
    const QString number = m_services.openOrder.value_or(QString()).trimmed();
    if (number.isEmpty()) return;
    m_initialOrderOpened = true;
    openDetails(number);
}

// Goes by location through the navigator; where there is none, the tap does nothing.
void OrdersScreen::openDetails(const QString& orderNumber) {
    if (Navigator* navigator = Navigator::instance())
        navigator->push(OrdersDetailsController::locationFor(orderNumber));
}

void OrdersScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutMarkingBar();
    const bool narrow = width() < kNarrowWidth;
    // The costly part below runs only when the width crosses the breakpoint. Within the wide range
    // the layout is still adjusted at each resize, within the narrow one it is not.
    if (narrow == m_narrow) {
        if (!narrow) applyLayoutMode();
        return;
    }
    // Set before rebuild, which reads it to choose between the counting bar and the narrow page
    // spinner.
    m_narrow = narrow;
    namespace d = orders_screen_detail;
    for (int i = 0; i < m_tabBar->count(); ++i)
        m_tabBar->setTabText(i, QString::fromUtf8(narrow ? d::kNarrowTabs[i] : d::kWideTabs[i]));
    applyLayoutMode();
    rebuild();
}

// Serves two objects: key presses on the list open the current row's menu, and on its viewport the
// last press is kept and the menu button gets its tooltip. What is not handled here goes on to
// QWidget.
bool OrdersScreen::eventFilter(QObject* watched, QEvent* event) {
    if (m_list && watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_list->currentIndex().row();
        const bool menuKey =
            key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() & Qt::ShiftModifier);
        // With no current row the index gives -1, and the key goes on to the list.
        if (menuKey && row >= 0 && row < m_visible.size()) {
            // Under the row's "⋮", as its click opens it.
            const QRect menuButton = orderRowMenuButtonRect(m_list->visualRect(m_list->currentIndex()));
            showRowMenu(row, m_list->viewport()->mapToGlobal(menuButton.bottomLeft()));
            // Taken as handled, so the list does not act on the same key.
            return true;
        }
    }
    if (m_list && watched == m_list->viewport()) {
        // Only noted, not consumed: the list must still get the press to emit clicked, whose
        // handler then reads m_lastPress.
        if (event->type() == QEvent::MouseButtonPress)
            m_lastPress = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = m_list->indexAt(help->pos());
            // Over the rest of the row the event passes on, so the hint belongs to the "⋮" alone.
            if (index.isValid() && orderRowMenuButtonRect(m_list->visualRect(index)).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), QStringLiteral("Ações do pedido"), m_list);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OrdersScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The accent is written into the sheet as a fixed color, so a switch between light and dark
    // needs the sheet made again.
    if (event->type() == QEvent::PaletteChange) applyStyle();
}

void OrdersScreen::applyStyle() {
    const bool dark = isDarkPalette(palette());
    // Nothing to do while the palette stays on the same side of light and dark. The new side is
    // stored before the sheet is set, so a palette event raised by setting it ends here instead of
    // starting over.
    if (m_styledDark == static_cast<int>(dark)) return;
    m_styledDark = dark;
    // The name is in the #rrggbb form a style sheet takes; the one arg call below fills both
    // places marked %1.
    const QString accent = palette().color(QPalette::Highlight).name();
    // The chips are the checkable buttons; the ring reads beside the checked one's accent too.
    setStyleSheet(
        QStringLiteral(
            "#desktopOrdersLayout QPushButton[checkable=\"true\"]{padding:5px 12px;border-radius:12px;"
            "border:1px solid palette(mid);}"
            "#desktopOrdersLayout QPushButton[checkable=\"true\"]:checked{background:%1;"
            "color:palette(highlighted-text);"
            "border-color:%1;}"
            "#filteredCountBar{border-radius:12px;background:palette(alternate-base);}"
            "#filteredCountText{font-weight:600;}")
            .arg(accent) +
        focusRingRule(QStringLiteral("#desktopOrdersLayout QPushButton[checkable=\"true\"]"),
                      palette().color(QPalette::Window), palette().color(QPalette::Highlight),
                      QStringLiteral("4px 11px"), 12));
}

QString OrdersScreen::filteredOrdersUnreadMessage() {
    return QStringLiteral(
        "Não foi possível carregar todos os pedidos filtrados. Nada foi exportado. "
        "Tente novamente.");
}

// Gives the rows for an export: the ones on screen if they are already all, else the whole range
// read again. Absent means that the read failed and the user has been told, so the caller must
// stop; an empty list is a valid answer.
OwnedTask<std::optional<QList<OrderSummary>>> OrdersScreen::resolveAllFilteredOrders() {
    const bool own = AccessControl::onlyOwnOrders(user());
    // State and rows are copied because rebuild may replace both during the wait; the filter
    // applied at the end must be the one in force at the start.
    const OrdersState state = m_orders.state();
    const QList<OrderSummary> visible = m_visible;
    // With a total of 120 and 120 rows on screen nothing is read. A user limited to their own
    // orders skips this shortcut, and so does a total of 0.
    if (!own && state.totalCount > 0 && visible.size() >= state.totalCount) co_return visible;
    const QPointer<QWidget> progress =
        orders_screen_detail::showBusyCover(window(), QStringLiteral("ordersLoadingAll"),
                                            QStringLiteral("Carregando todos os pedidos filtrados..."));
    const auto [start, end] = orders_list::resolveRangeFromOrdersState(state, Clock::instance().now());
    const int pageSize = state.transactionFilter == OrdersTransactionFilter::sale ? 300 : 500;
    // Pages needed for 5000 rows, rounded up: sales give (5000 + 299) / 300 = 17 pages, up to 5100
    // rows, and the others (5000 + 499) / 500 = 10 pages, exactly 5000.
    const int pages = std::clamp((5000 + pageSize - 1) / pageSize, 1, 20);
    QList<OrderSummary> all;
    std::exception_ptr failure;
    try {
        all = co_await m_orders.loadAllOrdersInRange(start, end, pages, pageSize);
    } catch (...) {
        // Kept for later, so the cover is removed on both paths before the failure is handled.
        failure = std::current_exception();
    }
    // The cover is a child of the window and may have gone with it during the wait; the pointer is
    // then null.
    if (progress) progress->deleteLater();
    // The rows on screen are not all the filtered orders: the export stops rather than pass a
    // part for the whole, and says so.
    if (failure) {
        SnackBar::show(this, filteredOrdersUnreadMessage(), 6000);
        co_return std::nullopt;
    }
    // An empty answer falls back to the rows that were on screen when the export began.
    if (all.isEmpty()) co_return visible;
    const std::optional<QString> login =
        userLogin().isEmpty() ? std::nullopt : std::optional<QString>(userLogin());
    // The load was given only dates and page sizes, so the search, the kind and the limit to own
    // orders are applied here.
    co_return orders_list::filterOrdersLocally(all, state, login, own);
}

// Asks for the start and then the end, and returns true only once the range is set in the
// controller. Loading is left to the caller.
OwnedTask<bool> OrdersScreen::pickDateRange() {
    const QDateTime now = Clock::instance().now();
    const OrdersState state = m_orders.state();
    // Whole years around today: any day of 2030 allows 1 January 2025 to 31 December 2031.
    const QDate first(now.date().year() - 5, 1, 1);
    const QDate last(now.date().year() + 1, 12, 31);
    QDate initial = state.startDateRange.value_or(now.addDays(-7)).date();
    // A start kept from before may lie outside these limits, and the picker is opened on a day
    // within them.
    initial = std::clamp(initial, first, last);
    const std::optional<QDate> start = co_await pickDate(this, initial, first, last);
    if (!start) co_return false;
    QDate endInitial = state.endDateRange ? state.endDateRange->date() : *start;
    // With an old range of 1 to 10 March and a new start on 15 March, the second picker opens on
    // the 15th.
    if (endInitial < *start) endInitial = *start;
    endInitial = std::clamp(endInitial, *start, last);
    const std::optional<QDate> end = co_await pickDate(this, endInitial, *start, last);
    // Nothing has been stored so far, so giving up at the second date leaves the old range in
    // force.
    if (!end) co_return false;
    // Both days count whole, from 00:00:00.000 to 23:59:59.999; choosing the same day twice gives
    // that one day in full.
    const QDateTime s(*start, QTime(0, 0));
    const QDateTime e(*end, QTime(23, 59, 59, 999));
    co_return co_await applyCustomRange(s, e);
}

// The dates are taken by value, as they must survive the wait for the confirmation.
OwnedTask<bool> OrdersScreen::applyCustomRange(QDateTime start, QDateTime end) {
    if (orders_list::isLongPeriod(start, end)) {
        const bool go = co_await showConfirmActionDialog(
            this, QStringLiteral("Período extenso"),
            QStringLiteral(
                "O período selecionado tem mais de 1 ano e pode demorar para carregar. Deseja continuar?"),
            QStringLiteral("Continuar"), QStringLiteral("Cancelar"));
        // A refusal returns before the controller is touched, so the filter and the rows stay as
        // they were.
        if (!go) co_return false;
    }
    m_orders.setCustomRange(start, end);
    co_return true;
}

}  // namespace vk
