#pragma once

#include "domain/entities/client_account.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// Less than one centavo: stands for zero in every amount, remainder and balance of the account.
inline constexpr double kClientCreditTolerance = 0.009;

// One credit cycle still open, as the open-credit limit and the cashier list them. The lock
// message and the status label read only its movement type.
struct ClientOpenCreditOperation {
    qint64 movementId = 0;
    QString tipo;   // movement type of the opening movement, upper-cased
    QString label;  // "permuta", "ajuste negativo" or "emprestimo"
    double originalAmount = 0.0;
    double abatedAmount = 0.0;
    double remainingAmount = 0.0;
    QDateTime startDate;
    int daysOpen = 0;
    // The opening movement could still be deleted: it opens credit, is not reversed and nothing
    // was paid back on it.
    bool canDelete = false;

    bool operator==(const ClientOpenCreditOperation&) const = default;
};

// A debt (advance, use of credit, barter, negative adjustment) after every payment was applied
// to the open debts, oldest first.
struct ClientCreditAllocation {
    qint64 movementId = 0;
    QString tipo;  // upper-cased
    double originalAmount = 0.0;
    double abatedAmount = 0.0;
    double remainingAmount = 0.0;
    QDateTime openedAt;
    QList<qint64> paymentMovementIds;  // each once, in the order they paid

    bool operator==(const ClientCreditAllocation&) const = default;
};

// The allocations in the order their debts were opened, found by the opening movement's id.
class ClientCreditAllocations {
  public:
    const QList<ClientCreditAllocation>& list() const { return m_list; }
    const ClientCreditAllocation* find(qint64 movementId) const;
    int size() const { return static_cast<int>(m_list.size()); }
    void append(ClientCreditAllocation allocation) { m_list.append(std::move(allocation)); }

  private:
    QList<ClientCreditAllocation> m_list;
};

// One credit cycle as the statement and its PDF show it.
struct ClientCreditCycleView {
    qint64 movementId = 0;
    QString tipo;  // upper-cased
    QDateTime openedAt;
    std::optional<QDateTime> settledAt;  // absent while open
    bool isOpen = false;
    double originalAmount = 0.0;
    double abatedAmount = 0.0;
    double remainingAmount = 0.0;
    QList<qint64> movementIds;  // the opening movement, then its payments

    // Whole days from the opening to the settling (or to `now` while open); never negative.
    int daysFor(const QDateTime& now) const;

    bool operator==(const ClientCreditCycleView&) const = default;
};

// One child line of a grouped payment: a debt it paid, or the credit it left on the account.
struct ClientStatementGroupChild {
    QString title;
    QString subtitle;
    double amount = 0.0;  // absolute
    ClientAccountEntry entry;
    bool isRemainder = false;

    bool operator==(const ClientStatementGroupChild&) const = default;
};

// One row of the statement: a single movement, or the movements of one payment grouped.
struct ClientStatementRow {
    std::optional<ClientAccountEntry> entry;
    std::optional<QString> groupKey;
    std::optional<QList<ClientAccountEntry>> groupEntries;
    std::optional<QList<ClientStatementGroupChild>> children;

    ClientAccountEntry representative() const;
    QList<ClientAccountEntry> entries() const;
    double totalValor() const;
    double totalCompensado() const;
    double creditoGerado() const;
    std::optional<double> saldoApos() const;
    bool temCompensacao() const;
    QString parentTitle() const;
    bool isGroup() const;

    bool operator==(const ClientStatementRow&) const = default;
};

// dataMovimento, else criadoEm.
std::optional<QDateTime> clientMovementDate(const ClientAccountEntry& entry);
bool clientCreditIsDebitKind(const QString& tipo);
bool clientCreditIsPaymentKind(const QString& tipo);

QList<ClientAccountEntry> sortMovimentosAsc(const QList<ClientAccountEntry>& movimentos);
bool clientCreditIsCreditDebit(const ClientAccountEntry& entry);
std::optional<qint64> clientCreditRefFromObservacao(const std::optional<QString>& observacao);
ClientCreditAllocations computeClientCreditAllocationsFifo(const QList<ClientAccountEntry>& movimentos);
QList<ClientCreditCycleView> buildClientCreditCycleViews(const QList<ClientAccountEntry>& movimentos);
QList<ClientCreditCycleView> filterCreditCyclesByTipo(const QList<ClientCreditCycleView>& views,
                                                      const QString& tipo);
double clientCreditRemainingAmount(const QList<ClientAccountEntry>& movimentos,
                                   const ClientAccountEntry& entry);
double clientCreditAbatedAmount(const QList<ClientAccountEntry>& movimentos, qint64 movementId);
bool clientCreditCanDeleteMovement(const QList<ClientAccountEntry>& movimentos,
                                   const ClientAccountEntry& entry);
std::optional<ClientAccountEntry> clientCreditFindMovementById(const QList<ClientAccountEntry>& movimentos,
                                                               qint64 id);
std::optional<QString> clientRecebimentoGroupKey(const ClientAccountEntry& entry);
std::optional<QString> clientDividaSiblingGroupKey(const ClientAccountEntry& entry);
QList<ClientStatementRow> buildClientStatementRows(const QList<ClientAccountEntry>& shown,
                                                   const QString& dateFormat,
                                                   const QList<ClientAccountEntry>& all);
QList<ClientStatementGroupChild> buildRecebimentoGroupChildren(const QList<ClientAccountEntry>& members,
                                                               const QList<ClientAccountEntry>& all,
                                                               const QString& dateFormat);
QString formatClientAccountObservacao(const ClientAccountEntry& entry);
bool isPrimeiroAbatimentoDoPedido(const ClientAccountEntry& entry,
                                  const QList<ClientAccountEntry>& movimentos);
QString clientCreditOperationLabel(const QString& tipo);
QString clientCreditTipoLabel(const QString& tipo);
QString clientCreditCycleTempoLabel(const ClientCreditCycleView& view, const QDateTime& now);
QString buildCreditStatusLabel(const QList<ClientOpenCreditOperation>& operations);
QString buildOpenCreditLockMessage(const QList<ClientOpenCreditOperation>& operations);

}  // namespace vk
