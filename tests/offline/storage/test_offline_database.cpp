/*
 * Runs the offline store against a real SQLite file under a temporary home and checks both what
 * its calls return and what ends up on disk. The store's calls give back coroutine tasks; await
 * runs one to its end and passes on its result or its exception. Where a test needs content that
 * the store's typed calls would not write, a second connection puts it there, either before the
 * store first opens the file or beside the running store. The temporary home is declared ahead of
 * the store, so it exists before the first path lookup and outlives the store's connection.
 */
#include "core/db/database.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "offline/storage/offline_database.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <QUuid>

#include <cmath>

#include <sys/stat.h>

using namespace vk;
using vk::db::Database;
using vk::db::OpenMode;
using vk::db::Statement;
using vk::test::await;

namespace offline_database_test {

// The path is spelled out here instead of being asked of the store, so the fresh-home test can
// hold filePath() against an independent value. If the folder names change, the test that blocks
// the middle folder with a plain file has to change with them.
QString storeFile(const test::TempHome& home) {
    return home.file(QStringLiteral("Documents/Varkendal_/offline/offline.db"));
}

// A file as the first releases wrote it: no local numbers, no supplier flags or price tables,
// no payee table.
void writeOldSchemaFixture(const QString& path) {
    // SQLite creates a missing file but not a missing folder, so the folder has to be there before
    // the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database db = Database::open(path, OpenMode::readWriteCreate);
    db.execute(QStringLiteral("CREATE TABLE offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    db.execute(
        QStringLiteral("CREATE TABLE offline_suppliers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, code "
                       "TEXT, document TEXT, "
                       "pagamento_id INTEGER)"));
    db.execute(
        QStringLiteral("CREATE TABLE offline_materials (material_id INTEGER PRIMARY KEY, code TEXT NOT NULL, "
                       "name TEXT NOT NULL, "
                       "unit TEXT NOT NULL, purchase_price REAL NOT NULL, sale_price REAL NOT NULL)"));
    db.execute(
        QStringLiteral("CREATE TABLE offline_orders (uuid TEXT PRIMARY KEY, supplier_name TEXT NOT NULL, "
                       "supplier_id INTEGER NOT "
                       "NULL, total REAL NOT NULL, status TEXT NOT NULL, payload_json TEXT NOT NULL, "
                       "created_at TEXT NOT NULL, "
                       "synced_at TEXT, server_order_number INTEGER, last_error TEXT)"));
    // Supplier 7 points to payee -2, for which this schema has no table, so the link must survive
    // without a row behind it. Supplier 1 has blanks on both sides, capitals and an accent in its
    // name; it is still expected to be recognised as the system supplier.
    db.execute(QStringLiteral(
        "INSERT INTO offline_suppliers VALUES (7, 'Ferro Velho Silva', 'C7', '12345678901', -2), "
        "(1, '  NÃO IDENTIFICADO ', NULL, NULL, NULL)"));
    // A REAL column turns text into a number only if the text reads as one. '41,5' does not
    // because of its comma, so SQLite keeps the text, NOT NULL is satisfied, and the reader later
    // meets a string where it expects a price.
    db.execute(
        QStringLiteral("INSERT INTO offline_materials VALUES (3, 'M3', 'Cobre', 'kg', '41,5', 50.25)"));
    // Blanks surround both the status and the auth code, so reading failed and 9X2 from this row
    // takes trimming, and for the status also ignoring case. The table has no local number column,
    // which leaves the uuid as the source of the order's label.
    db.execute(QStringLiteral(
        "INSERT INTO offline_orders VALUES ('0f4c8f2e-aaaa-4bbb-8ccc-123456789abc', 'Ferro Velho Silva', 7, "
        "125.5, "
        "' Failed ', '{\"authCode\": \" 9X2 \"}', '2025-12-01T08:30:00.000', NULL, NULL, 'Timeout')"));
    // A sequence that is not a number. No order in this file has a local number either, so
    // numbering has nothing to continue from.
    db.execute(QStringLiteral("INSERT INTO offline_meta VALUES ('local_order_seq', 'x')"));
}

// Reads one integer through a connection of its own, which closes on return and so holds no lock
// while the store goes on working. An empty result gives -1, a value that COUNT(*) cannot produce,
// so the two cannot be confused. The statement is declared after the connection and is therefore
// destroyed before it.
qint64 scalar(const QString& path, const QString& sql) {
    Database db = Database::open(path, OpenMode::readWrite);
    Statement s = db.prepare(sql);
    return s.step() ? s.int64(0) : -1;
}

// Only the id, name and payee link are set; the other fields keep the defaults of the row type.
OfflineSupplierRow supplier(qint64 id, const QString& name,
                            std::optional<qint64> pagamentoId = std::nullopt) {
    OfflineSupplierRow row;
    row.id = id;
    row.name = name;
    row.pagamentoId = pagamentoId;
    return row;
}

// The sale price is derived from the purchase price, 10.0 giving 12.0, so passing NaN makes both
// prices NaN in one go.
OfflineMaterialRow material(qint64 id, const QString& name, double price = 10.0) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.code = QStringLiteral("M") + QString::number(id);
    row.name = name;
    row.unit = QStringLiteral("KG");
    row.purchasePrice = price;
    row.salePrice = price * 1.2;
    return row;
}

// The pending flag is independent of the id's sign. Negative ids stand for payees made locally and
// positive ones for the server's, so a server payee with unsent changes can be built as well, such
// as id 11 with pending set.
OfflinePagamentoRecord payee(qint64 id, const QString& name, bool pending) {
    OfflinePagamentoRecord r;
    r.id = id;
    r.nomeCompleto = name;
    r.paymentKind = OfflinePaymentKind::pix;
    r.chavePix = QStringLiteral("pix-") + QString::number(id);
    r.pendingSync = pending;
    return r;
}

JsonObject payload(const QByteArray& json) {
    return JsonObject::parse(json);
}

// Writes the status as raw text past the store, which allows values that the enum cannot express,
// such as " SYNCED " with its blanks or "bogus". The store may have the same file open, so the
// connection waits up to five seconds for a lock instead of failing at once. A uuid that is not in
// the table changes no row and raises no error.
void setStatus(const QString& path, const QString& uuid, const QString& status) {
    Database db = Database::open(path, OpenMode::readWrite);
    db.setBusyTimeout(5000);
    Statement s = db.prepare(QStringLiteral("UPDATE offline_orders SET status = ? WHERE uuid = ?"));
    s.bind(1, status).bind(2, uuid);
    s.run();
}

}  // namespace offline_database_test

