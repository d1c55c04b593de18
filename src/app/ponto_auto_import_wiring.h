#pragma once

#include "services/ponto/ponto_auto_import_service.h"

namespace vk {

class AppContext;

// What the background punch import needs, over the context's device registry and data source.
PontoAutoImportService::Colaboradores pontoAutoImportColaboradores(AppContext& context);

}  // namespace vk
