/*
 * Carries out window commands on the main widget. They all finish without suspending and reach the
 * widget through window(), whose exception is delivered to whoever awaits the task.
 */
#include "platform/qt_widgets/qt_window_control.h"

#include <stdexcept>

namespace vk {

QWidget& QtWindowControl::window() {
    if (!m_window) throw std::runtime_error("janela principal indisponível");
    return *m_window;
}

QCoro::Task<void> QtWindowControl::ensureInitialized() {
    window();
    co_return;
}

QCoro::Task<void> QtWindowControl::setFullScreen(bool on) {
    QWidget& w = window();
    // Changes only the full-screen bit, so a maximized window is still maximized after leaving
    // full screen.
    w.setWindowState(on ? (w.windowState() | Qt::WindowFullScreen)
                        : (w.windowState() & ~Qt::WindowFullScreen));
    co_return;
}

QCoro::Task<void> QtWindowControl::show() {
    window().show();
    co_return;
}

QCoro::Task<void> QtWindowControl::restore() {
    QWidget& w = window();
    // Only a minimized window is touched; its other state bits survive.
    if (w.isMinimized()) w.setWindowState((w.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    co_return;
}

QCoro::Task<void> QtWindowControl::focus() {
    QWidget& w = window();
    w.raise();
    w.activateWindow();
    co_return;
}

QCoro::Task<void> QtWindowControl::maximize() {
    window().showMaximized();
    co_return;
}

}  // namespace vk
