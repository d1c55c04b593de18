#include "app/ponto_auto_import_wiring.h"

#include "app/app_context.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/ponto/ponto_auto_import_service.h"

namespace vk {

void registerPontoAutoImport(AppContext& context) {
    AppContext* app = &context;
    PontoAutoImportService::Colaboradores c;
    // Each returns the registry's or the data source's own task: nothing of the lambda is used
    // once the task has begun.
    c.carregarLista = [app] { return app->pontoDispositivoService().carregarLista(); };
    c.carregarAtivo = [app] { return app->pontoDispositivoService().carregarAtivo(); };
    c.salvar = [app](PontoDispositivoConfig device) {
        return app->pontoDispositivoService().salvar(std::move(device));
    };
    c.enviar = [app](QList<JsonObject> punches) {
        return app->salesLocalDataSource().importPontoRegistros(std::move(punches));
    };
    PontoAutoImportService::configurar(std::move(c));
}

}  // namespace vk
