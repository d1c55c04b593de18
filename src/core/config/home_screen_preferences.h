#pragma once

#include "core/auth/user_account.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vk {

enum class AppHomeScreen { dashboard, operacoes, pedidos, balanceiro, financeiro };

QString appHomeScreenName(AppHomeScreen screen);
AppHomeScreen appHomeScreenFromStorage(const QString& text);

// The screen opened after login, kept in the secure store under "app_home_screen".
class HomeScreenPreferences {
  public:
    static QCoro::Task<void> ensureLoaded();
    static QCoro::Task<AppHomeScreen> load();
    static QCoro::Task<void> save(AppHomeScreen screen);
    static AppHomeScreen cached();
    static bool isLoaded();

    // The choice is only a wish: these give the route of that screen when the user may open
    // it, else the trading desk "/sales". A weigher-only user always lands on the weigher
    // station when allowed there.
    static QString routeFor(AppHomeScreen choice, const std::optional<UserAccount>& account);
    static QString resolveRouteSync(const std::optional<UserAccount>& account);
    static QCoro::Task<QString> resolveRouteForUser(std::optional<UserAccount> account);
    static void resetForTests();
};

}  // namespace vk
