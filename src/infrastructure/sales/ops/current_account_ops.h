#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>

#include <optional>

namespace vk {

struct ClientAccountStatement;
struct ClientAccountEntryCreateResult;
struct CreditoConcessaoSimulacao;
struct CreditoPerfilCliente;
struct CreditoEventosTimeline;

// What became of a reversal: done, or refused. refusal: the server's own words when its answer
// has them ("mensagem", "message", else "error"), else empty (the screen says its own).
struct ClientAccountReversal {
    bool done = false;
    QString refusal;
};

// A client's current account and the server's credit model (entities in
// domain/entities/client_account.h and credit_records.h). The client key (id, code or name) is
// trimmed and sent as one encoded path segment; a blank key sends nothing. Nothing here throws:
// a read answers its failure, a write the empty result.
class SalesCurrentAccountOps : public virtual SalesDataSourceCore {
  public:
    // order: "asc" or "desc", sent as given. None for a blank key or when the server has no
    // account for the client (a 404); a failure ("o extrato do cliente") for anything else but
    // a 200 with an object.
    QCoro::Task<ReadResult<std::optional<ClientAccountStatement>>> fetchClientAccountCurrent(
        QString key, std::optional<QDateTime> start = std::nullopt,
        std::optional<QDateTime> end = std::nullopt, std::optional<QString> tipoMovimento = std::nullopt,
        std::optional<qint64> creditCycleMovementId = std::nullopt, QString order = QStringLiteral("desc"),
        int limit = 500);
    QCoro::Task<std::optional<ClientAccountEntryCreateResult>> createClientAccountEntry(
        QString key, QString note, std::optional<int> termDays, QString movementType, double amount);
    // The balance after the deletion.
    QCoro::Task<std::optional<double>> deleteClientAccountEntry(QString key, qint64 movementId);
    // Done only for a success answer with an object that carries no "error"; anything else is a
    // refusal (a blank key, id or reason sends nothing and is refused without words).
    QCoro::Task<ClientAccountReversal> estornarClientAccountEntry(QString key, qint64 movementId,
                                                                  QString reason);
    // Offsets part of a credit movement against a purchase; the server's answer.
    QCoro::Task<std::optional<JsonObject>> abateClientAccountEntry(QString key, qint64 movementId,
                                                                   std::optional<QString> note,
                                                                   std::optional<QString> orderNumber,
                                                                   double amount);

    QCoro::Task<std::optional<CreditoConcessaoSimulacao>> simulateCreditoConcessao(
        QString key, std::optional<QString> purpose, QString movementType, double amount);
    QCoro::Task<std::optional<CreditoConcessaoSimulacao>> registrarCreditoSolicitacao(
        QString key, QString decision, std::optional<QString> purpose, std::optional<QString> overrideReason,
        QString movementType, double amount);
    QCoro::Task<bool> vincularCreditoSolicitacao(QString key, qint64 movementId, qint64 requestId);
    // None for a blank key or a server without the credit model (a 404); a failure ("o perfil
    // de crédito do cliente") for anything else but a 200 with an object.
    QCoro::Task<ReadResult<std::optional<CreditoPerfilCliente>>> fetchCreditoPerfilCliente(QString key);
    // The empty timeline for a blank key or a server without the credit model (a 404); a
    // failure ("os eventos de crédito do cliente") for anything else but a 200 with an object.
    QCoro::Task<ReadResult<CreditoEventosTimeline>> fetchCreditoEventosTimeline(QString key);
};

}  // namespace vk
