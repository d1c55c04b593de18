#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/contact_summary.h"
#include "offline/models/offline_rows.h"

#include <QDateTime>
#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;
class OfflinePriceTableService;
class SalesLocalDataSource;

// What one catalogue refresh answers.
struct OfflineCatalogSnapshotResult {
    int supplierCount = 0;  // selectable suppliers stored (the system supplier not counted)
    int materialCount = 0;
    int pagamentoCount = 0;
    bool keptLocalPagamentos = false;  // the payee refresh kept the list already on the device
    QDateTime updatedAt;
};

// Copies what offline purchasing needs while the server is reachable: suppliers, active
// materials, price tables with their assignments, payees and the user's permissions. Every
// server read is done before anything is written, so a refresh that fails on the way (a
// dropped link, a missing system supplier) leaves the stored snapshot as it was.
class OfflineCatalogSnapshotService {
  public:
    explicit OfflineCatalogSnapshotService(SalesLocalDataSource& dataSource,
                                           OfflineDatabase* store = nullptr);

    // Fails with the first error met.
    QCoro::Task<OfflineCatalogSnapshotResult> refreshCatalog(std::optional<UserAccount> account);

    // One row per client with a numeric id of 1 or more, in the order received; clients named
    // "Não identificado" (any case, blanks, tilde or not) become non-selectable system rows.
    static QList<OfflineSupplierRow> buildSupplierRows(const QList<ContactSummary>& clients,
                                                       const OfflinePriceTableService& prices);
    // The server's system supplier: found by a search, else created and searched again, else
    // read from the client detail. Nothing when none of these gives an id.
    QCoro::Task<std::optional<qint64>> resolveUnknownSupplierId();

  private:
    OfflineDatabase& store() const;

    SalesLocalDataSource& m_dataSource;
    OfflineDatabase* m_store;
};

}  // namespace vk