using namespace offline_database_test;

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. The class has no members and no init or cleanup slots: a test
// builds its own home and store, so no test relies on another having run. A failed QVERIFY or
// QCOMPARE returns from the slot at once, which is why cleanup is left to destructors.
class OfflineDatabaseTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void freshHomeGetsFolderFileAndFiveTables() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        // Constructing the store touches no disk; the first call that needs the file creates it.
        // The check has to stand before the first await to show that.
        QVERIFY(!QFileInfo::exists(storeFile(home)));
        QCOMPARE(await(store.countPendingSync()), 0);
        QCOMPARE(store.filePath(), storeFile(home));
        QVERIFY(QFileInfo::exists(storeFile(home)));
        // The query names the tables it counts, so internal SQLite tables or later additions do
        // not change the result.
        QCOMPARE(scalar(storeFile(home),
                        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                       "('offline_meta', 'offline_suppliers', 'offline_materials', "
                                       "'offline_orders', 'offline_pagamentos')")),
                 qint64(5));
        QVERIFY(!await(store.hasCatalog()));
        QCOMPARE(await(store.countPendingPagamentoSync()), 0);
        QCOMPARE(await(store.catalogUpdatedAt()), std::nullopt);
        // Peeking tells the number the next order would get and reserves nothing.
        QCOMPARE(await(store.peekNextLocalOrderNumber()), qint64(1));
    }

    // The bell's counts on a yard that never worked offline: nothing to send, and no store is
    // made to say so; once the store holds something, a later start counts it from the file.
    void theBellsCountsMakeNoStoreAndReadAnExistingOne() {
        test::TempHome home;
        test::FakeClock clock;
        {
            // The block ends the first store's life before the next one starts, so the later
            // counts cannot come from anything held in memory.
            OfflineDatabase store;
            QCOMPARE(await(store.countPendingSyncIfStored()), 0);
            QCOMPARE(await(store.countPendingPagamentoSyncIfStored()), 0);
            QVERIFY(!QFileInfo::exists(storeFile(home)));
            // The folder is checked too, because creating it alone would already leave a trace on
            // a machine that never worked offline.
            QVERIFY(!QFileInfo::exists(QFileInfo(storeFile(home)).absolutePath()));

            // Queued after a write that makes the file: counted after it, on the same thread.
            QCoro::Task<OfflineOrderInsertResult> queued =
                store.insertOrder(payload("{}"), 7, QStringLiteral("Silva"), 10.0);
            QCOMPARE(await(store.countPendingSyncIfStored()), 1);
            // A QCoro task starts running when it is called, not when it is awaited, which is how
            // the count above could already include this order. The task can be moved but not
            // copied, hence the std::move.
            QCOMPARE(await(std::move(queued)).label, QStringLiteral("OFF-1"));
            await(store.upsertPagamento(payee(-1, QStringLiteral("João da Silva"), true)));
            QCOMPARE(await(store.countPendingPagamentoSyncIfStored()), 1);
        }
        OfflineDatabase nextStart;
        QCOMPARE(await(nextStart.countPendingSyncIfStored()), 1);
        QCOMPARE(await(nextStart.countPendingPagamentoSyncIfStored()), 1);
    }

    // CPFs, PIX keys and bank accounts live in the store: after the first queued purchase the
    // folder is 0700 and the file with its -wal and -shm 0600, whatever the umask; a file an
    // older version left readable to others is closed too.
    void theStoreIsOwnerOnlyAfterTheFirstQueuedPurchase_data() {
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("new store") << false;
        QTest::newRow("store left readable by an older version") << true;
    }
    void theStoreIsOwnerOnlyAfterTheFirstQueuedPurchase() {
        QFETCH(bool, olderFile);
        test::TempHome home;
        test::FakeClock clock;
        // With a umask of 022 a file asked for as 0666 ends up 0644 and a folder asked for as 0777
        // ends up 0755. The strict modes checked below must therefore come from the store and not
        // from the environment of the test run. The mask belongs to the whole process, so the
        // destructor puts the previous one back even when a failed check leaves the test early.
        struct Umask {
            mode_t previous = ::umask(022);
            ~Umask() { ::umask(previous); }
        } umaskGuard;
        // Returns the permission bits only: a regular file's 0100644 becomes 0644. A file that
        // does not exist gives -1, so a missing -wal or -shm fails the comparison instead of
        // slipping through.
        const auto modeOf = [](const QString& path) -> int {
            struct stat info {};
            if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
            return int(info.st_mode & 0777);
        };
        if (olderFile) {
            writeOldSchemaFixture(storeFile(home));
            // Sets the folder to 0705, which lets others list and enter it. The store has to bring
            // that back to 0700, not merely create new folders correctly.
            QFile::setPermissions(QFileInfo(storeFile(home)).absolutePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
            // Confirms that the file really starts out readable to others; without this, finding
            // 0600 later would not show that the store tightened anything.
            QCOMPARE(modeOf(storeFile(home)), 0644);
        }
        {
            OfflineDatabase store;
            const OfflineOrderInsertResult r = await(
                store.insertOrder(payload(R"({"cpf": "12345678909"})"), 7, QStringLiteral("Silva"), 10.0));
            QVERIFY(!r.label.isEmpty());
            QCOMPARE(modeOf(QFileInfo(storeFile(home)).absolutePath()), 0700);
            QCOMPARE(modeOf(storeFile(home)), 0600);
            // The write-ahead files exist while the store is open.
            QCOMPARE(modeOf(storeFile(home) + QStringLiteral("-wal")), 0600);
            QCOMPARE(modeOf(storeFile(home) + QStringLiteral("-shm")), 0600);
        }
    }

    // The whole way of a store on an older machine: migrated rows, a queued order, a local payee
    // re-keyed with its supplier.
    void oldFileKeepsItsRowsAndTakesNewWork() {
        test::TempHome home;
        test::FakeClock clock;
        writeOldSchemaFixture(storeFile(home));
        OfflineDatabase store;

        // Name order ignores case; the blanks in front of the system supplier put it first.
        const QList<OfflineSupplierRow> suppliers = await(store.listSuppliers());
        QCOMPARE(suppliers.size(), 2);
        QCOMPARE(suppliers[1].name, QStringLiteral("Ferro Velho Silva"));
        QVERIFY(suppliers[1].isSelectable);  // the new column defaults existing rows to 1
        QCOMPARE(suppliers[1].priceTable, std::nullopt);
        QCOMPARE(suppliers[1].pagamentoId, std::optional<qint64>(-2));
        QVERIFY(!suppliers[0].isSelectable);  // the system supplier, whatever its column says
        QVERIFY(await(store.hasCatalog()));
        QCOMPARE(await(store.findUnknownSupplier())->id, qint64(1));
        // The list for choosing leaves out the system supplier, so of the two rows only supplier 7
        // remains.
        QCOMPARE(await(store.listSelectableSuppliers()).size(), 1);

        const QList<OfflineMaterialRow> materials = await(store.listMaterials());
        QCOMPARE(materials.size(), 1);
        QCOMPARE(materials[0].purchasePrice, 0.0);  // "41,5" is no decimal number: 0, not an error
        QCOMPARE(materials[0].salePrice, 50.25);

        const QList<OfflineOrderRow> orders = await(store.listOrders());
        QCOMPARE(orders.size(), 1);
        const OfflineOrderRow old = orders[0];
        QCOMPARE(old.localOrderNumber, std::nullopt);
        // Without a local number the label falls back to the first eight characters of the uuid.
        QCOMPARE(old.displayLabel(), QStringLiteral("0f4c8f2e"));
        QCOMPARE(old.status, OfflineOrderSyncStatus::failed);
        QCOMPARE(old.lastError, std::optional<QString>(QStringLiteral("Timeout")));
        QCOMPARE(old.localAuthCode(), std::optional<QString>(QStringLiteral("9X2")));
        // The stored text carries no zone, so it is read as local time.
        QCOMPARE(old.createdAt, QDateTime(QDate(2025, 12, 1), QTime(8, 30)));
        QCOMPARE(await(store.countPendingSync()), 1);  // " Failed " counts as it reads
        // The filter works on the status as parsed: the raw text " Failed " would not equal
        // "failed" in a plain comparison.
        QCOMPARE(await(store.listOrders(OfflineOrderSyncStatus::failed)).size(), 1);

        // An unreadable sequence starts the numbering at 1.
        const OfflineOrderInsertResult queued =
            await(store.insertOrder(payload(R"({"items": [{"material_id": 3, "quantidade": 2.5}]})"), 7,
                                    QStringLiteral("Ferro Velho Silva"), 104.0));
        QCOMPARE(queued.label, QStringLiteral("OFF-1"));
        QCOMPARE(await(store.countPendingSync()), 2);

        const qint64 localId = await(store.allocateLocalPagamentoId());
        QCOMPARE(localId, qint64(-1));
        await(store.upsertPagamento(payee(localId, QStringLiteral("João da Silva"), true)));
        // The payee id comes first and the supplier id second. Supplier 7 now points to -1 instead
        // of the -2 from the fixture, and that link is what the re-keying below has to follow.
        await(store.updateSupplierPagamentoId(localId, 7));
        QCOMPARE(await(store.countPendingPagamentoSync()), 1);

        // Moving payee -1 to 57 has several effects, checked one by one below: the row is found
        // under the new id only, it counts as synced, it gets a fresh time stamp, and supplier 7
        // follows to 57. Without the last one the supplier would point to an id that no longer has
        // a row.
        await(store.rekeyPagamento(localId, 57));
        QCOMPARE(await(store.getPagamento(localId)), std::nullopt);
        const std::optional<OfflinePagamentoRecord> moved = await(store.getPagamento(57));
        QVERIFY(moved);
        QCOMPARE(moved->nomeCompleto, QStringLiteral("João da Silva"));
        QVERIFY(!moved->pendingSync);
        QCOMPARE(moved->updatedAt, std::optional<QDateTime>(clock.now()));
        QCOMPARE(await(store.listSuppliers())[1].pagamentoId, std::optional<qint64>(57));
        QCOMPARE(await(store.countPendingPagamentoSync()), 0);
    }

    void queuedOrderCarriesTheStoreKeys() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        // The payload brings its own offline_uuid. The store's keys win over equal names from the
        // caller, so "forged" has to be replaced by the uuid of the row.
        const OfflineOrderInsertResult r =
            await(store.insertOrder(payload(R"({"modo_restrito": true, "offline_uuid": "forged"})"), 7,
                                    QStringLiteral("Silva"), 10.0));
        const QList<OfflineOrderRow> orders = await(store.listOrders());
        QCOMPARE(orders.size(), 1);
        const OfflineOrderRow& row = orders[0];
        QCOMPARE(r.label, QStringLiteral("OFF-1"));
        QCOMPARE(row.displayLabel(), QStringLiteral("OFF-1"));
        QCOMPARE(QUuid::fromString(row.uuid).version(), QUuid::Random);
        QVERIFY(row.isRestrictedPurchase());
        const JsonObject stored = *row.decodedPayload();
        QCOMPARE(stored.text("offline_uuid"), row.uuid);
        QCOMPARE(stored.integer("offline_local_order_number"), qint64(1));
        QCOMPARE(stored.text("offline_order_label"), QStringLiteral("OFF-1"));
        QCOMPARE(stored.text("offline_created_at"), QStringLiteral("2026-01-15T10:00:00.000"));
        // The edit stamp is absent until the first edit, so its presence tells an edited order
        // from an untouched one.
        QVERIFY(!stored.contains("offline_updated_at"));
        QCOMPARE(row.createdAt, clock.now());
        QCOMPARE(row.status, OfflineOrderSyncStatus::pending);

        // An edit keeps number and creation time and stamps the edit.
        clock.advance(60'000);
        QVERIFY(await(store.updatePendingOrder(row.uuid, payload(R"({"items": []})"), 8,
                                               QStringLiteral("Souza"), 20.0)));
        const OfflineOrderRow edited = *await(store.getOrder(row.uuid));
        QCOMPARE(edited.supplierId, qint64(8));
        QCOMPARE(edited.supplierName, QStringLiteral("Souza"));
        QCOMPARE(edited.total, 20.0);
        QCOMPARE(edited.localOrderNumber, std::optional<qint64>(1));
        QCOMPARE(edited.createdAt, row.createdAt);
        const JsonObject editedPayload = *edited.decodedPayload();
        QCOMPARE(editedPayload.text("offline_created_at"), QStringLiteral("2026-01-15T10:00:00.000"));
        QCOMPARE(editedPayload.text("offline_updated_at"), QStringLiteral("2026-01-15T10:01:00.000"));
        // An edit replaces the caller's part of the payload and does not merge it: the new one has
        // no modo_restrito, so the order is no longer restricted. Only the store's own keys are
        // carried over.
        QVERIFY(!edited.isRestrictedPurchase());
    }

    void numbersAreNeverHandedOutTwice() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        const auto insert = [&store](const QString& supplierName) {
            return await(store.insertOrder(JsonObject(), 7, supplierName, 1.0)).label;
        };
        QCOMPARE(insert(QStringLiteral("A")), QStringLiteral("OFF-1"));
        const QString firstUuid = await(store.listOrders())[0].uuid;
        // Deleting the only order leaves no row from which a number could be derived. That the
        // next number is still 2 therefore rests on the sequence kept in the meta table.
        QVERIFY(await(store.deleteOrder(firstUuid)));
        QCOMPARE(await(store.peekNextLocalOrderNumber()), qint64(2));
        QCOMPARE(insert(QStringLiteral("B")), QStringLiteral("OFF-2"));

        // A refused insertion spends no number: the number, the row and the sequence go back
        // together, so the next order takes the number the refused one would have shown.
        {
            // A trigger is part of the database file, so one created over this connection also
            // applies to the store's. It stops only orders for the supplier RECUSAR; the other
            // insertions go through as before.
            Database side = Database::open(storeFile(home), OpenMode::readWrite);
            side.setBusyTimeout(5000);
            side.execute(
                QStringLiteral("CREATE TRIGGER refuse_order BEFORE INSERT ON offline_orders WHEN "
                               "NEW.supplier_name = 'RECUSAR' "
                               "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError, insert(QStringLiteral("RECUSAR")));
        QCOMPARE(await(store.listOrders()).size(), 1);
        // The sequence holds the last number given out, not the next one: 2 here, after OFF-2, so
        // the next order gets OFF-3.
        QCOMPARE(await(store.getMeta(QStringLiteral("local_order_seq"))), std::optional<QString>("2"));
        QCOMPARE(insert(QStringLiteral("C")), QStringLiteral("OFF-3"));
        // Takes OFF-4, so the eight orders below are expected to get 5 to 12.
        insert(QStringLiteral("C2"));

        // Many asked at once still get distinct numbers: the worker runs one call at a time.
        std::vector<QCoro::Task<OfflineOrderInsertResult>> running;
        for (int i = 0; i < 8; ++i)
            running.push_back(store.insertOrder(JsonObject(), 7, QStringLiteral("D"), 1.0));
        QSet<QString> labels;
        for (auto& task : running) labels.insert(await(std::move(task)).label);
        // A set folds equal labels together, so a size of eight means that no number was given
        // twice.
        QCOMPARE(labels.size(), 8);
        QVERIFY(labels.contains(QStringLiteral("OFF-5")) && labels.contains(QStringLiteral("OFF-12")));

        // Payee ids go down from -1, also when asked together.
        QCOMPARE(await(store.allocateLocalPagamentoId()), qint64(-1));
        QCOMPARE(await(store.allocateLocalPagamentoId()), qint64(-2));
        // An unreadable payee sequence begins again at -1. The ids handed out above were never
        // saved as payees, so no row holds that id in this test.
        await(store.setMeta(QStringLiteral("local_pagamento_seq"), QStringLiteral("abc")));
        QCOMPARE(await(store.allocateLocalPagamentoId()), qint64(-1));
    }

    // The next number stays above every queued order's, whatever became of the sequence.
    void nextNumberIsAboveEveryQueuedOrder_data() {
        QTest::addColumn<QString>("damage");
        QTest::addRow("meta row gone")
            << QStringLiteral("DELETE FROM offline_meta WHERE key = 'local_order_seq'");
        QTest::addRow("meta row unreadable")
            << QStringLiteral("UPDATE offline_meta SET value = 'x' WHERE key = 'local_order_seq'");
        // With orders 1 to 3 queued, trusting the sequence alone would give 2, a number already in
        // use. The higher of the sequence and the largest queued number has to count: the larger
        // of 1 and 3, plus one, is 4.
        QTest::addRow("sequence behind")
            << QStringLiteral("UPDATE offline_meta SET value = '1' WHERE key = 'local_order_seq'");
        QTest::addRow("meta table gone") << QStringLiteral("DROP TABLE offline_meta");
    }
    void nextNumberIsAboveEveryQueuedOrder() {
        QFETCH(QString, damage);
        test::TempHome home;
        OfflineDatabase store;
        for (int i = 0; i < 3; ++i) await(store.insertOrder(JsonObject(), 7, QStringLiteral("A"), 1.0));
        {
            Database side = Database::open(storeFile(home), OpenMode::readWrite);
            side.setBusyTimeout(5000);
            side.execute(damage);
        }
        // In the dropped-table case this answer can only come from the order rows, so peeking must
        // work without the meta table.
        QCOMPARE(await(store.peekNextLocalOrderNumber()), qint64(4));
        if (damage.startsWith(QLatin1String("DROP"))) return;  // nothing can be queued without meta
        QCOMPARE(await(store.insertOrder(JsonObject(), 7, QStringLiteral("B"), 1.0)).label,
                 QStringLiteral("OFF-4"));
        // After the insertion the sequence is usable again, whatever had happened to it: OFF-4 was
        // given out, so 5 comes next.
        QCOMPARE(await(store.peekNextLocalOrderNumber()), qint64(5));
    }

    // A full disk: a refusal in Portuguese, nothing queued, no number spent, the draft kept.
    void fullDiskRefusesInPortugueseAndSpendsNothing() {
        test::TempHome home;
        OfflineDatabase store;
        await(store.insertOrder(JsonObject(), 7, QStringLiteral("A"), 1.0));
        await(store.setMeta(QStringLiteral("purchase_draft_json"), QStringLiteral("{\"lines\":[]}")));
        // The order and the draft above are written before the cap, as they need room themselves.
        // At SQLite's default page size of 4096 bytes the 20,000-character note takes several
        // pages, so storing it means growing the file, which the cap now forbids.
        await(store.capFileSizeForTests(0));
        Json big = Json::object();
        big["note"] = std::string(20000, 'x');
        OfflineDatabase::OrderWriteOptions write;
        // These meta keys are removed together with the insertion of the order. The draft may
        // disappear only if the order is really queued; otherwise a refused save would cost the
        // user the text as well.
        write.removeMetaKeys = {QStringLiteral("purchase_draft_json")};
        QString message;
        // The exception is caught by hand because its message is what gets compared. If nothing is
        // thrown, the message stays empty and the comparison fails.
        try {
            await(store.insertOrder(JsonObject(big), 7, QStringLiteral("B"), 1.0, write));
        } catch (const db::DbError& e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Sem espaço livre no disco para salvar os dados offline. Libere "
                                         "espaço no computador e tente de novo."));
        QCOMPARE(await(store.listOrders()).size(), 1);
        QCOMPARE(await(store.peekNextLocalOrderNumber()), qint64(2));
        QVERIFY(await(store.getMeta(QStringLiteral("purchase_draft_json"))));

        // Raising the cap is enough for the same open store to go on. The identical order now goes
        // through, takes the number 2 that the refusal left unused, and removes the draft.
        await(store.capFileSizeForTests(1000));
        const OfflineOrderInsertResult queued =
            await(store.insertOrder(JsonObject(big), 7, QStringLiteral("B"), 1.0, write));
        QCOMPARE(queued.label, QStringLiteral("OFF-2"));
        QVERIFY(!await(store.getMeta(QStringLiteral("purchase_draft_json"))));
    }

    // Six stored statuses with three operations make eighteen rows, plus three for an order that
    // does not exist. The expected answer comes from the parser, so an unknown text such as
    // "bogus" is expected to behave like the status it is read as. Synced and syncing orders are
    // closed to all three operations.
    void statusGuards_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("allowed");
        const QStringList statuses{QStringLiteral("pending"),   QStringLiteral("failed"),
                                   QStringLiteral("dismissed"), QStringLiteral(" SYNCED "),
                                   QStringLiteral("syncing"),   QStringLiteral("bogus")};
        for (const QString& status : statuses) {
            const OfflineOrderSyncStatus parsed = OfflineOrderSyncStatuses::parse(status);
            const bool open =
                parsed != OfflineOrderSyncStatus::synced && parsed != OfflineOrderSyncStatus::syncing;
            for (const char* op : {"update", "dismiss", "delete"})
                QTest::addRow("%s %s", qPrintable(status.trimmed()), op)
                    << status << QString::fromLatin1(op) << open;
        }
        // A null string, as opposed to an empty one, marks the case where no order has the uuid
        // asked for.
        QTest::addRow("missing update") << QString() << QStringLiteral("update") << false;
        QTest::addRow("missing dismiss") << QString() << QStringLiteral("dismiss") << false;
        QTest::addRow("missing delete") << QString() << QStringLiteral("delete") << false;
    }
    void statusGuards() {
        QFETCH(QString, stored);
        QFETCH(QString, operation);
        QFETCH(bool, allowed);
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        await(store.insertOrder(payload(R"({"a": 1})"), 7, QStringLiteral("Silva"), 10.0));
        OfflineOrderRow before = await(store.listOrders())[0];
        // In the missing case the inserted order stays in the file, so the test can also tell that
        // a call with an unknown uuid leaves other orders alone.
        const QString uuid = stored.isNull() ? QStringLiteral("nao-existe") : before.uuid;
        if (!stored.isNull()) setStatus(storeFile(home), before.uuid, stored);
        // Read again after the status was changed from outside; otherwise the comparison on
        // refusal would be made against the old status and fail.
        before = await(store.listOrders())[0];

        bool answer = false;
        if (operation == QLatin1String("update"))
            answer = await(
                store.updatePendingOrder(uuid, payload(R"({"b": 2})"), 9, QStringLiteral("Outro"), 99.0));
        else if (operation == QLatin1String("dismiss"))
            answer = await(store.dismissOrder(uuid));
        else
            answer = await(store.deleteOrder(uuid));
        QCOMPARE(answer, allowed);

        const QList<OfflineOrderRow> after = await(store.listOrders());
        if (!allowed) {
            QCOMPARE(after.size(), 1);
            QCOMPARE(after[0], before);  // untouched on refusal
            return;
        }
        if (operation == QLatin1String("delete")) {
            QVERIFY(after.isEmpty());
        } else if (operation == QLatin1String("dismiss")) {
            // A dismissed order stays in the list and only drops out of the count of orders still
            // to send.
            QCOMPARE(after[0].status, OfflineOrderSyncStatus::dismissed);
            QCOMPARE(await(store.countPendingSync()), 0);
        } else {
            // A successful edit puts the order back to pending, also when it was failed or
            // dismissed, and so queues it for sending again.
            QCOMPARE(after[0].status, OfflineOrderSyncStatus::pending);
            QCOMPARE(after[0].supplierName, QStringLiteral("Outro"));
        }
    }

    void updateOrderStatusWritesAllFourColumns() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        await(store.insertOrder(JsonObject(), 7, QStringLiteral("Silva"), 10.0));
        const QString uuid = await(store.listOrders())[0].uuid;
        // The 250 ms are there because the time has to come back to the millisecond, not rounded
        // to the second.
        const QDateTime synced(QDate(2026, 1, 15), QTime(11, 0, 5, 250));
        await(store.updateOrderStatus(uuid, OfflineOrderSyncStatus::synced, std::nullopt, 4521, synced));
        OfflineOrderRow row = *await(store.getOrder(uuid));
        QCOMPARE(row.status, OfflineOrderSyncStatus::synced);
        QCOMPARE(row.serverOrderNumber, std::optional<qint64>(4521));
        QCOMPARE(row.syncedAt, std::optional<QDateTime>(synced));
        QCOMPARE(await(store.listOrders(OfflineOrderSyncStatus::synced)).size(), 1);
        QCOMPARE(await(store.listOrders(OfflineOrderSyncStatus::pending)).size(), 0);

        // The server number and the sync time are left out of this call. They are written as empty
        // rather than kept, so a failed order does not go on showing 4521 from the earlier
        // success.
        await(store.updateOrderStatus(uuid, OfflineOrderSyncStatus::failed, QStringLiteral("Sem conexao")));
        row = *await(store.getOrder(uuid));
        QCOMPARE(row.status, OfflineOrderSyncStatus::failed);
        QCOMPARE(row.serverOrderNumber, std::nullopt);
        QCOMPARE(row.syncedAt, std::nullopt);
        QCOMPARE(row.lastError, std::optional<QString>(QStringLiteral("Sem conexao")));
        QCOMPARE(await(store.countPendingSync()), 1);

        // Editing a failed order takes its error away.
        QVERIFY(await(store.updatePendingOrder(uuid, JsonObject(), 7, QStringLiteral("Silva"), 11.0)));
        QCOMPARE(await(store.getOrder(uuid))->lastError, std::nullopt);
    }

    void ordersAreListedNewestFirst() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        for (const char* name : {"A", "B", "C"}) {
            await(store.insertOrder(JsonObject(), 1, QString::fromLatin1(name), 1.0));
            // Gives the three orders creation times one second apart. With equal times the
            // creation time alone could not settle their order.
            clock.advance(1000);
        }
        const QList<OfflineOrderRow> rows = await(store.listOrders());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].supplierName, QStringLiteral("C"));
        QCOMPARE(rows[2].supplierName, QStringLiteral("A"));
    }

    void replaceCatalogFailingHalfwayKeepsTheEarlierSnapshot() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        // The second supplier is the system supplier, so together with the materials this snapshot
        // counts as a complete catalogue. The checks after the failure depend on that.
        await(store.replaceCatalog(
            {material(1, QStringLiteral("Cobre")), material(2, QStringLiteral("alumínio"))},
            {supplier(5, QStringLiteral("Silva")), supplier(6, QStringLiteral("Não identificado"))}));
        const std::optional<QDateTime> stamp = await(store.catalogUpdatedAt());
        QCOMPARE(stamp, std::optional<QDateTime>(clock.now()));
        QCOMPARE(await(store.listMaterials())[0].name, QStringLiteral("alumínio"));  // name order, any case

        // One hour, so a stamp written by the failing call would differ from the earlier one.
        clock.advance(3'600'000);
        // The second material repeats id 9 and is refused when the replacement is already under
        // way. Everything must then go back together: the old materials, the old suppliers and the
        // old time stamp. A mixture of two snapshots would pair suppliers and prices that never
        // belonged together.
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, await(store.replaceCatalog(
                             {material(9, QStringLiteral("Latão")), material(9, QStringLiteral("Dup"))},
                             {supplier(8, QStringLiteral("Novo"))})));
        QCOMPARE(await(store.listMaterials()).size(), 2);
        QCOMPARE(await(store.listSuppliers()).size(), 2);
        QCOMPARE(await(store.catalogUpdatedAt()), stamp);
        QVERIFY(await(store.hasCatalog()));

        // A price that is not a number keeps the material instead of refusing the snapshot.
        await(store.replaceCatalog({material(3, QStringLiteral("Bronze"), std::nan(""))},
                                   {supplier(6, QStringLiteral(" nao identificado "))}));
        QCOMPARE(await(store.listMaterials())[0].purchasePrice, 0.0);
        QVERIFY(await(store.hasCatalog()));
        QVERIFY(await(store.listSelectableSuppliers()).isEmpty());
        QCOMPARE(await(store.catalogUpdatedAt()), std::optional<QDateTime>(clock.now()));
    }

    void catalogueNeedsMaterialsAndTheSystemSupplier() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        // The two conditions are taken one at a time: first materials without the system supplier,
        // then the system supplier without materials. Either alone is not a usable catalogue. The
        // second call also shows that an empty list clears the materials instead of being ignored.
        await(store.replaceCatalog({material(1, QStringLiteral("Cobre"))},
                                   {supplier(5, QStringLiteral("Silva"))}));
        QVERIFY(!await(store.hasCatalog()));
        await(store.replaceCatalog({}, {supplier(6, QStringLiteral("NAO IDENTIFICADO"))}));
        QVERIFY(!await(store.hasCatalog()));
    }

    void payeeOperations() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        QCOMPARE(await(store.getPagamento(0)), std::nullopt);
        await(store.upsertPagamento(payee(10, QStringLiteral("Servidor Sincronizado"), false)));
        await(store.upsertPagamento(payee(11, QStringLiteral("Servidor Pendente"), true)));
        await(store.upsertPagamento(payee(-1, QStringLiteral("Local"), true)));
        await(store.upsertPagamento(payee(12, QStringLiteral("Servidor Ausente"), false)));
        // Payee 11 counts through its flag and payee -1 is a local one; 10 and 12 are synced
        // server payees and do not count.
        QCOMPARE(await(store.countPendingPagamentoSync()), 2);

        // Equal ids only mark it synced.
        await(store.rekeyPagamento(11, 11));
        QVERIFY(!await(store.getPagamento(11))->pendingSync);
        // The re-keying above cleared the flag, so it is set again. The server's list further down
        // needs a pending payee 11 to overwrite.
        await(store.upsertPagamento(payee(11, QStringLiteral("Servidor Pendente"), true)));
        // A missing local row changes nothing.
        await(store.rekeyPagamento(-9, 90));
        QCOMPARE(await(store.getPagamento(90)), std::nullopt);

        // Delete: a synced server payee stays; local and pending ones go.
        QVERIFY(!await(store.deletePagamento(10)));
        QVERIFY(await(store.getPagamento(10)));
        // An id without a row is answered with false, not with an exception.
        QVERIFY(!await(store.deletePagamento(404)));

        // The server's list: an empty one changes nothing.
        await(store.replacePagamentosFromServer({}));
        // Still 10, 11, -1 and 12. An empty answer is not taken to mean that the server has no
        // payees, as that would drop the synced ones.
        QCOMPARE(await(store.listPagamentos()).size(), 4);
        // The record claims to be pending although it comes from the server, so the test can tell
        // whether that flag is taken over or overruled.
        OfflinePagamentoRecord fromServer = payee(11, QStringLiteral("Servidor Pendente (online)"), true);
        fromServer.paymentKind = OfflinePaymentKind::conta;
        fromServer.agencia = QStringLiteral("0001");
        // Payee 12 is synced and missing from this list, so it goes, while the local payee -1
        // stays although the list does not name it. The entry -5 has a local id, which the server
        // cannot have assigned, and is skipped.
        await(store.replacePagamentosFromServer({payee(10, QStringLiteral("Servidor Sincronizado"), false),
                                                 fromServer, payee(-5, QStringLiteral("ignorado"), true)}));
        const QList<OfflinePagamentoRecord> all = await(store.listPagamentos());
        QStringList names;
        for (const auto& r : all) names << r.nomeCompleto;
        QCOMPARE(names, (QStringList{QStringLiteral("Local"), QStringLiteral("Servidor Pendente (online)"),
                                     QStringLiteral("Servidor Sincronizado")}));
        const OfflinePagamentoRecord overwritten = *await(store.getPagamento(11));
        QVERIFY(!overwritten.pendingSync);  // the server's copy counts as synced
        QCOMPARE(overwritten.paymentKind, OfflinePaymentKind::conta);
        QCOMPARE(overwritten.agencia, std::optional<QString>(QStringLiteral("0001")));
        QCOMPARE(await(store.getPagamento(-5)), std::nullopt);
        // Payee -1 was the last one waiting to be sent, so the count drops to 0.
        QVERIFY(await(store.deletePagamento(-1)));
        QCOMPARE(await(store.countPendingPagamentoSync()), 0);
    }

    void payeeTableAddedToAFileWithoutIt() {
        test::TempHome home;
        test::FakeClock clock;
        writeOldSchemaFixture(storeFile(home));
        OfflineDatabase store;
        // Opening brings the old file up to date right away. The fixture has no payee table, so
        // without this step the DROP TABLE below would fail for want of a table.
        await(store.open());
        // Another program drops the table while the store runs: the next call brings it back.
        {
            Database side = Database::open(storeFile(home), OpenMode::readWrite);
            side.setBusyTimeout(5000);
            side.execute(QStringLiteral("DROP TABLE offline_pagamentos"));
        }
        QCOMPARE(await(store.countPendingPagamentoSync()), 0);
        await(store.upsertPagamento(payee(-1, QStringLiteral("Local"), true)));
        QCOMPARE(await(store.countPendingPagamentoSync()), 1);
    }

    // The values follow the column list in the test's INSERT: uuid, supplier name, supplier id,
    // total, status, payload, creation time, sync time, server number, last error and local
    // number.
    void rowReadersDefaultWhatTheyCannotRead_data() {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("expectStatus");
        QTest::addColumn<qint64>("expectSupplierId");
        QTest::addColumn<double>("expectTotal");
        QTest::addColumn<bool>("createdIsNow");
        QTest::addColumn<bool>("hasLocalNumber");
        // Nothing here but the status can be read as its column's type. Ids and totals become 0,
        // an unreadable creation time becomes the current time, and '1.5' gives no local number
        // because it is not a whole number.
        QTest::addRow("texts everywhere")
            << "('u1', 'S', 'abc', 'x', 'SYNCED', 'not json', 'yesterday', 'never', 'n/a', NULL, '1.5')"
            << "synced" << qint64(0) << 0.0 << true << false;
        // Numbers written as text still count, blanks included: ' 12 ' becomes 12 and ' 4 '
        // becomes a local number. A creation time with six decimals is readable too, so the
        // current time does not replace it.
        QTest::addRow("numbers as texts") << "('u2', 'S', ' 12 ', '12.75', ' Dismissed', '{}', "
                                             "'2026-01-02T03:04:05.123456', NULL, '88', 'e', ' 4 ')"
                                          << "dismissed" << qint64(12) << 12.75 << false << true;
        // A status of blanks only is read as pending, so the order stays among those to be sent. A
        // date without a time is accepted as a creation time, and a payload that is a JSON array
        // instead of an object does not make the order restricted.
        QTest::addRow("blank status")
            << "('u3', 'S', 7, 5, '   ', '[]', '2026-01-02', NULL, NULL, NULL, NULL)"
            << "pending" << qint64(7) << 5.0 << false << false;
    }
    void rowReadersDefaultWhatTheyCannotRead() {
        QFETCH(QString, insert);
        QFETCH(QString, expectStatus);
        QFETCH(qint64, expectSupplierId);
        QFETCH(double, expectTotal);
        QFETCH(bool, createdIsNow);
        QFETCH(bool, hasLocalNumber);
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        // Creates the file and its tables, which the insertion from the second connection needs to
        // find.
        await(store.open());
        {
            Database side = Database::open(storeFile(home), OpenMode::readWrite);
            side.setBusyTimeout(5000);
            side.execute(
                QStringLiteral("INSERT INTO offline_orders(uuid, supplier_name, supplier_id, total, status, "
                               "payload_json, created_at, synced_at, server_order_number, last_error, "
                               "local_order_number) VALUES ") +
                insert);
        }
        const QList<OfflineOrderRow> rows = await(store.listOrders());
        QCOMPARE(rows.size(), 1);
        const OfflineOrderRow& row = rows[0];
        QCOMPARE(OfflineOrderSyncStatuses::name(row.status), expectStatus);
        QCOMPARE(row.supplierId, expectSupplierId);
        QCOMPARE(row.total, expectTotal);
        // The comparison is exact, which works because the fake clock stands still until a test
        // advances it. With the real clock some milliseconds would pass between reading the row
        // and this line.
        QCOMPARE(row.createdAt == clock.now(), createdIsNow);
        QCOMPARE(row.localOrderNumber.has_value(), hasLocalNumber);
        QCOMPARE(row.syncedAt, std::nullopt);
        QVERIFY(!row.isRestrictedPurchase());
    }

    void payeeAndSupplierReadersDefaultNulls() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        await(store.open());
        {
            Database side = Database::open(storeFile(home), OpenMode::readWrite);
            side.setBusyTimeout(5000);
            // The kind ' PIX ' is recognised despite blanks and capitals. The texts 'talvez' and
            // 'quando' are neither a flag nor a time, so they are read as not pending and as no
            // time stamp. The columns not named stay NULL.
            side.execute(QStringLiteral(
                "INSERT INTO offline_pagamentos(id, nome_completo, payment_kind, pending_sync, updated_at) "
                "VALUES (-3, 'Sem documento', ' PIX ', 'talvez', 'quando')"));
            // For the flag ' 2 ' a value other than 0 is enough to make the supplier selectable.
            // The link 'abc' is read as no payee, while -4 is kept although no payee has that id.
            side.execute(
                QStringLiteral("INSERT INTO offline_suppliers(id, name, is_selectable, pagamento_id) VALUES "
                               "(3, 'Zeta', 0, 'abc'), "
                               "(4, 'Alfa', ' 2 ', -4)"));
        }
        const QList<OfflinePagamentoRecord> payees = await(store.listPagamentos());
        QCOMPARE(payees.size(), 1);
        QCOMPARE(payees[0].id, qint64(-3));
        QCOMPARE(payees[0].paymentKind, OfflinePaymentKind::pix);
        QVERIFY(!payees[0].pendingSync);
        QCOMPARE(payees[0].updatedAt, std::nullopt);
        QCOMPARE(payees[0].cpfCnpj, std::nullopt);
        // A local id always counts as still to send, whatever its flag says.
        QCOMPARE(await(store.countPendingPagamentoSync()), 1);
        const QList<OfflineSupplierRow> suppliers = await(store.listSuppliers());
        // Alfa comes first by name, although its id is the higher one.
        QCOMPARE(suppliers[0].name, QStringLiteral("Alfa"));
        QVERIFY(suppliers[0].isSelectable);
        QCOMPARE(suppliers[0].pagamentoId, std::optional<qint64>(-4));
        QVERIFY(!suppliers[1].isSelectable);
        QCOMPARE(suppliers[1].pagamentoId, std::nullopt);
    }

    void metaValues() {
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        QCOMPARE(await(store.getMeta(QStringLiteral("purchase_draft_json"))), std::nullopt);
        // The quote and the SQL inside the text come back unchanged, so the value has to reach
        // SQLite as data and not as part of the statement.
        await(store.setMeta(QStringLiteral("purchase_draft_json"),
                            QStringLiteral("{\"x\": \"'; DROP TABLE x; --\"}")));
        QCOMPARE(await(store.getMeta(QStringLiteral("purchase_draft_json"))),
                 std::optional<QString>(QStringLiteral("{\"x\": \"'; DROP TABLE x; --\"}")));
        await(store.removeMeta(QStringLiteral("purchase_draft_json")));
        QCOMPARE(await(store.getMeta(QStringLiteral("purchase_draft_json"))), std::nullopt);
        // A stamp of blanks only is treated like a missing one, not as an error.
        await(store.setMeta(QStringLiteral("catalog_updated_at"), QStringLiteral("   ")));
        QCOMPARE(await(store.catalogUpdatedAt()), std::nullopt);
        // The Z marks UTC, and the reader turns the time into local time: in a zone three hours
        // behind UTC, 03:04:05 becomes 00:04:05. The expected value is converted the same way, so
        // the test holds in any time zone.
        await(store.setMeta(QStringLiteral("catalog_updated_at"), QStringLiteral("2026-01-02T03:04:05Z")));
        QCOMPARE(
            await(store.catalogUpdatedAt()),
            std::optional<QDateTime>(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC).toLocalTime()));
    }

    void openFailureReachesTheCaller() {
        test::TempHome home;
        test::FakeClock clock;
        // A file where the folder should be: the folder cannot be made.
        test::writeFile(home.file(QStringLiteral("Documents/Varkendal_")), "not a folder");
        OfflineDatabase store;
        // The failure shows up in the first awaited call and not in the constructor, which does
        // not open the file. Only std::exception is asked for, so the test fixes that the error
        // reaches the caller, not which type it has.
        QVERIFY_THROWS_EXCEPTION(std::exception, await(store.countPendingSync()));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the moc output has to be included after it; without
// that include its slots and meta-object would be undefined.
VK_TEST_CLASS(OfflineDatabaseTest)
#include "test_offline_database.moc"
