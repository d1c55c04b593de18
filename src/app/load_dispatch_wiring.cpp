/*
 * Connects the weigher station's load tab to the running program. loadDispatchTab returns a
 * factory that gathers the services and builds a new tab at each call, while loadExitTermLauncher
 * supplies the signing step those tabs share. Catalogue, login and rights are read when the tab
 * asks, through guarded pointers that turn null once a controller is destroyed. The context and
 * the data source are raw pointers and must outlive the tab.
 */
#include "app/load_dispatch_wiring.h"

#include "app/app_context.h"
#include "core/auth/permission_service.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/data/termo_carga_saida_launcher.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/view/balanceiro_section.h"
#include "presentation/features/sales/view/entrada_saida_carga_tab.h"
#include "presentation/widgets/termo_launcher_ui.h"

#include <QApplication>
#include <QPointer>

namespace vk {

TermoCargaSaidaLauncher loadExitTermLauncher(AppContext& context) {
    AppContext* app = &context;
    // The driver signs over whichever window holds the load tab.
    return [app](TermoCargaSaidaPedido pedido) -> QCoro::Task<bool> {
        // The window is looked up at each signing; Qt gives null when no window of the program is
        // active, and that null is passed on. The task is returned and not awaited, so the
        // lambda's capture is not needed once the task exists.
        return abrirTermoCargaSaidaNaTela(QApplication::activeWindow(), &app->salesLocalDataSource(),
                                          std::move(pedido));
    };
}

BalanceiroSection::LoadTabFactory loadDispatchTab(AppContext& context) {
    AppContext* app = &context;
    TermoCargaSaidaLauncher termo = loadExitTermLauncher(context);
    return [app, termo](std::function<void()> onLoadRegistered) -> QWidget* {
        EntradaSaidaCargaTabController::Services services;
        services.dataSource = &app->salesLocalDataSource();
        QPointer<SalesController> sales(&app->salesController());
        services.materials = [sales]() -> QList<MaterialItem> {
            return sales ? sales->state().materials : QList<MaterialItem>{};
        };
        // Does nothing when the controller is gone. The capture is read before the wait and not
        // after it.
        services.refreshMaterials = [sales]() -> QCoro::Task<void> {
            if (sales) co_await sales->refreshMaterialsAndPricing();
        };
        SalesLocalDataSource* clients = services.dataSource;
        services.fetchClients = [clients] { return clients->fetchClientsResult(); };
        QPointer<AuthController> auth(&app->authController());
        services.usuarioLogin = [auth]() -> std::optional<QString> {
            // nullopt stands both for a destroyed controller and for nobody signed in.
            if (!auth || !auth->state().user) return std::nullopt;
            return auth->state().user->usuarioLogin;
        };
        // Nobody signed in holds no right, whatever the process-wide set still says.
        services.hasPermission = [auth](const QString& code) {
            return auth && auth->state().user && PermissionService::has(code);
        };
        services.termoCargaSaida = termo;
        return new EntradaSaidaCargaTab(std::move(services), std::move(onLoadRegistered));
    };
}

}  // namespace vk
