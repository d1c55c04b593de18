/*
 * Decides which Coletas page a location leads to and builds that page. Three closures or functions
 * are handed to the Router as one RouterProduct: resolve applies coletasRedirect() repeatedly
 * until it answers null, match turns a location into a route name, and createPage turns that name
 * into a widget. createColetasRouter() puts them together and makes the Router refresh when the
 * auth state changes. The closures keep a bare pointer to the AuthController, so it must outlive
 * the Router.
 */
#include "presentation/routing/coletas_router.h"

#include "core/auth/coletas_access.h"
#include "core/routing/route_location.h"
#include "core/routing/route_table.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "presentation/features/coletas/view/coletas_login_screen.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/routing/router.h"

#include <QPointer>

namespace vk {

namespace coletas_router_detail {

struct ColetasRoute {
    const char* path;
    const char* name;
};

// Matching order; the detail route takes one path segment as its id.
const ColetasRoute kColetasRoutes[] = {
    {"/", "splash"},
    {"/coletas/login", "coletas-login"},
    {"/coletas", "coletas-home"},
    {"/coletas/nova", "coletas-nova"},
    {"/coletas/notas", "coletas-notas"},
    {"/coletas/disponiveis", "coletas-disponiveis"},
    {"/coletas/abastecimento", "coletas-abastecimento"},
    {"/coletas/checklist", "coletas-checklist"},
    {"/coletas/detalhe/:id", "coletas-detalhe"},
};

// Ends in a slash, so what follows it in a path is the id itself, and "/coletas/detalhe" alone
// does not count as a detail page.
const QString kDetalhePrefixo = QStringLiteral("/coletas/detalhe/");

// The path a rule looks at: no query, no blanks around, no trailing slash.
QString caminhoDe(const QString& location) {
    return RouteTable::normalizedPath(RouteLocation(location.trimmed()).path());
}

// The pages close to where the driver came from, else to the home.
std::function<void()> fecharCom(std::function<Router*()> router) {
    // The router is asked for at the moment of closing, not when the page is built, since it may
    // not be available yet at that point. Without one, closing does nothing.
    return [router] {
        Router* r = router ? router() : nullptr;
        if (!r) return;
        if (r->canPop())
            r->pop();
        else
            r->go(QStringLiteral("/coletas"));
    };
}

}  // namespace coletas_router_detail

namespace colrd = coletas_router_detail;

ColetasRouterRefresh::ColetasRouterRefresh(AuthController& auth, QObject* parent) : QObject(parent) {
    connect(&auth, &AuthController::stateChanged, this, &ColetasRouterRefresh::changed);
}

// Takes one step: it returns the next location, or null to stay. For example, without a session
// "/coletas/nova" gives "/coletas/login", and asking again with that gives null. The status and
// user are parameters, so the rules depend on nothing else but ColetasAccess.
std::optional<QString> coletasRedirect(AuthStatus status, const std::optional<UserAccount>& user,
                                       const QString& location) {
    const QString path = colrd::caminhoDe(location);
    const QString login = QStringLiteral("/coletas/login");
    QString destino;
    switch (status) {
        case AuthStatus::authenticated:
            if (ColetasAccess::isColetasUser(user)) {
                destino = QStringLiteral("/coletas");
                break;
            }
            // Someone signed in whose account is not a Coletas user is held on the login page;
            // returning null here keeps that from redirecting to itself.
            if (path == login) return std::nullopt;
            destino = login;
            break;
        case AuthStatus::unauthenticated:
            if (path == QLatin1String("/") || path == login) return std::nullopt;
            destino = login;
            break;
        case AuthStatus::unknown:
        default:
            // A status this product does not know waits on the splash page like an unknown one.
            if (path == QLatin1String("/")) return std::nullopt;
            destino = QStringLiteral("/");
            break;
    }
    // A destination equal to the location asked about becomes null, otherwise resolve would keep
    // going round until its bound.
    if (destino == location) return std::nullopt;
    return destino;
}

// The first fitting row of the table wins. The full location is kept in the match next to the
// pattern, because coletasDetalheId() reads the id from it later.
RouteMatch coletasMatchLocation(const QString& location) {
    RouteMatch match;
    match.location = RouteLocation(location);
    const QString path = RouteTable::normalizedPath(match.location.path());
    for (const colrd::ColetasRoute& route : colrd::kColetasRoutes) {
        const QString pattern = QString::fromLatin1(route.path);
        const bool detalhe = pattern.endsWith(QLatin1String("/:id"));
        // The detail route needs exactly one non-empty segment after the prefix:
        // "/coletas/detalhe/42" fits, "/coletas/detalhe/4/2" does not. The other routes must equal
        // the path in full.
        const bool casa = detalhe ? (path.startsWith(colrd::kDetalhePrefixo) &&
                                     path.size() > colrd::kDetalhePrefixo.size() &&
                                     !path.mid(colrd::kDetalhePrefixo.size()).contains(QLatin1Char('/')))
                                  : path == pattern;
        if (!casa) continue;
        match.path = pattern;
        match.name = QString::fromLatin1(route.name);
        return match;
    }
    // A path that fits no row gets the splash route, so the caller receives a usable name in every
    // case.
    match.path = QStringLiteral("/");
    match.name = QStringLiteral("splash");
    return match;
}

// Gives 42 for "/coletas/detalhe/42". Another route, text such as "abc" or a number too large for
// qint64 gives 0, so the detail page has to be ready for an id of 0.
qint64 coletasDetalheId(const RouteMatch& match) {
    const QString path = RouteTable::normalizedPath(match.location.path());
    if (!path.startsWith(colrd::kDetalhePrefixo)) return 0;
    bool ok = false;
    const qint64 id = path.mid(colrd::kDetalhePrefixo.size()).toLongLong(&ok);
    return ok ? id : 0;
}

RouterProduct coletasRouterProduct(AuthController& auth, ColetasRouterServices services,
                                   std::function<Router*()> router) {
    AuthController* session = &auth;
    RouterProduct product;
    product.match = &coletasMatchLocation;
    product.resolve = [session](const QString& location) {
        // With no session, "/coletas/nova" becomes "/coletas/login" in the first round and the
        // second round gets null, so two of the eight rounds are used.
        QString here = location;
        // Every rule lands on a location the rules keep; the bound only guards a loop.
        for (int i = 0; i < 8; ++i) {
            const std::optional<QString> next =
                coletasRedirect(session->state().status, session->state().user, here);
            if (!next) break;
            here = *next;
        }
        return here;
    };
    // The closure holds its own copies of services and router, as it runs long after this function
    // has returned. Pages are created without a parent, so whoever calls it has to take them over.
    product.createPage = [session, router, services](const RouteMatch& match) -> QWidget* {
        const QString& name = match.name;
        const auto fechar = colrd::fecharCom(router);
        if (name == QLatin1String("coletas-login")) {
            auto navigate = [router](const QString& to) {
                if (Router* r = router ? router() : nullptr) r->go(to);
            };
            return new ColetasLoginScreen(*session, navigate, services.machineId);
        }
        if (name == QLatin1String("coletas-home")) return new ColetasHomeScreen(services.api);
        if (name == QLatin1String("coletas-nova")) {
            // Reads the session when called, not when the page is built, so it gives the user of
            // that moment. The login stands in when nomeCompleto is not set.
            auto motorista = [session]() -> std::optional<QString> {
                const std::optional<UserAccount>& user = session->state().user;
                if (!user) return std::nullopt;
                return user->nomeCompleto.value_or(user->usuarioLogin);
            };
            // The page's bool result is ignored: closing works the same for both values.
            return new ColetasNovaScreen([fechar](bool) { fechar(); }, motorista, services.api);
        }
        if (name == QLatin1String("coletas-notas")) return new ColetasNotasScreen(fechar);
        if (name == QLatin1String("coletas-disponiveis")) return new ColetasDisponiveisScreen(fechar);
        if (name == QLatin1String("coletas-abastecimento"))
            return new ColetasAbastecimentoScreen(fechar, services.api);
        if (name == QLatin1String("coletas-checklist"))
            return new ColetasChecklistScreen(fechar, services.api);
        if (name == QLatin1String("coletas-detalhe"))
            return new ColetasDetalheScreen(coletasDetalheId(match), fechar, services.api);
        // Reached by "splash" and by any name not handled above, so a row added to the table also
        // needs a branch here.
        return new SplashScreen(*session, services.connectivity);
    };
    return product;
}

std::unique_ptr<Router> createColetasRouter(AuthController& auth, ColetasRouterServices services) {
    // The pages' buttons need the router, which exists only once its first page is built.
    auto holder = std::make_shared<QPointer<Router>>();
    // The product's closures share the holder, which is still empty while the Router is being
    // constructed; a page asking for the router then gets null. Later the QPointer clears itself
    // when the Router is deleted.
    auto router = std::make_unique<Router>(
        coletasRouterProduct(auth, std::move(services), [holder] { return holder->data(); }));
    *holder = router.get();
    // As a child of the router it is deleted together with it, which also ends the forwarding of
    // auth changes.
    auto* refresh = new ColetasRouterRefresh(auth, router.get());
    QObject::connect(refresh, &ColetasRouterRefresh::changed, router.get(), &Router::refresh);
    return router;
}

}  // namespace vk
