/*
 * Keeps the offline SQLite file and runs all its SQL on one background thread, so callers await
 * results without blocking on the disk. A public method packs its work into a job and awaits
 * Worker::exec, which opens the file on first use, brings the schema up to date, runs the job and
 * carries any exception back to the awaiting coroutine. Jobs run one at a time in the order
 * queued, which is why the connection itself needs no lock. Results travel through shared pointers
 * that the job fills and the coroutine reads after the await.
 */
#include "offline/storage/offline_database.h"

#include "core/io/atomic_file.h"
#include "core/io/pending_io.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "offline/models/offline_state_error.h"
#include "offline/storage/offline_database_worker.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace offline_database_detail {

// Table definitions exactly as created; the payee one is also what the migration creates when
// an older file lacks it.
const char* const kCreateMeta =
    "CREATE TABLE IF NOT EXISTS offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)";
// IF NOT EXISTS leaves a table from an earlier file exactly as it is, so a column added to a
// definition here reaches existing files only through a matching ensureColumn call in
// migrateSchema.
const char* const kCreateSuppliers =
    "CREATE TABLE IF NOT EXISTS offline_suppliers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, code TEXT, "
    "document TEXT, pagamento_id INTEGER, is_selectable INTEGER NOT NULL DEFAULT 1, price_table TEXT)";
const char* const kCreateMaterials =
    "CREATE TABLE IF NOT EXISTS offline_materials (material_id INTEGER PRIMARY KEY, code TEXT NOT NULL, "
    "name TEXT NOT NULL, unit TEXT NOT NULL, purchase_price REAL NOT NULL, sale_price REAL NOT NULL)";
const char* const kCreateOrders =
    "CREATE TABLE IF NOT EXISTS offline_orders (uuid TEXT PRIMARY KEY, supplier_name TEXT NOT NULL, "
    "supplier_id INTEGER NOT NULL, total REAL NOT NULL, status TEXT NOT NULL, payload_json TEXT NOT NULL, "
    "created_at TEXT NOT NULL, synced_at TEXT, server_order_number INTEGER, last_error TEXT, "
    "local_order_number INTEGER)";
const char* const kCreatePagamentos =
    "CREATE TABLE IF NOT EXISTS offline_pagamentos (id INTEGER PRIMARY KEY, nome_completo TEXT NOT NULL, "
    "cpf_cnpj TEXT, telefone TEXT, payment_kind TEXT NOT NULL DEFAULT '', chave_pix TEXT, tipo_chave_pix "
    "TEXT, "
    "banco_nome TEXT, banco_codigo TEXT, agencia TEXT, conta TEXT, tipo_conta TEXT, "
    "pending_sync INTEGER NOT NULL DEFAULT 0, updated_at TEXT NOT NULL)";

namespace {
bool hasColumn(db::Database& db, const QString& table, const QString& column) {
    try {
        // Table names here are the store's own constants, never outside text.
        db::Statement s = db.prepare(QStringLiteral("PRAGMA table_info(") + table + QStringLiteral(")"));
        const int nameColumn = s.columnIndex(QStringLiteral("name"));
        while (s.step()) {
            if (s.text(nameColumn < 0 ? 1 : nameColumn) == column) return true;
        }
    } catch (const db::DbError&) {
    }
    return false;
}

// The first word of the definition is taken as the column name: "price_table TEXT" looks for
// price_table. The look comes first because SQLite's ADD COLUMN has no IF NOT EXISTS form.
void ensureColumn(db::Database& db, const QString& table, const QString& definition) {
    const QString column = definition.section(QLatin1Char(' '), 0, 0);
    if (hasColumn(db, table, column)) return;
    try {
        db.execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + definition);
    } catch (const db::DbError&) {
        // Another connection may have added it meanwhile; the reads default a missing column.
    }
}
}  // namespace

// The tables must exist before the migration, since ALTER TABLE works only on a table that is
// there.
void ensureSchema(db::Database& db) {
    for (const char* sql :
         {kCreateMeta, kCreateSuppliers, kCreateMaterials, kCreateOrders, kCreatePagamentos})
        db.execute(QString::fromLatin1(sql));
    migrateSchema(db);
}

