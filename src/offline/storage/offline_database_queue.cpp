/*
 * Runs the writes and reads of the offline order queue and the payees as jobs on the store's
 * worker. The pattern is shared: a method reads the clock or makes an id on the caller's side,
 * captures its arguments by value in a job, awaits the worker, then returns what the job left in a
 * shared result. Jobs run one at a time, so a check and the write after it inside one job see the
 * same data. Transactions wrap the jobs whose several writes must hold together. Row-level helpers
 * take the open database and are called only from inside a job.
 */
#include "core/json/json.h"
#include "core/time/clock.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_database_worker.h"

#include <QUuid>

namespace vk {

namespace offline_database_detail {

namespace queue_detail {

// A copy of the payload with the store's own keys set. A payload that is not an object starts
// from an empty one.
QString payloadWithStoreKeys(const JsonObject& payload, const QString& uuid,
                             std::optional<qint64> localNumber, const QString& createdAt,
                             const std::optional<QString>& updatedAt) {
    // Works on a copy, so the caller's payload keeps its content. The store's keys are set
    // afterwards and overwrite equal keys already in the payload.
    Json o = payload.json().is_object() ? payload.json() : Json::object();
    o["offline_uuid"] = toStd(uuid);
    // The key is written even without a number, as JSON null, so a number left in the payload by
    // earlier content cannot survive.
    if (localNumber)
        o["offline_local_order_number"] = *localNumber;
    else
        o["offline_local_order_number"] = nullptr;
    // Number 12 gives "OFF-12"; an order without a number is labelled with its uuid, so the label
    // is never blank. insertOrder builds the same "OFF-" text for its result, and the two must
    // stay alike.
    o["offline_order_label"] =
        toStd(localNumber ? QStringLiteral("OFF-") + QString::number(*localNumber) : uuid);
    o["offline_created_at"] = toStd(createdAt);
    // An insertion passes nothing here, so the store adds this key only when an order is edited.
    if (updatedAt) o["offline_updated_at"] = toStd(*updatedAt);
    return QString::fromUtf8(dumpJson(o));
}

// Synced and syncing orders are out of the store's hands; a missing one too.
bool isOpenForChange(db::Database& db, const QString& uuid) {
    // Answers true for pending, failed and dismissed orders. It must run in the same job as the
    // write it guards: another job could change the status between two separate ones.
    db::Statement s = db.prepare(QStringLiteral("SELECT status FROM offline_orders WHERE uuid = ? LIMIT 1"));
    s.bind(1, uuid);
    if (!s.step()) return false;
    // A NULL status is parsed as empty text, which counts as an unknown status and so reads as
    // pending: such an order can still be changed.
    const OfflineOrderSyncStatus status =
        OfflineOrderSyncStatuses::parse(s.isNull(0) ? QString() : s.text(0));
    return status != OfflineOrderSyncStatus::synced && status != OfflineOrderSyncStatus::syncing;
}

// A key that is not stored matches no row, so removing it twice does no harm. It opens no
// transaction, so it joins the one its caller holds.
void deleteMeta(db::Database& db, const QString& key) {
    db::Statement s = db.prepare(QStringLiteral("DELETE FROM offline_meta WHERE key = ?"));
    s.bind(1, key);
    s.run();
}

// For queries whose first column is a count; no row at all gives 0.
int countOf(db::Database& db, const QString& sql) {
    db::Statement s = db.prepare(sql);
    return s.step() ? static_cast<int>(s.int64(0)) : 0;
}

// Replaces the whole row when the id is already stored, so the record must carry every field to be
// kept, not just the changed ones. The first twelve placeholders are filled by
// bindPagamentoFields; 13 and 14 are left to the caller.
const char* const kUpsertPagamento =
    "INSERT OR REPLACE INTO offline_pagamentos(id, nome_completo, cpf_cnpj, telefone, payment_kind, "
    "chave_pix, "
    "tipo_chave_pix, banco_nome, banco_codigo, agencia, conta, tipo_conta, pending_sync, updated_at) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Binds placeholders 1 to 12 in the column order shared by kUpsertPagamento and the insertion in
// replacePagamentosFromServer. A new column or another order here means changing both statements,
// and the positions bound after them.
void bindPagamentoFields(db::Statement& s, const OfflinePagamentoRecord& r) {
    s.bind(1, r.id).bind(2, r.nomeCompleto);
    bindOptionalText(s, 3, r.cpfCnpj);
    bindOptionalText(s, 4, r.telefone);
    s.bind(5, OfflinePaymentKinds::name(r.paymentKind));
    bindOptionalText(s, 6, r.chavePix);
    bindOptionalText(s, 7, r.tipoChavePix);
    bindOptionalText(s, 8, r.bancoNome);
    bindOptionalText(s, 9, r.bancoCodigo);
    bindOptionalText(s, 10, r.agencia);
    bindOptionalText(s, 11, r.conta);
    bindOptionalText(s, 12, r.tipoConta);
}

// Counted as the rows read: pending and failed, also when written in odd case or with blanks,
// and an unknown status (read as pending) too.
int countPendingOrders(db::Database& db) {
    // The coalesce matters: in SQL, NULL NOT IN (...) is NULL, not true, so a row without a status
    // would drop out of the count. With it, NULL becomes '' and is counted, " Failed " becomes
    // 'failed' and is counted, and "SYNCED" becomes 'synced' and is left out.
    return countOf(
        db, QStringLiteral("SELECT COUNT(*) AS c FROM offline_orders WHERE lower(trim(coalesce(status, ''))) "
                           "NOT IN ('syncing', 'synced', 'dismissed')"));
}
// Ids of zero or below count whatever their flag says, since they have no server id yet; a server
// payee counts only while flagged pending. With ids -2 (flag 0), 41 (flag 1) and 42 (flag 0) the
// answer is 2.
int countPendingPagamentos(db::Database& db) {
    return countOf(
        db, QStringLiteral("SELECT COUNT(*) AS c FROM offline_pagamentos WHERE pending_sync = 1 OR id <= 0"));
}
}  // namespace queue_detail

// Id 0 stands for no payee and is answered without a query. It runs inside a job, so
// rekeyPagamento can use it next to its own writes.
std::optional<OfflinePagamentoRecord> findPagamento(db::Database& db, qint64 id) {
    if (id == 0) return std::nullopt;
    db::Statement s = db.prepare(QStringLiteral("SELECT * FROM offline_pagamentos WHERE id = ? LIMIT 1"));
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return pagamentoFromRow(s, PagamentoColumns(s));
}

// The record's own time wins over `now`, which only fills in for a missing one. A caller that
// wants the write time stored must set updatedAt itself, as rekeyPagamento does.
void upsertPagamentoRow(db::Database& db, const OfflinePagamentoRecord& record, const QDateTime& now) {
    db::Statement s = db.prepare(QString::fromLatin1(queue_detail::kUpsertPagamento));
    queue_detail::bindPagamentoFields(s, record);
    s.bind(13, record.pendingSync ? 1 : 0);
    s.bind(14, offlineStoreTimeText(record.updatedAt ? *record.updatedAt : now));
    s.run();
}

// Touches only the flag and the time; an id that is not stored changes nothing and raises no
// error.
void markPagamentoSyncedRow(db::Database& db, qint64 id, const QDateTime& now) {
    db::Statement s = db.prepare(
        QStringLiteral("UPDATE offline_pagamentos SET pending_sync = 0, updated_at = ? WHERE id = ?"));
    s.bind(1, offlineStoreTimeText(now)).bind(2, id);
    s.run();
}

}  // namespace offline_database_detail

using namespace offline_database_detail;

// --- order queue --------------------------------------------------------------------------------

QCoro::Task<OfflineOrderInsertResult> OfflineDatabase::insertOrder(JsonObject payload, qint64 supplierId,
                                                                   QString supplierName, double total,
                                                                   OrderWriteOptions options) {
    // Uuid and time are fixed before the job is queued, so the creation time is that of the
    // request, not of the moment the worker gets to it. The same text goes into the payload and
    // the created_at column.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString now = offlineStoreTimeText(Clock::instance().now());
    // Shared between the job, which runs on the worker's thread, and this coroutine. The job's
    // captures are const copies, so it answers through the pointer; the value is read only after
    // the await.
    auto result = std::make_shared<OfflineOrderInsertResult>();
    const OfflineJob job = [=](db::Database& db) {
        // Number, row and draft removal stand or fall together: a failed insertion gives the
        // number back with everything else, so no receipt ever shows a number that names no
        // order, and one that was printed names this one.
        db::Transaction tx(db);
        // With numbers up to 7 already used, this takes 8, writes 8 to the sequence, and labels
        // the order "OFF-8". Reading and writing the sequence inside the transaction is what lets
        // a failure undo both.
        const qint64 number = nextLocalOrderNumber(db);
        writeMeta(db, QString::fromLatin1(OfflineMetaKeys::localOrderSeq), QString::number(number));
        // Kept apart from the stored text because the callback's additions are needed again below,
        // for the receipt code in the result.
        Json completed = payload.json().is_object() ? payload.json() : Json::object();
        if (options.completePayload) options.completePayload(completed, number);
        // The store's keys go on after the callback has run, so nothing it writes can replace the
        // uuid, number, label or creation time.
        const QString json =
            queue_detail::payloadWithStoreKeys(JsonObject(completed), uuid, number, now, std::nullopt);
        db::Statement s =
            db.prepare(QStringLiteral("INSERT INTO offline_orders(uuid, supplier_name, supplier_id, total, "
                                      "status, payload_json, created_at, "
                                      "local_order_number) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        s.bind(1, uuid).bind(2, supplierName).bind(3, supplierId);
        bindReal(s, 4, total);
        s.bind(5, OfflineOrderSyncStatuses::name(OfflineOrderSyncStatus::pending))
            .bind(6, json)
            .bind(7, now)
            .bind(8, number);
        s.run();
        // Before the commit on purpose: removed afterwards, a stop in between would leave the
        // purchase both queued and restorable as a draft.
        for (const QString& key : options.removeMetaKeys) queue_detail::deleteMeta(db, key);
        tx.commit();
        // Filled only once the commit has succeeded, so a label or number is never prepared for an
        // order that was not stored.
        result->label = QStringLiteral("OFF-") + QString::number(number);
        result->localNumber = number;
        result->uuid = uuid;
        // A missing authCode, or one that is not text, leaves the result's field as it was by
        // default; the order is stored all the same.
        const auto code = completed.find("authCode");
        if (code != completed.end() && code->is_string())
            result->authCode = QString::fromStdString(code->get<std::string>());
    };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<bool> OfflineDatabase::updatePendingOrder(QString uuid, JsonObject payload, qint64 supplierId,
                                                      QString supplierName, double total,
                                                      QStringList removeMetaKeys) {
    // One instant for the whole edit: it is the payload's update time and also stands in for a
    // creation time that cannot be read.
    const QDateTime now = Clock::instance().now();
    auto updated = std::make_shared<bool>(false);
    const OfflineJob job = [=](db::Database& db) {
        db::Transaction tx(db);
        // Reads the status together with the number and creation time to keep, inside the
        // transaction that writes them back into the payload.
        db::Statement read = db.prepare(QStringLiteral(
            "SELECT status, local_order_number, created_at FROM offline_orders WHERE uuid = ? LIMIT 1"));
        read.bind(1, uuid);
        // The early returns come before any write, so leaving without a commit loses nothing and
        // `updated` stays false.
        if (!read.step()) return;
        const OfflineOrderSyncStatus status =
            OfflineOrderSyncStatuses::parse(textOf(read, 0).value_or(QString()));
        if (status == OfflineOrderSyncStatus::synced || status == OfflineOrderSyncStatus::syncing) return;
        // An order stored without a number keeps none: its payload gets null and the uuid as
        // label. Editing never draws from the sequence; order 7 stays "OFF-7" however often it is
        // changed.
        const std::optional<qint64> number = integerOf(read, 1);
        const std::optional<QString> createdText = textOf(read, 2);
        const std::optional<QDateTime> created =
            createdText ? parseOfflineStoreTime(*createdText) : std::nullopt;
        // The new payload replaces the old one whole, so the store's keys must be put in again. An
        // unreadable creation time becomes `now` in the payload only; the created_at column is not
        // written, so the order keeps its place in the list.
        const QString json = queue_detail::payloadWithStoreKeys(
            payload, uuid, number, offlineStoreTimeText(created ? *created : now), offlineStoreTimeText(now));
        // A failed or dismissed order also returns to pending here and loses its last error, which
        // puts it back in the count of orders to send.
        db::Statement s =
            db.prepare(QStringLiteral("UPDATE offline_orders SET supplier_name = ?, supplier_id = ?, total = "
                                      "?, payload_json = ?, status = ?, "
                                      "last_error = NULL WHERE uuid = ?"));
        s.bind(1, supplierName).bind(2, supplierId);
        bindReal(s, 3, total);
        s.bind(4, json)
            .bind(5, OfflineOrderSyncStatuses::name(OfflineOrderSyncStatus::pending))
            .bind(6, uuid);
        s.run();
        for (const QString& key : removeMetaKeys) queue_detail::deleteMeta(db, key);
        tx.commit();
        *updated = true;
    };
    co_await m_worker->exec(job);
    co_return *updated;
}

// Sets the status without looking at the current one, unlike the edit, dismissal and deletion, so
// the caller must decide whether the step is allowed. An unknown uuid matches no row and passes
// silently.
QCoro::Task<void> OfflineDatabase::updateOrderStatus(QString uuid, OfflineOrderSyncStatus status,
                                                     std::optional<QString> lastError,
                                                     std::optional<qint64> serverOrderNumber,
                                                     std::optional<QDateTime> syncedAt) {
    const OfflineJob job = [=](db::Database& db) {
        // One statement writes all four columns, so no reader sees a new status beside an old
        // error. Marking an order failed with only an error text, for example, also clears its
        // server number and synced time.
        db::Statement s = db.prepare(QStringLiteral(
            "UPDATE offline_orders SET status = ?, server_order_number = ?, last_error = ?, synced_at = ? "
            "WHERE uuid = ?"));
        s.bind(1, OfflineOrderSyncStatuses::name(status));
        bindOptionalInteger(s, 2, serverOrderNumber);
        bindOptionalText(s, 3, lastError);
        bindOptionalText(s, 4,
                         syncedAt ? std::optional<QString>(offlineStoreTimeText(*syncedAt)) : std::nullopt);
        s.bind(5, uuid);
        s.run();
    };
    co_await m_worker->exec(job);
}

QCoro::Task<bool> OfflineDatabase::dismissOrder(QString uuid) {
    auto done = std::make_shared<bool>(false);
    const OfflineJob job = [=](db::Database& db) {
        // Check and write share one job, so a sync cannot mark the order as syncing between them
        // through this store.
        if (!queue_detail::isOpenForChange(db, uuid)) return;
        // The row and its payload stay; only the status and error change. A dismissed order no
        // longer counts as pending, yet it may still be edited, which makes it pending again, or
        // deleted.
        db::Statement s = db.prepare(
            QStringLiteral("UPDATE offline_orders SET status = ?, last_error = NULL WHERE uuid = ?"));
        s.bind(1, OfflineOrderSyncStatuses::name(OfflineOrderSyncStatus::dismissed)).bind(2, uuid);
        s.run();
        *done = true;
    };
    co_await m_worker->exec(job);
    co_return *done;
}

QCoro::Task<bool> OfflineDatabase::deleteOrder(QString uuid) {
    auto done = std::make_shared<bool>(false);
    const OfflineJob job = [=](db::Database& db) {
        // A dismissed order passes this check too, so dismissing first and deleting later works.
        // The local sequence is not moved back by a deletion, so the number is not offered again.
        if (!queue_detail::isOpenForChange(db, uuid)) return;
        db::Statement s = db.prepare(QStringLiteral("DELETE FROM offline_orders WHERE uuid = ?"));
        s.bind(1, uuid);
        s.run();
        *done = true;
    };
    co_await m_worker->exec(job);
    co_return *done;
}

QCoro::Task<std::optional<OfflineOrderRow>> OfflineDatabase::getOrder(QString uuid) {
    // Taken before queuing and handed to the row reader, which gets the time from its caller
    // instead of asking the clock on the worker's thread.
    const QDateTime now = Clock::instance().now();
    auto result = std::make_shared<std::optional<OfflineOrderRow>>();
    const OfflineJob job = [=](db::Database& db) {
        db::Statement s = db.prepare(QStringLiteral("SELECT * FROM offline_orders WHERE uuid = ? LIMIT 1"));
        s.bind(1, uuid);
        // No matching row leaves the optional empty, which is the answer for a missing order.
        if (s.step()) *result = orderFromRow(s, OrderColumns(s), now);
    };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<QList<OfflineOrderRow>> OfflineDatabase::listOrders(
    std::optional<OfflineOrderSyncStatus> status) {
    // One instant for the whole list, so the rows are all read against the same time.
    const QDateTime now = Clock::instance().now();
    auto result = std::make_shared<QList<OfflineOrderRow>>();
    const OfflineJob job = [=](db::Database& db) {
        // Sorting the text sorts the times, because the stored form has a fixed width and runs
        // from year to millisecond: "2024-03-02T09:00:00.000" comes after
        // "2024-02-28T18:00:00.000". Another time format in this column would break the order.
        db::Statement s = db.prepare(QStringLiteral("SELECT * FROM offline_orders ORDER BY created_at DESC"));
        std::optional<OrderColumns> columns;
        while (s.step()) {
            // The column positions are worked out once, at the first row, and reused for the rest;
            // an empty table never needs them.
            if (!columns) columns.emplace(s);
            OfflineOrderRow row = orderFromRow(s, *columns, now);
            // Filtered on the status as read, so a row stored as " Failed " is listed where it
            // is shown, and one with an unknown status among the pending ones.
            if (!status || row.status == *status) result->append(std::move(row));
        }
    };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<int> OfflineDatabase::countPendingSync() {
    auto result = std::make_shared<int>(0);
    const OfflineJob job = [result](db::Database& db) { *result = queue_detail::countPendingOrders(db); };
    co_await m_worker->exec(job);
    co_return *result;
}

// The zero set beforehand is the answer when execIfStored does not run the job, so it must not be
// left to the job to set.
QCoro::Task<int> OfflineDatabase::countPendingSyncIfStored() {
    auto result = std::make_shared<int>(0);
    const OfflineJob job = [result](db::Database& db) { *result = queue_detail::countPendingOrders(db); };
    co_await m_worker->execIfStored(job);
    co_return *result;
}

QCoro::Task<void> OfflineDatabase::capFileSizeForTests(int extraPages) {
    const OfflineJob job = [extraPages](db::Database& db) {
        // The present size is read first so that the cap is relative: with 10 pages and extraPages
        // 2 the file may grow to 12, and a write needing more is refused as on a full disk.
        db::Statement count = db.prepare(QStringLiteral("PRAGMA page_count"));
        const qint64 pages = count.step() ? count.int64(0) : 0;
        db::Statement cap =
            db.prepare(QStringLiteral("PRAGMA max_page_count = ") + QString::number(pages + extraPages));
        cap.step();
    };
    co_await m_worker->exec(job);
}

// --- payees -------------------------------------------------------------------------------------

QCoro::Task<QList<OfflinePagamentoRecord>> OfflineDatabase::listPagamentos() {
    auto result = std::make_shared<QList<OfflinePagamentoRecord>>();
    const OfflineJob job = [result](db::Database& db) {
        // NOCASE folds only the letters A to Z, so "ana" and "Ana" sort together while accented
        // letters sort after the plain ones.
        db::Statement s = db.prepare(
            QStringLiteral("SELECT * FROM offline_pagamentos ORDER BY nome_completo COLLATE NOCASE"));
        std::optional<PagamentoColumns> columns;
        while (s.step()) {
            if (!columns) columns.emplace(s);
            result->append(pagamentoFromRow(s, *columns));
        }
    };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<std::optional<OfflinePagamentoRecord>> OfflineDatabase::getPagamento(qint64 id) {
    // Answered before anything is queued, so asking for id 0 does not open the store.
    if (id == 0) co_return std::nullopt;
    auto result = std::make_shared<std::optional<OfflinePagamentoRecord>>();
    const OfflineJob job = [=](db::Database& db) { *result = findPagamento(db, id); };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<void> OfflineDatabase::upsertPagamento(OfflinePagamentoRecord record) {
    // Used only when the record brings no updatedAt of its own. The record's pendingSync is stored
    // as given; saving does not flag a payee for sending by itself.
    const QDateTime now = Clock::instance().now();
    const OfflineJob job = [=](db::Database& db) { upsertPagamentoRow(db, record, now); };
    co_await m_worker->exec(job);
}

QCoro::Task<void> OfflineDatabase::markPagamentoSynced(qint64 id) {
    const QDateTime now = Clock::instance().now();
    const OfflineJob job = [=](db::Database& db) { markPagamentoSyncedRow(db, id, now); };
    co_await m_worker->exec(job);
}

QCoro::Task<void> OfflineDatabase::rekeyPagamento(qint64 localId, qint64 serverId) {
    const QDateTime now = Clock::instance().now();
    const OfflineJob job = [=](db::Database& db) {
        // Equal ids must leave here: there is no row to move, only the flag and time to bring up
        // to date.
        if (localId == serverId) {
            markPagamentoSyncedRow(db, serverId, now);
            return;
        }
        // Read before the deletion, since the moved row is built from this copy. A missing local
        // payee, or id 0, ends the job with the suppliers untouched.
        std::optional<OfflinePagamentoRecord> local = findPagamento(db, localId);
        if (!local) return;
        // All three steps or none: a payee never vanishes with its suppliers left pointing at it.
        db::Transaction tx(db);
        db::Statement remove = db.prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ?"));
        remove.bind(1, localId);
        remove.run();
        // Moving payee -3 to server id 41 removes row -3, writes its fields as row 41, and turns
        // each supplier's -3 into 41. If 41 is already stored, its row is replaced by the local
        // content.
        OfflinePagamentoRecord moved = *local;
        moved.id = serverId;
        moved.pendingSync = false;
        // Set explicitly because the upsert prefers the record's own time, which would otherwise
        // keep the one from before the move.
        moved.updatedAt = now;
        upsertPagamentoRow(db, moved, now);
        db::Statement follow = db.prepare(
            QStringLiteral("UPDATE offline_suppliers SET pagamento_id = ? WHERE pagamento_id = ?"));
        follow.bind(1, serverId).bind(2, localId);
        follow.run();
        tx.commit();
    };
    co_await m_worker->exec(job);
}

QCoro::Task<bool> OfflineDatabase::deletePagamento(qint64 id) {
    auto done = std::make_shared<bool>(false);
    const OfflineJob job = [=](db::Database& db) {
        db::Statement read =
            db.prepare(QStringLiteral("SELECT pending_sync FROM offline_pagamentos WHERE id = ? LIMIT 1"));
        read.bind(1, id);
        if (!read.step()) return;
        // A NULL flag reads as not pending. So -2 goes whatever its flag, 41 goes while pending,
        // and 41 without the flag is kept because the server already holds it.
        const bool pending = integerOf(read, 0).value_or(0) != 0;
        if (!pending && id > 0) return;
        db::Statement s = db.prepare(QStringLiteral("DELETE FROM offline_pagamentos WHERE id = ?"));
        s.bind(1, id);
        s.run();
        *done = true;
    };
    co_await m_worker->exec(job);
    co_return *done;
}

QCoro::Task<qint64> OfflineDatabase::allocateLocalPagamentoId() {
    auto result = std::make_shared<qint64>(-1);
    const OfflineJob job = [result](db::Database& db) {
        const QString key = QString::fromLatin1(OfflineMetaKeys::localPagamentoSeq);
        // The sequence runs downwards to stay clear of the server's positive ids: nothing stored
        // gives -1, a stored -1 gives -2. The last id taken is what is stored, not the next one.
        // Read and write sit in one job, so two calls cannot get the same id.
        const std::optional<qint64> last = readMetaInteger(db, key);
        *result = last ? *last - 1 : -1;
        writeMeta(db, key, QString::number(*result));
    };
    co_await m_worker->exec(job);
    co_return *result;
}

QCoro::Task<void> OfflineDatabase::replacePagamentosFromServer(QList<OfflinePagamentoRecord> records) {
    // Leaves before the deletion below, which would otherwise empty the synced payees when the
    // list has no rows.
    if (records.isEmpty()) co_return;
    const QString now = offlineStoreTimeText(Clock::instance().now());
    const OfflineJob job = [=](db::Database& db) {
        // One transaction: a failing row leaves the earlier list whole.
        db::Transaction tx(db);
        // Clears only what the server's list is to replace. A pending payee with a server id
        // survives this step, but is overwritten below, and no longer pending, if the list holds
        // the same id.
        db.execute(QStringLiteral("DELETE FROM offline_pagamentos WHERE id > 0 AND pending_sync = 0"));
        // pending_sync is a literal 0 here, so the time is placeholder 13, not 14 as in
        // kUpsertPagamento. The records' own pendingSync and updatedAt are not used: the rows all
        // get the same time.
        db::Statement s = db.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO offline_pagamentos(id, nome_completo, cpf_cnpj, telefone, payment_kind, "
            "chave_pix, tipo_chave_pix, banco_nome, banco_codigo, agencia, conta, tipo_conta, pending_sync, "
            "updated_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"));
        for (const OfflinePagamentoRecord& r : records) {
            // Ids of zero or below belong to local payees; letting one in could overwrite a payee
            // still waiting to be sent.
            if (r.id <= 0) continue;
            // The statement is prepared once and reused. SQLite refuses new bindings until a run
            // statement is reset, and a reset keeps the old values, so they are cleared to stop
            // one payee's bank data carrying over to the next.
            s.reset();
            s.clearBindings();
            queue_detail::bindPagamentoFields(s, r);
            s.bind(13, now);
            s.run();
        }
        tx.commit();
    };
    co_await m_worker->exec(job);
}

QCoro::Task<void> OfflineDatabase::updateSupplierPagamentoId(std::optional<qint64> pagamentoId,
                                                             qint64 supplierId) {
    // No payee id clears the supplier's link. The payee's existence is not checked, and an unknown
    // supplier id changes nothing.
    const OfflineJob job = [=](db::Database& db) {
        db::Statement s =
            db.prepare(QStringLiteral("UPDATE offline_suppliers SET pagamento_id = ? WHERE id = ?"));
        bindOptionalInteger(s, 1, pagamentoId);
        s.bind(2, supplierId);
        s.run();
    };
    co_await m_worker->exec(job);
}

QCoro::Task<int> OfflineDatabase::countPendingPagamentoSync() {
    auto result = std::make_shared<int>(0);
    const OfflineJob job = [result](db::Database& db) { *result = queue_detail::countPendingPagamentos(db); };
    co_await m_worker->exec(job);
    co_return *result;
}

// Shares its query with countPendingPagamentoSync, so both give the same number once the file
// exists; without one, the preset zero is returned.
QCoro::Task<int> OfflineDatabase::countPendingPagamentoSyncIfStored() {
    auto result = std::make_shared<int>(0);
    const OfflineJob job = [result](db::Database& db) { *result = queue_detail::countPendingPagamentos(db); };
    co_await m_worker->execIfStored(job);
    co_return *result;
}

}  // namespace vk
