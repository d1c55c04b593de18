#pragma once

namespace vk {

class AppContext;

// The background punch import over the shared device registry and data source.
void registerPontoAutoImport(AppContext& context);

}  // namespace vk
