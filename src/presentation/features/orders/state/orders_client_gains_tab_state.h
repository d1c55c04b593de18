#pragma once

#include "domain/usecases/client_gains.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The orders screen's "Ganhos de Clientes" tab: the chosen period and grouping, the server's six
// figures, the chart's points, and the converted accounts with what the search and the sort
// leave visible.
struct OrdersClientGainsTabState {
    bool loading = false;
    std::optional<QString> error;
    GainsPeriodFilter period = GainsPeriodFilter::month;
    GainsGroupMode groupMode = GainsGroupMode::day;
    std::optional<QDateTime> customStart;
    std::optional<QDateTime> customEnd;
    GainsSummary summary;
    QList<GainsChartPoint> points;
    QList<GainsClientRow> all;
    QList<GainsClientRow> visible;
    std::optional<QString> sortKey;
    bool ascending = true;
    QString search;
    bool operator==(const OrdersClientGainsTabState&) const = default;
};

}  // namespace vk
