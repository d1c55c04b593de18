#include "presentation/widgets/series_line_chart.h"

#include "core/formatting/br_format.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clipped_scroll_bar.h"
#include "presentation/widgets/smooth_line_chart.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vk {

namespace series_chart {

double peak(const QList<VarkendalLineChartPoint>& points) {
    double best = 0.0;
    for (const VarkendalLineChartPoint& p : points)
        if (p.value > best) best = p.value;
    return best;
}

double axisTop(double peakValue) {
    return std::max(1.2 * peakValue, 4.0);
}

double valueInterval(double top) {
    return top > 5 ? std::ceil(top / 5.0) : 1.0;
}

QList<double> ticks(double top, double interval) {
    QList<double> raw;
    if (interval > 0) {
        for (double v = top; v >= 0; v -= interval) {
            raw.append(v);
            if (v <= 0) break;
        }
    }
    if (raw.isEmpty() || raw.last() > 0.01) raw.append(0.0);
    QList<double> out;
    for (double v : raw)
        if (out.isEmpty() || std::abs(v - out.last()) > 0.001) out.append(v);
    return out;
}

QString valueLabel(double value) {
    const double r = std::round(value);  // halves away from zero
    if (std::abs(value - r) < 0.01) return fmt::number(r, 0);
    return fmt::number(value, 1);
}

bool showsAxisLabel(double y, double interval) {
    if (interval <= 0) return false;
    const double q = y / interval;
    return std::abs(q - std::round(q)) <= 0.01;
}

double reservedLabelWidth(bool hasFormatter) {
    return hasFormatter ? 72.0 : 40.0;
}

bool isScrollMode(int count, double width, int maxPointsWithoutScroll, double minPointSpacing) {
    return (count > 1 && count * minPointSpacing > width) || count > maxPointsWithoutScroll;
}

bool isNarrowScreen(int windowWidth) {
    return windowWidth < kNarrowWindowWidth;
}

double scrollPlotWidth(double width, double reservedWidth, int count, double minPointSpacing) {
    return std::max(width - reservedWidth, count * minPointSpacing);
}

std::optional<double> pinnedSlotTop(int index, int tickCount, double columnHeight) {
    if (!std::isfinite(columnHeight) || columnHeight <= 0 || tickCount <= 0) return std::nullopt;
    if (index < 0 || index >= tickCount) return std::nullopt;
    if (tickCount == 1) return (columnHeight - kPinnedSlotHeight) / 2.0;
    return static_cast<double>(index) / (tickCount - 1) * (columnHeight - kPinnedSlotHeight);
}

int pointIndexAt(double x, int count) {
    if (!std::isfinite(x)) return -1;
    const double r = std::round(x);
    if (r < 0 || r >= count) return -1;
    return static_cast<int>(r);
}

}  // namespace series_chart

