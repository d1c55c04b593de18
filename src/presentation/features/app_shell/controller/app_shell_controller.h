#pragma once

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/app_shell/state/app_shell_state.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class AuthController;
class Navigator;

// The logic of the frame around every shell page: which modules the drawer lists, the app
// bar's title, the F3 and F4 keys, and how a navigation first closes what lies above the page.
class AppShellController : public StateController<AppShellState> {
    Q_OBJECT
  public:
    // The receipt reader opens once the drawer's closing has been seen. A drawer entry does not
    // wait: the drawer is hidden and the page shown in the same turn, as a person waits for the
    // page and not for the drawer.
    static constexpr qint64 kCupomAfterDrawerMs = 220;

    // What the frame's widgets do for the controller.
    struct Hooks {
        std::function<bool()> isDrawerOpen;
        std::function<void()> closeDrawer;
        // Closes the window's open dialogs as Escape would; answers whether any was open.
        std::function<bool()> closeDialogs;
        // Whether pages were pushed above the shell's page (the router drops them on go).
        std::function<bool()> hasPushedPages;
        // The tenant code to show (AuthPreferences unless a test puts its own).
        std::function<QCoro::Task<std::optional<QString>>()> resolveTenantCode;
        // The drawer's "Ler cupom": the cash desk's code dialog and payment. Without it the
        // drawer shows no button.
        std::function<QCoro::Task<void>()> openCupomScan;
    };

    AppShellController(AuthController& auth, Navigator& navigator, Hooks hooks, QObject* parent = nullptr);

    // The app bar's title of a location ("/caixa", "/sales?submenu=sale").
    static QString titleForPath(const QString& location);
    // Pages under "/sales" draw their own top bar.
    static bool showsAppBarFor(const QString& location);
    // The modules the user may open, in the drawer's order.
    static QList<DrawerEntry> drawerEntriesFor(const std::optional<UserAccount>& user);
    // The F3 or F4 target of the session, if the key counts: path and label.
    struct Shortcut {
        QString path;
        QString label;
    };
    static std::optional<Shortcut> shortcutFor(int key, const std::optional<UserAccount>& user);

    // The process-wide key handler: true when the event was handled.
    bool handleGlobalShortcutKey(int key, bool keyDown, bool autoRepeat);

    void setLocation(const QString& location);
    // Recomputes the drawer from the session (and starts the tenant code lookup again).
    void refresh();

    // Goes to path after closing what lies above the page. With closeDrawerFirst the drawer
    // closes and the rest waits 220 ms, so its closing is seen. Never throws.
    void navigateToShellRoute(const QString& path, bool closeDrawerFirst, const QString& label);
    void navigateFromDrawer(const QString& path, const QString& label) {
        navigateToShellRoute(path, true, label);
    }
    // Closes the drawer and, 220 ms later, reads a receipt code for the cash desk.
    void lerCupomFromDrawer();
    // "Sair": closes the drawer, logs out and goes to the login page.
    void logout();

  private:
    void runNavigation(const QString& path, const QString& label);
    void recompute();

    AuthController& m_auth;
    Navigator& m_navigator;
    Hooks m_hooks;
    QString m_location;
    std::optional<QString> m_tenantCode;
    quint64 m_tenantTicket = 0;
};

}  // namespace vk
