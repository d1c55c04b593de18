#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace vk {

struct CashSessionStatus;
struct CashSessionHistoryEntry;
struct CashMovement;
struct CashSummary;
struct CashReceivable;
struct CashReceivableDetails;

// Cash desk sessions, movements and receivables (entities in domain/entities/cash_desk.h).
// The reads that feed the cash desk screen (status, history, movements, summary) never throw
// and answer their failure; writes and the receivable reads throw ApiError or let the client's
// HttpError through.
class SalesCashOps : public virtual SalesDataSourceCore {
  public:
    // The session status, or a failure for anything but a 200 with an object: a status that
    // was not read is never "closed" (the desk would offer to open a second session and judge
    // payments against a closed desk). Without a user id the request carries no query at all.
    QCoro::Task<ReadResult<CashSessionStatus>> fetchCashSessionStatus(std::optional<qint64> userId);
    QCoro::Task<void> openCashSession(qint64 userId, QString userName, double initialBalance);
    QCoro::Task<void> closeCashSession(qint64 sessionId, double finalBalance);
    // The sessions of the period, or a failure ("o histórico de sessões do caixa") for anything
    // but a 200 with a list: a history that was not read is no period without sessions.
    QCoro::Task<ReadResult<QList<CashSessionHistoryEntry>>> fetchCashSessionHistory(QDateTime startDate,
                                                                                    QDateTime endDate,
                                                                                    int limit);

    // The movements of the period, telling a failed read from an empty period.
    QCoro::Task<ReadResult<QList<CashMovement>>> fetchCashMovementsResult(QDateTime startDate,
                                                                          QDateTime endDate);
    // movementType is "entrada_" or "saida_" followed by the payment method; user is the login,
    // or the user id as text when there is no login.
    QCoro::Task<void> registerCashMovement(std::optional<QString> note, QString movementType, QString user,
                                           double value);
    // The server's object (its "status" is "ok" on success, else it carries the refusal's
    // message), or nothing when there was no object to show. Never throws.
    QCoro::Task<std::optional<JsonObject>> estornarCashMovement(QString reason, qint64 movementId);
    // The movement as changed (the answer's "data" object, else the whole answer), or nothing;
    // a refusal with a message throws ApiError.
    QCoro::Task<std::optional<JsonObject>> updateCashMovementObservacao(qint64 movementId, QString note);

    // The totals of the period, telling a failed read from a period without money.
    QCoro::Task<ReadResult<CashSummary>> fetchCashSummaryResult(QDateTime startDate, QDateTime endDate);

    // status: "todas", "pendentes", "parciais", "pagas" or "vencidas".
    QCoro::Task<QList<CashReceivable>> fetchCashReceivables(QString status, QString clientName,
                                                            QString saleNumber,
                                                            std::optional<QDateTime> startDate,
                                                            std::optional<QDateTime> endDate);
    QCoro::Task<CashReceivableDetails> fetchCashReceivableDetails(qint64 paymentId);
};

}  // namespace vk
