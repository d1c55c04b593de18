#include "app/ponto_auto_import_wiring.h"

#include "app/app_context.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "infrastructure/sales/sales_local_data_source.h"

namespace vk {

PontoAutoImportService::Colaboradores pontoAutoImportColaboradores(AppContext& context) {
    AppContext* app = &context;
    PontoAutoImportService::Colaboradores c;
    // Each returns the registry's or the data source's own task: nothing of the lambda is used
    // once the task has begun. The service goes before the context's other parts.
    c.carregarLista = [app] { return app->pontoDispositivoService().carregarLista(); };
    c.carregarAtivo = [app] { return app->pontoDispositivoService().carregarAtivo(); };
    c.salvar = [app](PontoDispositivoConfig device) {
        return app->pontoDispositivoService().salvar(std::move(device));
    };
    c.enviar = [app](QList<PontoRegistro> punches) {
        return app->salesLocalDataSource().importPontoRegistros(std::move(punches));
    };
    return c;
}

}  // namespace vk
