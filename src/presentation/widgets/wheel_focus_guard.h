#pragma once

#include <QObject>

namespace vk {

// Scrolling a long form must never change what it passes: a combo or spin box inside a scroll
// area takes the wheel only once it has the focus (a click or Tab on it first). Until then the
// wheel goes on to the page around it, which scrolls. Installed once on the application, it
// covers every screen.
class WheelFocusGuard : public QObject {
    Q_OBJECT
  public:
    explicit WheelFocusGuard(QObject* parent = nullptr);

    // Puts a guard on the running application (once; later calls answer the same guard).
    static WheelFocusGuard* installOnApplication();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vk
