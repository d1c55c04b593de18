/*
 * Draws a client's score history as a line over periods, with a row of period chips and a metric
 * selector above it. The widget holds the series, the metric and the filter, and a single rebuild
 * turns them into chart points, tooltips and axes. A new series, a new metric or a new width leads
 * to that rebuild. Picking a chip only records the filter and tells the callback: the points stay
 * as they are until a series is handed in through setSeries.
 */
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "core/theme/focus_ring_rule.h"

#include "core/formatting/br_format.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/smooth_line_chart.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vk {

namespace client_score_evolution_detail {

// The chips appear in this order; a filter left out of the list gets no chip.
constexpr ClientEvolutionFilter kFilters[] = {ClientEvolutionFilter::d30, ClientEvolutionFilter::d90,
                                              ClientEvolutionFilter::d180, ClientEvolutionFilter::m12,
                                              ClientEvolutionFilter::all};

}  // namespace client_score_evolution_detail

QString ClientScoreEvolutionChart::filterLabel(ClientEvolutionFilter filter) {
    switch (filter) {
        case ClientEvolutionFilter::d30:
            return QStringLiteral("30 dias");
        case ClientEvolutionFilter::d90:
            return QStringLiteral("90 dias");
        case ClientEvolutionFilter::d180:
            return QStringLiteral("6 meses");
        case ClientEvolutionFilter::m12:
            return QStringLiteral("1 ano");
        case ClientEvolutionFilter::all:
            break;
    }
    // Reached by `all` and by any value outside the enum, so a label is always returned.
    return QStringLiteral("Todo período");
}

