#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"
#include "utils/ordered_map.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <optional>

namespace vk {

struct ContactSummary;

// Clients and suppliers (entities in domain/entities/contact_summary.h). A client key is the
// client's id, code or name as text; in paths it is always one encoded segment.
class SalesClientsOps : public virtual SalesDataSourceCore {
  public:
    // Client names in the server's order, or a failure for anything but a 200 (a body that is
    // not a list reads as no names).
    QCoro::Task<ReadResult<QStringList>> fetchClientsResult();
    // Client and supplier names, each once, sorted by character code; a failure when the
    // clients cannot be read, or the suppliers could not be asked (a server without a supplier
    // register adds none).
    QCoro::Task<ReadResult<QStringList>> fetchSuppliersResult();
    // In the server's order (it ranks a search's matches). Throws ApiError with the message for
    // the screen on any failure: the server's own "message" (else "error") when its answer has
    // one, else a fixed text with the status when the server answered.
    QCoro::Task<QList<ContactSummary>> fetchClientSummaries(std::optional<QString> query = std::nullopt,
                                                            int limit = 500);
    // The client's register (see ClientDetail), every field present. When the server has no
    // register under the key (a 404, or a 200 that is not a record), what a search by the key
    // finds stands in: a short register (name, code, document, id, payee) that never holds
    // every field, or empty when the search finds none. Any other failure of either read is a
    // failure ("o cadastro do cliente"), never a short register: a caller may send a register
    // back whole, and a short one would blank the rest of it.
    QCoro::Task<ReadResult<OrderedMap<QString>>> fetchClientDetail(QString key);
    // The payee linked to the client, or nothing. Read failures reach the caller as ApiError.
    QCoro::Task<std::optional<qint64>> resolveClientPagamentoId(QString key);
    // payload: ClientPayload. id: the client being edited (an edit waits for the typed code
    // unless skipWriteConfirmation). False on any failure.
    QCoro::Task<bool> upsertClient(QMap<QString, std::optional<QString>> payload,
                                   std::optional<QString> id = std::nullopt,
                                   bool skipWriteConfirmation = false);
    QCoro::Task<bool> deleteClient(QString key);
    // The code the server proposes for a new client; "1" when it answers without a proposal; a
    // failure when it could not be asked ("o próximo código de cliente"), never a blank code.
    QCoro::Task<ReadResult<QString>> fetchNextClientCode();

    // The summary that is the client of key: by name (ignoring case), id or code, in list order.
    // Nothing when none matches, so no caller ever takes another client's record.
    static std::optional<ContactSummary> matchClientKey(const QList<ContactSummary>& summaries,
                                                        const QString& key);
};

}  // namespace vk
