#include "app/assinaturas_remotas_wiring.h"

#include "app/app_context.h"
#include "presentation/features/assinaturas/view/sigvel_remoto_assinaturas_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/routing/route_pages.h"
#include "utils/company_preferences.h"

namespace vk {

namespace assinaturas_remotas_wiring_detail {

QCoro::Task<QString> nomeEmpresa() {
    const CompanyProfile perfil = co_await CompanyPreferences::getProfile();
    co_return perfil.displayCompanyName();
}

SigvelRemotoAssinaturasScreen* makeScreen(AppContext* app, QWidget* bell, std::function<void()> close) {
    AuthController* auth = &app->authController();
    SigvelRemotoAssinaturasScreen::Services services;
    services.controller.currentUser = [auth] { return auth->state().user; };
    services.controller.nomeEmpresa = &nomeEmpresa;
    services.bell = bell;
    services.close = std::move(close);
    auto* screen = new SigvelRemotoAssinaturasScreen(std::move(services));
    // "Novo documento" follows the session (a logout, another user).
    QObject::connect(auth, &StateControllerBase::stateChanged, screen,
                     &SigvelRemotoAssinaturasScreen::sessionChanged);
    return screen;
}

}  // namespace assinaturas_remotas_wiring_detail

void registerAssinaturasRemotasPages(AppContext& context) {
    AppContext* app = &context;
    context.routePages().setFactory(
        QStringLiteral("assinaturas-remotas"), [app](const RouteMatch&) -> QWidget* {
            return assinaturas_remotas_wiring_detail::makeScreen(app, nullptr, {});
        });
    context.settingsPages().setPageFactory(
        SettingsPage::sigvelRemotoAssinaturas, [app](const SettingsPageContext& page) -> QWidget* {
            return assinaturas_remotas_wiring_detail::makeScreen(
                app, page.makeBell ? page.makeBell() : nullptr, page.close);
        });
}

}  // namespace vk
