#pragma once

// What the program asks of its charts module (libvarkendal_charts): the plots drawn with Qt
// Charts, which brings Qt OpenGL along. Only plain values cross: the module links Qt alone.
#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace vk::charts {

// An axis labelled at chosen values.
struct Axis {
    double min = 0.0;
    double max = 1.0;
    QList<std::pair<double, QString>> labels;  // value, text
    int labelPixelSize = 10;
    double labelAngleDegrees = 0.0;
};

struct LineLook {
    QColor background;
    QColor line;
    QColor border;  // the plot's frame
    QColor text;    // the axis labels
    QColor grid;    // the horizontal grid lines
    double areaOpacity = 0.12;
};

// A line over a tinted area, with dots on chosen points, on two labelled axes.
class LinePlot {
  public:
    virtual ~LinePlot() = default;
    // The view, a child of the parent the plot was made for.
    virtual QWidget* widget() = 0;
    virtual void setLook(const LineLook& look) = 0;
    // The line through curve, the area down to baseY, the dots.
    virtual void setSeries(const QList<QPointF>& curve, double baseY, const QList<QPointF>& dots) = 0;
    virtual void setAxes(const Axis& x, const Axis& y) = 0;
    virtual void setMargins(const QMargins& margins) = 0;
    virtual QMargins margins() const = 0;
    virtual QFont xLabelFont() const = 0;
    virtual QStringList xLabels() const = 0;
    virtual QStringList yLabels() const = 0;
    virtual int dotCount() const = 0;
    virtual bool valueLabelsVisible() const = 0;
    virtual void setValueLabelsVisible(bool visible) = 0;
    virtual void setAnimationDuration(int ms) = 0;
    // Called with the point (in chart values) the pointer hovers or clicks, on the line or a dot.
    virtual void setOnPointTouched(std::function<void(QPointF)> touched) = 0;
};

struct PieSlice {
    QString text;  // drawn on or beside the section
    double value = 0.0;
    QColor color;
    QColor labelColor;
};

struct PieLook {
    QColor border;  // the gap between sections
    int borderWidth = 2;
    bool labelsOutside = false;  // beside the ring, on an arm (else inside, horizontal)
    double labelArmLength = 0.15;
    double explodeDistance = 0.1;  // how far a highlighted section moves out, of the radius
    int labelPixelSize = 11;
};

// A ring of sections, from the top clockwise.
class PiePlot {
  public:
    virtual ~PiePlot() = default;
    virtual QWidget* widget() = 0;
    // Both as shares of the view's smaller side.
    virtual void setSizes(double pie, double hole) = 0;
    virtual void setExploded(int slice, bool exploded) = 0;
    virtual bool isExploded(int slice) const = 0;
    virtual void setOnHovered(std::function<void(int slice, bool state)> hovered) = 0;
};

// Counts over a labelled range: one line on a category axis and a value axis.
struct CountLine {
    QList<int> counts;
    Axis x;  // labelPixelSize and angle unused
    double yMin = 0.0;
    double yMax = 1.0;
    QColor line;
    QColor text;
    QColor grid;
};

// A value axis over counts: whole bounds and a whole step of 1, 2 or 5 times a power of ten,
// at most maxIntervals intervals, so every tick reads a distinct whole number (0, 1, 2 over
// 0..2, never "2, 2, 1, 1, 0").
struct WholeTicks {
    double min = 0;
    double max = 1;
    int count = 2;
};
inline WholeTicks wholeTicks(double min, double max, int maxIntervals = 4) {
    const double lo = std::floor(std::min(min, max));
    double hi = std::ceil(std::max(min, max));
    if (hi - lo < 1) hi = lo + 1;
    const double span = hi - lo;
    const int intervals = std::max(1, maxIntervals);
    double step = 1;
    for (double scale = 1;; scale *= 10) {
        if (span / (1 * scale) <= intervals) {
            step = 1 * scale;
            break;
        }
        if (span / (2 * scale) <= intervals) {
            step = 2 * scale;
            break;
        }
        if (span / (5 * scale) <= intervals) {
            step = 5 * scale;
            break;
        }
    }
    const int n = static_cast<int>(std::ceil(span / step - 1e-9));
    return {lo, lo + n * step, n + 1};
}

struct Module {
    LinePlot* (*linePlot)(QWidget* parent);  // the caller owns the plot, the parent its view
    PiePlot* (*piePlot)(const QList<PieSlice>& slices, const PieLook& look, QWidget* parent);
    QWidget* (*countLine)(const CountLine& line, QWidget* parent);
};

}  // namespace vk::charts
