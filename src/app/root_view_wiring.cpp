/*
 * Fills the root view's services from the context; the session lambdas keep a bare pointer to the
 * import service, so no copy of them may run once the context is gone.
 */
#include "app/root_view_wiring.h"

#include "app/app_context.h"
#include "services/ponto/ponto_auto_import_service.h"

namespace vk {

RootView::Services rootViewServices(AppContext& context, UpdateSteps updateSteps) {
    RootView::Services services;
    services.scanHooks = context.scanHooks();
    services.updateSteps = std::move(updateSteps);
    // The context outlives its window.
    PontoAutoImportService* import = &context.pontoAutoImport();
    services.startSessionWork = [import] { import->start(); };
    services.stopSessionWork = [import] { import->stop(); };
    return services;
}

}  // namespace vk
