/*
 * Serves the same hub screen from two places, a route and a settings page. Both factories go
 * through makeHub, which takes the data source and the session from the application context, and
 * they differ in the close action: the route passes an empty one, the settings page its own. The
 * context is held as a raw pointer, so it must outlive the factories.
 */
#include "app/fiscal_nfe_wiring.h"

#include "app/app_context.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/fiscal/view/fiscal_dev_screens.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/routing/route_pages.h"

namespace vk {

namespace fiscal_nfe_wiring_detail {

// Returns a hub with no parent set here, so the caller must take it over. The user is read through
// the controller at each call, which lets a hub that asks again after stateChanged see the new
// user.
FiscalNfeHubScreen* makeHub(AppContext* app, std::function<void()> close) {
    AuthController* auth = &app->authController();
    FiscalNfeHubScreen::Services services;
    services.dataSource = &app->fiscalNfeDataSource();
    services.currentUser = [auth] { return auth->state().user; };
    services.filePicker = FilePicker::instance();
    services.close = std::move(close);
    auto* hub = new FiscalNfeHubScreen(std::move(services));
    // The tiles follow the session (a logout, another user).
    QObject::connect(auth, &StateControllerBase::stateChanged, hub, &FiscalNfeHubScreen::sessionChanged);
    return hub;
}

}  // namespace fiscal_nfe_wiring_detail

void registerFiscalNfePages(AppContext& context) {
    AppContext* app = &context;
    context.routePages().setFactory(QStringLiteral("fiscalNfeHub"), [app](const RouteMatch&) -> QWidget* {
        return fiscal_nfe_wiring_detail::makeHub(app, {});
    });
    context.settingsPages().setPageFactory(SettingsPage::fiscalNfe,
                                           [app](const SettingsPageContext& page) -> QWidget* {
                                               return fiscal_nfe_wiring_detail::makeHub(app, page.close);
                                           });
}

}  // namespace vk
