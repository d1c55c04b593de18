/*
 * Decides which view and operation tab the trading desk shows, and who may open them. A choice is
 * checked against the user's rights and written as a location. The route sync then reads the
 * location back, checks the rights again and stores view and tab in the state. Some paths also
 * write the tab, or view and tab, before navigating, so that the sync finds them in place. What
 * the frame builds is derived from that state, and a refused view is replaced by a fallback.
 * Reloads, tab resets and fallbacks are queued, so they run after the current call has finished.
 */
#include "presentation/features/sales/controller/sales_shell_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/auth/permission_service.h"
#include "core/feature_switch.h"
#include "core/navigation/navigator.h"
#include "core/routing/route_location.h"
#include "presentation/features/app_shell/controller/app_shell_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace sales_shell_controller_detail {

// Read at each call, so the answers below follow the switch and no copy is kept in this class.
bool underDevelopment(AppFeature feature) {
    return FeatureSwitch::isUnderDevelopment(feature);
}

// Runs fn as a queued call on owner (after the current frame), in the order queued.
template <class Fn>
void queue(QObject* owner, Fn&& fn) {
    // The owner is also the context of the call: Qt drops it when the owner is destroyed before
    // its turn.
    QMetaObject::invokeMethod(owner, std::forward<Fn>(fn), Qt::QueuedConnection);
}

}  // namespace sales_shell_controller_detail

// The sync is only queued here, so it runs after the constructor has returned and its signals can
// reach connections made right after construction.
SalesShellController::SalesShellController(SalesView initialView, Navigator& navigator, Services services,
                                           QObject* parent)
    : StateController<SalesShellState>(SalesShellState{initialView, SalesSubmenu::purchase, {}}, parent),
      m_navigator(navigator),
      m_services(std::move(services)) {
    // The first sync replaces the initial view by what the location says.
    scheduleSyncWithRoute();
}

// Without a callback there is no user, and the access rules then treat the role as empty.
std::optional<UserAccount> SalesShellController::user() const {
    return m_services.currentUser ? m_services.currentUser() : std::nullopt;
}

// The comparison is exact and relies on the key that roleKey gives. Managers and administrators
// count the same as the master here.
bool SalesShellController::isAdminRole(const std::optional<UserAccount>& user) {
    const QString key = AccessControl::roleKey(user);
    return key == QLatin1String("master") || key == QLatin1String("gerente") ||
           key == QLatin1String("administrador");
}

bool SalesShellController::isUsuarioRole(const std::optional<UserAccount>& user) {
    return AccessControl::roleKey(user) == QLatin1String("usuario");
}

bool SalesShellController::isBalanceiroRole(const std::optional<UserAccount>& user) {
    return AccessControl::roleKey(user) == QLatin1String("balanceiro");
}

// The tab follows the feature switch alone. The user's rights come in through
// sanitizeSubmenuAccess.
bool SalesShellController::partnerTabAvailable() {
    return !sales_shell_controller_detail::underDevelopment(AppFeature::socio);
}

// The order of the checks matters: finance and dashboard have their own rules and return first,
// then loaded permissions decide alone, and the role rules serve only until those are loaded. A
// "usuario" thus gets operations and orders at first, and afterwards whatever the permissions
// grant.
bool SalesShellController::canAccessSalesView(SalesView view, const std::optional<UserAccount>& user) {
    namespace d = sales_shell_controller_detail;
    const QString key = AccessControl::roleKey(user);
    const bool loaded = PermissionService::isLoaded();
    // True when vehicle weighing is not under development, which means that the view may be
    // opened. It is an extra condition on top of the permission or role.
    const bool vehicleWeighingOff = !d::underDevelopment(AppFeature::pesagemVeicular);

    // Finance goes by the access rules alone, whether or not the permissions are loaded.
    if (view == SalesView::finance)
        return !AccessControl::isRestrictedOperator(user) && AccessControl::canAccessFinance(user);
    // Master, manager and administrator pass at once. Others need the loaded permission, so they
    // are refused the dashboard until loading is done.
    if (view == SalesView::dashboard) {
        if (PermissionService::isMaster() || key == QLatin1String("gerente") ||
            key == QLatin1String("administrador"))
            return true;
        return loaded && PermissionService::has(salesViewPermission(view));
    }
    // From here on the role no longer counts: a missing permission refuses even a view that the
    // role rules below would allow.
    if (loaded) {
        if (!PermissionService::has(salesViewPermission(view))) return false;
        if (view == SalesView::pesagemVeicular) return vehicleWeighingOff;
        return true;
    }
    if (key == QLatin1String("balanceiro"))
        return view == SalesView::balanceiro || view == SalesView::operations ||
               (view == SalesView::pesagemVeicular && vehicleWeighingOff);
    if (key == QLatin1String("usuario")) return view == SalesView::operations || view == SalesView::orders;
    if (isAdminRole(user)) {
        if (view == SalesView::pesagemVeicular) return vehicleWeighingOff;
        return true;
    }
    // Until the rights are known, an empty or unknown role gets the operations only.
    return view == SalesView::operations;
}