// Runs for a new connection and again before each job on an open one, so every step must be
// harmless to repeat and cheap when there is nothing to change.
void migrateSchema(db::Database& db) {
    ensureColumn(db, QStringLiteral("offline_orders"), QStringLiteral("local_order_number INTEGER"));
    // SQLite accepts a NOT NULL column on an existing table only with a non-null default; the 1
    // also makes the suppliers already stored selectable.
    ensureColumn(db, QStringLiteral("offline_suppliers"),
                 QStringLiteral("is_selectable INTEGER NOT NULL DEFAULT 1"));
    ensureColumn(db, QStringLiteral("offline_suppliers"), QStringLiteral("price_table TEXT"));
    // The probe fails when the payee table is missing, and only then is it created. The create
    // stands outside the try, so its own failure reaches the job's caller.
    try {
        db::Statement probe = db.prepare(QStringLiteral("SELECT id FROM offline_pagamentos LIMIT 1"));
        probe.step();
    } catch (const db::DbError&) {
        db.execute(QString::fromLatin1(kCreatePagamentos));
    }
}

std::optional<QString> readMeta(db::Database& db, const QString& key) {
    db::Statement s = db.prepare(QStringLiteral("SELECT value FROM offline_meta WHERE key = ? LIMIT 1"));
    s.bind(1, key);
    // No row means the key is absent, which stays distinct from a key stored with an empty text.
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

// The key is the primary key, so REPLACE overwrites an earlier value instead of adding a second
// row.
void writeMeta(db::Database& db, const QString& key, const QString& value) {
    db::Statement s =
        db.prepare(QStringLiteral("INSERT OR REPLACE INTO offline_meta(key, value) VALUES(?, ?)"));
    s.bind(1, key).bind(2, value);
    s.run();
}

// Absent, blank, non-numeric and out of the 64-bit range all give nothing, so a caller cannot tell
// them apart. Errors of the database itself are still thrown.
std::optional<qint64> readMetaInteger(db::Database& db, const QString& key) {
    const std::optional<QString> text = readMeta(db, key);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Works out the number without writing anything: it takes the larger of the stored sequence plus
// one and the highest queued number plus one. With a sequence of 7 and a highest queued number of
// 9, next starts at 8 and ends at 10.
qint64 nextLocalOrderNumber(db::Database& db) {
    std::optional<qint64> last;
    try {
        last = readMetaInteger(db, QString::fromLatin1(OfflineMetaKeys::localOrderSeq));
    } catch (const db::DbError&) {
        // A meta row that cannot be read: the queued orders below still say where to go on.
    }
    // A missing, unreadable or negative sequence starts again at 1, the same result as a stored 0.
    qint64 next = last && *last >= 0 ? *last + 1 : 1;
    // The sequence alone can be lost or damaged (a restored file, a meta row that cannot be
    // read); the numbers the queued orders hold never name a second order.
    db::Statement s =
        db.prepare(QStringLiteral("SELECT MAX(CAST(local_order_number AS INTEGER)) FROM offline_orders"));
    // MAX over no rows still returns one row, holding NULL, so the null test is what keeps an
    // empty queue from counting as a value.
    if (s.step() && !s.isNull(0)) next = std::max(next, s.int64(0) + 1);
    return next;
}

QList<OfflineSupplierRow> readSuppliers(db::Database& db) {
    db::Statement s =
        db.prepare(QStringLiteral("SELECT * FROM offline_suppliers ORDER BY name COLLATE NOCASE"));
    QList<OfflineSupplierRow> rows;
    // The column positions are looked up once, from the first row, and reused for the rest; an
    // empty table never needs them.
    std::optional<SupplierColumns> columns;
    while (s.step()) {
        if (!columns) columns.emplace(s);
        rows.append(supplierFromRow(s, *columns));
    }
    return rows;
}

}  // namespace offline_database_detail

using namespace offline_database_detail;

// --- times --------------------------------------------------------------------------------------

QString offlineStoreTimeText(const QDateTime& time) {
    // The text is local wall time to the millisecond, without zone or offset, so it has to be read
    // back as local time.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseOfflineStoreTime(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseIsoDateTime(trimmed);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    return parsed->toLocalTime();
}

// --- worker -------------------------------------------------------------------------------------

OfflineDatabase::Worker::Worker(std::optional<QString> filePath) : m_configuredPath(std::move(filePath)) {
    // One thread is what gives the queue its order and keeps two jobs from touching m_connection
    // at once; a higher count would break both.
    m_pool.setMaxThreadCount(1);
    // A negative timeout keeps the idle thread alive, so the connection goes on being used from
    // the thread that opened it.
    m_pool.setExpiryTimeout(-1);
}

OfflineDatabase::Worker::~Worker() {
    // Queued jobs hold a bare pointer to this worker, so all of them must end before any member is
    // destroyed.
    m_pool.waitForDone();
    // The last job has ended: the connection may be closed from here.
    m_connection.reset();
}

QString OfflineDatabase::Worker::filePath() const {
    // Callers read the path from their own threads while connect() may be writing it on the
    // store's thread. It is empty until the first connection succeeds.
    QMutexLocker lock(&m_pathLock);
    return m_resolvedPath;
}

// A configured path wins even when it is empty; an empty result is for connect() to refuse.
QString OfflineDatabase::Worker::pathToOpen() const {
    return m_configuredPath ? *m_configuredPath : OfflineDatabase::defaultFilePath();
}

// Called only from jobs on the store's thread. The first call does the whole opening and later
// ones only repeat the migration. A failure on the way leaves m_connection empty, so the next job
// starts the opening again from the path.
db::Database& OfflineDatabase::Worker::connect() {
    if (m_connection) {
        migrateSchema(*m_connection);
        return *m_connection;
    }
    const QString path = pathToOpen();
    if (path.isEmpty())
        throw OfflineStateError(
            QStringLiteral("Nao foi possivel encontrar a pasta de documentos do usuario."));
    // SQLite creates a missing file but not a missing folder, so the folder has to be there before
    // the open.
    const QString folder = QFileInfo(path).absolutePath();
    if (!io::ensureOwnerOnlyFolder(folder))
        throw OfflineStateError(QStringLiteral("Nao foi possivel criar a pasta do modo offline: ") + folder);
    // CPFs, PIX keys and bank accounts of payees live here: the file is owner-only before SQLite
    // first writes to it, and SQLite gives its -wal and -shm files the same mode. Files of older
    // versions, made with the process umask, are closed to others here too.
    io::ensureOwnerOnlyFile(path, true);
    for (const char* companion : {"-wal", "-shm", "-journal"})
        io::ensureOwnerOnlyFile(path + QString::fromLatin1(companion));
    db::Database db = db::Database::open(path, db::OpenMode::readWriteCreate);
    // Set before the journal switch and the schema, since either can meet a lock held by another
    // connection.
    db.setBusyTimeout(5000);
    try {
        db.enableWriteAheadLog();
    } catch (const db::DbError&) {
        // A file system without shared memory keeps the rollback journal; the store still works.
    }
    ensureSchema(db);
    // Stored only once the schema is complete, so a connection found here by a later job has
    // already been through ensureSchema.
    m_connection.emplace(std::move(db));
    {
        // The lock covers just the assignment and not the opening, so filePath() never waits for
        // the disk work above.
        QMutexLocker lock(&m_pathLock);
        m_resolvedPath = path;
    }
    return *m_connection;
}

namespace offline_database_detail {

// Rewrites the message and keeps the full code, so callers can still test it. An extended code is
// cut to its low byte first: 778, a failed write, is 3 * 256 + 10 and so is handled as kIoError.
// Codes without a case come back unchanged.
db::DbError inPortuguese(const db::DbError& error) {
    // Primary result codes of SQLite (the low byte of an extended code).
    constexpr int kReadOnly = 8, kIoError = 10, kCorrupt = 11, kFull = 13, kCantOpen = 14, kNotADb = 26;
    switch (error.code() & 0xff) {
        case kFull:
            return db::DbError(error.code(),
                               QStringLiteral("Sem espaço livre no disco para salvar os dados offline. "
                                              "Libere espaço no computador e tente de novo."));
        case kReadOnly:
        case kCantOpen:
            return db::DbError(error.code(),
                               QStringLiteral("Não foi possível gravar o arquivo do modo offline. "
                                              "Verifique a pasta Documentos/Varkendal_/offline."));
        case kIoError:
            return db::DbError(error.code(),
                               QStringLiteral("Falha de leitura ou gravação no disco ao salvar os dados "
                                              "offline. Tente de novo."));
        case kCorrupt:
        case kNotADb:
            return db::DbError(error.code(), QStringLiteral("O arquivo do modo offline está danificado."));
        default:
            return error;
    }
}

}  // namespace offline_database_detail

// Runs one job on the store's thread and resumes the caller when it is done. An exception crosses
// between the threads as a value: the lambda returns it as an exception_ptr, null for success, and
// the coroutine throws it again after the await.
QCoro::Task<void> OfflineDatabase::Worker::exec(OfflineJob job) {
    Worker* self = this;
    // Named, not a temporary inside co_await: GCC 12 destroys such a capturing lambda twice.
    const auto work = [self, job = std::move(job)]() -> std::exception_ptr {
        // The try takes in connect() as well, so a failed opening reaches the caller the same way
        // as a failed job. An OfflineStateError passes through the second catch unchanged.
        try {
            db::Database& db = self->connect();
            job(db);
            return nullptr;
        } catch (const db::DbError& e) {
            // SQLite's own English ("database or disk is full") never reaches the operator.
            return std::make_exception_ptr(inPortuguese(e));
        } catch (...) {
            return std::current_exception();
        }
    };
    const PendingIo::Scope onTheStore;  // the job runs on the store's own thread
    // Set before the job is queued: from here on the file may be created at any moment, and
    // execIfStored must ask on the store's thread.
    m_queuedOnce = true;
    QFuture<std::exception_ptr> done = QtConcurrent::run(&m_pool, work);
    const std::exception_ptr failure = co_await done;
    if (failure) std::rethrow_exception(failure);
}

// Like exec, but does not create the file: when there is none the job is skipped and the answer is
// false. True means the job ran to its end; a job that throws gives no answer, as its exception is
// thrown again here.
QCoro::Task<bool> OfflineDatabase::Worker::execIfStored(OfflineJob job) {
    // Nothing queued yet, so nothing can be creating the file: one look at the disk answers,
    // and the store's thread (which would then stay all day) is not started to find nothing.
    if (!m_queuedOnce) {
        const QString path = pathToOpen();
        if (!path.isEmpty() && !QFileInfo::exists(path)) co_return false;
    }
    Worker* self = this;
    // Shared by the coroutine and the job, so the flag stays valid for whichever of the two lasts
    // longer.
    auto ran = std::make_shared<bool>(false);
    // Asked on the store's thread after every job queued before this one: a job that was about
    // to create the file has done so by then.
    const auto work = [self, ran, job = std::move(job)]() -> std::exception_ptr {
        try {
            // With a connection open the disk is not asked again and the job goes straight ahead.
            if (!self->m_connection) {
                const QString path = self->pathToOpen();
                // No documents folder at all fails in connect(), as for any other job.
                if (!path.isEmpty() && !QFileInfo::exists(path)) return nullptr;
            }
            job(self->connect());
            *ran = true;
            return nullptr;
        } catch (const db::DbError& e) {
            return std::make_exception_ptr(inPortuguese(e));
        } catch (...) {
            return std::current_exception();
        }
    };
    const PendingIo::Scope onTheStore;
    m_queuedOnce = true;
    QFuture<std::exception_ptr> done = QtConcurrent::run(&m_pool, work);
    const std::exception_ptr failure = co_await done;
    if (failure) std::rethrow_exception(failure);
    co_return *ran;
}

// --- store --------------------------------------------------------------------------------------

namespace offline_database_detail {
// While set, instance() returns this object instead of the process-wide one. It is a plain pointer
// and owns nothing.
OfflineDatabase* g_offlineDatabaseOverride = nullptr;
}

OfflineDatabase::OfflineDatabase(std::optional<QString> filePath)
    : m_worker(std::make_unique<Worker>(std::move(filePath))) {}

OfflineDatabase::~OfflineDatabase() = default;

OfflineDatabase& OfflineDatabase::instance() {
    if (g_offlineDatabaseOverride) return *g_offlineDatabaseOverride;
    // Never closed: the connection stays until the process ends.
    static OfflineDatabase* process = new OfflineDatabase();
    return *process;
}

// The caller keeps ownership and must pass null before destroying the object; null brings back the
// process-wide store.
void OfflineDatabase::setInstance(OfflineDatabase* database) {
    g_offlineDatabaseOverride = database;
}

// Empty when the system reports no documents folder, which connect() turns into an
// OfflineStateError.
QString OfflineDatabase::defaultFilePath() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return QString();
    return QDir(documents).filePath(QStringLiteral("Varkendal_/offline/offline.db"));
}

