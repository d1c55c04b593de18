/*
 * Holds the process-wide PayeeRegisterUi as a plain pointer, null until setInstance() runs;
 * replacing it does not delete the previous object.
 */
#include "presentation/features/pagamentos/controller/payee_register_ui.h"

namespace vk {

namespace payee_register_ui_detail {
PayeeRegisterUi* g_instance = nullptr;
}  // namespace payee_register_ui_detail

PayeeRegisterUi* PayeeRegisterUi::instance() {
    return payee_register_ui_detail::g_instance;
}

void PayeeRegisterUi::setInstance(PayeeRegisterUi* ui) {
    payee_register_ui_detail::g_instance = ui;
}

}  // namespace vk
