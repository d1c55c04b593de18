#pragma once

#include "domain/entities/client_account.h"
#include "domain/usecases/client_confidence_score.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vk {

// One loan of the client to the yard's eyes: an advance, barter or negative adjustment and how
// it was paid back. While open it closes "now".
struct LoanCycle {
    QDateTime openedAt;
    std::optional<QDateTime> settledAt;  // none while open
    double lentAmount = 0.0;
    bool open = false;

    QDateTime closingDate(const QDateTime& now) const { return settledAt.value_or(now); }
    bool operator==(const LoanCycle&) const = default;
};

// The figures of one cycle: how much of what the client brought went to the debt, and how fast.
struct CreditCycleMetrics {
    double abatedRatio = 0.0;  // 0..1.5
    double abatedTotal = 0.0;
    int days = 0;
    double speedScore = 0.0;  // 0..100

    bool operator==(const CreditCycleMetrics&) const = default;
};

// A criterion's points with the sentence that explains them.
struct ClientScorePoints {
    int points = 0;
    QString detail;

    bool operator==(const ClientScorePoints&) const = default;
};

struct ClientRecoveryHistory {
    int points = 0;
    QString detail;
    int settledCount = 0;
    double settledRatio = 0.0;
    bool hasEvaluableCredits = false;

    bool operator==(const ClientRecoveryHistory&) const = default;
};

struct ClientCreditLimitSuggestion {
    double limit = 0.0;
    QString detail;

    bool operator==(const ClientCreditLimitSuggestion&) const = default;
};

// One loan cycle as the payment discipline judges it.
struct PaymentDisciplineCycleInput {
    QDateTime openedAt;
    double lentAmount = 0.0;
    int days = 0;  // whole days from the opening to the closing, at least 0
    bool open = false;
    bool settled = false;
    double purchased = 0.0;     // order value bought during the cycle
    double abated = 0.0;        // abatements during the cycle
    double abatementPct = 0.0;  // 0..150
    std::optional<int> agreedDays;
    std::optional<int> estimatedDays;

    bool operator==(const PaymentDisciplineCycleInput&) const = default;
};

// A client's orders read once for the cycle work: dates, totals and numbers parsed a single
// time, dated orders sorted by time so that a cycle's orders are found by bisection.
class ScoreOrderSet {
  public:
    struct Entry {
        QDateTime at;
        qint64 atMs = 0;
        double total = 0.0;
        QString number;
        int index = 0;  // position in the list it was built from
    };

    ScoreOrderSet() = default;
    explicit ScoreOrderSet(const QList<ScoreOrder>& orders);

    const QList<ScoreOrder>& orders() const { return m_orders; }
    // The dated orders, by time (equal times in list order).
    const std::vector<Entry>& dated() const { return m_dated; }
    // The dated orders whose time lies in [fromMs, toMs].
    std::pair<std::vector<Entry>::const_iterator, std::vector<Entry>::const_iterator> between(
        qint64 fromMs, qint64 toMs) const;
    // The same answers as filterOrdersInPeriod, firstOrderDate, daysSinceLastSale and
    // maxPurchaseGapDays over the list, without reading a date twice (the orders in time order).
    QList<ScoreOrder> inPeriod(const QDateTime& start, const QDateTime& end) const;
    std::optional<QDateTime> firstDate() const;
    std::optional<int> daysSinceLastSale(const QDateTime& now) const;
    int maxPurchaseGapDays() const;
    // The first order (in list order) whose number is the trimmed key.
    const ScoreOrder* findByNumber(const QString& key) const;
    // Its position in the list, -1 for none.
    int indexOfNumber(const QString& key) const;
    // The order's date as read, or none.
    std::optional<QDateTime> dateOf(int index) const;
    std::optional<qint64> epochMsOf(int index) const { return m_dates.at(index); }
    // Whether a dated order numbered exactly `number` lies in [fromMs, toMs] and passes accept
    // (called with its position in the list).
    template <typename Accept>
    bool anyNumberedBetween(const QString& number, qint64 fromMs, qint64 toMs, Accept accept) const {
        const auto it = m_byNumber.constFind(number);
        if (it == m_byNumber.constEnd()) return false;
        for (int i = it->first; i >= 0; i = m_nextSameNumber[i]) {
            const std::optional<qint64>& at = m_dates[i];
            if (at && *at >= fromMs && *at <= toMs && accept(i)) return true;
        }
        return false;
    }
    double totalOf(int index) const { return m_totals.at(index); }

