/*
 * Keeps one process-wide opener in a function-local static that set, isSet and the coroutine
 * share.
 */
#include "presentation/features/caixa/utils/cupom_scan_hook.h"

namespace vk {

namespace {
CupomScanHook::Opener& opener() {
    static CupomScanHook::Opener value;
    return value;
}
}  // namespace

void CupomScanHook::set(Opener value) {
    opener() = std::move(value);
}

bool CupomScanHook::isSet() {
    return static_cast<bool>(opener());
}

QCoro::Task<void> CupomScanHook::openCupomScanToCaixa() {
    // The local copy keeps the callable alive if set replaces the opener while this coroutine is
    // suspended.
    const Opener open = opener();
    if (open) co_await open();
}

}  // namespace vk
