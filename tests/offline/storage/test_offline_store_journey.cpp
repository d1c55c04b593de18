#include "core/db/database.h"
#include "core/json/json_object.h"
#include "offline/models/offline_state_error.h"
#include "offline/offline_pending_counts.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

// A machine that ran an older release: its store is brought up to date, takes a purchase and a
// payee, the payee is re-keyed with its supplier, and the offline password locks after five
// wrong tries until the lock time has passed, across a restart of the stores.
class OfflineStoreJourneyTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        OfflineDatabase::setInstance(nullptr);
        SecureStorage::setInstance(nullptr);
    }

    void olderMachineThroughARestart() {
        test::TempHome home;
        test::FakeClock clock;
        auto secure = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(secure.get());

        const QString file = home.file(QStringLiteral("Documents/Varkendal_/offline/offline.db"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            db::Database old = db::Database::open(file, db::OpenMode::readWriteCreate);
            old.execute(
                QStringLiteral("CREATE TABLE offline_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
            old.execute(
                QStringLiteral("CREATE TABLE offline_suppliers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                               "code TEXT, document TEXT, pagamento_id INTEGER)"));
            old.execute(QStringLiteral(
                "CREATE TABLE offline_materials (material_id INTEGER PRIMARY KEY, code TEXT NOT NULL, name "
                "TEXT NOT "
                "NULL, unit TEXT NOT NULL, purchase_price REAL NOT NULL, sale_price REAL NOT NULL)"));
            old.execute(
                QStringLiteral("CREATE TABLE offline_orders (uuid TEXT PRIMARY KEY, supplier_name TEXT NOT "
                               "NULL, supplier_id INTEGER "
                               "NOT NULL, total REAL NOT NULL, status TEXT NOT NULL, payload_json TEXT NOT "
                               "NULL, created_at TEXT NOT "
                               "NULL, synced_at TEXT, server_order_number INTEGER, last_error TEXT)"));
            old.execute(
                QStringLiteral("INSERT INTO offline_suppliers VALUES (7, 'Sucata Souza', 'S7', NULL, NULL), "
                               "(1, 'Não identificado', NULL, NULL, NULL)"));
            old.execute(
                QStringLiteral("INSERT INTO offline_materials VALUES (3, 'M3', 'Cobre', 'KG', 41.5, 50)"));
            old.execute(
                QStringLiteral("INSERT INTO offline_orders VALUES ('a1b2c3d4e5f6', 'Sucata Souza', 7, 83, "
                               "'pending', '{}', '2025-11-30T17:00:00.000', NULL, NULL, NULL)"));
        }

        {
            OfflineDatabase store;
            OfflineDatabase::setInstance(&store);
            const OfflinePendingCounts counts{
                [] { return OfflineDatabase::instance().countPendingSync(); },
                [] { return OfflineDatabase::instance().countPendingPagamentoSync(); }};
            QVERIFY(await(store.hasCatalog()));
            const QList<OfflineOrderRow> old = await(store.listOrders());
            QCOMPARE(old.size(), 1);
            QCOMPARE(old[0].displayLabel(), QStringLiteral("a1b2c3d4"));
            QCOMPARE(await(store.listSelectableSuppliers()).size(), 1);
            QCOMPARE(await(store.listSuppliers())[0].priceTable, std::nullopt);

            const JsonObject payload =
                JsonObject::parse(R"({"items": [{"material_id": 3, "quantidade": 2}]})");
            QCOMPARE(await(store.insertOrder(payload, 7, QStringLiteral("Sucata Souza"), 83.0)).label,
                     QStringLiteral("OFF-1"));
            const qint64 localId = await(store.allocateLocalPagamentoId());
            OfflinePagamentoRecord payee;
            payee.id = localId;
            payee.nomeCompleto = QStringLiteral("Maria Souza");
            payee.paymentKind = OfflinePaymentKind::pix;
            payee.chavePix = QStringLiteral("maria@example.com");
            payee.pendingSync = true;
            await(store.upsertPagamento(payee));
            await(store.updateSupplierPagamentoId(localId, 7));
            // The bell reads the real store.
            QCOMPARE(await(counts.countPendingSync()), 2);
            QCOMPARE(await(counts.countPendingPagamentoSync()), 1);

            await(store.rekeyPagamento(localId, 812));
            const QList<OfflineSupplierRow> suppliers = await(store.listSelectableSuppliers());
            QCOMPARE(suppliers[0].pagamentoId, std::optional<qint64>(812));
            QCOMPARE(await(counts.countPendingPagamentoSync()), 0);

            await(OfflinePasswordStore::setPassword(QStringLiteral("balanca")));
            for (int i = 0; i < 5; ++i)
                QVERIFY(!await(OfflinePasswordStore::verify(QStringLiteral("errada"))));
            OfflineDatabase::setInstance(nullptr);
        }

        // A restart: a new store over the same file, new stores over the same secure storage.
        clock.advance(10 * 60 * 1000);
        auto restarted = std::make_unique<InMemorySecureStorage>();
        restarted->values = secure->values;
        SecureStorage::setInstance(restarted.get());
        OfflineDatabase store;
        QCOMPARE(await(store.countPendingSync()), 2);
        QCOMPARE(await(store.peekNextLocalOrderNumber()), qint64(2));
        QCOMPARE(await(store.getPagamento(812))->nomeCompleto, QStringLiteral("Maria Souza"));
        try {
            await(OfflinePasswordStore::verify(QStringLiteral("balanca")));
            QFAIL("the lock must still hold");
        } catch (const OfflineStateError& e) {
            QCOMPARE(
                e.message(),
                QStringLiteral("Muitas tentativas incorretas. Aguarde alguns minutos e tente novamente."));
        }
        clock.advance(5 * 60 * 1000);
        QVERIFY(await(OfflinePasswordStore::verify(QStringLiteral("balanca"))));
    }
};

VK_TEST_CLASS(OfflineStoreJourneyTest)
#include "test_offline_store_journey.moc"