QString OfflineDatabase::filePath() const {
    return m_worker->filePath();
}

QCoro::Task<void> OfflineDatabase::open() {
    // The job does nothing because exec connects before running it: the file, its tables and any
    // migration are the effect wanted.
    const OfflineJob job = [](db::Database&) {};
    co_await m_worker->exec(job);
}

// --- meta ---------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> OfflineDatabase::getMeta(QString key) {
    // The job fills this on the store's thread and the coroutine reads it only after the await, so
    // no lock is needed. The job's own copy of the pointer keeps the target alive until the job
    // has ended. The other reads below follow the same pattern.
    auto result = std::make_shared<std::optional<QString>>();
    const OfflineJob job = [result, key](db::Database& db) { *result = readMeta(db, key); };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<void> OfflineDatabase::setMeta(QString key, QString value) {
    // Key and value are captured by copy, since the job runs later and on another thread.
    const OfflineJob job = [key, value](db::Database& db) { writeMeta(db, key, value); };
    co_await m_worker->exec(job);
}

QCoro::Task<void> OfflineDatabase::removeMeta(QString key) {
    // A key that is not there deletes no row and counts as success.
    const OfflineJob job = [key](db::Database& db) {
        db::Statement s = db.prepare(QStringLiteral("DELETE FROM offline_meta WHERE key = ?"));
        s.bind(1, key);
        s.run();
    };
    co_await m_worker->exec(job);
}

