#pragma once

#include "presentation/features/administracao/view/administracao_screen.h"

#include <functional>

namespace vk {

class SalesViewFactories;

// Puts the administration screen into the trading desk as its administration view
// ("/sales/administracao"). `attach` runs on every screen made (to follow the session).
void registerAdministracaoView(SalesViewFactories& views, AdministracaoScreen::Services services,
                               std::function<void(AdministracaoScreen&)> attach = {});

}  // namespace vk
