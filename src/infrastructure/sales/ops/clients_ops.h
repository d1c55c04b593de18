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
    // Client names in the server's order; empty on any failure.
    QCoro::Task<QStringList> fetchClients();
    // The same, telling a failed read from no clients.
    QCoro::Task<ReadResult<QStringList>> fetchClientsResult();
    // Client and supplier names, each once, sorted by character code; never fails (what could
    // be read).
    QCoro::Task<QStringList> fetchSuppliers();
    // The same, telling a failed read from none: a failure when the clients cannot be read, or
    // the suppliers could not be asked (a server without a supplier register adds none).
    QCoro::Task<ReadResult<QStringList>> fetchSuppliersResult();
    // In the server's order (it ranks a search's matches). Throws ApiError with the message for
    // the screen on any failure: the server's own "message" (else "error") when its answer has
    // one, else a fixed text.
    QCoro::Task<QList<ContactSummary>> fetchClientSummaries(std::optional<QString> query = std::nullopt,
                                                            int limit = 500);
    // The client's register (see ClientDetail); when the server cannot give it, what a search by
    // the key finds (a short register), else empty. Errors of that search reach the caller.
    QCoro::Task<OrderedMap<QString>> fetchClientDetail(QString key);
    // The payee linked to the client, or nothing. Search errors reach the caller.
    QCoro::Task<std::optional<qint64>> resolveClientPagamentoId(QString key);
    // payload: ClientPayload. id: the client being edited (an edit waits for the typed code
    // unless skipWriteConfirmation). False on any failure.
    QCoro::Task<bool> upsertClient(QMap<QString, std::optional<QString>> payload,
                                   std::optional<QString> id = std::nullopt,
                                   bool skipWriteConfirmation = false);
    QCoro::Task<bool> deleteClient(QString key);
    // "1" when the server has no proposal.
    QCoro::Task<QString> fetchNextClientCode();

    // The summary that is the client of key: by name (ignoring case), id or code, in list order.
    // Nothing when none matches, so no caller ever takes another client's record.
    static std::optional<ContactSummary> matchClientKey(const QList<ContactSummary>& summaries,
                                                        const QString& key);
};

}  // namespace vk
