#pragma once

#include "domain/usecases/client_score_analytics.h"

#include <QList>
#include <QString>

namespace vk::client_score_chart_math {

// The five figures the evolution chart can show, in the selector's order.
enum class ClientScoreChartMetric {
    totalPurchased,
    profit,
    creditReleased,
    settledCredits,
    averageOpenBalance
};

// The selector's label: "Total comprado", "Lucro", "Crédito liberado", "Créditos já pagos",
// "Média do que ficou em aberto".
QString metricLabel(ClientScoreChartMetric metric);
double metricValue(const ClientEvolutionPeriod& period, ClientScoreChartMetric metric);
// The Y grid step for the chart's maximum: 1, 2, 5 or 10 times the power of ten of a quarter
// of it; 1 for a maximum of 0 or less.
double niceYInterval(double maximum);
// 1500 is "1,5k", 2.5 million "2,5M", 99.5 "99.5", 250.75 "251".
QString compactMoney(double value);
// A whole value without decimals, else one decimal with a comma, a trailing ",0" dropped.
QString trimDecimal(double value);
// Every how many periods a bottom label is written, for the plot's width.
int bottomLabelStep(int periods, double width, bool narrow);
// The periods that get a bottom label: the first, the last, and every multiple of the step that
// (with a step above 1) stays at least one step away from the last.
QList<int> labelledPeriods(int periods, int step);
// The periods drawn with a dot: all of them up to 8, else the first, the last and every multiple
// of the step.
QList<int> dottedPeriods(int periods, int step);

}  // namespace vk::client_score_chart_math
