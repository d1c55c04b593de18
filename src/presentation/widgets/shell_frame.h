#pragma once

class QWidget;

namespace vk {

class Navigator;

// What a page may ask of the application shell that frames it (the shell implements it): that
// it is framed at all, so it draws no bar of its own, and a bell over the shell's own
// notifications for a page that draws its own top bar. A page asks through this face, never by
// naming the shell, so features stay below the shell.
class ShellFrame {
  public:
    virtual ~ShellFrame() = default;
    // A bell that shows the shell's notifications and moves with `navigator`.
    virtual QWidget* makeBell(Navigator& navigator) = 0;

    // The shell that holds `widget` (the widget itself, or an ancestor); none when it is shown
    // alone.
    static ShellFrame* around(const QWidget* widget);
};

}  // namespace vk
