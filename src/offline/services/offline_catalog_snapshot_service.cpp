/*
 * Takes a fresh copy of suppliers, materials, price tables, payees and permissions into the local
 * store. refreshCatalog loads prices, clients and materials first, turns them into rows, and adds
 * a system supplier through resolveUnknownSupplierId when the list has none; only then does it
 * start replacing stored data. Ids arrive as text, and clients or materials whose id is not a
 * whole number of 1 or more are dropped. A failed read of price assignments, materials or the
 * client detail is thrown as OfflineStateError.
 */
#include "offline/services/offline_catalog_snapshot_service.h"

#include "core/time/clock.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/models/offline_state_error.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/services/offline_rbac_snapshot_service.h"
#include "offline/storage/offline_database.h"

namespace vk {

namespace offline_catalog_snapshot_detail {

const QString& systemSupplierName() {
    static const QString s = QStringLiteral("Não identificado");
    return s;
}

// Blanks around the number are ignored: " 42 " gives 42, while "0", "-5", "abc", a missing text
// and a number too large for 64 bits give nothing.
std::optional<qint64> positiveId(const std::optional<QString>& text) {
    bool ok = false;
    const qint64 id = text.value_or(QString()).trimmed().toLongLong(&ok);
    return ok && id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// Only a zero-length text becomes nothing; one made of blanks is kept as it is.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

// A client with the right name but no usable id is passed over, and the search goes on to the next
// one.
std::optional<qint64> firstSystemSupplier(const QList<ContactSummary>& clients) {
    for (const ContactSummary& c : clients) {
        const std::optional<qint64> id = positiveId(c.id);
        if (id && OfflineCatalogConstants::isUnknownSupplierName(c.nome)) return id;
    }
    return std::nullopt;
}

}  // namespace offline_catalog_snapshot_detail

OfflineCatalogSnapshotService::OfflineCatalogSnapshotService(SalesLocalDataSource& dataSource,
                                                             OfflineDatabase* store)
    : m_dataSource(dataSource), m_store(store) {}

OfflineDatabase& OfflineCatalogSnapshotService::store() const {
    return m_store ? *m_store : OfflineDatabase::instance();
}

// The prices must already be loaded, because each row's table is resolved here from the client's
// code, id and name. Repeated ids are not merged.
QList<OfflineSupplierRow> OfflineCatalogSnapshotService::buildSupplierRows(
    const QList<ContactSummary>& clients, const OfflinePriceTableService& prices) {
    using namespace offline_catalog_snapshot_detail;
    QList<OfflineSupplierRow> rows;
    for (const ContactSummary& client : clients) {
        const std::optional<qint64> id = positiveId(client.id);
        if (!id) continue;
        OfflineSupplierRow row;
        row.id = *id;
        const bool system = OfflineCatalogConstants::isUnknownSupplierName(client.nome);
        // Every accepted spelling of the system name is stored as the one from systemSupplierName,
        // while the price lookup below still gets the name as received.
        row.name = system ? systemSupplierName() : client.nome;
        row.isSelectable = !system;
        row.code = nonEmpty(client.codigo);
        row.document = nonEmpty(client.documento);
        row.pagamentoId = client.pagamentoId;
        row.priceTable = prices.resolveTableForKeys(client.codigo, *id, client.nome);
        rows.append(row);
    }
    return rows;
}

// This may create a client on the server, so refreshCatalog calls it only when the received list
// held no system supplier.
QCoro::Task<std::optional<qint64>> OfflineCatalogSnapshotService::resolveUnknownSupplierId() {
    using namespace offline_catalog_snapshot_detail;
    const QList<ContactSummary> found = co_await m_dataSource.fetchClientSummaries(systemSupplierName(), 500);
    if (const auto id = firstSystemSupplier(found)) co_return id;

    ClientPayload payload;
    payload.insert(QStringLiteral("nome"), systemSupplierName());
    payload.insert(QStringLiteral("tipo"), QStringLiteral("sistema"));
    // Whether the server took it is seen from the search that follows.
    co_await m_dataSource.upsertClient(payload, std::nullopt, true);
    const QList<ContactSummary> again = co_await m_dataSource.fetchClientSummaries(systemSupplierName(), 500);
    if (const auto id = firstSystemSupplier(again)) co_return id;

    // The detail falls back to the best match of a search, which may be any client: only one
    // that carries the system supplier's name is taken, or purchases without a supplier would
    // be booked to a real one.
    const ReadResult<ClientDetail> read = co_await m_dataSource.fetchClientDetail(systemSupplierName());
    // A detail that could not be read is an error, unlike one that was read but carries another
    // name, which answers nothing.
    if (!read) throw OfflineStateError(read.error());
    const ClientDetail& detail = read.value();
    if (!OfflineCatalogConstants::isUnknownSupplierName(detail.value(QStringLiteral("nome"))))
        co_return std::nullopt;
    co_return positiveId(detail.value(QStringLiteral("id")));
}

QCoro::Task<OfflineCatalogSnapshotResult> OfflineCatalogSnapshotService::refreshCatalog(
    std::optional<UserAccount> account) {
    using namespace offline_catalog_snapshot_detail;
    // Reads first: a failure of any of them leaves everything stored as it was.
    OfflinePriceTableService prices(&m_dataSource, m_store);
    // Must finish before buildSupplierRows, which resolves each supplier's table from this object.
    co_await prices.loadFromServer();
    // The failed read is kept in the price service, so it has to be asked for here; without this
    // check suppliers would be stored with tables resolved without their assignments.
    if (const std::optional<ReadFailure>& failed = prices.assignmentsReadFailure())
        throw OfflineStateError(failed->message);
    const QList<ContactSummary> clients = co_await m_dataSource.fetchClientSummaries(std::nullopt, 2000);
    MaterialListQuery query;
    query.limit = 3000;
    query.onlyActive = true;
    // A catalogue that could not be read (a 5xx as much as a lost connection) is not an empty
    // one: the stored snapshot is what offline entry needs during an outage.
    const ReadResult<QList<MaterialItem>> read = co_await m_dataSource.fetchMaterialsResult(query);
    if (!read) throw OfflineStateError(read.error());
    const QList<MaterialItem>& materials = read.value();

    QList<OfflineSupplierRow> suppliers = buildSupplierRows(clients, prices);
    bool hasSystemSupplier = false;
    for (const OfflineSupplierRow& row : suppliers)
        hasSystemSupplier = hasSystemSupplier || !row.isSelectable;
    // buildSupplierRows makes only system rows non-selectable, so one such row shows that the
    // supplier is there. It may also lie beyond the 2000 clients asked for, and the search by name
    // can then still find it before one is created.
    if (!hasSystemSupplier) {
        const std::optional<qint64> id = co_await resolveUnknownSupplierId();
        if (!id)
            throw OfflineStateError(QStringLiteral(
                "Nao foi possivel resolver o fornecedor sistema \"Não identificado\" online."));
        OfflineSupplierRow row;
        row.id = *id;
        row.name = systemSupplierName();
        row.isSelectable = false;
        suppliers.append(row);
    }

    QList<OfflineMaterialRow> materialRows;
    for (const MaterialItem& m : materials) {
        const std::optional<qint64> id = positiveId(m.id);
        // A skipped material is not counted either: 10 received, one of them with the id "x", give
        // a materialCount of 9.
        if (!id) continue;
        materialRows.append(OfflineMaterialRow{*id, m.code, m.name, m.unit, m.purchasePrice, m.salePrice});
    }

    // Writes, each in its own transaction.
    co_await prices.storeServerCopy();
    co_await store().replaceCatalog(materialRows, suppliers);
    OfflinePagamentoService pagamentos(&m_dataSource, m_store);
    const OfflinePagamentoSyncResult payees = co_await pagamentos.refreshFromServer();
    co_await OfflineRbacSnapshotService::save(account, m_store);

    // Read after replaceCatalog so that the answer carries the stamp the store holds after the
    // replacement; the clock stands in when the store gives none.
    const std::optional<QDateTime> stamp = co_await store().catalogUpdatedAt();
    OfflineCatalogSnapshotResult result;
    // Of 5 stored rows with one system row among them, 4 are counted.
    for (const OfflineSupplierRow& row : suppliers)
        if (row.isSelectable) ++result.supplierCount;
    result.materialCount = static_cast<int>(materialRows.size());
    result.pagamentoCount = payees.count;
    result.keptLocalPagamentos = payees.fromLocalCache;
    result.updatedAt = stamp.value_or(Clock::instance().now());
    co_return result;
}

}  // namespace vk
