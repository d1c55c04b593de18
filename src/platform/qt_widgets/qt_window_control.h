/*
 * Adapts the window control interface to one existing QWidget, which it tracks without owning.
 */
#pragma once

#include "platform/window_control.h"

#include <QPointer>
#include <QWidget>

namespace vk {

// The window control over a Qt top-level widget.
class QtWindowControl : public WindowControl {
  public:
    explicit QtWindowControl(QWidget* window) : m_window(window) {}

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> setFullScreen(bool on) override;
    QCoro::Task<void> show() override;
    QCoro::Task<void> restore() override;
    QCoro::Task<void> focus() override;
    QCoro::Task<void> maximize() override;

  private:
    QWidget& window();
    // Becomes null when the widget is deleted, so window() can throw instead of returning a
    // dangling reference.
    QPointer<QWidget> m_window;
};

}  // namespace vk
