#pragma once

// Inside the offline store: the worker thread that owns the SQLite connection, and the row
// readers. Only the store's own .cpp files include this.
#include "core/db/database.h"
#include "offline/storage/offline_database.h"

#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace vk {

// One piece of work on the store's connection. Jobs are named before they are awaited: GCC 12
// destroys a capturing lambda that is a temporary of a co_await twice.
using OfflineJob = std::function<void(db::Database&)>;

class OfflineDatabase::Worker {
  public:
    explicit Worker(std::optional<QString> filePath);
    ~Worker();

    // Runs the job on the store's thread with the connection opened (first use) or its schema
    // checked again (later uses); rethrows what the job or the opening threw.
    QCoro::Task<void> exec(OfflineJob job);
    // The same, in the same queue, for a job that reads only: when the store was never written
    // (no connection and no file yet) the job does not run and nothing is created. Answers
    // whether it ran. Before any job was queued, a missing file is seen without the store's
    // thread: a yard that never worked offline never starts it.
    QCoro::Task<bool> execIfStored(OfflineJob job);

    QString filePath() const;

  private:
    db::Database& connect();
    QString pathToOpen() const;

    QThreadPool m_pool;
    std::atomic_bool m_queuedOnce{false};  // a job was handed to the pool
    std::optional<QString> m_configuredPath;
    std::optional<db::Database> m_connection;  // touched on the pool's thread only
    mutable QMutex m_pathLock;
    QString m_resolvedPath;
};

namespace offline_database_detail {

// The schema, created in this order.
void ensureSchema(db::Database& db);
// The column checks and the payee-table probe; failures of the checks are ignored.
void migrateSchema(db::Database& db);

std::optional<QString> readMeta(db::Database& db, const QString& key);
void writeMeta(db::Database& db, const QString& key, const QString& value);
// The integer in a meta value; nothing when absent or not an integer.
std::optional<qint64> readMetaInteger(db::Database& db, const QString& key);
// local_order_seq + 1 (1 when it is absent, unreadable or not an integer), raised above the
// highest number a stored order holds.
qint64 nextLocalOrderNumber(db::Database& db);
// The failures the operator can act on, worded in Portuguese with the same code; others as they
// are.
db::DbError inPortuguese(const db::DbError& error);

// SQLite stores a NaN as NULL, which the NOT NULL columns refuse: a value that is not a number
// is kept as 0 so that the row is never lost.
void bindReal(db::Statement& s, int index, double value);
void bindOptionalText(db::Statement& s, int index, const std::optional<QString>& text);
void bindOptionalInteger(db::Statement& s, int index, const std::optional<qint64>& value);

// Column positions of a "SELECT *" result, found once per statement; -1 for a missing column.
struct OrderColumns {
    explicit OrderColumns(const db::Statement& s);
    int uuid, supplierName, supplierId, total, status, payloadJson, createdAt, syncedAt, serverOrderNumber,
        lastError, localOrderNumber;
};
struct SupplierColumns {
    explicit SupplierColumns(const db::Statement& s);
    int id, name, code, document, pagamentoId, isSelectable, priceTable;
};
struct MaterialColumns {
    explicit MaterialColumns(const db::Statement& s);
    int materialId, code, name, unit, purchasePrice, salePrice;
};
struct PagamentoColumns {
    explicit PagamentoColumns(const db::Statement& s);
    int id, nomeCompleto, cpfCnpj, telefone, paymentKind, chavePix, tipoChavePix, bancoNome, bancoCodigo,
        agencia, conta, tipoConta, pendingSync, updatedAt;
};

// Row readers: missing columns and NULLs get defaults, unreadable values too; never an error.
// now stands in for a creation time that cannot be read.
OfflineOrderRow orderFromRow(const db::Statement& s, const OrderColumns& c, const QDateTime& now);
OfflineSupplierRow supplierFromRow(const db::Statement& s, const SupplierColumns& c);
OfflineMaterialRow materialFromRow(const db::Statement& s, const MaterialColumns& c);
OfflinePagamentoRecord pagamentoFromRow(const db::Statement& s, const PagamentoColumns& c);

// A column's text form; nothing for a missing column or NULL.
std::optional<QString> textOf(const db::Statement& s, int column);
// The column's text form read as a whole number (blanks around allowed); nothing otherwise.
std::optional<qint64> integerOf(const db::Statement& s, int column);
// A stored number as it is; a text read as a decimal number; 0 otherwise.
double doubleOf(const db::Statement& s, int column);

std::optional<OfflinePagamentoRecord> findPagamento(db::Database& db, qint64 id);
void upsertPagamentoRow(db::Database& db, const OfflinePagamentoRecord& record, const QDateTime& now);
void markPagamentoSyncedRow(db::Database& db, qint64 id, const QDateTime& now);
QList<OfflineSupplierRow> readSuppliers(db::Database& db);

}  // namespace offline_database_detail

}  // namespace vk