// Nothing comes back both when no catalogue was ever stored and when the stored stamp cannot be
// parsed.
QCoro::Task<std::optional<QDateTime>> OfflineDatabase::catalogUpdatedAt() {
    const std::optional<QString> text =
        co_await getMeta(QString::fromLatin1(OfflineMetaKeys::catalogUpdatedAt));
    if (!text) co_return std::nullopt;
    co_return parseOfflineStoreTime(*text);
}

// Reserves nothing: two calls with no change to the orders or the sequence between them give the
// same number.
QCoro::Task<qint64> OfflineDatabase::peekNextLocalOrderNumber() {
    auto result = std::make_shared<qint64>(1);
    const OfflineJob job = [result](db::Database& db) { *result = nextLocalOrderNumber(db); };
    co_await m_worker->exec(job);
    co_return *result;
}

// --- catalogue ----------------------------------------------------------------------------------

QCoro::Task<void> OfflineDatabase::replaceCatalog(QList<OfflineMaterialRow> materials,
                                                  QList<OfflineSupplierRow> suppliers) {
    // Taken before the job is queued, so the stamp tells when the replacement was asked for, not
    // when the store got round to it.
    const QString stamp = offlineStoreTimeText(Clock::instance().now());
    const OfflineJob job = [materials, suppliers, stamp](db::Database& db) {
        // One transaction: a row that fails takes the whole call back, so the earlier snapshot
        // and its time stamp stay as they were.
        db::Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM offline_suppliers"));
        db.execute(QStringLiteral("DELETE FROM offline_materials"));
        db::Statement insertSupplier =
            db.prepare(QStringLiteral("INSERT INTO offline_suppliers(id, name, code, document, pagamento_id, "
                                      "is_selectable, price_table) "
                                      "VALUES(?, ?, ?, ?, ?, ?, ?)"));
        for (const OfflineSupplierRow& row : suppliers) {
            // The statement is prepared once and reused for each row: SQLite wants a reset before
            // new values are bound, and clearing keeps an optional value of the previous supplier
            // from carrying over.
            insertSupplier.reset();
            insertSupplier.clearBindings();
            insertSupplier.bind(1, row.id).bind(2, row.name);
            bindOptionalText(insertSupplier, 3, row.code);
            bindOptionalText(insertSupplier, 4, row.document);
            bindOptionalInteger(insertSupplier, 5, row.pagamentoId);
            insertSupplier.bind(6, row.isSelectable ? 1 : 0);
            bindOptionalText(insertSupplier, 7, row.priceTable);
            insertSupplier.run();
        }
        db::Statement insertMaterial = db.prepare(QStringLiteral(
            "INSERT INTO offline_materials(material_id, code, name, unit, purchase_price, sale_price) "
            "VALUES(?, ?, ?, ?, ?, ?)"));
        for (const OfflineMaterialRow& row : materials) {
            insertMaterial.reset();
            insertMaterial.clearBindings();
            insertMaterial.bind(1, row.materialId).bind(2, row.code).bind(3, row.name).bind(4, row.unit);
            bindReal(insertMaterial, 5, row.purchasePrice);
            bindReal(insertMaterial, 6, row.salePrice);
            insertMaterial.run();
        }
        // Written inside the same transaction, so the stamp and the rows it dates change together.
        writeMeta(db, QString::fromLatin1(OfflineMetaKeys::catalogUpdatedAt), stamp);
        tx.commit();
    };
    co_await m_worker->exec(job);
}

