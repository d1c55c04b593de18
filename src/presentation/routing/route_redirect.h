#pragma once

#include "core/auth/user_account.h"
#include "core/feature_switch.h"
#include "core/routing/route_location.h"
#include "presentation/features/auth/state/auth_state.h"

#include <QString>

#include <functional>
#include <optional>

namespace vk {

// What the redirect reads: the session and the rules it asks. The rules default to the real
// ones (feature switch, access control, home screen choice, NF-e switch); tests may replace
// them.
struct RedirectContext {
    AuthStatus status = AuthStatus::unknown;
    std::optional<UserAccount> user;
    bool connectionDegraded = false;
    std::function<bool(AppFeature)> underDevelopment;
    std::function<bool(const QString& path, const std::optional<UserAccount>&)> routeAllowed;
    std::function<QString(const std::optional<UserAccount>&)> homeRoute;
    // Where a refused or hidden page leads (the first screen the user's rights open).
    std::function<QString(const std::optional<UserAccount>&)> fallbackRoute;
    std::function<bool()> nfeModuleEnabled;
    // Whether "/offline" may open (an entry through the offline password, or the open shell).
    std::function<bool()> offlineEntryGranted;

    static RedirectContext from(const AuthState& state);
};

// Decides, at every navigation and every change of the session, whether the requested location
// may be shown. Runs synchronously: everything it reads is already in memory. Taking the
// remembered page (PendingOrderRouteStore) is its only side effect besides remembering one.
class RouteRedirect {
  public:
    RouteRedirect() = delete;

    // The rules for every location; none means stay.
    static std::optional<QString> global(const RouteLocation& location, const RedirectContext& context);
    // The rules of a route of its own ("/resetar-senha", "/pedido", "/orders", "/fiscal/nfe");
    // none means stay.
    static std::optional<QString> routeLevel(const RouteLocation& location, const RedirectContext& context);
    // Follows both until the location is stable: the location to show.
    static QString resolve(const QString& location, const RedirectContext& context);
};

}  // namespace vk
