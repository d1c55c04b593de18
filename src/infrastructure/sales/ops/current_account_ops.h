#pragma once

#include "core/json/json_object.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>

#include <optional>

namespace vk {

struct ClientAccountStatement;
struct ClientAccountEntryCreateResult;
struct CreditoConcessaoSimulacao;
struct CreditoPerfilCliente;
struct CreditoEventosTimeline;

// A client's current account and the server's credit model (entities in
// domain/entities/client_account.h and credit_records.h). The client key (id, code or name) is
// trimmed and sent as one encoded path segment; a blank key sends nothing. Nothing here throws:
// every failure gives the empty result.
class SalesCurrentAccountOps : public virtual SalesDataSourceCore {
  public:
    // order: "asc" or "desc", sent as given.
    QCoro::Task<std::optional<ClientAccountStatement>> fetchClientAccountCurrent(
        QString key, std::optional<QDateTime> start = std::nullopt,
        std::optional<QDateTime> end = std::nullopt, std::optional<QString> tipoMovimento = std::nullopt,
        std::optional<qint64> creditCycleMovementId = std::nullopt, QString order = QStringLiteral("desc"),
        int limit = 500);
    QCoro::Task<std::optional<ClientAccountEntryCreateResult>> createClientAccountEntry(
        QString key, QString note, std::optional<int> termDays, QString movementType, double amount);
    // The balance after the deletion.
    QCoro::Task<std::optional<double>> deleteClientAccountEntry(QString key, qint64 movementId);
    // The server's answer, a refusal's body included (its "error" tells them apart).
    QCoro::Task<std::optional<JsonObject>> estornarClientAccountEntry(QString key, qint64 movementId,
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
    QCoro::Task<std::optional<CreditoPerfilCliente>> fetchCreditoPerfilCliente(QString key);
    // Never fails: the empty timeline stands for any failure.
    QCoro::Task<CreditoEventosTimeline> fetchCreditoEventosTimeline(QString key);
};

}  // namespace vk
