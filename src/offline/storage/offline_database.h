#pragma once

#include "core/json/json_object.h"
#include "offline/models/offline_rows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The one local SQLite store of offline mode: the catalogue snapshot (suppliers, materials),
// the queue of purchases made offline, the payees and a few meta values. Every other part of
// offline mode reaches the data only through here.
//
// The connection lives on one worker thread of its own and every operation runs there, one at
// a time, in the order asked; callers await the answer. So the screen never waits on the disk,
// and a read-then-write of a local sequence never interleaves with another one: no number is
// handed out twice. Each operation first brings the file's schema up to date.
//
// SQLite and file-system errors reach the caller (as db::DbError or OfflineStateError), those
// the operator can act on (a full disk, a file that cannot be written) worded in Portuguese; rows
// with missing columns, NULLs or unreadable values are read with defaults, never as errors.
class OfflineDatabase {
  public:
    // The file is resolved at the first operation: "offline.db" in "Varkendal_/offline" under the
    // user's documents folder, unless a path is given (benchmarks, tools).
    explicit OfflineDatabase(std::optional<QString> filePath = std::nullopt);
    ~OfflineDatabase();
    OfflineDatabase(const OfflineDatabase&) = delete;
    OfflineDatabase& operator=(const OfflineDatabase&) = delete;

    // The process-wide store, made at first use and never closed (unless a test put its own).
    static OfflineDatabase& instance();
    static void setInstance(OfflineDatabase* database);  // nullptr: back to the process one

    // Documents/Varkendal_/offline/offline.db of the current user.
    static QString defaultFilePath();

    // Opens the file on first use (creating folder, file and tables), else brings the schema up
    // to date again. Every other operation does this first.
    QCoro::Task<void> open();
    // The file in use, once resolved.
    QString filePath() const;

    // --- meta ---
    QCoro::Task<std::optional<QString>> getMeta(QString key);
    QCoro::Task<void> setMeta(QString key, QString value);
    QCoro::Task<void> removeMeta(QString key);
    // "catalog_updated_at" read; nothing when absent, blank or unreadable.
    QCoro::Task<std::optional<QDateTime>> catalogUpdatedAt();
    // The number the next queued order will get, without taking it.
    QCoro::Task<qint64> peekNextLocalOrderNumber();

    // --- catalogue snapshot ---
    // Replaces suppliers and materials and stamps "catalog_updated_at", all in one transaction:
    // when any row fails, the earlier snapshot and its time stamp stay whole.
    QCoro::Task<void> replaceCatalog(QList<OfflineMaterialRow> materials,
                                     QList<OfflineSupplierRow> suppliers);
    QCoro::Task<QList<OfflineSupplierRow>> listSuppliers();
    QCoro::Task<QList<OfflineSupplierRow>> listSelectableSuppliers();
    QCoro::Task<std::optional<OfflineSupplierRow>> findUnknownSupplier();
    // At least one material and the system supplier "Não identificado".
    QCoro::Task<bool> hasCatalog();
    QCoro::Task<QList<OfflineMaterialRow>> listMaterials();

