#pragma once

class QWidget;

namespace vk {

// Scrolls every scroll area under `root` that holds the focused control so that it shows it,
// however the focus came there. Qt scrolls only for a Tab pressed inside the area; a stop
// reached from a control above it (the page's tabs, a notice) would stay out of view.
void keepFocusInView(QWidget* root);

}  // namespace vk
