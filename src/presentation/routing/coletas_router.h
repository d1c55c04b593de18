#pragma once

#include "core/auth/user_account.h"
#include "core/network/company_api_options.h"
#include "core/routing/route_match.h"
#include "presentation/features/auth/state/auth_state.h"
#include "presentation/features/splash/controller/splash_controller.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class AuthController;
class Router;
struct RouterProduct;

// Tells the collections router that the session changed: one subscription to the session's
// state changes, one notice per new state. Leaving ends the subscription.
class ColetasRouterRefresh : public QObject {
    Q_OBJECT
  public:
    explicit ColetasRouterRefresh(AuthController& auth, QObject* parent = nullptr);

  Q_SIGNALS:
    void changed();
};

// Where the collections product sends a location for the session: none means stay. Reads the
// path only (no query, no trailing slash). While the session is unknown everything waits on
// "/"; a signed-in collections user rests on "/coletas"; anybody else is held on
// "/coletas/login" ("/" too while nobody is signed in).
std::optional<QString> coletasRedirect(AuthStatus status, const std::optional<UserAccount>& user,
                                       const QString& location);

// The route of a collections location: one of the nine, or the splash page ("/", "splash") for
// any location no route matches.
RouteMatch coletasMatchLocation(const QString& location);

// The operation id of a detail location ("/coletas/detalhe/12"): 0 when it is no whole number.
qint64 coletasDetalheId(const RouteMatch& match);

struct ColetasRouterServices {
    // The splash page's connection diagnosis (the real one unless given).
    SplashController::ConnectivityCheck connectivity;
    // The login's machine id (the workstation's unless given).
    std::function<QCoro::Task<QString>()> machineId;
    // The collections API of the pages (the company server's unless given).
    CompanyApiOptions api;
};

// The collections routes, rules and pages over that session. `router` is the router the pages
// navigate with once it exists (their close buttons and the login's next page).
RouterProduct coletasRouterProduct(AuthController& auth, ColetasRouterServices services,
                                   std::function<Router*()> router);

// The router of the collections product: its nine routes, each page shown at once, the
// session's redirect run at every navigation and at every change of the session.
std::unique_ptr<Router> createColetasRouter(AuthController& auth, ColetasRouterServices services = {});

}  // namespace vk
