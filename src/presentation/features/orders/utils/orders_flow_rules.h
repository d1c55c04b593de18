#pragma once

#include "domain/entities/order_summary.h"
#include "presentation/features/orders/state/orders_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vk {

// How the flow dashboard spreads the yard's purchases over its period, without a widget.
namespace orders_flow {

enum class FlowBucketKind { hour, day, weekday };

struct FlowPoint {
    QString label;
    int count = 0;
    bool operator==(const FlowPoint&) const = default;
};

struct FlowComputation {
    FlowBucketKind kind = FlowBucketKind::hour;
    QList<FlowPoint> points;
    int total = 0;
    std::optional<QDateTime> first;
    std::optional<QDateTime> last;
    bool operator==(const FlowComputation&) const = default;
};

// Midnight, and the last millisecond of the day.
QDateTime startOfDay(const QDate& date);
QDateTime endOfDay(const QDate& date);

// The period a quick choice sets at `now`; none for the custom range (it keeps its own).
std::optional<std::pair<QDateTime, QDateTime>> quickFilterRange(OrdersFilter filter, const QDateTime& now);

// Only the purchases of the source, counted per hour, day or weekday of the range the filter
// gives (the span of the purchases for "all"), with the first and the last counted.
FlowComputation buildFlowPoints(const QList<OrderSummary>& orders, OrdersFilter filter,
                                const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                                const QDateTime& now);

// "Horas", "Dias", "Dias da semana".
QString kindName(FlowBucketKind kind);
// The busiest point, ties to the earliest on the axis: its label ("-" with none) and count.
std::pair<QString, int> peak(const QList<FlowPoint>& points);
// "HH:mm" of a counted purchase, "-" without one.
QString timeText(const std::optional<QDateTime>& at);

// How the chart labels its axes: the time labels drawn (every point up to 40, every second
// beyond), the five value labels from top to bottom, and the width a scrolling chart takes.
struct ChartLayout {
    QList<int> labelledPoints;
    QStringList valueLabels;
    int scrollWidth = 320;
};
ChartLayout chartLayout(const QList<FlowPoint>& points);

}  // namespace orders_flow

}  // namespace vk
