/*
 * Works out what the client evolution chart shows: the label and value of the chosen metric, the
 * grid step, shortened amounts, and which periods get a label or a dot. The functions keep no
 * state, and periods are zero-based indexes. The step from bottomLabelStep is of the kind
 * labelledPeriods and dottedPeriods take.
 */
#include "presentation/features/clients/utils/client_score_chart_math.h"

#include "core/formatting/br_format.h"

#include <algorithm>
#include <cmath>

namespace vk::client_score_chart_math {

QString metricLabel(ClientScoreChartMetric metric) {
    switch (metric) {
        case ClientScoreChartMetric::totalPurchased:
            return QStringLiteral("Total comprado");
        case ClientScoreChartMetric::profit:
            return QStringLiteral("Lucro");
        case ClientScoreChartMetric::creditReleased:
            return QStringLiteral("Crédito liberado");
        case ClientScoreChartMetric::settledCredits:
            return QStringLiteral("Créditos já pagos");
        // Leaving the switch here lets the final return also serve a value outside the enum, so
        // every path returns a label.
        case ClientScoreChartMetric::averageOpenBalance:
            break;
    }
    return QStringLiteral("Média do que ficou em aberto");
}

double metricValue(const ClientEvolutionPeriod& period, ClientScoreChartMetric metric) {
    switch (metric) {
        case ClientScoreChartMetric::totalPurchased:
            return period.totalPurchased;
        case ClientScoreChartMetric::profit:
            return period.profit;
        case ClientScoreChartMetric::creditReleased:
            return period.creditReleased;
        case ClientScoreChartMetric::settledCredits:
            return period.settledCredits;
        case ClientScoreChartMetric::averageOpenBalance:
            break;
    }
    return period.averageOpenBalance;
}

double niceYInterval(double maximum) {
    // The negated comparison also catches NaN, which would pass a plain "maximum <= 0" test. Zero
    // must not reach log10 below.
    if (!(maximum > 0) || !std::isfinite(maximum)) return 1.0;
    const double quarter = maximum / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(quarter)));
    // n lies from 1 up to 10. For a maximum of 1000 the quarter is 250, the power 100 and n 2.5,
    // giving a step of 500; for 300 they are 75, 10 and 7.5, giving 100.
    const double n = quarter / power;
    if (n <= 1) return power;
    if (n <= 2) return 2 * power;
    if (n <= 5) return 5 * power;
    return 10 * power;
}

QString trimDecimal(double value) {
    return fmt::compactNumber(value, 1);
}

QString compactMoney(double value) {
    // The unit is chosen by size without sign, so -1500 is shortened to thousands just as 1500 is.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1000000) return trimDecimal(value / 1000000) + QLatin1Char('M');
    if (magnitude >= 1000) return trimDecimal(value / 1000) + QLatin1Char('k');
    return fmt::number(value, magnitude >= 100 || value == std::floor(value) ? 0 : 1);
}

int bottomLabelStep(int periods, double width, bool narrow) {
    if (periods <= 1) return 1;
    // A label is allotted 72 units of width when narrow, else 64, with a floor of 3 or 4 labels. A
    // width of 640 that is not narrow holds 10, so 24 periods give a step of 3.
    const int capacity = narrow ? std::max(static_cast<int>(std::floor(width / 72)), 3)
                                : std::max(static_cast<int>(std::floor(width / 64)), 4);
    if (periods <= capacity) return 1;
    return std::max(1, static_cast<int>(std::ceil(static_cast<double>(periods) / capacity)));
}

QList<int> labelledPeriods(int periods, int step) {
    QList<int> out;
    // A step of zero would make the modulo below a division by zero.
    step = std::max(step, 1);
    for (int i = 0; i < periods; ++i) {
        const bool edge = i == 0 || i == periods - 1;
        // With 12 periods and a step of 3, index 9 is dropped for being only 2 from the last,
        // leaving 0, 3, 6 and 11.
        const bool onStep = i % step == 0 && (step <= 1 || periods - 1 - i >= step);
        if (edge || onStep) out.append(i);
    }
    return out;
}

QList<int> dottedPeriods(int periods, int step) {
    QList<int> out;
    step = std::max(step, 1);
    // Dots may sit right beside the last one: 12 periods with a step of 3 give 0, 3, 6, 9 and 11,
    // so index 9 has a dot but no label.
    for (int i = 0; i < periods; ++i)
        if (periods <= 8 || i == 0 || i == periods - 1 || i % step == 0) out.append(i);
    return out;
}

}  // namespace vk::client_score_chart_math
