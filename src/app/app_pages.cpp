#include "app/app_pages.h"

#include "app/app_context.h"
#include "core/routing/pending_order_route_store.h"
#include "presentation/features/auth/view/login_screen_mobile.h"
#include "presentation/features/settings/view/point_server_setup_screen.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/routing/route_pages.h"
#include "presentation/shell/shell_host.h"
#include "presentation/widgets/connection_degraded_overlay.h"

#include <QVBoxLayout>

namespace vk {

namespace {

// The shell frame with the connection notice drawn over its pages.
class OverlaidShellHost : public ShellHost {
  public:
    explicit OverlaidShellHost(AuthController& auth) {
        m_inner = new PlainShellHost;
        auto* overlay = new ConnectionDegradedOverlay(auth, m_inner, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(overlay);
    }
    void setPage(QWidget* page) override { m_inner->setPage(page); }
    QWidget* page() const override { return m_inner->page(); }

  private:
    PlainShellHost* m_inner;
};

}  // namespace

void registerAppPages(AppContext& context) {
    AuthController& auth = context.authController();
    AuthController* controller = &auth;
    RoutePages::setFactory(QStringLiteral("splash"), [controller](const RouteMatch&) -> QWidget* {
        return new SplashScreen(*controller);
    });
    RoutePages::setFactory(QStringLiteral("login"), [controller](const RouteMatch&) -> QWidget* {
        LoginController::PendingRoute pending;
        pending.peek = [] { return PendingOrderRouteStore::peek().value_or(QString()); };
        pending.take = [] { return PendingOrderRouteStore::take().value_or(QString()); };
        return new LoginScreenMobile(*controller, pending);
    });
    RoutePages::setFactory(QStringLiteral("point-setup"),
                           [](const RouteMatch&) -> QWidget* { return new PointServerSetupScreen; });
    RoutePages::setShellFactory([controller]() -> ShellHost* { return new OverlaidShellHost(*controller); });
}

}  // namespace vk
