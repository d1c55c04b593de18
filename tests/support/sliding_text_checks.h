#pragma once

#include "support/painted_text_checks.h"

#include <QModelIndex>
#include <QRect>

class QAbstractItemView;

namespace vk::test {

// Whether a text a delegate painted, that its own clip cuts, slides sideways there on purpose (a
// long name that scrolls through its box): the delegate says its texts slide
// (`setProperty("vkSlidingTexts", true)` on the delegate itself), the text is a name (never a
// value, never cut short with an ellipsis), its clip lies inside the cell, is wider than a few of
// its letters and holds the text's whole height (only its sides cut), and the view gives the whole
// text as the tooltip over the clip. Anything else the clip cuts stays cut.
bool slidesOnPurpose(QAbstractItemView* view, const QModelIndex& index, const PaintedText& text,
                     const QRect& cell);

// The part of a painted text's ink that shows: inside the clip it was drawn under, when it had one.
QRectF shownInk(const PaintedText& text);

}  // namespace vk::test
