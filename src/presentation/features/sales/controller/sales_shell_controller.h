#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/app_shell/state/app_shell_state.h"
#include "presentation/features/sales/state/sales_shell_state.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class Navigator;
class SalesController;

// The logic of the trading desk's frame: which view and operation tab it shows, who may open
// what, and how the location and the desk follow each other. The location is the source of
// truth: every choice (drawer entry, tab, shortcut, order reopen) is written as a new
// location, and syncWithRoute applies the location to the view and tab. Deferred steps (the
// route sync after a change of location, the tab reset, the fallback, the trading data
// reloads) are queued calls that run in the order they were queued.
class SalesShellController : public StateController<SalesShellState> {
    Q_OBJECT
  public:
    struct Services {
        // The logged-in user, read without subscribing; none around logout.
        std::function<std::optional<UserAccount>()> currentUser;
        // The trading controller; may be null (no reloads, no reopen).
        SalesController* sales = nullptr;
    };

    SalesShellController(SalesView initialView, Navigator& navigator, Services services,
                         QObject* parent = nullptr);

    // --- Access ------------------------------------------------------------------------------
    // Whether the user may open the view: the permission of the view once permissions are
    // loaded; before that, the rules of the known roles, and only operations for an empty or
    // unknown role.
    static bool canAccessSalesView(SalesView view, const std::optional<UserAccount>& user);
    static bool isAdminRole(const std::optional<UserAccount>& user);
    static bool isUsuarioRole(const std::optional<UserAccount>& user);
    static bool isBalanceiroRole(const std::optional<UserAccount>& user);
    // Whether the partner tab exists (it does not while partner operations are in development).
    static bool partnerTabAvailable();
    static int tabCount() { return partnerTabAvailable() ? 3 : 2; }

    bool canAccess(SalesView view) const { return canAccessSalesView(view, user()); }
    bool isRestrictedOperator() const;
    std::optional<UserAccount> user() const;

    // --- What the frame shows ------------------------------------------------------------------
    // The view's title; in operations the tab's name ("Compra" for a restricted operator).
    QString title() const;
    bool showsTabBar() const;
    // The server status, version badge and update action are shown in operations only.
    bool showsUpdateCluster() const { return state().currentView == SalesView::operations; }
    // What the content area builds now.
    SalesShellContent content() const;
    // The view a refused view falls back to: the weigher's for the role "balanceiro".
    SalesView fallbackView() const;

    // --- Choices, written as locations ----------------------------------------------------
    void setView(SalesView view);
    void selectSubmenu(SalesSubmenu submenu);
    SalesSubmenu sanitizeSubmenuAccess(SalesSubmenu submenu, bool showBlockedDialog = false);
    // A tap on the tab bar (or its index changed by the keyboard).
    void tabTapped(int index);
    // The location into the state. Never throws; a failure leaves the state as it was.
    void syncWithRoute();
    // Queues syncWithRoute (as after the next frame).
    void scheduleSyncWithRoute();
    // After the content was built for a refused view: asks for the fallback's location.
    void scheduleFallbackIfRefused();
    // The orders view's reopen: loads the order for editing and lands on its flow's tab.
    // True when it was loaded; view, tab and location stay as they were on a failure.
    OwnedTask<bool> handleOrderReopen(QString orderNumber, std::optional<JsonObject> order);

    // --- The drawer ----------------------------------------------------------------------------
    // The desk's drawer entries for the user, in order: the shell's own list (a view's entry
    // carries the view's path, "/sales?submenu=purchase" for the operations; the others the
    // route they leave for).
    static QList<DrawerEntry> drawerEntriesFor(const std::optional<UserAccount>& user);
    // The path of the entry of the view shown (the entries that leave the desk never are).
    QString drawerHighlightedPath() const;
    // A view entry asks for its view; false for an entry that leaves the desk.
    bool activateDrawerEntry(const DrawerEntry& entry);

    // Desk locations: the view's path, and "/sales?submenu=<tab>".
    static QString locationFor(SalesView view, SalesSubmenu submenu);

  Q_SIGNALS:
    // Show the notice "Sócio em desenvolvimento".
    void partnerNoticeRequested();
    // Move the tab bar to this index at once (no animation).
    void tabIndexRequested(int index);
    // Reset the operation tabs to the first tab and build the desk again.
    void tabResetRequested();
    // Focus the material field of this tab after the frame.
    void materialFocusRequested(SalesSubmenu submenu);
    // The route sync has run (after a change or not): the live-weight hold follows the view.
    void viewSynced(SalesView view);
    // The trading data are being reloaded (from the materials view, entering operations).
    void tradingDataReloadRequested();

  private:
    void go(const QString& location);
    void scheduleShellTabReset(SalesView view);
    void scheduleTradingDataReload();
    void syncWithRouteUnguarded();

    Navigator& m_navigator;
    Services m_services;
    bool m_syncQueued = false;
};

}  // namespace vk