bool SalesShellController::isRestrictedOperator() const {
    return AccessControl::isRestrictedOperator(user());
}

// A restricted operator works in the purchase section only, so the sale label is not shown to them
// even while the state still holds the sale tab.
QString SalesShellController::title() const {
    const SalesShellState& s = state();
    if (s.currentView != SalesView::operations) return salesViewTitle(s.currentView);
    if (isRestrictedOperator() && s.currentSubmenu == SalesSubmenu::sale) return QStringLiteral("Compra");
    return salesSubmenuLabel(s.currentSubmenu);
}

bool SalesShellController::showsTabBar() const {
    return state().currentView == SalesView::operations && !isRestrictedOperator();
}

// This names the preferred fallback and does not check it. setView checks it again when the
// fallback is asked for.
SalesView SalesShellController::fallbackView() const {
    return isBalanceiroRole(user()) ? SalesView::balanceiro : SalesView::operations;
}

// Computed from the state at each call and changes nothing. The refusal is only reported here;
// scheduleFallbackIfRefused is what moves the location.
SalesShellContent SalesShellController::content() const {
    const SalesShellState& s = state();
    SalesShellContent c;
    const int entries = s.entryCount(s.currentView);
    // The key names the view in the state, even a refused one, followed by its entry count. The
    // count rises when the route sync changes the view, so a second visit gives another key,
    // ending in "_2" instead of "_1".
    c.contentKey = salesViewName(s.currentView) + QLatin1Char('_') + QString::number(entries);
    c.refused = !canAccess(s.currentView);
    c.fallbackView = fallbackView();
    c.shownView = c.refused ? c.fallbackView : s.currentView;
    if (c.shownView == SalesView::operations) {
        // The fallback shows the purchase section.
        c.section = c.refused ? SalesSubmenu::purchase : s.currentSubmenu;
        // The operations key holds the section and no count, so it is the same at each return,
        // while the other views get a new key with each counted entry.
        c.storageKey = QStringLiteral("operations_") + salesSubmenuName(*c.section);
    } else {
        c.storageKey = salesViewStoragePrefix(c.shownView) + QString::number(s.entryCount(c.shownView));
    }
    return c;
}

QList<DrawerEntry> SalesShellController::drawerEntriesFor(const std::optional<UserAccount>& user) {
    // One drawer, whichever page holds it: the desk lists the shell's own entries, so a module
    // reached from a page outside "/sales" is never missing on the desk.
    return AppShellController::drawerEntriesFor(user);
}

// The operations have a single drawer entry, which carries the purchase location, so that location
// is given for the sale and partner tabs too.
QString SalesShellController::drawerHighlightedPath() const {
    const SalesView view = state().currentView;
    return view == SalesView::operations ? locationFor(view, SalesSubmenu::purchase) : salesViewPath(view);
}

// The query of the entry is dropped and only the path picks the view. Tapping the operations entry
// while on the sale tab therefore keeps the sale tab.
bool SalesShellController::activateDrawerEntry(const DrawerEntry& entry) {
    const QString path = RouteLocation(entry.path).path();
    // The slash in the prefix matters: "/sales/x" belongs to the desk, "/salesx" does not.
    if (path != QLatin1String("/sales") && !path.startsWith(QLatin1String("/sales/"))) return false;
    setView(salesViewForPath(path));
    return true;
}

// The submenu counts for operations only; for other views it is ignored.
QString SalesShellController::locationFor(SalesView view, SalesSubmenu submenu) {
    if (view == SalesView::operations)
        return QStringLiteral("/sales?submenu=") + submenuToQueryParam(submenu);
    return salesViewPath(view);
}

