#pragma once

#include "core/time/api_date_time_reader.h"
#include "domain/entities/client_account.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/credit_records.h"
#include "domain/usecases/client_score_analytics.h"
#include "domain/usecases/client_score_records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// Everything one score computation gives the score tab.
struct ClientConfidenceScoreResult {
    int score = 0;  // 0..1000
    QList<ClientScoreCriterion> criteria;
    ClientAntiInflationResult antiInflation;
    ClientExecutiveSummary executiveSummary;
    ClientFinancialHealth financialHealth;
    ClientFinancialExposure financialExposure;
    QList<ClientEvolutionPeriod> evolution;  // the last twelve months
    ClientDisciplineIndex disciplineIndex;
    std::optional<ClientDisciplineIndex> commercialIndex;  // none for a client without orders
    ClientManagerialRecommendation recommendation;
    std::optional<CreditoPerfilCliente> creditProfile;
    double legacyLimit = 0.0;
    bool hasServerModel = false;  // the server's profile came back; its limit is in force
    // This computation's own inputs, so that a screen never mixes two clients' lists.
    QList<ScoreOrder> orders;
    QList<ClientAccountEntry> movements;
    QList<ClientCreditCycleSnapshot> weightedCycles;
    // The orders read once for the evolution chart, so a period chip rebuilds it without
    // reading dates again.
    QList<ClientEvolutionOrder> evolutionOrders;

    bool operator==(const ClientConfidenceScoreResult&) const = default;
};

// The local client score (0 to 1000) of one client, computed on the desktop from its purchase
// orders, their lines, the material prices, the current-account statement and the server's
// credit profile.
class ClientConfidenceScoreCalculator {
  public:
    // The order's date ("timestamp", else "data_hora", else "data"); none when unreadable.
    static std::optional<QDateTime> parseOrderDate(const ScoreOrder& order);
    // The same date with its epoch time, for a batch of orders read through one reader.
    static std::optional<ApiDateTimeReader::Reading> parseOrderDate(const ScoreOrder& order,
                                                                    ApiDateTimeReader& reader);

    // Asks the server one request at a time (detail, orders, credit profile, then for a client
    // with orders the item lines, materials and statement) and scores with Clock's "now".
    // Failed reads count as empty; a value no step can read throws. Defined beside the order
    // loaders, which reach the data source.
    static QCoro::Task<ClientConfidenceScoreResult> compute(ContactSummary client,
                                                            SalesLocalDataSource& dataSource);

    // What the last computation loaded, each replaced by every computation (the result carries
    // its own copies, which are the ones to read).
    static QList<ScoreOrder> lastPurchaseOrders;
    static QList<ClientAccountEntry> lastMovimentos;
    static QList<ClientCreditCycleSnapshot> lastWeightedCycles;
    // Empties the three lists (tests).
    static void resetLastForTests();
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
// The same reading with its epoch time, texts through the batch's reader.
std::optional<ApiDateTimeReader::Reading> parseDate(const QVariant& value, ApiDateTimeReader& reader);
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
