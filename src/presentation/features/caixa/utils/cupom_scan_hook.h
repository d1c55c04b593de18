#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// How the drawer's "Ler cupom" button reaches the cash desk: the cash desk module puts its
// code dialog and payment flow here. Until it does, the drawer shows no button.
class CupomScanHook {
  public:
    CupomScanHook() = delete;
    using Opener = std::function<QCoro::Task<void>()>;

    static void set(Opener opener);
    static bool isSet();
    // Reads a receipt code and opens that order's payment; does nothing without an opener.
    static QCoro::Task<void> openCupomScanToCaixa();
    static void resetForTests() { set({}); }
};

}  // namespace vk
