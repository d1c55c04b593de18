/*
 * Brings the window forward through the native host, or through the window control when the host's
 * call throws, and sets up the window at start.
 */
#include "core/startup/window_front.h"

#include "platform/native_channel.h"
#include "platform/window_control.h"

namespace vk {

QCoro::Task<void> bringVarkendalWindowToFront(NativeChannel& channel, WindowControl* window) {
    try {
        const QString channelName = QStringLiteral("varkendal/background_scanner");
        const QString method = QStringLiteral("bringToFront");
        const QVariantList noArguments;
        co_await channel.invoke(channelName, method, noArguments);
        // Success ends here; only an exception leads on to the window control.
        co_return;
    } catch (...) {
    }
    if (!window) co_return;
    try {
        co_await window->ensureInitialized();
        co_await window->show();
        co_await window->restore();
        co_await window->focus();
    } catch (...) {
    }
}

// Errors are not caught here: a failing step skips the rest and reaches the awaiting caller.
QCoro::Task<void> configureDesktopWindow(WindowControl& window) {
    co_await window.ensureInitialized();
    co_await window.setFullScreen(false);
    co_await window.show();
    co_await window.focus();
    co_await window.maximize();
}

}  // namespace vk
