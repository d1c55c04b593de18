/*
 * Finds a line drawn down a combo box's drop-down by reading pixels, not style sheets. For each
 * visible box the style gives the arrow and field rectangles, the box is grabbed, and the field's
 * commonest colour becomes the fill. Columns of the arrow rectangle are then marked as line or
 * not, and narrow runs of marked columns become one fault for the box. The rectangles and the
 * reported x are in logical pixels, the scan between them in device pixels.
 */
#include "support/drop_down_checks.h"

#include "support/drawn_colours.h"

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QList>
#include <QRect>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vk::test {

namespace drop_down_checks_detail {

// The field's own edge (and its ring) lies within this many pixels of its sides.
constexpr int kOwnEdge = 3;
// A line is this narrow at most; wider, it is a drop-down filled as one block.
constexpr int kLineWidth = 3;

// Turns logical pixels into device pixels: at a ratio of 1.5, a left of 3 and a width of 5 become
// 4 and 8.
QRect scaled(const QRect& r, qreal ratio) {
    return {static_cast<int>(std::floor(r.left() * ratio)), static_cast<int>(std::floor(r.top() * ratio)),
            static_cast<int>(std::ceil(r.width() * ratio)), static_cast<int>(std::ceil(r.height() * ratio))};
}

}  // namespace drop_down_checks_detail

QStringList linesDownDropDowns(QWidget* root) {
    namespace d = drop_down_checks_detail;
    QStringList faults;
    if (!root || !root->isVisible()) return faults;
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (!combo->isVisible() || combo->width() < 40 || combo->height() < 16) continue;
        // The option is filled by hand because QComboBox::initStyleOption is protected; the
        // style's rectangles can depend on the editable and frame flags.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        if (arrow.width() < 4 || arrow.height() < 8) continue;
        const QImage image = combo->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = image.devicePixelRatio();
        const QColor fill = commonestColour(image, d::scaled(field, ratio));
        if (!fill.isValid()) continue;
        // The drop-down's columns short of the field's own edge, over its middle rows (the
        // arrow is short; a line runs the whole way).
        const QRect a = d::scaled(arrow, ratio);
        const int edge = static_cast<int>(std::ceil(d::kOwnEdge * ratio));
        const int left = std::max(a.left(), edge);
        const int right = std::min(a.right(), image.width() - 1 - edge);
        // A sixth is trimmed at each end: a drop-down 30 rows high is read over its middle 20,
        // unless the edge margin cuts deeper.
        const int top = std::max(a.top() + a.height() / 6, edge);
        const int bottom = std::min(a.bottom() - a.height() / 6, image.height() - 1 - edge);
        if (right <= left || bottom <= top) continue;
        const int rows = bottom - top + 1;
        QList<bool> line;
        for (int x = left; x <= right; ++x) {
            int other = 0;
            for (int y = top; y <= bottom; ++y)
                if (coloursDiffer(QColor(image.pixel(x, y)), fill)) ++other;
            // Nine tenths of the rows must differ from the fill, kept in integers: 18 of 20 make a
            // line, 17 do not.
            line.append(other * 10 >= rows * 9);
        }
        // Runs of line columns no wider than a line.
        const int maxLine = static_cast<int>(std::ceil(d::kLineWidth * ratio));
        QList<int> at;
        // Each pass handles one whole run, from i up to the first unmarked column j, so a block
        // wider than maxLine is dropped entire instead of being reported in pieces.
        for (int i = 0; i < line.size();) {
            if (!line[i]) {
                ++i;
                continue;
            }
            int j = i;
            while (j < line.size() && line[j]) ++j;
            if (j - i <= maxLine) at.append(static_cast<int>((left + i) / ratio));
            i = j;
        }
        if (at.isEmpty()) continue;
        QStringList where;
        for (int x : std::as_const(at)) where << QString::number(x);
        faults << QStringLiteral(
                      "%1: a line runs down its drop-down (at x = %2 of its %3 px): the drop-down reads as a "
                      "second box at the field's end")
                      .arg(widgetName(combo), where.join(QStringLiteral(", ")))
                      .arg(combo->width());
    }
    return faults;
}

}  // namespace vk::test
