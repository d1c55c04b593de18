/*
 * Remembers which screen the user wants first and turns that wish into a route the user's rights
 * allow. The choice lives in two process-wide variables, the cached value and a loaded flag, which
 * load() fills from the secure storage and save() updates before writing. routeFor() decides from
 * its arguments and the current permissions, without touching the cache. resolveRouteSync() feeds
 * it the cached choice as it stands, and resolveRouteForUser() makes sure that choice has been
 * read first.
 */
#include "core/config/home_screen_preferences.h"

#include "core/auth/access_control.h"
#include "core/auth/permission_service.h"
#include "core/feature_switch.h"
#include "platform/secure_storage.h"

#include <QDebug>

namespace vk {

namespace home_screen_preferences_detail {
const QString kKey = QStringLiteral("app_home_screen");
// Starts at the same value an empty or unknown stored text gives, so cached() has a usable answer
// before the first load.
AppHomeScreen g_cached = AppHomeScreen::operacoes;
bool g_loaded = false;
}  // namespace home_screen_preferences_detail

// These names are the stored form, and appHomeScreenFromStorage() must recognise them. A new
// screen needs an entry in both functions, or it comes back as operacoes after a restart.
QString appHomeScreenName(AppHomeScreen screen) {
    switch (screen) {
        case AppHomeScreen::dashboard:
            return QStringLiteral("dashboard");
        case AppHomeScreen::operacoes:
            return QStringLiteral("operacoes");
        case AppHomeScreen::pedidos:
            return QStringLiteral("pedidos");
        case AppHomeScreen::balanceiro:
            return QStringLiteral("balanceiro");
        case AppHomeScreen::financeiro:
            return QStringLiteral("financeiro");
    }
    // Reached only by a value outside the enumerators, for instance one made by a cast.
    return QStringLiteral("operacoes");
}

AppHomeScreen appHomeScreenFromStorage(const QString& text) {
    // Blanks and case do not matter: " Pedidos " reads as pedidos.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("pedidos")) return AppHomeScreen::pedidos;
    if (t == QLatin1String("balanceiro")) return AppHomeScreen::balanceiro;
    if (t == QLatin1String("financeiro")) return AppHomeScreen::financeiro;
    if (t == QLatin1String("dashboard")) return AppHomeScreen::dashboard;
    return AppHomeScreen::operacoes;  // "operacoes", "operations", empty and unknown texts
}

QCoro::Task<void> HomeScreenPreferences::ensureLoaded() {
    if (!home_screen_preferences_detail::g_loaded) co_await load();
}

// Asks the store on each call, even when a value is already cached; ensureLoaded() is the one that
// skips a repeated read.
QCoro::Task<AppHomeScreen> HomeScreenPreferences::load() {
    try {
        const std::optional<QString> stored =
            co_await SecureStorage::instance().read(home_screen_preferences_detail::kKey);
        home_screen_preferences_detail::g_cached = appHomeScreenFromStorage(stored.value_or(QString()));
    } catch (const std::exception& e) {
        qDebug().noquote() << "HomeScreenPreferences.load: " + QString::fromUtf8(e.what());
        home_screen_preferences_detail::g_cached = AppHomeScreen::operacoes;
    }
    // Set after a failed read too, so ensureLoaded() does not retry. The default then holds until
    // load() is called directly or save() sets a choice.
    home_screen_preferences_detail::g_loaded = true;
    co_return home_screen_preferences_detail::g_cached;
}

QCoro::Task<void> HomeScreenPreferences::save(AppHomeScreen screen) {
    // In force before the write starts and kept if it fails, in which case the choice lasts only
    // as long as this process.
    home_screen_preferences_detail::g_cached = screen;
    home_screen_preferences_detail::g_loaded = true;
    try {
        co_await SecureStorage::instance().write(home_screen_preferences_detail::kKey,
                                                 appHomeScreenName(screen));
    } catch (const std::exception& e) {
        qDebug().noquote() << "HomeScreenPreferences.save: " + QString::fromUtf8(e.what());
    }
}

AppHomeScreen HomeScreenPreferences::cached() {
    return home_screen_preferences_detail::g_cached;
}
bool HomeScreenPreferences::isLoaded() {
    return home_screen_preferences_detail::g_loaded;
}
// The account goes to the AccessControl checks only. The "nav." rights are asked of
// PermissionService without it, so they reflect what that service holds at the time of the call.
QString HomeScreenPreferences::routeFor(AppHomeScreen choice, const std::optional<UserAccount>& account) {
    // A choice the user may not open falls back to the first screen the rights open: the
    // purchase desk for most, the cash desk for a cashier without it.
    const QString fallback = AccessControl::firstOpenRoute(account);
    const bool weigherOnly = AccessControl::isBalanceiroLike(account);
    // Both conditions must hold: a user with the right still gets the fallback while the feature
    // is marked as under development.
    const bool weigherAccess = PermissionService::has(QStringLiteral("nav.balanceiro")) &&
                               !FeatureSwitch::isUnderDevelopment(AppFeature::balanceiro);
    const QString weigherRoute = weigherAccess ? QStringLiteral("/sales/balanceiro") : fallback;
    // Comes before the switch so that the stored choice has no say for such a user: with dashboard
    // chosen, the result is still the weigher route or the fallback.
    if (weigherOnly) return weigherRoute;
    switch (choice) {
        case AppHomeScreen::dashboard:
            return AccessControl::canAccessDashboard(account) ? QStringLiteral("/sales/dashboard") : fallback;
        case AppHomeScreen::operacoes:
            // This choice has no route or check of its own; it means the first screen the rights
            // open.
            return fallback;
        case AppHomeScreen::pedidos:
            return PermissionService::has(QStringLiteral("nav.pedidos")) ? QStringLiteral("/sales/orders")
                                                                         : fallback;
        case AppHomeScreen::balanceiro:
            return weigherRoute;
        case AppHomeScreen::financeiro:
            return PermissionService::has(QStringLiteral("nav.financeiro")) ? QStringLiteral("/sales/finance")
                                                                            : fallback;
    }
    return fallback;
}

// Does not read the store. Called before any load or save, it resolves the default choice,
// operacoes.
QString HomeScreenPreferences::resolveRouteSync(const std::optional<UserAccount>& account) {
    return routeFor(home_screen_preferences_detail::g_cached, account);
}

// The account is taken by value so that the coroutine owns it while it waits for the load; a
// reference could outlive the caller's object.
QCoro::Task<QString> HomeScreenPreferences::resolveRouteForUser(std::optional<UserAccount> account) {
    co_await ensureLoaded();
    co_return resolveRouteSync(account);
}

void HomeScreenPreferences::resetForTests() {
    home_screen_preferences_detail::g_cached = AppHomeScreen::operacoes;
    home_screen_preferences_detail::g_loaded = false;
}

}  // namespace vk
