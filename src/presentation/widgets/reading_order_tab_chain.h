#pragma once

class QWidget;

namespace vk {

// Puts the Tab stops under `root` in the order a person reads the screen: the order of its
// layouts, top to bottom and left to right, depth first, rather than the order the widgets
// happened to be created in (a row rebuilt later, a card added once an answer came). A scroll
// area that only frames stops of its own stops being a stop itself (it shows no focus; it still
// scrolls to whichever of its stops takes the focus). Called again whenever the screen adds or
// rebuilds controls.
void chainTabsInReadingOrder(QWidget* root);

}  // namespace vk
