#pragma once

#include <QColor>
#include <QString>

class QImage;
class QRect;
class QWidget;

namespace vk::test {

// The commonest colour of the image inside r (clipped to it); invalid when r holds none.
QColor commonestColour(const QImage& image, const QRect& r);

// Whether two colours read apart as drawn: more than 12 apart over red, green and blue
// together. An invalid colour (nothing read) is like any other.
bool coloursDiffer(const QColor& a, const QColor& b);

// A widget as a fault line names it: its class, then '#' and its object name when it has one.
QString widgetName(const QWidget* w);

}  // namespace vk::test
