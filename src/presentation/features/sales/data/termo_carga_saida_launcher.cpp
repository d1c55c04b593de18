/*
 * Keeps one launcher for the whole process in a function-local static, empty until set; the setter
 * assigns into that same object, so references handed out earlier see the replacement.
 */
#include "presentation/features/sales/data/termo_carga_saida_launcher.h"

namespace vk {

namespace termo_carga_saida_launcher_detail {

TermoCargaSaidaLauncher& registered() {
    static TermoCargaSaidaLauncher launcher;
    return launcher;
}

}  // namespace termo_carga_saida_launcher_detail

void setTermoCargaSaidaLauncher(TermoCargaSaidaLauncher launcher) {
    termo_carga_saida_launcher_detail::registered() = std::move(launcher);
}

const TermoCargaSaidaLauncher& termoCargaSaidaLauncher() {
    return termo_carga_saida_launcher_detail::registered();
}

}  // namespace vk