  private:
    QList<ScoreOrder> m_orders;
    std::vector<Entry> m_dated;
    std::vector<std::optional<qint64>> m_dates;
    std::vector<double> m_totals;
    // Each number's first and last position in the list; the orders of one number are chained
    // through m_nextSameNumber (-1 ends the chain).
    QHash<QString, std::pair<int, int>> m_byNumber;
    std::vector<int> m_nextSameNumber;
};

namespace client_score_detail {

// ---- confidence criteria ----

std::optional<QDateTime> firstOrderDate(const QList<ScoreOrder>& orders);
std::optional<QDateTime> parseClientSince(const QString& text);
int relationshipDays(const std::optional<QDateTime>& first, const QDateTime& now);
int scoreConfidenceRelationship(int relationshipDays);
ClientScorePoints scoreConfidenceFinancial(const QDateTime& endOfToday,
                                           const QList<ClientAccountEntry>& movements,
                                           const QDateTime& windowStart, double balance);

// ---- loan cycles ----

QList<LoanCycle> buildCreditCycles(const QList<ClientAccountEntry>& movements, const QDateTime& now);
int cycleAgeDays(const LoanCycle& cycle, const QDateTime& now);
bool isImmatureOpenCycle(const LoanCycle& cycle, const QDateTime& now);
// From local midnight of the opening day to 23:59:59.999 of the closing day, both included.
bool isWithinCycleRange(const QDateTime& date, const QDateTime& closing, const QDateTime& opening);
QList<ScoreOrder> ordersBetween(const QList<ScoreOrder>& orders, const QDateTime& closing,
                                const QDateTime& opening);
std::optional<ScoreOrder> findOrderByNumber(const QList<ScoreOrder>& orders, const QString& key);
double purchasedTotalInCycle(const LoanCycle& cycle, const QList<ClientAccountEntry>& movements,
                             const QDateTime& now, const ScoreOrderSet& orders);
double cycleAbatedTotal(const QList<ClientAccountEntry>& movements, const QDateTime& closing,
                        const QDateTime& opening);
CreditCycleMetrics computeCreditCycleMetrics(const LoanCycle& cycle,
                                             const QList<ClientAccountEntry>& movements, const QDateTime& now,
                                             const ScoreOrderSet& orders);
double settlementSpeedScore(int days, bool open);
double cycleRecencyWeight(const LoanCycle& cycle, const QDateTime& now);
ClientScorePoints scoreCreditExperience(const QList<LoanCycle>& cycles,
                                        const QList<ClientAccountEntry>& movements, const QDateTime& now,
                                        const ScoreOrderSet& orders, double balance);
ClientRecoveryHistory scoreRecoveryHistory(const QList<LoanCycle>& cycles, const QDateTime& now);
double maiorEmprestimoQuitado(const QList<LoanCycle>& cycles);

// ---- payment discipline inputs ----

QList<PaymentDisciplineCycleInput> buildPaymentDisciplineInputs(
    const QList<LoanCycle>& cycles, const ClientPeriodMetrics& m15, const ClientPeriodMetrics& m30,
    const ClientPeriodMetrics& m90, const QList<ClientAccountEntry>& movements, const QDateTime& now,
    const ScoreOrderSet& orders);
std::optional<int> parseAgreedDaysForCycle(const QList<ClientAccountEntry>& movements,
                                           const QDateTime& opening);
double weightedOrderAbatementPctInCycle(const LoanCycle& cycle, const QList<ClientAccountEntry>& movements,
                                        const QDateTime& now, const ScoreOrderSet& orders);
// Days the client would take to pay `amount` back at half of what it sells per visit day; 0
// without an estimate.
int computeRepaymentEstimate(const ClientPeriodMetrics& m15, const ClientPeriodMetrics& m30,
                             const ClientPeriodMetrics& m90, double amount);

// ---- behaviour and suggested limit ----

ClientScorePoints computeBehavioralAdjustments(const QList<LoanCycle>& cycles,
                                               std::optional<int> daysSinceLastSale, int longestGap,
                                               const QDateTime& now, double usualInterval,
                                               double provisionalLimit, double balance);
ClientCreditLimitSuggestion calculateCreditLimit(std::optional<int> daysSinceLastSale, int longestGap,
                                                 const ClientPeriodMetrics& m30,
                                                 const ClientPeriodMetrics& m90, int score,
                                                 double largestSettled);
double lucroAjustadoForLimit(std::optional<int> daysSinceLastSale, const ClientPeriodMetrics& m30,
                             const ClientPeriodMetrics& m90);

}  // namespace client_score_detail

}  // namespace vk