QCoro::Task<QList<OfflineSupplierRow>> OfflineDatabase::listSuppliers() {
    auto result = std::make_shared<QList<OfflineSupplierRow>>();
    const OfflineJob job = [result](db::Database& db) { *result = readSuppliers(db); };
    co_await m_worker->exec(job);
    co_return *result;
}

// Filters in memory, so the result keeps the case-insensitive name order of listSuppliers.
QCoro::Task<QList<OfflineSupplierRow>> OfflineDatabase::listSelectableSuppliers() {
    const QList<OfflineSupplierRow> all = co_await listSuppliers();
    QList<OfflineSupplierRow> selectable;
    for (const OfflineSupplierRow& row : all)
        if (row.isSelectable) selectable.append(row);
    co_return selectable;
}

// When several rows qualify, the first in name order is returned.
QCoro::Task<std::optional<OfflineSupplierRow>> OfflineDatabase::findUnknownSupplier() {
    const QList<OfflineSupplierRow> all = co_await listSuppliers();
    for (const OfflineSupplierRow& row : all)
        if (OfflineCatalogConstants::isUnknownSupplierName(row.name)) co_return row;
    co_return std::nullopt;
}

// True only with at least one material and a supplier that passes isUnknownSupplierName; one
// without the other counts as no catalogue. Both are checked in a single job, so no replaceCatalog
// of this store can fall between them.
QCoro::Task<bool> OfflineDatabase::hasCatalog() {
    auto result = std::make_shared<bool>(false);
    const OfflineJob job = [result](db::Database& db) {
        db::Statement s = db.prepare(QStringLiteral("SELECT COUNT(*) AS c FROM offline_materials"));
        const qint64 materials = s.step() ? s.int64(0) : 0;
        // Leaving early keeps the false set at the start and spares reading the suppliers.
        if (materials < 1) return;
        for (const OfflineSupplierRow& row : readSuppliers(db)) {
            if (OfflineCatalogConstants::isUnknownSupplierName(row.name)) {
                *result = true;
                return;
            }
        }
    };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<QList<OfflineMaterialRow>> OfflineDatabase::listMaterials() {
    auto result = std::make_shared<QList<OfflineMaterialRow>>();
    const OfflineJob job = [result](db::Database& db) {
        db::Statement s =
            db.prepare(QStringLiteral("SELECT * FROM offline_materials ORDER BY name COLLATE NOCASE"));
        std::optional<MaterialColumns> columns;
        while (s.step()) {
            if (!columns) columns.emplace(s);
            result->append(materialFromRow(s, *columns));
        }
    };
    co_await m_worker->exec(job);
    co_return *result;
}

}  // namespace vk
