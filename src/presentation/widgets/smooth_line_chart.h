#pragma once

#include "presentation/widgets/qt_charts/charts_module.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace vk {

// Points along a smooth curve through `points`: one cubic piece between each pair of neighbours,
// its handles a `smoothness` share of the neighbours' spread (no overshoot prevention). The given
// points are part of the result; `samplesPerPiece` points are added between each pair.
QList<QPointF> sampleSmoothCurve(const QList<QPointF>& points, double smoothness, int samplesPerPiece = 12);

// A line chart with fixed axes and labels of its own: a smooth line, the area under it tinted,
// dots on chosen points, only horizontal grid lines, and a tooltip per point on hover and click.
class SmoothLineChart : public QWidget {
    Q_OBJECT
  public:
    using Axis = charts::Axis;
    struct Data {
        QList<QPointF> points;
        QList<int> dots;       // indexes into points
        QStringList tooltips;  // one per point
        Axis x;
        Axis y;
    };

    explicit SmoothLineChart(QWidget* parent = nullptr);

    void setData(Data data);
    const Data& data() const { return m_data; }
    // The curve's colour (the line; the area takes it at the area opacity).
    void setLineColor(const QColor& color);
    void setSmoothness(double smoothness) { m_smoothness = smoothness; }
    // The share of the line's colour that fills the area under it (0.12 unless set).
    void setAreaOpacity(double opacity);
    // The plot's border (the palette's mid tone unless set).
    void setPlotBorderColor(const QColor& color);
    // Hover and click tooltips (on unless turned off).
    void setTooltipsEnabled(bool enabled) { m_tooltipsEnabled = enabled; }
    bool tooltipsEnabled() const { return m_tooltipsEnabled; }
    // Which point a touch at x (in chart values) shows: -1 for none. Unset: the nearest point.
    void setTouchedPointRule(std::function<int(double)> rule) { m_touchedPointRule = std::move(rule); }
    // The point a touch at x shows under the present rule, or -1.
    int touchedPoint(double x) const;

    ~SmoothLineChart() override;
    // The plot's own view (a Qt Charts view); nullptr when the charts module is missing.
    QWidget* view() const;
    // Whether the value axis writes its labels (on unless turned off).
    bool valueLabelsVisible() const;
    void setValueLabelsVisible(bool visible);
    // How long the line takes to move to new data.
    void setAnimationDuration(int ms);
    // The room kept around the plot for the labels of the first and last points.
    QMargins edgeLabelRoom() const;
    QFont xLabelFont() const;
    // The axis labels as set, in order, and how many dots are drawn.
    QStringList xLabels() const;
    QStringList yLabels() const;
    int dotCount() const;
    // The point nearest to x (in chart values), or -1 without points.
    int nearestPoint(double x) const;
    // The tooltip shown last (empty before any).
    QString lastTooltip() const { return m_lastTooltip; }
    // Shows the tooltip of that point at a place on the screen.
    void showTooltip(int index, const QPoint& globalPos);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void restyle();
    void keepRoomForEdgeLabels();
    void pointTouched(const QPointF& point);

    Data m_data;
    double m_smoothness = 0.35;
    QColor m_lineColor;
    QString m_lastTooltip;
    bool m_restyling = false;
    double m_areaOpacity = 0.12;
    QColor m_borderColor;
    bool m_tooltipsEnabled = true;
    std::function<int(double)> m_touchedPointRule;
    // Drawn by the charts module, loaded with the first chart; none without it.
    std::unique_ptr<charts::LinePlot> m_plot;
};

}  // namespace vk
