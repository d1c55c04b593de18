#include "presentation/widgets/qt_charts/charts_module.h"

#include "core/formatting/br_format.h"
#include "platform/program_module.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QScatterSeries>
#include <QStyleOptionGraphicsItem>
#include <QTextLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace vk::charts {

namespace {

// What the chart's own axis labels keep around their texts (a text document's margin).
constexpr double kTextMargin = 0.5;

// One point label: a plain text drawn exactly as a rich-text item with the axis labels' margin
// draws it, without the text document, its editing control and its QObject that such an item
// builds (which took most of the time a chart of many points spent being built and destroyed).
// A text document lays its line out at twice its margin from the item's corner and measures
// twice its margin more each way, leading included.
class PointLabelItem final : public QGraphicsSimpleTextItem {
  public:
    explicit PointLabelItem(QGraphicsItem* parent) : QGraphicsSimpleTextItem(parent) {}

    void setLabel(const QString& text) {
        if (m_layout && text == this->text()) return;
        setText(text);
        auto layout = std::make_unique<QTextLayout>(text, font());
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            line.setLeadingIncluded(true);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        const QRectF box(0, 0, (line.isValid() ? line.naturalTextWidth() : 0.0) + 4 * kTextMargin,
                         (line.isValid() ? line.height() : 0.0) + 4 * kTextMargin);
        if (box != m_box) {
            prepareGeometryChange();
            m_box = box;
        }
        m_layout = std::move(layout);
        update();
    }
    void setColor(const QColor& color) {
        setBrush(color);
        update();
    }

    QRectF boundingRect() const override { return m_box; }
    QPainterPath shape() const override {
        QPainterPath path;
        path.addRect(m_box);
        return path;
    }
    bool contains(const QPointF& point) const override { return m_box.contains(point); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (!m_layout) return;
        painter->setPen(brush().color());
        m_layout->draw(painter, QPointF(2 * kTextMargin, 2 * kTextMargin));
    }

  private:
    std::unique_ptr<QTextLayout> m_layout;
    QRectF m_box;
};

class QtLinePlot final : public QObject, public LinePlot {
  public:
    explicit QtLinePlot(QWidget* parent) {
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
        for (QCategoryAxis* axis : {m_xAxis.data(), m_yAxis.data()}) {
            axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            axis->setMinorGridLineVisible(false);
        }
        m_xAxis->setGridLineVisible(false);
        m_chart->addAxis(m_xAxis, Qt::AlignBottom);
        m_chart->addAxis(m_yAxis, Qt::AlignLeft);
        for (QAbstractSeries* s : QList<QAbstractSeries*>{m_area, m_line, m_dots}) {
            s->attachAxis(m_xAxis);
            s->attachAxis(m_yAxis);
        }

        m_view = new QChartView(m_chart, parent);
        m_view->setRenderHint(QPainter::Antialiasing);
        m_view->setFrameShape(QFrame::NoFrame);
        connect(m_chart, &QChart::plotAreaChanged, this, [this] { placePointLabels(); });

        const auto touched = [this](const QPointF& p) {
            if (m_touched) m_touched(p);
        };
        connect(m_line, &QLineSeries::hovered, this, [touched](const QPointF& p, bool state) {
            if (state) touched(p);
        });
        connect(m_line, &QLineSeries::clicked, this, touched);
        connect(m_dots, &QScatterSeries::hovered, this, [touched](const QPointF& p, bool state) {
            if (state) touched(p);
        });
        connect(m_dots, &QScatterSeries::clicked, this, touched);
    }

    QWidget* widget() override { return m_view; }

