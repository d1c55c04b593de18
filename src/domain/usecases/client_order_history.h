#pragma once

#include "domain/entities/contact_summary.h"
#include "domain/entities/material_item.h"
#include "domain/usecases/client_score_records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace vk {

// One order of the client's chart: what it weighed and what it was worth.
struct ClientOrderHistoryPoint {
    QString orderNumber;  // trimmed, never empty
    std::optional<QDateTime> date;
    double quantity = 0.0;  // sum of the order's line quantities (kg)
    double total = 0.0;

    bool operator==(const ClientOrderHistoryPoint&) const = default;
};

// The profit of one order.
struct ClientOrderProfitRow {
    QString orderNumber;
    std::optional<QDateTime> date;
    double total = 0.0;
    double profit = 0.0;

    bool operator==(const ClientOrderProfitRow&) const = default;
};

// One material of the client's history. Quantity rows fill value and leave profit 0; profit
// rows fill profit and leave value 0.
struct ClientMaterialHistoryRow {
    QString materialName;
    double quantity = 0.0;
    double value = 0.0;
    double profit = 0.0;

    bool operator==(const ClientMaterialHistoryRow&) const = default;
};

// What the catalogue says of each material key (id, normalised name and code).
struct ClientMaterialReferenceData {
    QHash<QString, double> costByKey;
    QHash<QString, double> salePriceByKey;
    QHash<QString, QString> displayNameByKey;

    bool operator==(const ClientMaterialReferenceData&) const = default;
};

// The quick filter sets the range loaded from the server.
enum class ClientHistoryFilter { today, month, all, customRange };
// The chart's period only filters the loaded points.
enum class ClientHistoryPeriodFilter { all, year, month };
// Which kind of order the chart shows.
enum class ClientHistoryMode { purchase, sale };

// The pure rules of the client history: how orders of one client, one kind and one range are
// recognised, and how their lines become material rows, profit rows and chart points.
namespace client_history {

// The last instant of a day: Qt keeps milliseconds, so 23:59:59.999.
QDateTime endOfDay(const QDate& day);

// The range of a quick filter at local time now. A custom range keeps the range given.
std::pair<std::optional<QDateTime>, std::optional<QDateTime>> quickFilterRange(
    ClientHistoryFilter filter, const QDateTime& now, std::optional<QDateTime> currentStart,
    std::optional<QDateTime> currentEnd);
// The range ends with their fallbacks: the same day ten years back at midnight, and today's
// last instant.
QDateTime resolvedStart(const std::optional<QDateTime>& start, const QDateTime& now);
QDateTime resolvedEnd(const std::optional<QDateTime>& end, const QDateTime& now);

// Epoch integers (also as texts) above 10^12 are milliseconds, above 10^9 seconds; texts as
// ISO-8601, else "dd/MM/yyyy HH:mm", else "dd/MM/yyyy". Anything else gives none.
std::optional<QDateTime> parseDate(const QVariant& value);

// "orderNumber", else "numero_pedido", trimmed.
QString orderNumber(const ScoreOrder& order);
// The numbers of the orders, empty ones dropped and duplicates after the first.
QStringList orderNumbers(const QList<ScoreOrder>& orders);

// The client's orders follow the client score's one rule (by id when both carry one, else
// whole normalised names), so one client's orders never count for another.
bool matchesClient(const ContactSummary& client, const ScoreOrder& order);
// An order without a kind text counts for both kinds.
bool isPurchaseType(const QString& type);
bool isSaleType(const QString& type);
bool matchesOrderStatus(const ScoreOrder& order, const QString& status);
// "timestamp", else "data_hora", else "data" within [start, end], both ends included; an order
// without a readable date is outside.
bool isWithinSelectedRange(const ScoreOrder& order, const QDateTime& start, const QDateTime& end);

// The line's material id, else its normalised material name.
QString materialKey(const ScoreItem& item);
QString readMaterialName(const ScoreItem& item);
double itemQuantity(const ScoreItem& item);

ClientMaterialReferenceData buildCurrentMaterialReferenceData(const QList<MaterialItem>& materials);

// Quantity and value per material name, value descending, ties by quantity descending.
QList<ClientMaterialHistoryRow> buildMaterialRows(const ScoreItemsByOrder& itemsByOrder,
                                                  const QHash<QString, QString>& displayNames,
                                                  const QStringList& numbers);

struct ClientProfitBuild {
    QList<ClientMaterialHistoryRow> materialRows;  // profit descending, ties by quantity
    QList<ClientOrderProfitRow> orderRows;         // newest first, undated last
    double profitTotal = 0.0;

    bool operator==(const ClientProfitBuild&) const = default;
};
// What the yard earns selling on what it bought from the client: (sale price − purchase
// price) × quantity, the sale price from the line, else the catalogue.
ClientProfitBuild buildPurchaseProfit(const QList<ScoreOrder>& orders, const ScoreItemsByOrder& itemsByOrder,
                                      const ClientMaterialReferenceData& reference);
// What the yard earned selling to the client: (sold price − catalogue cost) × quantity.
ClientProfitBuild buildSaleProfit(const QList<ScoreOrder>& orders, const ScoreItemsByOrder& itemsByOrder,
                                  const ClientMaterialReferenceData& reference);

// One point per numbered order, newest first, undated last, then by number descending.
QList<ClientOrderHistoryPoint> buildOrderHistoryPoints(const QList<ScoreOrder>& orders,
                                                       const ScoreItemsByOrder& itemsByOrder);
// Sum of the orders' totals, also of those without a number.
double sumOrderTotals(const QList<ScoreOrder>& orders);

// Everything the history shows of one kind of order: the orders and their lines are read once
// and every figure is taken from that one reading (the builders above read the same way).
struct ClientHistoryKindFigures {
    int orderCount = 0;  // numbered orders, each number once
    double total = 0.0;  // sumOrderTotals
    QList<ClientMaterialHistoryRow> materialRows;
    ClientProfitBuild profit;  // purchase or sale profit, as the kind says
    QList<ClientOrderHistoryPoint> points;

    bool operator==(const ClientHistoryKindFigures&) const = default;
};
ClientHistoryKindFigures buildKindFigures(ClientHistoryMode kind, const QList<ScoreOrder>& orders,
                                          const ScoreItemsByOrder& itemsByOrder,
                                          const ClientMaterialReferenceData& reference);

// The points that pass the chart's period at now, in their order.
QList<ClientOrderHistoryPoint> filteredHistoryPoints(const QList<ClientOrderHistoryPoint>& points,
                                                     ClientHistoryPeriodFilter period, const QDateTime& now);
// "Sem data", else "yyyy" under all, "MM/yyyy" under year, "dd/MM" under month.
QString historyBucketLabel(const std::optional<QDateTime>& date, ClientHistoryPeriodFilter period);

}  // namespace client_history

}  // namespace vk
