#pragma once

class QWidget;

namespace vk {

// Scrolls every scroll area under `root` (or `root` itself) that holds the focused control so that
// it shows the whole control, however the focus came there. Qt scrolls only for a Tab pressed
// inside the area, and then only as far as a text field's cursor; a stop reached from a control
// above it (the page's tabs, a notice) would stay out of view.
void keepFocusInView(QWidget* root);

// Gives the keys to the control `root` starts them on: the control its focus proxy names (a
// view's search field) when that shows and is enabled, else its first Tab stop that shows.
// False when root holds none yet.
bool focusFirstStop(QWidget* root);

}  // namespace vk
