#pragma once

namespace vk {

class AppContext;

// The remote signatures page at "/assinaturas-remotas" and behind the settings card
// "Assinaturas remotas".
void registerAssinaturasRemotasPages(AppContext& context);

}  // namespace vk
