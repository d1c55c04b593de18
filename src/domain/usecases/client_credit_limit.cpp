/*
 * Works out one client's credit ceiling, the debt standing against it and the texts that explain
 * the result. The debt comes from the balance passed in, while the open cycles and the last
 * settlement come from the movements. Debt has to be known first, because it decides whether open
 * cycles are collected and whether the second factor cuts the limit. The messages and the totals
 * of open cycles are then built from those results.
 */
#include "domain/usecases/client_credit_limit.h"

#include "core/formatting/br_format.h"

#include <QHash>

#include <algorithm>

namespace vk {

namespace client_credit_limit_detail {

// Each band includes its upper edge: 30 days gives 1.0 and 31 gives 0.85.
double recencyFactor(std::optional<int> days) {
    if (!days) return 0.5;
    if (*days <= 30) return 1.0;
    if (*days <= 60) return 0.85;
    if (*days <= 90) return 0.7;
    return 0.5;
}

// Multiplies with recencyFactor over the same day bands, so a client that owes and last sold 45
// days ago keeps 0.85 x 0.9 = 0.765 of the base limit.
double debtFactor(std::optional<int> days) {
    if (!days) return 0.55;
    if (*days <= 30) return 1.0;
    if (*days <= 60) return 0.9;
    if (*days <= 90) return 0.75;
    return 0.55;
}

QList<ClientOpenCreditOperation> openOperations(const QList<ClientAccountEntry>& movements,
                                                const QDateTime& now) {
    const auto allocations = computeClientCreditAllocationsFifo(movements);
    // The hash holds pointers into `movements`, which must stay unmodified while the loop below
    // uses them.
    QHash<qint64, const ClientAccountEntry*> byId;
    for (const auto& m : movements) byId.insert(m.id, &m);  // a later movement replaces
    QList<ClientOpenCreditOperation> out;
    for (const auto& a : allocations.list()) {
        if (a.remainingAmount <= kClientCreditTolerance) continue;
        const auto it = byId.constFind(a.movementId);
        // Without its opening movement canDelete cannot be decided, so the allocation is left out.
        if (it == byId.constEnd()) continue;
        const ClientAccountEntry& movement = **it;
        ClientOpenCreditOperation op;
        op.movementId = a.movementId;
        op.tipo = a.tipo.toUpper();
        op.label = clientCreditOperationLabel(op.tipo);
        op.originalAmount = a.originalAmount;
        op.abatedAmount = a.abatedAmount;
        op.remainingAmount = a.remainingAmount;
        op.startDate = a.openedAt;
        // Counts calendar dates, not spans of 24 hours: opened at 23:50 and read at 00:10 the next
        // day gives 1. An opening dated after `now` gives 0.
        op.daysOpen = std::max<qint64>(0, a.openedAt.date().daysTo(now.date()));
        // The allocation's own abated amount is what clientCreditAbatedAmount reads; taking it
        // here spares a second allocation run per open cycle.
        op.canDelete = clientCreditIsCreditDebit(movement) && !movement.isEstornado() &&
                       a.abatedAmount <= kClientCreditTolerance;
        out.append(op);
    }
    return out;
}

}  // namespace client_credit_limit_detail

ClientCreditLimitStatus ClientCreditLimitCalculator::compute(std::optional<int> daysSinceLastSale,
                                                             const QList<ClientAccountEntry>& movements,
                                                             const QDateTime& now, double largestRepaidCredit,
                                                             double balance, double baseLimit) {
    using namespace client_credit_limit_detail;
    ClientCreditLimitStatus s;
    s.baseLimit = baseLimit;
    s.largestRepaidCredit = largestRepaidCredit;
    s.daysSinceLastSale = daysSinceLastSale;

    // A balance of -0.005 counts as no debt; -300 becomes a debt of 300.
    s.currentDebt = balance < -kClientCreditTolerance ? -balance : 0.0;
    const bool owes = s.currentDebt > kClientCreditTolerance;
    if (owes) s.openOperations = openOperations(movements, now);

    s.recencyFactor = recencyFactor(daysSinceLastSale);
    s.debtFactor = owes ? debtFactor(daysSinceLastSale) : 1.0;
    // With a base of 1000, 45 days since the last sale and a debt of 300, the limit is 765 and 465
    // stays available. A debt of 900 would leave 0 and set overLimit.
    s.effectiveLimit = baseLimit * s.recencyFactor * s.debtFactor;
    s.availableLimit = std::max(0.0, s.effectiveLimit - s.currentDebt);
    s.overLimit = s.currentDebt > s.effectiveLimit + kClientCreditTolerance;

    // Runs even when nothing is owed, so a client that has paid everything still gets its latest
    // settlement date.
    for (const auto& view : buildClientCreditCycleViews(movements)) {
        if (view.isOpen || !view.settledAt) continue;
        if (!s.lastSettlementDate || *view.settledAt > *s.lastSettlementDate)
            s.lastSettlementDate = view.settledAt;
    }

    if (s.overLimit) {
        s.lockMessage = QStringLiteral("Dívida de ") + fmt::money(s.currentDebt) +
                        QStringLiteral(" está acima do teto de ") + fmt::money(s.effectiveLimit) +
                        QStringLiteral(". Sem crédito novo até reduzir a dívida.");
        s.statusLabel = QStringLiteral("Dívida acima do limite");
    } else {
        s.lockMessage = buildOpenCreditLockMessage(s.openOperations);
        s.statusLabel = buildCreditStatusLabel(s.openOperations);
    }

    s.openOperationsCount = static_cast<int>(s.openOperations.size());
    const ClientOpenCreditOperation* oldest = nullptr;
    for (const auto& op : s.openOperations) {
        s.openRemainingTotal += op.remainingAmount;
        // On equal dates the first listed stays the oldest.
        if (!oldest || op.startDate < oldest->startDate) oldest = &op;
    }
    if (oldest) {
        s.oldestOpenDate = oldest->startDate;
        s.oldestOpenDays = oldest->daysOpen;
    }
    // A debt above the tolerance blocks by itself, even while availableLimit is positive.
    s.blocked = owes || s.overLimit;
    return s;
}

}  // namespace vk
