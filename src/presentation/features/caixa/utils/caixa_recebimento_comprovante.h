#pragma once

#include "core/json/json_object.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesCashOps;
class SalesOrderAttachmentsOps;

// A proof of payment picked for one part of a confirmation, waiting to be uploaded once the
// server has accepted it.
struct CaixaPendingComprovante {
    QString metodo;  // storage key of the part's method
    QByteArray bytes;
    QString fileName;
    QString contentType;
    // Position, among the parts of the confirmation, of the part it proves.
    int partIndex = 0;

    bool operator==(const CaixaPendingComprovante&) const = default;
};

// What became of the proofs of one confirmation.
struct CaixaComprovanteUploadOutcome {
    // Positions of the parts whose proof did not reach the server, in list order.
    QList<int> notUploaded;
    // The receivable's parts could not be read, so nothing was uploaded.
    std::optional<QString> detailsError;

    bool operator==(const CaixaComprovanteUploadOutcome&) const = default;
};

class CaixaRecebimentoComprovante {
  public:
    CaixaRecebimentoComprovante() = delete;

    // The key a proof is stored under for a method text ("Cartão de débito" is "cartao").
    static QString paymentMethodStorageKey(const QString& method);

    // Uploads each proof as an order attachment tagged with the server's number of the part
    // it proves: the parts of this confirmation are the last partsSent parts the receivable
    // lists. Never throws; the outcome names every proof left on the ground, and nothing is
    // left unreported.
    static QCoro::Task<CaixaComprovanteUploadOutcome> uploadPendingAfterConfirm(
        SalesCashOps& cashOps, SalesOrderAttachmentsOps& attachments, QString orderNumber, qint64 paymentId,
        int partsSent, QList<CaixaPendingComprovante> pending);

    // "1 pagamento com PIX e 2 pagamentos com Dinheiro"; "Nenhum pagamento registrado." when
    // nothing was counted.
    static QString formatSummary(const QList<JsonObject>& entries);
};

}  // namespace vk