// Asking for the location already shown does nothing, so callers may repeat a request freely.
void SalesShellController::go(const QString& location) {
    if (m_navigator.currentLocation() == location) return;
    m_navigator.go(location);
}

// Operations is the last resort: a view that the user may not open turns into it. The view itself
// is not stored here but by the route sync, once the location has changed.
void SalesShellController::setView(SalesView requested) {
    const SalesView view = canAccess(requested) ? requested : SalesView::operations;
    if (view != SalesView::operations) {
        go(salesViewPath(view));
        return;
    }
    if (state().currentView != SalesView::operations) {
        // Coming from another view: the operations always open on the purchase tab.
        update([](SalesShellState& s) { s.currentSubmenu = SalesSubmenu::purchase; });
        scheduleTradingDataReload();
    }
    // Read after the update above, so someone coming from another view gets purchase, and someone
    // already in operations keeps the current tab.
    const SalesSubmenu tab = isRestrictedOperator() ? SalesSubmenu::purchase : state().currentSubmenu;
    go(locationFor(SalesView::operations, tab));
}

// Maps a wished tab to one the user may have. The restricted operator is checked first and gets
// purchase for any wish, without a notice; an unavailable partner tab becomes sale.
SalesSubmenu SalesShellController::sanitizeSubmenuAccess(SalesSubmenu submenu, bool showBlockedDialog) {
    if (isRestrictedOperator()) return SalesSubmenu::purchase;
    if (submenu != SalesSubmenu::partner) return submenu;
    if (partnerTabAvailable()) return submenu;
    if (showBlockedDialog) Q_EMIT partnerNoticeRequested();
    return SalesSubmenu::sale;
}

void SalesShellController::selectSubmenu(SalesSubmenu submenu) {
    // The refused partner tab is handled apart because the tab bar may already stand on it: state,
    // bar index and location are all set to sale.
    if (submenu == SalesSubmenu::partner && !partnerTabAvailable()) {
        Q_EMIT partnerNoticeRequested();
        update([](SalesShellState& s) { s.currentSubmenu = SalesSubmenu::sale; });
        Q_EMIT tabIndexRequested(salesSubmenuIndex(SalesSubmenu::sale));
        go(locationFor(SalesView::operations, SalesSubmenu::sale));
        return;
    }
    const SalesSubmenu tab = sanitizeSubmenuAccess(submenu, submenu == SalesSubmenu::partner);
    if (tab != state().currentSubmenu) {
        update([tab](SalesShellState& s) { s.currentSubmenu = tab; });
        // Focus is asked for only when the tab really changes, and the partner tab does not get
        // the request.
        if (tab != SalesSubmenu::partner) Q_EMIT materialFocusRequested(tab);
    }
    // Sent even when the tab stayed the same, so the bar ends on the accepted tab when the wish
    // was mapped to another one.
    Q_EMIT tabIndexRequested(salesSubmenuIndex(tab));
    go(locationFor(SalesView::operations, tab));
}

// Any index other than 1 and 2 selects purchase.
void SalesShellController::tabTapped(int index) {
    if (index == 2)
        selectSubmenu(SalesSubmenu::partner);
    else if (index == 1)
        selectSubmenu(SalesSubmenu::sale);
    else
        selectSubmenu(SalesSubmenu::purchase);
}

// Several requests before the queued call runs lead to one sync, which reads the location as it is
// by then.
void SalesShellController::scheduleSyncWithRoute() {
    if (m_syncQueued) return;
    m_syncQueued = true;
    sales_shell_controller_detail::queue(this, [this] {
        // Cleared before the sync, so a request made while it runs queues another one instead of
        // being lost.
        m_syncQueued = false;
        syncWithRoute();
    });
}

void SalesShellController::syncWithRoute() {
    try {
        syncWithRouteUnguarded();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("SalesShell: syncWithRoute falhou: ") +
                                  QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SalesShell: syncWithRoute falhou");
    }
}

