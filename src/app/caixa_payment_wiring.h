#pragma once

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace vk {

class AppContext;
struct CaixaPaymentByCodeContainer;

// Puts the payment by receipt code behind the program's scan roads: the scanned-code hook of
// the root view, the drawer's "Ler cupom" dialog and the cash desk screen. Gives the services
// the screens that pay by code are built with.
std::shared_ptr<const CaixaPaymentByCodeContainer> registerCaixaPaymentByCode(AppContext& context);

// The drawer's "Ler cupom": the code dialog, then the payment of that code over the current
// screen with the program's payment services (the page stays where it was); without them the
// cash desk opens on that code.
std::function<QCoro::Task<void>()> cupomScanOpener(std::shared_ptr<const CaixaPaymentByCodeContainer> ref);

}  // namespace vk
