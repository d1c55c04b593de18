#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible focusable control under root that, with the keyboard's focus, draws the style's
// own focus frame (the PE_FrameFocusRect primitive, however the control's painting reaches the
// style: a tab bar's tab, a button's or a check box's label, a widget's own paintEvent) beside a
// focus ring of its own: the operator then sees a second frame inside (or around) the ring. Also
// a control that draws two such frames. A control whose only sign of the focus is the style's
// frame has one frame and passes (its contrast is the Tab walk's to judge).
//
// Each control is painted with the focus given by the keys three times, through a style installed
// on it for the check that records the frames asked for and, the second time, leaves them out,
// then once without the focus: a frame that shows while the picture without it still differs from
// the unfocused one is a second frame. A list, table or tree is left out: the frame on its current
// row says which row the arrows are on, inside the view's ring by design. A sign of the focus the
// style draws by another primitive (Fusion's highlighted edge of a field) or a ring a widget
// paints itself with a QPainter is the control's own ring, never the frame looked for.
QStringList doubleFocusFrames(QWidget* root);

}  // namespace vk::test