    // --- order queue ---
    // What a queued write also does inside its own transaction.
    struct OrderWriteOptions {
        // Called (on the store's thread) with the local number taken, before the row is
        // written: adds what is made from that number, such as the receipt code, so that what
        // is printed is what is stored.
        std::function<void(Json& payload, qint64 localNumber)> completePayload;
        // Meta keys removed together with the write (the purchase draft): a purchase is never
        // both queued and restorable, whatever moment the program stops.
        QStringList removeMetaKeys;
    };
    // Takes the next local number, adds the store's "offline_" keys to a copy of the payload
    // and queues it as pending, all in one transaction: a save that fails (a full disk) spends
    // no number and leaves nothing half-written. The next number is above the sequence and
    // above every number a stored order holds, so a number is never handed out twice.
    QCoro::Task<OfflineOrderInsertResult> insertOrder(JsonObject payload, qint64 supplierId,
                                                      QString supplierName, double total,
                                                      OrderWriteOptions options = {});
    // False (nothing written, nothing removed) for a missing, synced or syncing order; else the
    // new content, pending again, with its number and creation time kept.
    QCoro::Task<bool> updatePendingOrder(QString uuid, JsonObject payload, qint64 supplierId,
                                         QString supplierName, double total, QStringList removeMetaKeys = {});
    // Writes status, server number, error and synced time together: what is not given is
    // cleared.
    QCoro::Task<void> updateOrderStatus(QString uuid, OfflineOrderSyncStatus status,
                                        std::optional<QString> lastError,
                                        std::optional<qint64> serverOrderNumber = std::nullopt,
                                        std::optional<QDateTime> syncedAt = std::nullopt);
    // False for a missing, synced or syncing order; else dismissed (kept) and true.
    QCoro::Task<bool> dismissOrder(QString uuid);
    // False for a missing, synced or syncing order; else removed and true.
    QCoro::Task<bool> deleteOrder(QString uuid);
    QCoro::Task<std::optional<OfflineOrderRow>> getOrder(QString uuid);
    // Newest first; only that status when one is given.
    QCoro::Task<QList<OfflineOrderRow>> listOrders(
        std::optional<OfflineOrderSyncStatus> status = std::nullopt);
    // Orders pending or failed.
    QCoro::Task<int> countPendingSync();
    // The same count for the bell and the sign-in, which ask at every start: a store never
    // written to (no file yet) has nothing to send and is not created, nor SQLite started, to
    // say so.
    QCoro::Task<int> countPendingSyncIfStored();
    // Caps the file at its present size plus `extraPages` pages on the store's connection, so
    // that tests see the refusal of a full disk.
    QCoro::Task<void> capFileSizeForTests(int extraPages);

    // --- payees ---
    QCoro::Task<QList<OfflinePagamentoRecord>> listPagamentos();
    // Nothing for id 0.
    QCoro::Task<std::optional<OfflinePagamentoRecord>> getPagamento(qint64 id);
    QCoro::Task<void> upsertPagamento(OfflinePagamentoRecord record);
    QCoro::Task<void> markPagamentoSynced(qint64 id);
    // The local payee takes its server id, not pending, and the suppliers linked to it follow.
    // Equal ids only mark it synced; a missing local row changes nothing.
    QCoro::Task<void> rekeyPagamento(qint64 localId, qint64 serverId);
    // Removes a local or pending payee and answers true; a synced server payee or a missing
    // one is kept and answers false.
    QCoro::Task<bool> deletePagamento(qint64 id);
    // The next local payee id (-1, -2 ...), taken.
    QCoro::Task<qint64> allocateLocalPagamentoId();
    // The server's list over the synced server payees, in one transaction; local and pending
    // payees not in it stay. An empty list changes nothing.
    QCoro::Task<void> replacePagamentosFromServer(QList<OfflinePagamentoRecord> records);
    QCoro::Task<void> updateSupplierPagamentoId(std::optional<qint64> pagamentoId, qint64 supplierId);
    // Payees still to send: pending ones and every local one.
    QCoro::Task<int> countPendingPagamentoSync();
    // As countPendingSyncIfStored, for the payees.
    QCoro::Task<int> countPendingPagamentoSyncIfStored();

    class Worker;

  private:
    std::shared_ptr<Worker> m_worker;
};

// The meta keys the store and its users write.
namespace OfflineMetaKeys {
inline constexpr const char* catalogUpdatedAt = "catalog_updated_at";
inline constexpr const char* localOrderSeq = "local_order_seq";
inline constexpr const char* localPagamentoSeq = "local_pagamento_seq";
inline constexpr const char* purchaseDraftJson = "purchase_draft_json";
inline constexpr const char* pagamentosUpdatedAt = "pagamentos_updated_at";
inline constexpr const char* priceTables = "offline_price_tables_v1";
inline constexpr const char* priceAssignments = "offline_price_assignments_v1";
inline constexpr const char* rbac = "offline_rbac_v1";
}  // namespace OfflineMetaKeys

// The store's text form of a time: local, "yyyy-MM-ddTHH:mm:ss.zzz", no zone.
QString offlineStoreTimeText(const QDateTime& time);
// Any ISO 8601 text as a local time; nothing when blank or unreadable.
std::optional<QDateTime> parseOfflineStoreTime(const QString& text);

}  // namespace vk
