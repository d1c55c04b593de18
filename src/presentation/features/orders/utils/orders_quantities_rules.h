#pragma once

#include "core/json/json_object.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vk {

// The material quantities of a period, read from the server's two summaries, without a widget.
namespace orders_quantities {

enum class FilteredQuantityMode { purchase, sale };

// "sale" or "purchase", as the server's status filter.
QString statusMode(FilteredQuantityMode mode);

struct MaterialQuantityRow {
    QString material;
    double quantity = 0.0;
    bool operator==(const MaterialQuantityRow&) const = default;
};

struct QuantitiesSummary {
    QList<MaterialQuantityRow> rows;
    double totalWeight = 0.0;
    double totalValue = 0.0;
    double profit = 0.0;
    qint64 orderCount = 0;
    qint64 matchedOrders = 0;
    bool operator==(const QuantitiesSummary&) const = default;
};

// Both answers read into one summary: rows by quantity, largest first; the weight from the
// server or the rows' sum; the value and profit with their fallbacks. A "data" that is not a
// list gives the zero summary.
QuantitiesSummary parseQuantities(const JsonObject& quantities, const JsonObject& summary,
                                  FilteredQuantityMode mode);

// The period in order: a start after the end is swapped.
std::pair<QDateTime, QDateTime> orderedRange(const QDateTime& start, const QDateTime& end);
// The login sent as the user filter: only for a user limited to his own orders.
std::optional<QString> userFilter(bool ownOrdersOnly, const std::optional<QString>& login);

}  // namespace orders_quantities

}  // namespace vk
