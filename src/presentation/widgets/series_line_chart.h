#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace vk {

class SmoothLineChart;

// One point of a series: the text under it, its height and what its tooltip says (may hold
// line breaks).
struct VarkendalLineChartPoint {
    QString label;
    double value = 0.0;
    QString tooltip;
    bool operator==(const VarkendalLineChartPoint&) const = default;
};

// What the series chart works out before anything is drawn; pure, so each rule is tested alone.
namespace series_chart {

inline constexpr double kScrollLabelBottomGap = 32.0;
inline constexpr double kPinnedSlotHeight = 14.0;
inline constexpr int kNarrowWindowWidth = 600;
inline constexpr int kHintLineHeight = 22;
// The room kept between two neighbouring point labels.
inline constexpr double kPointLabelGap = 16.0;

// The largest value, never below 0.
double peak(const QList<VarkendalLineChartPoint>& points);
// 1.2 x peak, at least 4.
double axisTop(double peak);
// top / 5 rounded up above 5, else 1.
double valueInterval(double top);
// The pinned labels' values, from top down to 0, without near-duplicates.
QList<double> ticks(double top, double interval);
// The built-in value label: whole numbers as plain digits when within 0.01, else one decimal.
QString valueLabel(double value);
// Whether the plot's own value axis labels the value y.
bool showsAxisLabel(double y, double interval);
// The left band for value labels: wider when the host formats them itself.
double reservedLabelWidth(bool hasFormatter);
bool isScrollMode(int count, double width, int maxPointsWithoutScroll, double minPointSpacing);
// Narrow screens scroll by dragging: no tooltips there, and a hint line.
bool isNarrowScreen(int windowWidth);
// The plot's width inside the scroll view.
double scrollPlotWidth(double width, double reservedWidth, int count, double minPointSpacing);
// Top edge of tick i's 14 px slot in a column H tall holding k ticks; none when nothing is drawn.
std::optional<double> pinnedSlotTop(int index, int tickCount, double columnHeight);
// The point a touch at x shows (x rounded to the nearest whole number), or -1 outside.
int pointIndexAt(double x, int count);

}  // namespace series_chart

// The one line chart of the analytics screens: a smooth line through labelled values, a dot on
// every point, the area under it tinted, a value axis from 0, tooltips per point. When the
// points do not fit the width the plot scrolls sideways while the value labels stay pinned at
// the left. Built from its configuration; hosts make a new one when the data changes.
class VarkendalSeriesLineChart : public QWidget {
    Q_OBJECT
  public:
    struct Config {
        QList<VarkendalLineChartPoint> points;
        QColor color;
        double height = 220;
        QString emptyText;
        std::function<QString(double)> yLabelFormatter;
        int maxPointsWithoutScroll = 8;
        double minPointSpacing = 56;
    };

    explicit VarkendalSeriesLineChart(Config config, QWidget* parent = nullptr);

    const Config& config() const { return m_config; }
    double top() const { return m_top; }
    double interval() const { return m_interval; }
    // The value label of v as this chart writes it (the host's formatter when given).
    QString labelFor(double value) const;

    bool isScrollMode() const { return m_scrollMode; }
    bool showsHint() const;
    // Whether the plot draws its own value labels (not while they are pinned beside it).
    bool plotShowsValueLabels() const;
    QLabel* emptyLabel() const { return m_empty; }
    SmoothLineChart* plot() const { return m_plot; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* pinnedLabels() const { return m_pinned; }
    QWidget* hintLine() const { return m_hint; }
    // The pinned labels' texts, top first.
    QStringList pinnedLabelTexts() const;

    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void relayout();
    void applyData();
    // The width each point takes: the configured least, or more when the labels need it.
    double pointSpacing() const;
    // The width of the widest point label as the axis writes it.
    int widestPointLabel() const;

    Config m_config;
    double m_top = 4;
    double m_interval = 1;
    QList<double> m_ticks;
    bool m_scrollMode = false;
    bool m_narrow = false;
    bool m_laidOut = false;
    mutable std::optional<int> m_widestPointLabel;
    QLabel* m_empty = nullptr;
    QWidget* m_row = nullptr;
    QWidget* m_pinned = nullptr;
    QScrollArea* m_scroll = nullptr;
    SmoothLineChart* m_plot = nullptr;
    QWidget* m_hint = nullptr;
};

}  // namespace vk
