#pragma once

class QWidget;

namespace vk {

// Whether the application shell or the trading desk's shell holds `widget` and titles it: an
// ancestor is one of the two classes or carries the dynamic property "vkAppShell" set to true.
// A screen shown alone draws its own title bar when this is false.
bool titledByShell(const QWidget* widget);

}  // namespace vk
