/*
 * Counts and compares colours in grabbed images, and words a widget for a fault line. The
 * functions keep no state: a caller takes a fill with commonestColour, then holds single pixels
 * against it with coloursDiffer.
 */
#include "support/drawn_colours.h"

#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QRect>
#include <QWidget>

#include <cstdlib>

namespace vk::test {

QColor commonestColour(const QImage& image, const QRect& r) {
    const QRect in = r.intersected(image.rect());
    QHash<QRgb, int> counts;
    // Alpha is forced to opaque, so pixels that differ in alpha alone count as one colour.
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return most > 0 ? QColor(best) : QColor();
}

bool coloursDiffer(const QColor& a, const QColor& b) {
    if (!a.isValid() || !b.isValid()) return false;
    // Three channels 4 apart sum to 12 and still match; a sum of 13 differs.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 12;
}

QString widgetName(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    return name;
}

}  // namespace vk::test
