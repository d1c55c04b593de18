#pragma once

#include "presentation/features/auth/state/auth_state.h"

#include <QString>

#include <functional>

namespace vk {

// The process-wide capture of receipt codes read by a barcode scanner anywhere in the program.
// The cash desk wiring fills its keyboard-wedge capture, background scanner and payment dialog
// in; the root view is built with them and attaches and synchronises them with the session.
// Without them every step does nothing and a scanned code only opens the cash desk on that code.
class GlobalScanHooks {
  public:
    GlobalScanHooks() = delete;
    using EnabledTest = std::function<bool()>;
    using PaymentOpener = std::function<void(const QString& code)>;

    struct Hooks {
        // Keyboard guard and wedge capture (idempotent), background scanner binding.
        std::function<void(EnabledTest, PaymentOpener)> attach;
        std::function<void()> detach;
        // The background scanner follows the session and the workstation setting.
        std::function<void()> sync;
        // Opens the payment of the order with that code over the given screen.
        std::function<QCoro::Task<void>(QString code)> openPaymentByCode;
    };

    // Whether scanned codes are taken: a signed-in user who may open the cash desk and is not
    // weigher-only.
    static bool captureEnabled(const AuthState& state);
    // The cash desk on a scanned code: "/caixa?authCode=<code>&_scan=<nowMs>" (a fresh "_scan"
    // restarts the cash desk even when it is already shown); empty for a blank code.
    static QString cashDeskRouteForScan(const QString& code, qint64 nowMs);
};

}  // namespace vk