    void setLook(const LineLook& look) override {
        if (!m_view) return;
        m_chart->setBackgroundBrush(look.background);
        m_chart->setPlotAreaBackgroundVisible(true);
        m_chart->setPlotAreaBackgroundBrush(look.background);
        m_chart->setPlotAreaBackgroundPen(QPen(look.border, 1));
        m_line->setPen(QPen(look.line, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QColor fill = look.line;
        fill.setAlphaF(look.areaOpacity);
        m_area->setPen(Qt::NoPen);
        m_area->setBrush(fill);
        m_dots->setColor(look.line);
        m_dots->setBorderColor(look.background);
        for (QCategoryAxis* axis : {m_xAxis.data(), m_yAxis.data()}) {
            axis->setLabelsColor(look.text);
            axis->setLinePen(Qt::NoPen);
            axis->setGridLinePen(QPen(look.grid, 1, Qt::DashLine));
        }
        m_textColor = look.text;
        for (const PointLabel& label : std::as_const(m_pointLabels)) label.item->setColor(look.text);
    }

    void setSeries(const QList<QPointF>& curve, double baseY, const QList<QPointF>& dots) override {
        if (!m_view) return;
        QList<QPointF> base;
        base.reserve(curve.size());
        for (const QPointF& p : curve) base.append(QPointF(p.x(), baseY));
        m_line->replace(curve);
        m_areaTop->replace(curve);
        m_base->replace(base);
        m_dots->replace(dots);
    }

    void setAxes(const Axis& x, const Axis& y) override {
        if (!m_view) return;
        const auto apply = [](QCategoryAxis* axis, const Axis& spec) {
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
        // The point labels lie flat under their points, one text each: drawn here rather than by
        // a category axis, which keeps four scene items per point and lays each label's text out
        // several times over on every resize (most of the time a chart of many points took to
        // show). Turned labels stay with the axis.
        clearPointLabels();
        const bool flat = qFuzzyIsNull(x.labelAngleDegrees);
        Axis categories = x;
        if (flat) categories.labels.clear();
        apply(m_xAxis, categories);
        apply(m_yAxis, y);
        if (flat) {
            const QFont font = m_xAxis->labelsFont();
            for (const auto& [value, text] : x.labels) {
                auto* item = new PointLabelItem(m_chart);
                // The font before the text: each change lays the text out again.
                item->setFont(font);
                item->setColor(m_textColor);
                item->setAcceptedMouseButtons(Qt::NoButton);
                item->setZValue(kPointLabelZ);
                // One line, as the axis writes its texts (runs of blanks and line breaks as one
                // blank), but the text as it is, never read as markup.
                const QString line = text.simplified();
                item->setLabel(line);
                m_pointLabels.append({value, text, line, line, item->boundingRect().width(), item});
            }
        }
        m_xMin = x.min;
        m_xMax = x.max;
        placePointLabels();
    }

    // The bottom axis keeps one line's room below the plot for its labels, with or without texts
    // of its own: the point labels take that room.
    void setMargins(const QMargins& margins) override {
        if (m_view) m_chart->setMargins(margins);
    }
    QMargins margins() const override { return m_view ? m_chart->margins() : QMargins(); }
    QFont xLabelFont() const override { return m_view ? m_xAxis->labelsFont() : QFont(); }
    QStringList xLabels() const override {
        if (!m_view) return {};
        if (m_pointLabels.isEmpty()) return m_xAxis->categoriesLabels();
        QStringList texts;
        for (const PointLabel& label : m_pointLabels) texts << label.text;
        return texts;
    }
    QStringList yLabels() const override { return m_view ? m_yAxis->categoriesLabels() : QStringList(); }
    int dotCount() const override { return m_view ? static_cast<int>(m_dots->count()) : 0; }
    bool valueLabelsVisible() const override { return m_view && m_yAxis->labelsVisible(); }
    void setValueLabelsVisible(bool visible) override {
        if (m_view) m_yAxis->setLabelsVisible(visible);
    }
    void setAnimationDuration(int ms) override {
        if (m_view) m_chart->setAnimationDuration(ms);
    }
    void setOnPointTouched(std::function<void(QPointF)> touched) override { m_touched = std::move(touched); }

  private:
    // What the chart's own axis labels use: the gap under the plot and the depth they are drawn
    // at.
    static constexpr double kLabelPadding = 4.0;
    static constexpr double kPointLabelZ = 3.0;

    struct PointLabel {
        double value = 0.0;
        QString text;                    // as given
        QString line;                    // as written whole
        QString shown;                   // as written now: shortened while the axis is narrow
        double width = 0.0;              // of the whole line
        PointLabelItem* item = nullptr;  // a child of the chart
    };

    void clearPointLabels() {
        for (const PointLabel& label : std::as_const(m_pointLabels)) delete label.item;
        m_pointLabels.clear();
    }

    // The longest start of the text that fits the width with "..." after it, or "..." alone.
    static QString shortened(const QString& text, double width, const QFont& font) {
        const QLatin1String ellipsis("...");
        const QFontMetricsF metrics(font);
        const auto fits = [&](const QString& s) {
            return metrics.horizontalAdvance(s) + 2 * kTextMargin <= width;
        };
        qsizetype low = 1;
        qsizetype high = text.size() - 1;
        QString best = ellipsis;
        while (low <= high) {
            const qsizetype mid = (low + high) / 2;
            const QString candidate = text.left(mid) + ellipsis;
            if (fits(candidate)) {
                best = candidate;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        return best;
    }

    // As the chart's axis places its labels: each centred under its value (at most at the plot's
    // right edge), just below the plot, shortened with "..." when wider than its share of the
    // axis; one that would start more than a pixel left of the axis or past its right end is left
    // out, and so is a bare "..." over the label before it. The axis spans the chart's whole
    // width inside its margins, in whole pixels.
    void placePointLabels() {
        if (!m_view || m_pointLabels.isEmpty()) return;
        const QRectF plot = m_chart->plotArea();
        // Not laid out yet: there is nothing to place the labels against, and shortening them all
        // for an empty axis would only write each one twice.
        if (plot.width() <= 0) return;
        qreal inLeft = 0, inTop = 0, inRight = 0, inBottom = 0;
        if (QGraphicsLayout* layout = m_chart->layout())
            layout->getContentsMargins(&inLeft, &inTop, &inRight, &inBottom);
        const QMargins margins = m_chart->margins();
        const QRectF content =
            m_chart->rect().adjusted(inLeft + margins.left(), 0, -(inRight + margins.right()), 0);
        const double axisLeft = static_cast<int>(content.left());
        const double axisRight = axisLeft + static_cast<int>(content.width());
        const double span = m_xMax - m_xMin;
        const double share = (axisRight - axisLeft) / (m_pointLabels.size() + 1) - 2 * kLabelPadding;
        const QFont font = m_xAxis->labelsFont();
        double shownUpTo = 0;
        for (PointLabel& label : m_pointLabels) {
            const QString text = label.width > share ? shortened(label.line, share, font) : label.line;
            if (label.shown != text) {
                label.item->setLabel(text);
                label.shown = text;
            }
            double x = span > 0 ? plot.left() + (label.value - m_xMin) / span * plot.width() : plot.left();
            x = std::min(x, plot.right());
            const QRectF box = label.item->boundingRect();
            label.item->setPos(QPointF(x - box.center().x(), plot.bottom() + kLabelPadding).toPoint());
            const double left = label.item->pos().x();
            const bool shown = !(left < shownUpTo && text == QLatin1String("...")) &&
                               left >= axisLeft - 1.0 && left - 1.0 <= axisRight;
            label.item->setVisible(shown);
            if (shown) shownUpTo = left + box.width();
        }
    }

    // The view belongs to its parent widget, which may delete it first: then every call is a no-op.
    QPointer<QChartView> m_view;
    QChart* m_chart = nullptr;
    QLineSeries* m_line = nullptr;
    QLineSeries* m_areaTop = nullptr;
    QLineSeries* m_base = nullptr;
    QAreaSeries* m_area = nullptr;
    QScatterSeries* m_dots = nullptr;
    QPointer<QCategoryAxis> m_xAxis;
    QPointer<QCategoryAxis> m_yAxis;
    std::function<void(QPointF)> m_touched;
    QList<PointLabel> m_pointLabels;
    double m_xMin = 0.0;
    double m_xMax = 1.0;
    QColor m_textColor;
};

class QtPiePlot final : public QObject, public PiePlot {
  public:
    QtPiePlot(const QList<PieSlice>& slices, const PieLook& look, QWidget* parent) {
        m_series = new QPieSeries;
        m_series->setPieStartAngle(0);  // the top
        m_series->setPieEndAngle(360);
        for (int i = 0; i < slices.size(); ++i) {
            const PieSlice& s = slices[i];
            QPieSlice* slice = m_series->append(s.text, s.value);
            slice->setColor(s.color);
            slice->setBorderColor(look.border);
            slice->setBorderWidth(look.borderWidth);
            // A section without a text carries no label: its share is read in the legend.
            slice->setLabelVisible(!s.text.isEmpty());
            if (look.labelsOutside) {
                slice->setLabelPosition(QPieSlice::LabelOutside);
                slice->setLabelArmLengthFactor(look.labelArmLength);
            } else {
                slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            }
            slice->setLabelColor(s.labelColor);
            slice->setLabelBrush(s.labelColor);
            QFont font = slice->labelFont();
            font.setBold(true);
            font.setPixelSize(look.labelPixelSize);
            slice->setLabelFont(font);
            slice->setExplodeDistanceFactor(look.explodeDistance);
            connect(slice, &QPieSlice::hovered, this, [this, i](bool state) {
                if (m_hovered) m_hovered(i, state);
            });
        }
        auto* chart = new QChart;
        chart->addSeries(m_series);
        chart->legend()->hide();
        chart->setBackgroundVisible(false);
        chart->setPlotAreaBackgroundVisible(false);
        chart->setMargins(QMargins(0, 0, 0, 0));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setBackgroundRoundness(0);
        // Drawn at once: the ring always shows the highlight it is given, with no animation
        // that could lag behind it.
        chart->setAnimationOptions(QChart::NoAnimation);
        m_view = new QChartView(chart, parent);
        m_view->setRenderHint(QPainter::Antialiasing);
        m_view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        m_view->setFrameShape(QFrame::NoFrame);
        // The texts drawn on the sections, in order (empty where none is), for the
        // accessibility tree and the screen tests.
        QStringList drawn;
        for (const PieSlice& s : slices) drawn << s.text;
        m_view->setProperty("sectionLabels", drawn);
    }

    QWidget* widget() override { return m_view; }
    void setSizes(double pie, double hole) override {
        if (!m_view) return;
        m_series->setPieSize(pie);
        m_series->setHoleSize(hole);
    }
    void setExploded(int slice, bool exploded) override {
        if (QPieSlice* s = sliceAt(slice)) s->setExploded(exploded);
    }
    bool isExploded(int slice) const override {
        const QPieSlice* s = sliceAt(slice);
        return s && s->isExploded();
    }
    void setOnHovered(std::function<void(int, bool)> hovered) override { m_hovered = std::move(hovered); }

  private:
    QPieSlice* sliceAt(int index) const {
        if (!m_view) return nullptr;
        const QList<QPieSlice*> all = m_series->slices();
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }

    QPointer<QChartView> m_view;
    QPieSeries* m_series = nullptr;
    std::function<void(int, bool)> m_hovered;
};

QWidget* countLine(const CountLine& spec, QWidget* parent) {
    auto* series = new QLineSeries;
    QPen pen(spec.line);
    pen.setWidthF(2.5);
    series->setPen(pen);
    for (int k = 0; k < spec.counts.size(); ++k) series->append(k, spec.counts[k]);
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->addSeries(series);
    chart->setBackgroundVisible(false);
    auto* xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const auto& [value, text] : spec.x.labels) xAxis->append(text, value);
    xAxis->setRange(spec.x.min, spec.x.max);
    xAxis->setLabelsColor(spec.text);
    xAxis->setGridLineVisible(false);
    auto* yAxis = new QValueAxis;
    const WholeTicks ticks = wholeTicks(spec.yMin, spec.yMax);
    yAxis->setRange(ticks.min, ticks.max);
    yAxis->setTickCount(ticks.count);
    yAxis->setLabelFormat(QStringLiteral("%.0f"));
    QStringList tickTexts;
    const double step = ticks.count > 1 ? (ticks.max - ticks.min) / (ticks.count - 1) : 0;
    for (int k = ticks.count - 1; k >= 0; --k) tickTexts << fmt::number(ticks.min + k * step, 0);
    yAxis->setLabelsColor(spec.text);
    yAxis->setGridLineColor(spec.grid);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    // The value axis's texts, top to bottom, for the accessibility tree and the screen tests.
    view->setProperty("valueAxisLabels", tickTexts);
    return view;
}

LinePlot* linePlot(QWidget* parent) {
    return new QtLinePlot(parent);
}

PiePlot* piePlot(const QList<PieSlice>& slices, const PieLook& look, QWidget* parent) {
    return new QtPiePlot(slices, look, parent);
}

const Module kTable{&linePlot, &piePlot, &countLine};

}  // namespace

}  // namespace vk::charts

VARKENDAL_PROGRAM_MODULE(vk::charts::Module, vk::charts::kTable)
