#include "support/framed_button_checks.h"

#include "support/drawn_colours.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRadioButton>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace vk::test {

namespace framed_button_checks_detail {

// A band of the box this narrow (or narrower) beside the button reads as the box's edge around
// it; a wider one is room the button was placed in.
constexpr int kNarrowBand = 16;
// The two side bands of a centred button differ by no more than this.
constexpr int kCentred = 3;

// Whether the window shows another colour just inside box's left and right sides than just
// outside them, over the middle half of its height: a box is drawn there (a frame's line, a
// card's fill, a button's fill or edge).
bool sidesShow(const QImage& image, const QRect& box) {
    const int top = box.top() + box.height() / 4;
    const int height = std::max(1, box.height() / 2);
    const QRect leftIn(box.left(), top, 1, height);
    const QRect leftOut(box.left() - 1, top, 1, height);
    const QRect rightIn(box.right(), top, 1, height);
    const QRect rightOut(box.right() + 1, top, 1, height);
    if (!image.rect().contains(leftOut) || !image.rect().contains(rightOut)) return false;
    return coloursDiffer(commonestColour(image, leftIn), commonestColour(image, leftOut)) &&
           coloursDiffer(commonestColour(image, rightIn), commonestColour(image, rightOut));
}

QRect boxOf(const QWidget* w, const QWidget* window) {
    return {w->mapTo(window, QPoint(0, 0)), w->size()};
}

// The nearest widget around the button (short of its window, and not past a scroll area's
// view) that shows a box of its own.
QWidget* boxAround(QWidget* button, QWidget* window, const QImage& image) {
    for (QWidget* p = button->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(p)) return nullptr;
        if (sidesShow(image, boxOf(p, window))) return p;
        if (p->parentWidget() && qobject_cast<QAbstractScrollArea*>(p->parentWidget())) return nullptr;
    }
    return nullptr;
}

// Nothing else in the box shares the button's line.
bool aloneOnItsLine(QWidget* button, QWidget* box, const QWidget* window) {
    const QRect b = boxOf(button, window);
    for (QWidget* w : box->findChildren<QWidget*>()) {
        if (w == button || !w->isVisible() || button->isAncestorOf(w) || w->isAncestorOf(button) ||
            w->isWindow())
            continue;
        const QRect r = boxOf(w, window);
        if (r.top() <= b.bottom() && b.top() <= r.bottom()) return false;
    }
    return true;
}

}  // namespace framed_button_checks_detail

QStringList buttonsShortOfTheirBox(QWidget* root) {
    namespace d = framed_button_checks_detail;
    QStringList faults;
    if (!root || !root->isVisible()) return faults;
    QWidget* window = root->window();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) ||
            button->width() < 40 || button->height() < 16)
            continue;
        const QRect b = d::boxOf(button, window);
        if (!d::sidesShow(image, b)) continue;
        QWidget* box = d::boxAround(button, window, image);
        if (!box) continue;
        const QRect f = d::boxOf(box, window);
        const int left = b.left() - f.left();
        const int right = f.right() - b.right();
        const int top = b.top() - f.top();
        const bool narrowSides = left >= 2 && right >= 2 && left <= d::kNarrowBand && right <= d::kNarrowBand;
        if (!narrowSides || std::abs(left - right) > d::kCentred || top < 0 || top > d::kNarrowBand) continue;
        if (!d::aloneOnItsLine(button, box, window)) continue;
        faults << QStringLiteral(
                      "%1 \"%2\" stops %3 px short of the left and %4 px short of the right side of the "
                      "%5 drawn behind it: a box just inside another")
                      .arg(widgetName(button), button->text().section(QLatin1Char('\n'), 0, 0))
                      .arg(left)
                      .arg(right)
                      .arg(widgetName(box));
    }
    return faults;
}

}  // namespace vk::test
