#pragma once

#include "domain/entities/client_account.h"
#include "domain/usecases/client_credit_limit.h"
#include "domain/usecases/client_score_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

// The period chips of the evolution chart, in the order the screen shows them.
enum class ClientEvolutionFilter { d30, d90, d180, m12, all };

enum class ClientRecommendationLevel { apto, cautela, naoRecomendado };

// One credit cycle of the account, rebuilt from the balances and weighted by its age.
struct ClientCreditCycleSnapshot {
    QDateTime startDate;  // the cycle's first debit
    double amount = 0.0;  // sum of its debits
    bool open = false;
    int days = 0;
    bool settledSameDay = false;
    double weight = 0.0;

    bool operator==(const ClientCreditCycleSnapshot&) const = default;
};

// The final score: the confidence share damped while the history is young, with its
// classification and how far it can be trusted.
struct ClientAntiInflationResult {
    int score = 0;             // 0..1000
    int confidencePoints = 0;  // 0..400, the confidence share actually used
    bool provisional = false;
    QString basisText;
    QString classification;
    QString classificationEmoji;
    ClientScoreReliability reliability;
    double creditWeight = 0.0;
    int historyMonths = 0;

    bool operator==(const ClientAntiInflationResult&) const = default;
};

struct ClientFinancialExposure {
    double openAmount = 0.0;
    double limitUsagePercent = 0.0;  // 0..999
    double largestCycleAmount = 0.0;
    double averageCycleAmount = 0.0;
    ClientExposureStatus status = ClientExposureStatus::semCreditoAberto;
    QString emoji;
    QString label;

    bool operator==(const ClientFinancialExposure&) const = default;
};

struct ClientFinancialHealth {
    int averageSettleDays = 0;
    int shortestSettleDays = 0;
    int longestSettleDays = 0;
    double settledRatio = 0.0;  // 0..1
    int settledCount = 0;
    int openCycles = 0;
    int overdueCycles = 0;
    std::optional<int> daysSinceLastPurchase;
    std::optional<int> daysSinceLastFullPayment;

    bool operator==(const ClientFinancialHealth&) const = default;
};

// A 0..100 index as the score screen presents it.
struct ClientDisciplineIndex {
    int value = 0;
    QString label;
    QString emoji;

    bool operator==(const ClientDisciplineIndex&) const = default;
};

struct ClientRecommendationReason {
    bool positive = false;
    QString text;

    bool operator==(const ClientRecommendationReason&) const = default;
};

// What the seller is told about extending credit to the client.
struct ClientManagerialRecommendation {
    ClientRecommendationLevel level = ClientRecommendationLevel::naoRecomendado;
    QString emoji;
    QString headline;
    double suggestedLimit = 0.0;
    QList<ClientRecommendationReason> reasons;

    bool operator==(const ClientManagerialRecommendation&) const = default;
};

// One month of the evolution chart.
struct ClientEvolutionPeriod {
    QString label;  // "MM/yyyy"
    double totalPurchased = 0.0;
    double profit = 0.0;
    double creditReleased = 0.0;
    int settledCredits = 0;
    double averageOpenBalance = 0.0;

    bool operator==(const ClientEvolutionPeriod&) const = default;
};

// An order as the evolution chart reads it: its date, month, total and profit read once, so that
// the chart is rebuilt at every period chip without reading a date text again.
struct ClientEvolutionOrder {
    qint64 atMs = 0;    // the order's instant
    int yearMonth = 0;  // year x 100 + month of its local date
    double total = 0.0;
    double profit = 0.0;

    bool operator==(const ClientEvolutionOrder&) const = default;
};

// Pure functions from the score engine's intermediate figures to the final score and what the
// score screen shows. Nothing here reads the network or the clock: "now" is passed in.
class ClientConfidenceScoreAnalytics {
  public:
    ClientConfidenceScoreAnalytics() = delete;

    using ProfitReader = std::function<double(const ScoreOrder&)>;

    // The account's credit cycles, oldest first: a debit of an advance, use of credit, barter or
    // negative adjustment opens one, and a movement leaving the balance at -0.01 or above
    // closes it.
    static QList<ClientCreditCycleSnapshot> buildWeightedCycles(const QList<ClientAccountEntry>& movements,
                                                                const QDateTime& now);
    static ClientAntiInflationResult applyAntiInflation(int confidencePoints,
                                                        const QList<ClientCreditCycleSnapshot>& cycles,
                                                        const std::optional<QDateTime>& firstOrderDate,
                                                        const QDateTime& now, int operationalPoints,
                                                        int totalPurchases, int purchases90);
    static ClientExecutiveSummary buildExecutiveSummary(const ClientCreditLimitStatus& limitStatus,
                                                        const QList<ClientCreditCycleSnapshot>& cycles,
                                                        double limit, double largestSettled, double balance);
    static ClientFinancialHealth buildFinancialHealth(const QList<ClientCreditCycleSnapshot>& cycles,
                                                      std::optional<int> daysSinceLastPurchase,
                                                      const std::optional<QDateTime>& lastSettlementDate,
                                                      const QDateTime& now, int settledCredits,
                                                      double settledRatio);
    static ClientFinancialExposure buildFinancialExposure(const ClientCreditLimitStatus& limitStatus,
                                                          const QList<ClientCreditCycleSnapshot>& cycles,
                                                          double limit);
    static ClientDisciplineIndex presentSubIndex(int value);
    static ClientManagerialRecommendation buildRecommendation(const ClientDisciplineIndex& disciplineIndex,
                                                              const ClientFinancialExposure& exposure,
                                                              int overdueCycles, int finalScore,
                                                              bool provisional, bool hasEvaluableCredits,
                                                              double limit, double settledRatio);
    // Months with any entry since the filter's start, oldest first. Runs on the UI thread at
    // every period chip, so it walks each list once.
    static QList<ClientEvolutionPeriod> buildEvolutionSeries(const QList<ClientCreditCycleSnapshot>& cycles,
                                                             ClientEvolutionFilter filter,
                                                             const QList<ClientAccountEntry>& movements,
                                                             const QDateTime& now,
                                                             const ProfitReader& profitReader,
                                                             const QList<ScoreOrder>& orders);
    // The same series from orders read beforehand with readEvolutionOrders.
    static QList<ClientEvolutionPeriod> buildEvolutionSeries(const QList<ClientCreditCycleSnapshot>& cycles,
                                                             ClientEvolutionFilter filter,
                                                             const QList<ClientAccountEntry>& movements,
                                                             const QDateTime& now,
                                                             const QList<ClientEvolutionOrder>& orders);
    // The dated orders, in their order, with the reader's profit.
    static QList<ClientEvolutionOrder> readEvolutionOrders(const QList<ScoreOrder>& orders,
                                                           const ProfitReader& profitReader);
};

// The analytics' own helpers, free so that tests reach them.
namespace client_score_analytics_detail {

// Whole months from the first order's month to now's, at least 1; 0 without a first order.
int historyMonths(const std::optional<QDateTime>& firstOrderDate, const QDateTime& now);
ClientScoreReliability computeReliability(int sameDayCycles, int historyMonths, int cycles, int purchases90,
                                          bool provisional, double creditWeight);
QString classificationEmoji(const QString& classification);
// "Excelente", "Muito bom", "Regular" or "Atenção" with their own emojis.
ClientDisciplineIndex classifyFourTier(int value);
// Where the filter's window starts; none for every entry.
std::optional<QDateTime> filterStart(ClientEvolutionFilter filter, const QDateTime& now);

}  // namespace client_score_analytics_detail

}  // namespace vk
