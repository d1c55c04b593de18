#pragma once

namespace vk {

class AppContext;

// Puts the payment by receipt code behind the program's scan roads: the scanned-code hook of
// the root view, the drawer's "Ler cupom" dialog and the cash desk screen.
void registerCaixaPaymentByCode(AppContext& context);

}  // namespace vk