namespace series_chart_detail {

// The value labels pinned at the left while the plot scrolls: spread evenly from the plot's top
// to its bottom, whatever the tick values.
class PinnedLabels : public QWidget {
  public:
    PinnedLabels(QStringList texts, int width, QWidget* parent) : QWidget(parent), m_texts(std::move(texts)) {
        setObjectName(QStringLiteral("seriesChartPinnedLabels"));
        setFixedWidth(width);
    }
    const QStringList& texts() const { return m_texts; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        const double h = height() - series_chart::kScrollLabelBottomGap;
        const int k = static_cast<int>(m_texts.size());
        for (int i = 0; i < k; ++i) {
            const auto top = series_chart::pinnedSlotTop(i, k, h);
            if (!top) return;
            const QRectF slot(0, *top, width() - 6, series_chart::kPinnedSlotHeight);
            const QString text =
                p.fontMetrics().elidedText(m_texts[i], Qt::ElideRight, static_cast<int>(slot.width()));
            p.drawText(slot, Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

  private:
    QStringList m_texts;
};

// Category labels must differ from one another; equal texts (two points of one day) get
// invisible marks that tell them apart.
QString uniqueLabel(const QString& text, QSet<QString>& seen) {
    QString candidate = text;
    while (seen.contains(candidate)) candidate += QChar(0x200B);
    seen.insert(candidate);
    return candidate;
}

}  // namespace series_chart_detail

VarkendalSeriesLineChart::VarkendalSeriesLineChart(Config config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("varkendalSeriesLineChart"));
    setFixedHeight(static_cast<int>(std::lround(m_config.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_config.points.isEmpty()) {
        m_empty = new QLabel(m_config.emptyText, this);
        m_empty->setObjectName(QStringLiteral("seriesChartEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        layout->addWidget(m_empty);
        return;
    }
    m_top = series_chart::axisTop(series_chart::peak(m_config.points));
    m_interval = series_chart::valueInterval(m_top);
    m_ticks = series_chart::ticks(m_top, m_interval);

    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("seriesChartRow"));
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    layout->addWidget(m_row, 1);

    QStringList pinnedTexts;
    for (double t : m_ticks) pinnedTexts.append(labelFor(t));
    const int reserved = static_cast<int>(series_chart::reservedLabelWidth(bool(m_config.yLabelFormatter)));
    m_pinned = new series_chart_detail::PinnedLabels(pinnedTexts, reserved, m_row);
    row->addWidget(m_pinned);
    m_scroll = new PageScrollArea(Qt::Horizontal, m_row);
    m_scroll->setObjectName(QStringLiteral("seriesChartScroll"));
    m_scroll->setHorizontalScrollBar(new ClippedScrollBar(Qt::Horizontal, m_scroll));
    row->addWidget(m_scroll, 1);

    m_plot = new SmoothLineChart(m_row);
    m_plot->setSmoothness(0.35);
    m_plot->setAreaOpacity(0.18);
    m_plot->setPlotBorderColor(QColor(0xE0, 0xE0, 0xE0));
    if (m_config.color.isValid()) m_plot->setLineColor(m_config.color);
    m_plot->setAnimationDuration(350);
    const int count = static_cast<int>(m_config.points.size());
    m_plot->setTouchedPointRule([count](double x) { return series_chart::pointIndexAt(x, count); });
    m_plot->setStyleSheet(QStringLiteral(
        "QToolTip { color: white; background-color: rgba(0, 0, 0, 222); border: none; padding: 6px; "
        "font-size: 12px; font-weight: 600; }"));
    row->addWidget(m_plot, 1);

    m_hint = new QWidget(this);
    m_hint->setObjectName(QStringLiteral("seriesChartHint"));
    m_hint->setFixedHeight(series_chart::kHintLineHeight);
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(4);
    const QColor muted = palette().color(QPalette::PlaceholderText);
    auto* swipe = new QLabel(m_hint);
    swipe->setPixmap(appIconPixmapNamed(QStringLiteral("swipe"), muted, 14, devicePixelRatioF()));
    auto* hintText = new QLabel(m_hint);
    hintText->setObjectName(QStringLiteral("seriesChartHintText"));
    const QString hintWords = QStringLiteral("Arraste para os lados para ver todo o grafico");
    hintText->setText(hintWords);
    hintText->setToolTip(hintWords);
    QPalette hp = hintText->palette();
    hp.setColor(QPalette::WindowText, muted);
    hintText->setPalette(hp);
    QFont hf = hintText->font();
    hf.setPixelSize(11);
    hintText->setFont(hf);
    hintText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    hintText->setMinimumWidth(1);
    hint->addStretch(1);
    hint->addWidget(swipe);
    hint->addWidget(hintText, 0);
    hint->addStretch(1);
    layout->addWidget(m_hint);
    m_hint->hide();
    m_pinned->hide();
    m_scroll->hide();
    applyData();
    relayout();
}

QString VarkendalSeriesLineChart::labelFor(double value) const {
    return m_config.yLabelFormatter ? m_config.yLabelFormatter(value) : series_chart::valueLabel(value);
}

bool VarkendalSeriesLineChart::showsHint() const {
    return m_hint && !m_hint->isHidden();
}

bool VarkendalSeriesLineChart::plotShowsValueLabels() const {
    return m_plot && m_plot->valueLabelsVisible();
}

QStringList VarkendalSeriesLineChart::pinnedLabelTexts() const {
    if (!m_pinned) return {};
    return static_cast<const series_chart_detail::PinnedLabels*>(m_pinned)->texts();
}

QSize VarkendalSeriesLineChart::sizeHint() const {
    return QSize(480, static_cast<int>(std::lround(m_config.height)));
}

void VarkendalSeriesLineChart::applyData() {
    SmoothLineChart::Data data;
    const int n = static_cast<int>(m_config.points.size());
    QSet<QString> seen;
    for (int i = 0; i < n; ++i) {
        const VarkendalLineChartPoint& p = m_config.points[i];
        data.points.append(QPointF(i, p.value));
        data.dots.append(i);
        data.tooltips.append(p.tooltip);
        data.x.labels.append({double(i), series_chart_detail::uniqueLabel(p.label, seen)});
    }
    // One point spans 0..0; the component needs a span, so the lone point sits in the middle.
    // The first point's label is centred on the plot's left edge, and the component drops a
    // label reaching more than a few pixels past that edge ("2026-1", "2026-03-02"), so unless
    // the label is tiny the axis starts half a point's spacing (at least half a label, see
    // pointSpacing) before the first point.
    constexpr double kLeadFreeLabelHalf = 8.0;
    double lead = 0.0;
    if (n > 1) {
        QFont font = m_plot->xLabelFont();
        font.setPixelSize(10);
        const double half = QFontMetrics(font).horizontalAdvance(data.x.labels.first().second) / 2.0;
        if (half > kLeadFreeLabelHalf) lead = 0.5;
    }
    data.x.min = n > 1 ? -lead : -0.5;
    data.x.max = n > 1 ? n - 1.0 : 0.5;
    data.x.labelPixelSize = 10;
    data.y.min = 0.0;
    data.y.max = m_top;
    data.y.labelPixelSize = 10;
    QSet<QString> ySeen;
    for (int k = 0; k * m_interval <= m_top + 1e-9; ++k) {
        const double y = k * m_interval;
        if (series_chart::showsAxisLabel(y, m_interval))
            data.y.labels.append({y, series_chart_detail::uniqueLabel(labelFor(y), ySeen)});
    }
    m_plot->setData(std::move(data));
}

int VarkendalSeriesLineChart::widestPointLabel() const {
    if (!m_plot) return 0;
    // The labels and their font are fixed for the chart's life: measured once, not on each resize.
    if (!m_widestPointLabel) {
        QFont font = m_plot->xLabelFont();
        font.setPixelSize(10);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const VarkendalLineChartPoint& p : m_config.points)
            widest = std::max(widest, metrics.horizontalAdvance(p.label));
        m_widestPointLabel = widest;
    }
    return *m_widestPointLabel;
}

double VarkendalSeriesLineChart::pointSpacing() const {
    // The axis shares its width among its labels plus one (the span before the first point
    // counts as a share) and shortens a label wider than its share ("2026..." for "2026-03-02"),
    // so each share holds at least the widest label and a gap.
    const int widest = widestPointLabel();
    const double needed = widest + series_chart::kPointLabelGap;
    const int n = static_cast<int>(m_config.points.size());
    // Without scrolling the points share the width left of the value labels and of the last
    // label's half past the plot: when they would not fit there, a spacing that asks for a scroll.
    const double reserved = series_chart::reservedLabelWidth(bool(m_config.yLabelFormatter));
    const double shared = width() - reserved - (widest / 2.0 + 4.0);
    if (n > 1 && shared / (n + 1) < needed)
        return std::max({m_config.minPointSpacing, needed, width() / double(n) + 1.0});
    return std::max(m_config.minPointSpacing, needed);
}

void VarkendalSeriesLineChart::relayout() {
    if (!m_plot) return;
    const int n = static_cast<int>(m_config.points.size());
    const double w = width();
    const double spacing = pointSpacing();
    const bool scroll = series_chart::isScrollMode(n, w, m_config.maxPointsWithoutScroll, spacing);
    const bool narrow = series_chart::isNarrowScreen(window()->width());
    if (m_laidOut && scroll == m_scrollMode && narrow == m_narrow && !scroll) return;
    m_laidOut = true;
    m_narrow = narrow;
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    if (scroll != m_scrollMode || !m_scroll->widget()) {
        m_scrollMode = scroll;
        if (scroll) {
            row->removeWidget(m_plot);
            m_scroll->setWidget(m_plot);
        } else if (m_scroll->widget() == m_plot) {
            m_scroll->takeWidget();
            m_plot->setParent(m_row);
            row->addWidget(m_plot, 1);
        }
        m_plot->setValueLabelsVisible(!scroll);
    }
    m_pinned->setVisible(scroll);
    m_scroll->setVisible(scroll);
    m_plot->show();
    if (scroll) {
        const double reserved = series_chart::reservedLabelWidth(bool(m_config.yLabelFormatter));
        // One share more than the points, and the last label's half past the plot.
        const double plotWidth = std::max(series_chart::scrollPlotWidth(w, reserved, n, spacing),
                                          (n + 1) * spacing + widestPointLabel() / 2.0 + 4.0);
        const int minimumWidth = static_cast<int>(std::ceil(plotWidth));
        m_plot->setMinimumWidth(minimumWidth);
        // A scroll area finds out that it needs its bar only after it has sized the plot to its
        // whole height, and the plot then lays its every label out a second time at the height
        // left above the bar. Before it is first shown, a plot wider than the room it gets tells
        // it so; the scroll area puts the true range in place as soon as it sizes the plot.
        const int room = static_cast<int>(w - reserved);
        if (!m_scroll->isVisible() && minimumWidth > room)
            m_scroll->horizontalScrollBar()->setRange(0, minimumWidth - room);
        m_scroll->setHorizontalScrollBarPolicy(narrow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    } else {
        m_plot->setMinimumWidth(0);
    }
    m_plot->setTooltipsEnabled(!(scroll && narrow));
    m_hint->setVisible(scroll && narrow);
}

void VarkendalSeriesLineChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void VarkendalSeriesLineChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

}  // namespace vk
