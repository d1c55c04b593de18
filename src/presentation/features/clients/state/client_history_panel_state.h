/*
 * A plain value snapshot of a client's history panel, with parallel purchase and sale sets of
 * counts, totals, rows and points beside the filters and the mode that choose among them.
 */
#pragma once

#include "domain/usecases/client_order_history.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One client's purchases, sales, profit and chart for the loaded range.
struct ClientHistoryPanelState {
    bool loading = false;
    std::optional<QString> error;
    ClientHistoryFilter filter = ClientHistoryFilter::all;
    // Unset until a range is given, which no real date could express.
    std::optional<QDateTime> rangeStart;
    std::optional<QDateTime> rangeEnd;
    int purchaseOrderCount = 0;
    int saleOrderCount = 0;
    double purchaseTotal = 0.0;
    double saleTotal = 0.0;
    double purchaseProfitTotal = 0.0;
    double saleProfitTotal = 0.0;
    QList<ClientMaterialHistoryRow> purchaseMaterialRows;
    QList<ClientMaterialHistoryRow> saleMaterialRows;
    QList<ClientMaterialHistoryRow> purchaseProfitMaterialRows;
    QList<ClientMaterialHistoryRow> saleProfitMaterialRows;
    QList<ClientOrderProfitRow> purchaseProfitOrderRows;
    QList<ClientOrderProfitRow> saleProfitOrderRows;
    QList<ClientOrderHistoryPoint> purchasePoints;
    QList<ClientOrderHistoryPoint> salePoints;
    ClientHistoryPeriodFilter periodFilter = ClientHistoryPeriodFilter::all;
    ClientHistoryMode mode = ClientHistoryMode::purchase;

    // Compares member by member, so a new field joins by itself; the totals are compared exactly,
    // without a tolerance.
    bool operator==(const ClientHistoryPanelState&) const = default;
};

}  // namespace vk
