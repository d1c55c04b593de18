/*
 * Turns the login session and the current location into the state the shell frame draws, and
 * carries out the navigations that frame asks for. A change of session goes through refresh, which
 * starts a tenant code lookup, and a change of location goes through setLocation; both end in
 * recompute, which builds a whole new state from the session, the location and the last tenant
 * code. Navigations take the other direction: a key or a drawer entry reaches
 * navigateToShellRoute, which clears what lies above the page and then calls the Navigator.
 * Nothing here listens to the Navigator, so the frame has to report each new location through
 * setLocation.
 */
#include "presentation/features/app_shell/controller/app_shell_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/auth/permission_service.h"
#include "core/feature_switch.h"
#include "core/navigation/navigator.h"
#include "core/time/clock.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "utils/auth_preferences.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace vk {

namespace {

// Orange is the colour add gives every drawer entry; teal replaces it for the shop of recovered
// goods.
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kTeal(0x00, 0x96, 0x88);

// Without noquote, QDebug would put the QString in quotation marks and escape its special
// characters.
void navLine(const QString& text) {
    qDebug().noquote() << text;
}

// Runs one step of a navigation; a failure is logged and the next step still runs.
template <class Fn>
void guardedStep(const QString& failurePrefix, Fn&& step) {
    // The second handler takes whatever is not a std::exception, so nothing a step throws reaches
    // the caller and the steps after it keep their turn.
    try {
        step();
    } catch (const std::exception& e) {
        navLine(failurePrefix + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        navLine(failurePrefix + QStringLiteral(": erro desconhecido"));
    }
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

AppShellController::AppShellController(AuthController& auth, Navigator& navigator, Hooks hooks,
                                       QObject* parent)
    : StateController<AppShellState>(AppShellState{}, parent),
      m_auth(auth),
      m_navigator(navigator),
      m_hooks(std::move(hooks)) {
    // The fallback is set before refresh below, which calls resolveTenantCode without testing it.
    // The other hooks may stay empty and are tested wherever they are used.
    if (!m_hooks.resolveTenantCode)
        m_hooks.resolveTenantCode = [] { return AuthPreferences::resolveTenantDisplayCode(); };
    connect(&m_auth, &AuthController::stateChanged, this, &AppShellController::refresh);
    // The location must be in place before refresh, because the first recompute derives the title
    // and the app bar from it.
    m_location = m_navigator.currentLocation();
    refresh();
}

// Only the path and the submenu parameter count. "/sales?submenu=sale" has the path "/sales" and
// gives "Venda"; "/sales" without a submenu, or with an unknown one, gives "Compra", as does a
// path that matches nothing.
QString AppShellController::titleForPath(const QString& location) {
    const QUrl url(location);
    const QString path = url.path();
    if (path.startsWith(QLatin1String("/sales/dashboard"))) return QStringLiteral("Dashboard");
    // This is an equality test, unlike the prefix tests around it: "/sales/finance" must fall
    // through to the table instead of being read as the trading page.
    if (path == QLatin1String("/sales")) {
        const QString submenu = QUrlQuery(url).queryItemValue(QStringLiteral("submenu"));
        if (submenu == QLatin1String("sale")) return QStringLiteral("Venda");
        if (submenu == QLatin1String("partner")) return QStringLiteral("Sócio");
        return QStringLiteral("Compra");
    }
    struct Prefix {
        const char* prefix;
        const char* title;
    };
    // The first match wins. No prefix here begins another one, so the present order is free; a
    // more specific path added later has to stand before the shorter one it extends. The titles
    // are read as UTF-8 because of their accents, the prefixes as Latin-1, so a prefix must stay
    // plain ASCII.
    static const Prefix kPrefixes[] = {
        {"/sales/finance", "Financeiro"},
        {"/sales/settings", "Configurações"},
        {"/sales/inventory", "Estoque"},
        {"/sales/cacambas", "Caçambas"},
        {"/supplies", "Gestão de Suprimentos e Despesas"},
        {"/produtos-recuperados", "Loja de recuperados"},
        {"/sales/clients", "Clientes"},
        {"/sales/employees", "RH"},
        {"/sales/materials", "Materiais"},
        {"/sales/orders", "Pedidos"},
        {"/orders", "Pedidos"},
        {"/sales/pesagem-veicular", "Pesagem veículos"},
        {"/sales/administracao", "Administração"},
        {"/caixa", "Caixa"},
        {"/assinaturas-remotas", "Assinaturas remotas"},
        {"/sales/balanceiro", "Balanceiro"},
    };
    for (const Prefix& entry : kPrefixes)
        if (path.startsWith(QLatin1String(entry.prefix))) return QString::fromUtf8(entry.title);
    return QStringLiteral("Compra");
}

// The query is cut off before the test, so "/sales?submenu=sale" counts as "/sales" and gets no
// app bar, while "/caixa" gets one.
bool AppShellController::showsAppBarFor(const QString& location) {
    return !QUrl(location).path().startsWith(QLatin1String("/sales"));
}

// The list depends on more than the user: PermissionService and FeatureSwitch are asked too, so
// the same account can get different entries at different times. The order of the add calls is the
// order of the drawer.
QList<DrawerEntry> AppShellController::drawerEntriesFor(const std::optional<UserAccount>& user) {
    const bool weigherOnly = AccessControl::isBalanceiroLike(user);
    const bool orderTaker = AccessControl::isUsuarioLike(user);
    // Entries guarded by this flag are for users who are neither kind; those guarded by
    // !weigherOnly alone stay open to order takers.
    const bool neither = !weigherOnly && !orderTaker;
    const auto dev = [](AppFeature feature) { return FeatureSwitch::isUnderDevelopment(feature); };

    QList<DrawerEntry> entries;
    // Every entry also needs the rights that open its page, so the drawer never lists a module
    // the router would refuse.
    const auto add = [&entries, &user](bool shown, const char* title, DrawerIcon icon, const char* path,
                                       const char* subtitle = "", const char* trailing = "",
                                       const char* label = nullptr) {
        // The right is checked on the bare path: "/sales?submenu=purchase" is asked about as
        // "/sales".
        if (!shown || !AccessControl::isRouteAllowed(QUrl(QString::fromUtf8(path)).path(), user)) return;
        DrawerEntry entry;
        entry.title = QString::fromUtf8(title);
        entry.subtitle = QString::fromUtf8(subtitle);
        entry.trailing = QString::fromUtf8(trailing);
        entry.icon = icon;
        entry.path = QString::fromUtf8(path);
        // The label differs from the title only where a call passes one: the "Operações" entry is
        // logged as "Compra".
        entry.label = label ? QString::fromUtf8(label) : entry.title;
        entry.ownColor = kOrange;
        entries.append(entry);
    };
    add(!weigherOnly && AccessControl::canAccessDashboard(user), "Dashboard", DrawerIcon::dashboard,
        "/sales/dashboard");
    add(!weigherOnly && AccessControl::canAccessCompraScreen(user), "Operações", DrawerIcon::briefcase,
        "/sales?submenu=purchase", "", "F3", "Compra");
    add(!weigherOnly && AccessControl::canAccessPedidosScreen(user), "Pedidos", DrawerIcon::list,
        "/sales/orders", "", "F4");
    add(neither && AccessControl::canAccessFinance(user), "Financeiro", DrawerIcon::wallet, "/sales/finance");
    add(neither, "Materiais", DrawerIcon::boxes, "/sales/materials");
    add(neither, "Clientes", DrawerIcon::people, "/sales/clients");
    add(neither, "Estoque", DrawerIcon::warehouse, "/sales/inventory");
    add(!weigherOnly && AccessControl::canAccessCaixa(user), "Caixa", DrawerIcon::pointOfSale, "/caixa");
    add(neither && AccessControl::canAccessSupplies(user), "Suprimentos / Despesas", DrawerIcon::boxes,
        "/supplies");
    if (AccessControl::canShowLojaMenu(user)) {
        add(true, "Loja de recuperados", DrawerIcon::recycling, "/produtos-recuperados");
        entries.last().ownColor = kTeal;
        entries.last().betaSeal = true;
    }
    // This entry hangs on the permission and the feature switch, not on the weigher role, so other
    // users who hold the permission can see it as well.
    add(PermissionService::has(QStringLiteral("nav.balanceiro")) && !dev(AppFeature::balanceiro),
        "Balanceiro", DrawerIcon::scale, "/sales/balanceiro");
    // No role flag here: whoever the route check lets through sees the entry once the feature is
    // out of development.
    add(!dev(AppFeature::pesagemVeicular), "Pesagem veículos", DrawerIcon::truck, "/sales/pesagem-veicular",
        "Ticket entrada/saída sucata");
    add(neither && !dev(AppFeature::cacamba), "Caçambas", DrawerIcon::truck, "/sales/cacambas");
    add(neither, "RH", DrawerIcon::badge, "/sales/employees", "Recursos Humanos");
    // Either one is enough: the explicit permission, or the master or manager role without it.
    add(neither &&
            (PermissionService::has(QStringLiteral("nav.coletas")) || AccessControl::isMasterOrGerente(user)),
        "Coletas", DrawerIcon::truck, "/coletas-erp", "Em desenvolvimento");
    add(neither && (AccessControl::canGenerateOrderTermo(user) || AccessControl::isMasterOrGerente(user)),
        "Assinaturas remotas", DrawerIcon::pen, "/assinaturas-remotas",
        "Código para cliente assinar no Sigvel");
    add(neither && AccessControl::canAdministration(user), "Administração", DrawerIcon::shield,
        "/sales/administracao", "Usuários · Auditoria · Perfis");
    add(neither, "Configurações", DrawerIcon::gear, "/sales/settings");
    return entries;
}

// The paths are the same ones the drawer uses for "Operações" and "Pedidos", so a change of route
// has to be made in both places.
std::optional<AppShellController::Shortcut> AppShellController::shortcutFor(
    int key, const std::optional<UserAccount>& user) {
    if (key == Qt::Key_F3 && AccessControl::canAccessCompraScreen(user))
        return Shortcut{QStringLiteral("/sales?submenu=purchase"), QStringLiteral("Compra (F3)")};
    if (key == Qt::Key_F4 && AccessControl::canAccessPedidosScreen(user))
        return Shortcut{QStringLiteral("/sales/orders"), QStringLiteral("Pedidos (F4)")};
    return std::nullopt;
}

// Returning false leaves the event unhandled, which also happens for F3 or F4 when nobody is
// logged in or the user lacks the right.
bool AppShellController::handleGlobalShortcutKey(int key, bool keyDown, bool autoRepeat) {
    // A key held down sends repeats; without this test each of them would start another navigation
    // and close the dialogs again.
    if (!keyDown || autoRepeat) return false;
    if (key != Qt::Key_F3 && key != Qt::Key_F4) return false;
    const AuthState& session = m_auth.state();
    if (!session.isAuthenticated() || !session.user) return false;
    const std::optional<Shortcut> target = shortcutFor(key, session.user);
    if (!target) return false;
    navigateToShellRoute(target->path, false, target->label);
    return true;
}

// An unchanged location stops here, which spares a rebuild. A new one rebuilds the state but does
// not look up the tenant code again, since that depends on the session.
void AppShellController::setLocation(const QString& location) {
    if (m_location == location) return;
    m_location = location;
    recompute();
}

void AppShellController::refresh() {
    const AuthState& session = m_auth.state();
    if (session.isAuthenticated() && session.user) {
        // Each refresh takes a new number and an answer counts only if its number is still the
        // latest. If refresh runs twice, with tickets 1 and 2, a late answer to ticket 1 finds 2
        // in m_tenantTicket and is dropped.
        const quint64 ticket = ++m_tenantTicket;
        spawn(
            this, m_hooks.resolveTenantCode(),
            [this, ticket](std::optional<QString> code) {
                if (ticket != m_tenantTicket) return;
                m_tenantCode = code;
                recompute();
            },
            [this, ticket](std::exception_ptr) {
                if (ticket != m_tenantTicket) return;
                m_tenantCode.reset();
                recompute();
            });
    } else {
        // Raising the ticket here voids a lookup still running from the ended session, which could
        // otherwise put its tenant code back after the reset.
        ++m_tenantTicket;
        m_tenantCode.reset();
    }
    // Runs without waiting for the lookup, so the drawer follows the session at once; the lookup's
    // answer triggers a recompute of its own.
    recompute();
}

// Starts from an empty AppShellState each time, so a field not filled here falls back to its
// default: after a logout the header has no name and no chip.
void AppShellController::recompute() {
    const AuthState& session = m_auth.state();
    const bool authenticated = session.isAuthenticated();
    AppShellState next;
    next.location = m_location;
    next.showsAppBar = showsAppBarFor(m_location);
    next.title = titleForPath(m_location);
    if (authenticated && session.user) {
        const UserAccount& user = *session.user;
        next.header.hasUser = true;
        next.header.displayName = user.displayName();
        next.header.profileLine = QStringLiteral("Perfil: ") + user.privilegio;
        // A missing code and one made of blanks both end as an empty string here and leave the
        // chip unset.
        const QString code = m_tenantCode.value_or(QString()).trimmed();
        if (!code.isEmpty()) next.header.tenantChip = AuthPreferences::formatTenantDisplayLabel(code);
    }
    next.header.showsLerCupom = authenticated && !AccessControl::isBalanceiroLike(session.user) &&
                                AccessControl::canAccessCaixa(session.user) && m_hooks.openCupomScan;
    next.entries = drawerEntriesFor(session.user);
    setState(std::move(next));
}

// The drawer is closed and the route changed in the same call, without a delay between them.
// Shortcuts pass closeDrawerFirst as false and leave the drawer as it is.
void AppShellController::navigateToShellRoute(const QString& path, bool closeDrawerFirst,
                                              const QString& label) {
    navLine(QStringLiteral("Nav: requested navigate to ") + label);
    if (closeDrawerFirst) {
        guardedStep(QStringLiteral("Nav: closeDrawer failed for ") + label, [this] {
            if (m_hooks.isDrawerOpen && m_hooks.isDrawerOpen() && m_hooks.closeDrawer) m_hooks.closeDrawer();
        });
    }
    runNavigation(path, label);
}

// Each step has its own guard, so a hook that throws costs only its own step and m_navigator.go is
// still reached. The go call comes last, when the dialogs have been asked to close.
void AppShellController::runNavigation(const QString& path, const QString& label) {
    guardedStep(QStringLiteral("Nav: shellNav.popUntil failed for ") + label, [&] {
        // Pushed pages are only asked about for the log line; this step closes nothing itself.
        const bool had = m_hooks.hasPushedPages && m_hooks.hasPushedPages();
        navLine(QStringLiteral("Nav: shellNav.popUntil completed; hadShellStack=") + boolText(had) +
                QStringLiteral(" for ") + label);
    });
    guardedStep(QStringLiteral("Nav: localNav.popUntil failed for ") + label, [&] {
        const bool had = m_hooks.closeDialogs && m_hooks.closeDialogs();
        navLine(QStringLiteral("Nav: localNav.popUntil completed; hadLocalStack=") + boolText(had) +
                QStringLiteral(" for ") + label);
    });
    guardedStep(QStringLiteral("Nav: rootNav.popUntil failed for ") + label, [&] {
        // The dialogs above were the root's; anything opened since closes too.
        const bool had = m_hooks.closeDialogs && m_hooks.closeDialogs();
        navLine(QStringLiteral("Nav: rootNav.popUntil completed; hadRootStack=") + boolText(had) +
                QStringLiteral(" for ") + label);
    });
    guardedStep(QStringLiteral("Nav: router.go failed to ") + path, [&] {
        m_navigator.go(path);
        navLine(QStringLiteral("Nav: router.go succeeded to ") + path);
    });
}

void AppShellController::lerCupomFromDrawer() {
    try {
        // An exception from the hooks is swallowed so that the receipt reader is still scheduled
        // below.
        if (m_hooks.isDrawerOpen && m_hooks.isDrawerOpen() && m_hooks.closeDrawer) m_hooks.closeDrawer();
    } catch (...) {
    }
    const QPointer<AppShellController> self(this);
    Clock::instance().schedule(kCupomAfterDrawerMs, this, [self] {
        // Both tests are made when the delay has passed, as the controller may be gone by then;
        // the QPointer reads as null in that case.
        if (self && self->m_hooks.openCupomScan) spawn(self.data(), self->m_hooks.openCupomScan());
    });
}

void AppShellController::logout() {
    if (m_hooks.isDrawerOpen && m_hooks.isDrawerOpen() && m_hooks.closeDrawer) m_hooks.closeDrawer();
    // The callbacks capture the Navigator and not this, so they touch no member of the controller.
    // Success and failure both lead to the login page.
    Navigator* navigator = &m_navigator;
    spawn(
        this, m_auth.logout(), [navigator] { navigator->go(QStringLiteral("/login")); },
        [navigator](std::exception_ptr) { navigator->go(QStringLiteral("/login")); });
}

}  // namespace vk
