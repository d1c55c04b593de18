#pragma once

#include "presentation/features/orders/utils/orders_quantities_rules.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

// What the orders screen hands the material quantities screen when it opens it.
struct FilteredOrderQuantityInputs {
    orders_quantities::FilteredQuantityMode mode = orders_quantities::FilteredQuantityMode::purchase;
    // The user may list only his own orders: the reads ask for his login's orders.
    bool ownOrdersOnly = false;
    std::optional<QString> userLogin;
    QDateTime start;
    QDateTime end;
    bool showProfit = false;
};

// The quantities screen: the period shown and asked for, the figures of its last load, and how
// the list is narrowed and sorted.
struct FilteredOrderQuantityState {
    QDateTime start;
    QDateTime end;
    bool loading = true;
    orders_quantities::QuantitiesSummary summary;
    // The last load could not read the figures: its sentence, shown instead of the list (the
    // figures of an earlier load stay).
    std::optional<QString> loadError;
    QString search;
    orders_quantities::SortMode sortMode = orders_quantities::SortMode::byQuantityDesc;
    bool operator==(const FilteredOrderQuantityState&) const = default;
};

}  // namespace vk
