#pragma once

#include "domain/entities/client_account.h"
#include "domain/usecases/client_credit_cycles.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// How far the client's open credit has gone; the exposure summary of the score assigns it.
enum class ClientExposureStatus { semCreditoAberto, creditoEmAberto, creditoEmAtraso };

// The open-credit ceiling that applies to a client now, with what is still available and why
// new credit may be held back.
struct ClientCreditLimitStatus {
    double baseLimit = 0.0;
    double effectiveLimit = 0.0;  // base x recencyFactor x debtFactor
    double availableLimit = 0.0;  // effectiveLimit - currentDebt, never below 0
    double currentDebt = 0.0;     // the negated balance when the client owes, else 0
    bool overLimit = false;
    int openOperationsCount = 0;
    double openRemainingTotal = 0.0;
    std::optional<QDateTime> oldestOpenDate;
    int oldestOpenDays = 0;
    double largestRepaidCredit = 0.0;
    std::optional<QDateTime> lastSettlementDate;
    std::optional<int> daysSinceLastSale;
    QString statusLabel;
    QString lockMessage;
    double recencyFactor = 1.0;
    double debtFactor = 1.0;
    QList<ClientOpenCreditOperation> openOperations;  // only while the client owes
    bool blocked = false;

    bool operator==(const ClientCreditLimitStatus&) const = default;
};

class ClientCreditLimitCalculator {
  public:
    // Pure: the ceiling shrinks when the client has stopped selling to the yard, and shrinks
    // again while it owes. `balance` is the current-account balance, negative when it owes.
    static ClientCreditLimitStatus compute(std::optional<int> daysSinceLastSale,
                                           const QList<ClientAccountEntry>& movements, const QDateTime& now,
                                           double largestRepaidCredit, double balance, double baseLimit);
};

namespace client_credit_limit_detail {

// Factor on the base limit for the days since the last sale (none counts as long ago).
double recencyFactor(std::optional<int> daysSinceLastSale);
// Further factor while the client owes.
double debtFactor(std::optional<int> daysSinceLastSale);
// The cycles still open, oldest opening first, as the allocation lists them.
QList<ClientOpenCreditOperation> openOperations(const QList<ClientAccountEntry>& movements,
                                                const QDateTime& now);

}  // namespace client_credit_limit_detail

}  // namespace vk
