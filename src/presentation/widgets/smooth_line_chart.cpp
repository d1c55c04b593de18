#include "presentation/widgets/smooth_line_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEasingCurve>
#include <QEvent>
#include <QFontMetrics>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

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
        handle = (next - previous) / 2.0 * smoothness;
        const QPointF c2 = current - handle;
        for (int s = 1; s <= samplesPerPiece; ++s) {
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
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->setAnimationOptions(QChart::SeriesAnimations);
    m_chart->setAnimationDuration(150);
    m_chart->setAnimationEasingCurve(QEasingCurve(QEasingCurve::Linear));

    m_line = new QLineSeries;
    m_areaTop = new QLineSeries;
    m_base = new QLineSeries;
    m_area = new QAreaSeries(m_areaTop, m_base);
    // The area series does not own its boundary lines.
    m_areaTop->setParent(m_area);
    m_base->setParent(m_area);
    m_dots = new QScatterSeries;
    m_dots->setMarkerSize(8);
    m_line->setPointsVisible(false);
    // The area first, so the line and the dots are drawn over it.
    m_chart->addSeries(m_area);
    m_chart->addSeries(m_line);
    m_chart->addSeries(m_dots);

    m_xAxis = new QCategoryAxis;
    m_yAxis = new QCategoryAxis;
    for (QCategoryAxis* axis : {m_xAxis, m_yAxis}) {
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setMinorGridLineVisible(false);
    }
    m_xAxis->setGridLineVisible(false);
    // Hidden value labels leave the first point's label at the very edge.
    connect(m_yAxis, &QAbstractAxis::labelsVisibleChanged, this, [this] { keepRoomForEdgeLabels(); });
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    m_chart->addAxis(m_yAxis, Qt::AlignLeft);
    for (QAbstractSeries* s : QList<QAbstractSeries*>{m_area, m_line, m_dots}) {
        s->attachAxis(m_xAxis);
        s->attachAxis(m_yAxis);
    }

    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_view);

    connect(m_line, &QLineSeries::hovered, this, [this](const QPointF& p, bool state) {
        if (state) pointTouched(p);
    });
    connect(m_line, &QLineSeries::clicked, this, &SmoothLineChart::pointTouched);
    connect(m_dots, &QScatterSeries::hovered, this, [this](const QPointF& p, bool state) {
        if (state) pointTouched(p);
    });
    connect(m_dots, &QScatterSeries::clicked, this, &SmoothLineChart::pointTouched);
    restyle();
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

int SmoothLineChart::touchedPoint(double x) const {
    return m_touchedPointRule ? m_touchedPointRule(x) : nearestPoint(x);
}

void SmoothLineChart::restyle() {
    const QPalette pal = palette();
    const QColor line = m_lineColor.isValid() ? m_lineColor : pal.color(QPalette::Highlight);
    m_chart->setBackgroundBrush(pal.color(QPalette::Base));
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setPlotAreaBackgroundBrush(pal.color(QPalette::Base));
    m_chart->setPlotAreaBackgroundPen(
        QPen(m_borderColor.isValid() ? m_borderColor : pal.color(QPalette::Mid), 1));
    m_line->setPen(QPen(line, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QColor fill = line;
    fill.setAlphaF(m_areaOpacity);
    m_area->setPen(Qt::NoPen);
    m_area->setBrush(fill);
    m_dots->setColor(line);
    m_dots->setBorderColor(pal.color(QPalette::Base));
    for (QCategoryAxis* axis : {m_xAxis, m_yAxis}) {
        axis->setLabelsColor(pal.color(QPalette::WindowText));
        axis->setLinePen(Qt::NoPen);
        QColor grid = pal.color(QPalette::Mid);
        grid.setAlphaF(0.6);
        axis->setGridLinePen(QPen(grid, 1, Qt::DashLine));
    }
}

void SmoothLineChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_restyling) {
        m_restyling = true;
        restyle();
        m_restyling = false;
    }
}

