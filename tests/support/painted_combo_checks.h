#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

namespace vk::test {

// What a choice box that paints its own label shows (a subclass whose paint event draws its text
// itself instead of through its style's CE_ComboBoxLabel), judged by what it paints; none when
// the box paints as its style does, whose label cutComboTexts reads through the style.
// The box is rendered through the recording device of paintedTexts and its texts read from the
// paint calls (drawText in any form, a QStylePainter's drawItemText, a text layout); it is told
// painting as its style does when its texts and their ink are the ones its style's own painting
// of it gives. A painted text is cut when its ink runs past the box, past the clip it is drawn
// under, or over the box's arrow; one that ends or starts with an ellipsis, unless an item or the
// placeholder reads so, is cut short: a value (see cutLabels) never, a name only when
// `wholeElsewhere` (its whole text on a tooltip, or shown whole in the popup). `whole` is the text
// the box stands for (its current item's, or its placeholder).
// Texts drawn into a picture first or as a painter path are not seen (see
// scripts/check-painted-texts); an editable box's text is its line edit's, read by cutComboTexts.
std::optional<QStringList> ownPaintedComboLabel(QComboBox* combo, const QString& whole, bool wholeElsewhere);

}  // namespace vk::test
