#pragma once

#include "domain/entities/contact_summary.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace vk {

// One explained criterion of the client score.
struct ClientScoreCriterion {
    QString title;
    int points = 0;
    int maxPoints = 0;  // the weight shown beside the points
    QString detail;
    QString group;

    bool operator==(const ClientScoreCriterion&) const = default;
};

// Purchase figures of one period (15, 30 or 90 days).
struct ClientPeriodMetrics {
    int orderCount = 0;
    int distinctDays = 0;
    double totalValue = 0.0;  // sum of order totals
    double profit = 0.0;      // sum of item profits
    double visitsPerWeek = 0.0;
    int periodDays = 0;

    bool operator==(const ClientPeriodMetrics&) const = default;
};

struct ClientExecutiveSummary {
    double limit = 0.0;
    double currentDebt = 0.0;
    double available = 0.0;
    double largestSettled = 0.0;
    int averageSettleDays = 0;
    int longestDelayDays = 0;
    double balance = 0.0;

    bool operator==(const ClientExecutiveSummary&) const = default;
};

enum class ClientScoreReliabilityLevel { alta, media, baixa };

struct ClientScoreReliability {
    ClientScoreReliabilityLevel level = ClientScoreReliabilityLevel::baixa;
    int percentage = 0;  // 0..100
    QString text;
    QString emoji;

    // "Alta", "Média" or "Baixa".
    QString levelLabel() const;

    bool operator==(const ClientScoreReliability&) const = default;
};

// Orders and item lines are the server's JSON objects as string-keyed maps.
using ScoreOrder = QVariantMap;
using ScoreItem = QVariantMap;
// Item lines by order number.
using ScoreItemsByOrder = QHash<QString, QList<ScoreItem>>;
// Material key (id, code or normalised name) to its sale price, else purchase price.
using ScorePriceMap = QHash<QString, double>;

// The local client score (0 to 1000). The computation that assembles the criteria lives with
// the score tab; this holds the readers the score parts and the analytics share.
class ClientConfidenceScoreCalculator {
  public:
    // The order's date ("timestamp", else "data_hora", else "data"); none when unreadable.
    static std::optional<QDateTime> parseOrderDate(const ScoreOrder& order);
};

// The score's own readers and criteria, free so that tests reach them.
namespace client_score_detail {

// A number as is; a text trimmed with every "," read as "." (so "12,5" is 12.5 and "1.234,56"
// does not read). Unreadable, not-a-number, infinite and anything else give 0: a NaN would
// slip past every threshold of the score.
double toDouble(const QVariant& value);
// Epoch integers above 10^12 are milliseconds, above 10^9 seconds; texts through the server's
// date reader, then "dd/MM/yyyy". Smaller integers and anything unreadable give none.
std::optional<QDateTime> parseDate(const QVariant& value);
double readOrderTotal(const ScoreOrder& order);
// "lucro", else "lucro_aproximado", else "profit"; 0 when all are absent.
double readOrderProfitEstimate(const ScoreOrder& order);
// "orderNumber", else "numero_pedido", as trimmed text; empty when absent.
QString readOrderNumber(const ScoreOrder& order);
// Trimmed, lower-cased, every run of white space as one space.
QString normalizeName(const QString& text);
// The order's client id ("clienteId", "cliente_id", "clientId", "client_id") as trimmed text.
QString readOrderClientId(const ScoreOrder& order);
// The order's client name ("clientName", "nome_cliente", "cliente", "supplier", "fornecedor",
// "nome") as text.
QString readOrderClientName(const ScoreOrder& order);

// Whether the order is the client's. An order that names a client by id belongs to this one
// only when that id is the client's id or code; names are compared only when an id is
// missing on either side, and then as whole folded names (case, accents and blanks), never by
// containment, so "Ferro" never collects "Ferro Velho Silva"'s orders. A nameless order
// falls back to its client code fields, compared whole as well.
bool matchesClient(const ContactSummary& client, const ScoreOrder& order);

// ---- operational criteria ----

// The orders whose date is known and within [start, end].
QList<ScoreOrder> filterOrdersInPeriod(const QList<ScoreOrder>& orders, const QDateTime& start,
                                       const QDateTime& end);
// The quantity of a line ("quantity", else "quantidade"), 0 when unreadable.
double itemQuantity(const ScoreItem& item);
ClientPeriodMetrics buildPeriodMetrics(const ScoreItemsByOrder& itemsByOrder, const QList<ScoreOrder>& orders,
                                       int periodDays, const ScorePriceMap& priceMap);
int distinctVisitDays(const QList<ScoreOrder>& orders);
double profitFromPurchaseItem(const ScoreItem& item, const ScorePriceMap& priceMap, double quantity);
QString materialProfitKey(const ScoreItem& item);
double firstPositive(const QVariantList& values);
double avgVisitIntervalDays(const ClientPeriodMetrics& metrics);
std::optional<int> daysSinceLastSale(const QList<ScoreOrder>& orders, const QDateTime& now);
int maxPurchaseGapDays(const QList<ScoreOrder>& orders);
int scoreOperationalFrequency(const ClientPeriodMetrics& m15, const ClientPeriodMetrics& m30);
int scoreOperationalProfit(double profit90);
int scoreOperationalVolume(double kilograms90);
int scoreOperationalRecency(std::optional<int> daysSinceLastSale, double usualIntervalDays);

// Half away from zero, the score's one rounding.
int roundHalfAway(double value);

}  // namespace client_score_detail

}  // namespace vk