void SalesShellController::syncWithRouteUnguarded() {
    const RouteLocation location(m_navigator.currentLocation());
    const QString path = location.path();
    // Only the desk's own locations say anything about the desk.
    if (path != QLatin1String("/sales") && !path.startsWith(QLatin1String("/sales/"))) return;

    // A copy, since the update below changes the state and the old view is still needed after it.
    const SalesShellState previous = state();
    SalesView view = salesViewForPath(path);
    SalesSubmenu tab = previous.currentSubmenu;
    // A location without a submenu keeps the current tab.
    if (const std::optional<QString> submenu = location.queryValue(QStringLiteral("submenu")))
        tab = submenuFromQueryParam(*submenu);
    if (!canAccess(view)) view = SalesView::operations;
    tab = sanitizeSubmenuAccess(tab, false);
    // Entering operations from another view overrides the submenu in the location: from orders,
    // "/sales?submenu=sale" opens purchase. The submenu counts only while operations is already
    // the current view.
    if (view != previous.currentView && view == SalesView::operations) tab = SalesSubmenu::purchase;

    const bool viewChanged = view != previous.currentView;
    if (viewChanged || tab != previous.currentSubmenu) {
        update([view, tab, viewChanged](SalesShellState& s) {
            s.currentView = view;
            s.currentSubmenu = tab;
            // Only a change of view counts as an entry; a change of tab leaves the keys of the
            // content as they are.
            if (viewChanged) s.viewEntryCounts[view] = s.entryCount(view) + 1;
        });
    }
    if (viewChanged) scheduleShellTabReset(view);
    Q_EMIT viewSynced(view);
    if (previous.currentView == SalesView::materials && view == SalesView::operations)
        scheduleTradingDataReload();
}

// Queued, so the reset is sent after the sync that changed the view has finished.
void SalesShellController::scheduleShellTabReset(SalesView view) {
    if (view != SalesView::operations) return;
    const QPointer<SalesShellController> self(this);
    sales_shell_controller_detail::queue(this, [self] {
        if (self) Q_EMIT self->tabResetRequested();
    });
}

// The fallback is chosen now but applied later through setView, which checks it again: a weigher
// without the right to the weigher view ends in operations.
void SalesShellController::scheduleFallbackIfRefused() {
    if (canAccess(state().currentView)) return;
    const SalesView fallback = fallbackView();
    const QPointer<SalesShellController> self(this);
    // Queued after the route sync of the same frame, which may already have left the view:
    // the fallback's location is asked for all the same (a weigher lands on the weigher view).
    sales_shell_controller_detail::queue(this, [self, fallback] {
        if (self) self->setView(fallback);
    });
}

// The signal goes out at once, even without a trading controller; the load itself is queued.
void SalesShellController::scheduleTradingDataReload() {
    Q_EMIT tradingDataReloadRequested();
    SalesController* sales = m_services.sales;
    if (!sales) return;
    const QPointer<SalesShellController> self(this);
    sales_shell_controller_detail::queue(this, [self, sales] {
        if (!self) return;
        spawn(self.data(), sales->loadInitialData(true), std::function<void()>{},
              [](std::exception_ptr) { /* the trading controller logs its own failures */ });
    });
}

// Loads first and touches the desk only on success. An exception counts as a failed load, and a
// missing order is passed on as an empty object.
OwnedTask<bool> SalesShellController::handleOrderReopen(QString orderNumber,
                                                        std::optional<JsonObject> order) {
    SalesController* sales = m_services.sales;
    if (!sales) co_return false;
    bool loaded = false;
    const JsonObject given = order.value_or(JsonObject());
    try {
        loaded = co_await sales->loadOrderForEditing(orderNumber, given);
    } catch (...) {
        loaded = false;
    }
    if (!loaded) co_return loaded;

    // Purchase also covers an order whose editing flow is not set.
    SalesSubmenu tab = SalesSubmenu::purchase;
    const std::optional<SaleFlowType> flow = sales->state().editingFlow;
    if (flow == SaleFlowType::sale)
        tab = SalesSubmenu::sale;
    else if (flow == SaleFlowType::partner)
        tab = SalesSubmenu::partner;
    tab = sanitizeSubmenuAccess(tab, false);
    // The view is stored before navigating on purpose: the later sync then sees no change of view
    // and keeps the tab. Without this, a sale reopened from the orders view would land on
    // purchase.
    update([tab](SalesShellState& s) {
        s.currentView = SalesView::operations;
        s.currentSubmenu = tab;
    });
    Q_EMIT tabIndexRequested(salesSubmenuIndex(tab));
    go(locationFor(SalesView::operations, tab));
    co_return true;
}

}  // namespace vk
