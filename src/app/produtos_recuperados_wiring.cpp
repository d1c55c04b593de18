#include "app/produtos_recuperados_wiring.h"

#include "app/app_context.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/routing/route_pages.h"

namespace vk {

void registerProdutosRecuperadosPage(AppContext& context) {
    AppContext* app = &context;
    AuthController* auth = &context.authController();
    RoutePages::setFactory(QStringLiteral("ProdutosRecuperados"), [app, auth](const RouteMatch&) -> QWidget* {
        ProdutosRecuperadosServices services;
        services.produtos = &app->produtosRecuperadosController();
        services.currentUser = [auth] { return auth->state().user; };
        SalesLocalDataSource* store = &app->produtosRecuperadosDataSource();
        services.imageFetch = [store](QString address) {
            return store->fetchAuthenticatedImageBytes(address);
        };
        // The client picker reads through a data source of its own.
        SalesLocalDataSource* clients = &app->salesLocalDataSource();
        services.fetchClients = [clients] { return clients->fetchClientSummaries(std::nullopt, 500); };
        return new ProdutosRecuperadosScreen(std::move(services));
    });
}

}  // namespace vk
