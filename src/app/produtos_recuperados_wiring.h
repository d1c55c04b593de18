#pragma once

namespace vk {

class AppContext;

// The recovered-products store at "/produtos-recuperados".
void registerProdutosRecuperadosPage(AppContext& context);

}  // namespace vk
