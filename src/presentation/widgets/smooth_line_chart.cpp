/*
 * Turns chart data into a densely sampled curve and leaves the drawing to a plot made by the
 * charts module. setData samples the curve, sets the axes and then measures the margins, while the
 * colour setters all go through restyle. A touch runs from the plot through pointTouched and
 * touchedPoint to showTooltip. Without the module m_plot stays empty: the constructor puts a
 * replacement widget in its place, setters still store their values, and getters that would ask
 * the plot return a fallback. setSmoothness only stores its value, which counts from the next
 * setData.
 */
#include "presentation/widgets/smooth_line_chart.h"

#include "presentation/widgets/charts.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

// Fewer than two points come back unchanged, as there is no piece to draw. Otherwise the result
// holds n + (n - 1) * samplesPerPiece points: 3 points with 12 samples give 27.
QList<QPointF> sampleSmoothCurve(const QList<QPointF>& points, double smoothness, int samplesPerPiece) {
    if (points.size() < 2) return points;
    QList<QPointF> out;
    out.reserve(points.size() + (points.size() - 1) * samplesPerPiece);
    out.append(points.first());
    QPointF handle(0, 0);  // the outgoing handle of the previous point
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF previous = points[i - 1];
        const QPointF current = points[i];
        const QPointF next = points[std::min(i + 1, points.size() - 1)];
        const QPointF c1 = previous + handle;
        // One handle serves both sides of a point, subtracted before it and added after it, so the
        // pieces join without a corner. For (0,0), (1,10), (2,0) at smoothness 0.35 the middle
        // handle is (0.35, 0), giving control points (0.65, 10) and (1.35, 10). The first point
        // has a zero handle; at the last one next equals current, which halves the spread to the
        // previous point.
        handle = (next - previous) / 2.0 * smoothness;
        const QPointF c2 = current - handle;
        for (int s = 1; s <= samplesPerPiece; ++s) {
            // t stays strictly between 0 and 1, so the given points are not sampled twice; current
            // is appended exactly, free of rounding.
            const double t = static_cast<double>(s) / (samplesPerPiece + 1);
            const double u = 1.0 - t;
            out.append(u * u * u * previous + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * current);
        }
        out.append(current);
    }
    return out;
}

SmoothLineChart::SmoothLineChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("smoothLineChart"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    const charts::Module* module = charts::module();
    if (!module) {
        v->addWidget(charts::unavailable(this));
        return;
    }
    m_plot.reset(module->linePlot(this));
    // A picture to read: its points answer the mouse with a tooltip and no key works it, so the
    // view is no Tab stop (a graphics view and its viewport take the focus by default, and show
    // no ring).
    m_plot->widget()->setFocusPolicy(Qt::NoFocus);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_plot->widget()))
        area->viewport()->setFocusPolicy(Qt::NoFocus);
    v->addWidget(m_plot->widget());
    m_plot->setOnPointTouched([this](QPointF p) { pointTouched(p); });
    restyle();
}

SmoothLineChart::~SmoothLineChart() = default;

QWidget* SmoothLineChart::view() const {
    return m_plot ? m_plot->widget() : nullptr;
}

bool SmoothLineChart::valueLabelsVisible() const {
    return m_plot && m_plot->valueLabelsVisible();
}

void SmoothLineChart::setValueLabelsVisible(bool visible) {
    // Leaving early when nothing changes spares measuring the labels again.
    if (!m_plot || m_plot->valueLabelsVisible() == visible) return;
    m_plot->setValueLabelsVisible(visible);
    // Hidden value labels leave the first point's label at the very edge.
    keepRoomForEdgeLabels();
}

void SmoothLineChart::setAnimationDuration(int ms) {
    if (m_plot) m_plot->setAnimationDuration(ms);
}

void SmoothLineChart::setLineColor(const QColor& color) {
    m_lineColor = color;
    restyle();
}

void SmoothLineChart::setAreaOpacity(double opacity) {
    m_areaOpacity = opacity;
    restyle();
}

void SmoothLineChart::setPlotBorderColor(const QColor& color) {
    m_borderColor = color;
    restyle();
}

// A custom rule's answer is passed on as it is; showTooltip drops an index outside the tooltips,
// so a rule may return -1.
int SmoothLineChart::touchedPoint(double x) const {
    return m_touchedPointRule ? m_touchedPointRule(x) : nearestPoint(x);
}

// The whole look is rebuilt from the stored settings and the current palette. A colour that was
// not set is invalid and falls back to the palette, so it follows a theme change, while a colour
// that was set stays.
void SmoothLineChart::restyle() {
    if (!m_plot) return;
    const QPalette pal = palette();
    charts::LineLook look;
    look.background = pal.color(QPalette::Base);
    look.line = m_lineColor.isValid() ? m_lineColor : pal.color(QPalette::Highlight);
    look.border = m_borderColor.isValid() ? m_borderColor : pal.color(QPalette::Mid);
    look.text = pal.color(QPalette::WindowText);
    look.grid = pal.color(QPalette::Mid);
    look.grid.setAlphaF(0.6);
    look.areaOpacity = m_areaOpacity;
    m_plot->setLook(look);
}

void SmoothLineChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The flag keeps a palette change that arrives while the look is being applied from starting
    // another restyle inside this one.
    if (event->type() == QEvent::PaletteChange && !m_restyling) {
        m_restyling = true;
        restyle();
        m_restyling = false;
    }
}

void SmoothLineChart::setData(Data data) {
    m_data = std::move(data);
    if (!m_plot) return;
    QList<QPointF> dots;
    // Indexes outside the points are skipped, so dotCount can be smaller than the list given.
    for (int i : m_data.dots)
        if (i >= 0 && i < m_data.points.size()) dots.append(m_data.points[i]);
    m_plot->setSeries(sampleSmoothCurve(m_data.points, m_smoothness), m_data.y.min, dots);
    m_plot->setAxes(m_data.x, m_data.y);
    keepRoomForEdgeLabels();
}

void SmoothLineChart::keepRoomForEdgeLabels() {
    if (!m_plot) return;
    // A label is centred on its point, so the labels of the first and last points spill half
    // their width past the plot; without room kept for them the chart cuts them ("2026-W").
    // On the left the value labels usually give that room; when they are hidden, the chart does.
    QMargins room;
    // Room is kept for level labels only; with slanted ones the margins are set back to zero.
    if (qFuzzyIsNull(m_data.x.labelAngleDegrees)) {
        const QFontMetrics metrics(m_plot->xLabelFont());
        const double span = m_data.x.max - m_data.x.min;
        // The tolerance scales with the axis, so rounding does not hide an edge label: on an axis
        // from 0 to 7 it is 0.000007, and a label at 6.9999999 still counts as the last.
        const double edge = std::abs(span) * 1e-6;
        for (const auto& [value, text] : m_data.x.labels) {
            const bool right = std::abs(value - m_data.x.max) <= edge;
            const bool left = !m_plot->valueLabelsVisible() && std::abs(value - m_data.x.min) <= edge;
            if (!right && !left) continue;  // only the labels at the edges are measured
            // Half the text width rounded up, plus 2 px to spare: a label 41 px wide gets 42 / 2 +
            // 2 = 23.
            const int half = (metrics.horizontalAdvance(text) + 1) / 2 + 2;
            if (right) room.setRight(std::max(room.right(), half));
            if (left) room.setLeft(std::max(room.left(), half));
        }
    }
    m_plot->setMargins(room);
}

QMargins SmoothLineChart::edgeLabelRoom() const {
    return m_plot ? m_plot->margins() : QMargins();
}

QFont SmoothLineChart::xLabelFont() const {
    return m_plot ? m_plot->xLabelFont() : font();
}

QStringList SmoothLineChart::xLabels() const {
    return m_plot ? m_plot->xLabels() : QStringList();
}

QStringList SmoothLineChart::yLabels() const {
    return m_plot ? m_plot->yLabels() : QStringList();
}

int SmoothLineChart::dotCount() const {
    return m_plot ? m_plot->dotCount() : 0;
}

// Compares x distances only and does not need sorted points. The strict comparison lets the
// earlier point win a tie: with points at 0, 1 and 2, x = 1.5 gives index 1.
int SmoothLineChart::nearestPoint(double x) const {
    if (m_data.points.isEmpty()) return -1;
    int best = 0;
    for (int i = 1; i < m_data.points.size(); ++i)
        if (std::abs(m_data.points[i].x() - x) < std::abs(m_data.points[best].x() - x)) best = i;
    return best;
}

void SmoothLineChart::showTooltip(int index, const QPoint& globalPos) {
    // Checked against the tooltips, not the points, so a point without a tooltip text shows
    // nothing and lastTooltip keeps its value.
    if (index < 0 || index >= m_data.tooltips.size()) return;
    m_lastTooltip = m_data.tooltips[index];
    // Escaping comes before the line breaks are replaced; the other way round the br tags would be
    // escaped too and show as text. lastTooltip keeps the plain text.
    QString html = m_lastTooltip.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    QToolTip::showText(globalPos,
                       QStringLiteral("<div align=\"center\" style=\"font-size:12px; font-weight:600\">") +
                           html + QStringLiteral("</div>"),
                       this);
}

void SmoothLineChart::pointTouched(const QPointF& point) {
    if (!m_tooltipsEnabled) return;
    // The point arrives in chart values, which are no screen position, so the tooltip is placed at
    // the mouse cursor.
    showTooltip(touchedPoint(point.x()), QCursor::pos());
}

}  // namespace vk