void SmoothLineChart::setData(Data data) {
    m_data = std::move(data);
    QList<QPointF> curve = sampleSmoothCurve(m_data.points, m_smoothness);
    QList<QPointF> base;
    base.reserve(curve.size());
    for (const QPointF& p : curve) base.append(QPointF(p.x(), m_data.y.min));
    m_line->replace(curve);
    m_areaTop->replace(curve);
    m_base->replace(base);
    QList<QPointF> dots;
    for (int i : m_data.dots)
        if (i >= 0 && i < m_data.points.size()) dots.append(m_data.points[i]);
    m_dots->replace(dots);

    const auto applyAxis = [](QCategoryAxis* axis, const Axis& spec) {
        for (const QString& label : axis->categoriesLabels()) axis->remove(label);
        axis->setStartValue(spec.min);
        axis->setRange(spec.min, spec.max);
        for (const auto& [value, text] : spec.labels) axis->append(text, value);
        QFont f = axis->labelsFont();
        f.setPixelSize(spec.labelPixelSize);
        f.setWeight(QFont::DemiBold);
        axis->setLabelsFont(f);
        axis->setLabelsAngle(static_cast<int>(std::lround(spec.labelAngleDegrees)));
    };
    applyAxis(m_xAxis, m_data.x);
    applyAxis(m_yAxis, m_data.y);
    keepRoomForEdgeLabels();
}

void SmoothLineChart::keepRoomForEdgeLabels() {
    // A label is centred on its point, so the labels of the first and last points spill half
    // their width past the plot; without room kept for them the chart cuts them ("2026-W").
    // On the left the value labels usually give that room; when they are hidden, the chart does.
    QMargins room;
    if (qFuzzyIsNull(m_data.x.labelAngleDegrees)) {
        QFont f = m_xAxis->labelsFont();
        const QFontMetrics metrics(f);
        const double span = m_data.x.max - m_data.x.min;
        const double edge = std::abs(span) * 1e-6;
        for (const auto& [value, text] : m_data.x.labels) {
            const int half = (metrics.horizontalAdvance(text) + 1) / 2 + 2;
            if (std::abs(value - m_data.x.max) <= edge) room.setRight(std::max(room.right(), half));
            if (!m_yAxis->labelsVisible() && std::abs(value - m_data.x.min) <= edge)
                room.setLeft(std::max(room.left(), half));
        }
    }
    m_chart->setMargins(room);
}

QMargins SmoothLineChart::edgeLabelRoom() const {
    return m_chart->margins();
}

QFont SmoothLineChart::xLabelFont() const {
    return m_xAxis->labelsFont();
}

QStringList SmoothLineChart::xLabels() const {
    return m_xAxis->categoriesLabels();
}

QStringList SmoothLineChart::yLabels() const {
    return m_yAxis->categoriesLabels();
}

int SmoothLineChart::dotCount() const {
    return static_cast<int>(m_dots->count());
}

int SmoothLineChart::nearestPoint(double x) const {
    if (m_data.points.isEmpty()) return -1;
    int best = 0;
    for (int i = 1; i < m_data.points.size(); ++i)
        if (std::abs(m_data.points[i].x() - x) < std::abs(m_data.points[best].x() - x)) best = i;
    return best;
}

void SmoothLineChart::showTooltip(int index, const QPoint& globalPos) {
    if (index < 0 || index >= m_data.tooltips.size()) return;
    m_lastTooltip = m_data.tooltips[index];
    QString html = m_lastTooltip.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    QToolTip::showText(globalPos,
                       QStringLiteral("<div align=\"center\" style=\"font-size:12px; font-weight:600\">") +
                           html + QStringLiteral("</div>"),
                       this);
}

void SmoothLineChart::pointTouched(const QPointF& point) {
    if (!m_tooltipsEnabled) return;
    showTooltip(touchedPoint(point.x()), QCursor::pos());
}

}  // namespace vk