// The initial filter only checks its chip: the callback is not called for it, and the series
// passed in is drawn as it is. The rebuild comes last because it uses the empty label and the
// chart.
ClientScoreEvolutionChart::ClientScoreEvolutionChart(QList<ClientEvolutionPeriod> series,
                                                     FilterChanged onFilterChanged,
                                                     ClientEvolutionFilter initialFilter, QWidget* parent)
    : QWidget(parent),
      m_series(std::move(series)),
      m_onFilterChanged(std::move(onFilterChanged)),
      m_filter(initialFilter) {
    namespace m = client_score_chart_math;
    setObjectName(QStringLiteral("clientScoreEvolutionChart"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    auto* chipRow = new QWidget(this);
    auto* flow = new FlowLayout(chipRow, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    for (ClientEvolutionFilter f : client_score_evolution_detail::kFilters) {
        auto* chip = new QPushButton(filterLabel(f), chipRow);
        chip->setObjectName(QStringLiteral("clientScoreFilterChip"));
        chip->setCheckable(true);
        chip->setChecked(f == m_filter);
        chip->setProperty("filter", static_cast<int>(f));
        chip->setStyleSheet(
            QStringLiteral(
                "QPushButton { border: 1px solid palette(mid); border-radius: 14px; padding: 4px 12px; }"
                "QPushButton:checked { background: palette(highlight); color: "
                "palette(highlighted-text); border-color: palette(highlight); }") +
            focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window), QColor(),
                          QStringLiteral("3px 11px"), 14));
        // The filter's enum value is the button's id, which is how a click is turned back into a
        // filter and how chip() finds its button.
        m_chips->addButton(chip, static_cast<int>(f));
        flow->addWidget(chip);
    }
    connect(m_chips, &QButtonGroup::idClicked, this,
            [this](int id) { pickFilter(static_cast<ClientEvolutionFilter>(id)); });
    v->addWidget(chipRow);

    auto* metricRow = new QHBoxLayout;
    auto* metricLabel = new QLabel(QStringLiteral("O que mostrar no gráfico"), this);
    metricRow->addWidget(metricLabel);
    m_metricBox = new QComboBox(this);
    m_metricBox->setObjectName(QStringLiteral("clientScoreMetricBox"));
    m_metricBox->setAccessibleName(QStringLiteral("O que mostrar no gráfico"));
    metricLabel->setBuddy(m_metricBox);
    // Runs over the enum's values from 0 to averageOpenBalance, so a metric declared after that
    // one would not be listed. Each entry carries its value as item data, which setMetric
    // searches.
    for (int i = 0; i <= static_cast<int>(m::ClientScoreChartMetric::averageOpenBalance); ++i)
        m_metricBox->addItem(m::metricLabel(static_cast<m::ClientScoreChartMetric>(i)), i);
    // `activated` fires only on a user's choice, so setMetric can move the selection without
    // coming back here.
    connect(m_metricBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_metricBox->itemData(index);
        if (!value.isValid()) return;
        setMetric(static_cast<client_score_chart_math::ClientScoreChartMetric>(value.toInt()));
    });
    metricRow->addWidget(m_metricBox);
    metricRow->addStretch(1);
    v->addLayout(metricRow);

    m_empty = new QLabel(QStringLiteral("Sem dados no período selecionado."), this);
    m_empty->setObjectName(QStringLiteral("clientScoreEvolutionEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 24);
    v->addWidget(m_empty);

    m_chart = new SmoothLineChart(this);
    v->addWidget(m_chart);
    rebuild();
}

QPushButton* ClientScoreEvolutionChart::chip(ClientEvolutionFilter filter) const {
    return qobject_cast<QPushButton*>(m_chips->button(static_cast<int>(filter)));
}

void ClientScoreEvolutionChart::pickFilter(ClientEvolutionFilter filter) {
    m_filter = filter;
    // For calls that don't come from a click. The group is exclusive, so this unchecks the
    // previous chip, and setChecked does not emit idClicked, so the callback runs once.
    if (QPushButton* b = chip(filter)) b->setChecked(true);
    if (m_onFilterChanged) m_onFilterChanged(filter);
}

void ClientScoreEvolutionChart::setSeries(QList<ClientEvolutionPeriod> series) {
    m_series = std::move(series);
    rebuild();
}

void ClientScoreEvolutionChart::setMetric(client_score_chart_math::ClientScoreChartMetric metric) {
    m_metric = metric;
    const int index = m_metricBox->findData(static_cast<int>(metric));
    // Keeps the selector in step when the metric is set from code.
    if (index >= 0 && m_metricBox->currentIndex() != index) m_metricBox->setCurrentIndex(index);
    rebuild();
}

int ClientScoreEvolutionChart::plotWidth() const {
    return width();
}

void ClientScoreEvolutionChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Labels and their spacing follow the width: rebuild when the step or the narrow look changes.
    if (event->size().width() != m_builtWidth) rebuild();
}

void ClientScoreEvolutionChart::rebuild() {
    namespace m = client_score_chart_math;
    const bool empty = m_series.isEmpty();
    m_empty->setVisible(empty);
    m_chart->setVisible(!empty);
    const int w = plotWidth();
    // Stored before the early return, so an empty chart also remembers its width. The rebuild sets
    // the chart's height, and a resize that changes only the height then finds the same width and
    // does not rebuild again.
    m_builtWidth = width();
    if (empty) return;
    const bool narrow = w < kNarrowWidth;
    const bool count = m_metric == m::ClientScoreChartMetric::settledCredits;
    const int periods = static_cast<int>(m_series.size());

    // Starting from 0 keeps negative values from lowering the top of the axis.
    double largest = 0.0;
    for (const ClientEvolutionPeriod& p : m_series) largest = std::max(largest, m::metricValue(p, m_metric));
    // Leaves 15% of headroom above the highest point: a largest value of 200 gives an axis up to
    // 230. When no value is above zero the top becomes 1, so the range never collapses.
    double maximum = largest * 1.15;
    if (maximum <= 0) maximum = 1;

    SmoothLineChart::Data data;
    for (int i = 0; i < periods; ++i) {
        // The x position is the period's index, so periods are evenly spaced in the order of the
        // series: 12 of them span 0 to 11.
        const double value = m::metricValue(m_series[i], m_metric);
        data.points.append(QPointF(i, value));
        data.tooltips.append(m_series[i].label + QLatin1Char('\n') +
                             (count ? QString::number(std::lround(value)) : fmt::money(value)));
    }
    // The same step chooses both the dots and the bottom labels.
    const int step = m::bottomLabelStep(periods, w, narrow);
    data.dots = m::dottedPeriods(periods, step);
    data.x.min = 0;
    data.x.max = std::max(periods - 1, 0);
    // A lone period sits at x = 0 in the middle of a small range, so it is drawn and labelled.
    if (periods == 1) {
        data.x.min = -0.5;
        data.x.max = 0.5;
    }
    for (int i : m::labelledPeriods(periods, step)) data.x.labels.append({double(i), m_series[i].label});
    data.x.labelPixelSize = narrow ? 8 : 9;
    // The narrow look tilts the labels by -0.55 radians, about -31.5 degrees.
    data.x.labelAngleDegrees = narrow ? -0.55 * 180.0 / std::numbers::pi : 0.0;

    data.y.min = 0;
    data.y.max = maximum;
    const double interval = m::niceYInterval(maximum);
    for (int k = 0;; ++k) {
        const double value = k * interval;
        // The small tolerance keeps a step that lands on the maximum but exceeds it by
        // floating-point rounding.
        if (value > maximum + 0.001) break;
        const QString text = count ? QString::number(std::lround(value)) : m::compactMoney(value);
        // The axis keys its labels by text: two steps that read alike keep the first.
        bool seen = false;
        for (const auto& [_, t] : data.y.labels) seen = seen || t == text;
        if (!seen) data.y.labels.append({value, text});
        // Ends the loop even if the interval is zero or tiny and the value never gets past the
        // maximum.
        if (k > 1000) break;
    }
    data.y.labelPixelSize = narrow ? 9 : 10;
    m_chart->setFixedHeight(narrow ? 240 : 220);
    m_chart->setData(std::move(data));
}

}  // namespace vk
