/*
 * Sorts free payment method text into storage keys, uploads the proofs held back until a receipt
 * was confirmed, and words a count per method as one Portuguese sentence. The upload first fetches
 * the receivable to learn the server's part numbers, then sends the proofs one after another and
 * gathers the positions that failed in the outcome.
 */
#include "presentation/features/caixa/utils/caixa_recebimento_comprovante.h"

#include "domain/entities/cash_desk.h"
#include "infrastructure/sales/ops/cash_ops.h"
#include "infrastructure/sales/ops/order_attachments_ops.h"
#include "utils/user_facing_error.h"

#include <QStringList>

namespace vk {

// The first match wins, so the order of the tests matters: "cartao credito" gives "cartao" because
// "cart" is tested before "credito". Empty or unmatched text ends as "transferencia".
QString CaixaRecebimentoComprovante::paymentMethodStorageKey(const QString& method) {
    const QString t = method.trimmed().toLower();
    if (t.contains(QLatin1String("pix"))) return QStringLiteral("pix");
    if (t.contains(QLatin1String("dinheiro")) || t == QLatin1String("cash"))
        return QStringLiteral("dinheiro");
    if (t.contains(QLatin1String("cart"))) return QStringLiteral("cartao");
    if (t.contains(QLatin1String("cheque"))) return QStringLiteral("cheque");
    if (t.contains(QLatin1String("permut"))) return QStringLiteral("permuta");
    if (t.contains(QLatin1String("credito"))) return QStringLiteral("credito_cliente");
    if (t.contains(QLatin1String("conta_corrente"))) return QStringLiteral("credito_cliente");
    return QStringLiteral("transferencia");
}

// The text and the list are taken by value so that they live in the coroutine frame across each
// co_await. The two services are references and must outlive the task.
QCoro::Task<CaixaComprovanteUploadOutcome> CaixaRecebimentoComprovante::uploadPendingAfterConfirm(
    SalesCashOps& cashOps, SalesOrderAttachmentsOps& attachments, QString orderNumber, qint64 paymentId,
    int partsSent, QList<CaixaPendingComprovante> pending) {
    CaixaComprovanteUploadOutcome outcome;
    const QString number = orderNumber.trimmed();
    if (pending.isEmpty() || paymentId < 1 || number.isEmpty()) {
        // Without the order or the receivable no proof can be attached.
        for (const CaixaPendingComprovante& proof : pending) outcome.notUploaded.append(proof.partIndex);
        co_return outcome;
    }
    QList<JsonObject> entries;
    try {
        const CashReceivableDetails details = co_await cashOps.fetchCashReceivableDetails(paymentId);
        entries = details.partes;
    } catch (...) {
        outcome.detailsError = userFacingError(std::current_exception(),
                                               QStringLiteral("Falha ao carregar detalhes do recebimento"));
    }
    // Fewer listed parts than were sent would make the first index below negative, so no proof can
    // be matched and each is reported.
    if (outcome.detailsError || entries.isEmpty() || partsSent < 1 || entries.size() < partsSent) {
        for (const CaixaPendingComprovante& proof : pending) outcome.notUploaded.append(proof.partIndex);
        co_return outcome;
    }
    // With 5 parts listed and 2 sent, first is 3: partIndex 0 reads entries[3] and partIndex 1
    // reads entries[4].
    const qsizetype first = entries.size() - partsSent;
    for (const CaixaPendingComprovante& proof : pending) {
        const qsizetype at = first + proof.partIndex;
        // The range test guards the indexing; a position outside the sent parts becomes 0 and is
        // reported below.
        const qint64 parte =
            proof.partIndex >= 0 && proof.partIndex < partsSent ? entries[at].integer("parte") : 0;
        if (parte <= 0) {
            outcome.notUploaded.append(proof.partIndex);
            continue;
        }
        const QString kind = QStringLiteral("pix");
        const std::optional<int> parteNumber = static_cast<int>(parte);
        const std::optional<QString> metodo = proof.metodo;
        const std::optional<JsonObject> answer = co_await attachments.uploadOrderAttachment(
            proof.bytes, proof.fileName, proof.contentType, number, kind, parteNumber, metodo);
        // An empty answer marks only this proof as failed, and the loop goes on with the next.
        if (!answer) outcome.notUploaded.append(proof.partIndex);
    }
    co_return outcome;
}

QString CaixaRecebimentoComprovante::formatSummary(const QList<JsonObject>& entries) {
    const QString none = QStringLiteral("Nenhum pagamento registrado.");
    QStringList phrases;
    for (const JsonObject& entry : entries) {
        const qint64 count = entry.integer("count");
        if (count < 1) continue;
        const QString method = entry.text("method", QStringLiteral("Outro"));
        if (count == 1)
            phrases << QStringLiteral("1 pagamento com ") + method;
        else
            phrases << QString::number(count) + QStringLiteral(" pagamentos com ") + method;
    }
    if (phrases.isEmpty()) return none;
    if (phrases.size() == 1) return phrases.first();
    // Taking the last phrase off first lets the rest join with commas: A, B and C read "A, B e C".
    const QString last = phrases.takeLast();
    return phrases.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

}  // namespace vk
