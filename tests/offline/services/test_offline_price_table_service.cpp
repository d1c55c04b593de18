#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;

namespace offline_price_table_test {

// A service whose stored copy holds these tables and assignments.
struct Loaded {
    test::TempHome home;
    test::FakeClock clock;
    OfflineDatabase store;
    OfflinePriceTableService service{nullptr, &store};

    Loaded(const QString& tables, const QString& assignments) {
        await(store.setMeta(QStringLiteral("offline_price_tables_v1"), tables));
        await(store.setMeta(QStringLiteral("offline_price_assignments_v1"), assignments));
        await(service.ensureLoaded());
    }
};

const QString kTables = QStringLiteral(
    R"({"Padrão": {}, "Sucata A": {"10": 3.5, "COB": 9, "11": 0, "ALU": 2.25, "ferro": "7"}, "Sucata B": {"cob": 4}})");
const QString kAssignments = QStringLiteral(
    R"({"55": "Sucata A", "c77": "Sucata B", "ferro velho": "Sucata B", "123": "Sucata A", "souza": "Sumida", )"
    R"("silva": "Sucata A"})");

OfflineMaterialRow material(qint64 id, const QString& code, const QString& name, double purchase,
                            double sale) {
    return OfflineMaterialRow{id, code, name, QStringLiteral("KG"), purchase, sale};
}

}  // namespace offline_price_table_test

using namespace offline_price_table_test;

class OfflinePriceTableServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void tableChoice_data() {
        QTest::addColumn<QString>("code");  // null: none
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");  // null: none
        QTest::addColumn<QString>("table");
        QTest::addRow("stored name wins") << QStringLiteral("c77") << qint64(55) << QStringLiteral("X")
                                          << QStringLiteral("Sucata A") << QStringLiteral("Sucata A");
        QTest::addRow("stored name blanks") << QString() << qint64(1) << QStringLiteral("X")
                                            << QStringLiteral(" Sucata B ") << QStringLiteral("Sucata B");
        QTest::addRow("stored name gone") << QString() << qint64(55) << QStringLiteral("X")
                                          << QStringLiteral("Velha") << QStringLiteral("Sucata A");
        QTest::addRow("stored name other case") << QString() << qint64(1) << QStringLiteral("X")
                                                << QStringLiteral("sucata a") << QStringLiteral("Padrão");
        QTest::addRow("by id") << QString() << qint64(55) << QStringLiteral("X") << QString()
                               << QStringLiteral("Sucata A");
        QTest::addRow("by code, any case") << QStringLiteral(" C77 ") << qint64(1) << QStringLiteral("X")
                                           << QString() << QStringLiteral("Sucata B");
        QTest::addRow("missing table falls through")
            << QString() << qint64(1) << QStringLiteral("Souza") << QString() << QStringLiteral("Padrão");
        QTest::addRow("name contains key") << QString() << qint64(1) << QStringLiteral("Ferro Velho São João")
                                           << QString() << QStringLiteral("Sucata B");
        QTest::addRow("key contains name")
            << QString() << qint64(1) << QStringLiteral(" FERRO ") << QString() << QStringLiteral("Sucata B");
        QTest::addRow("digit keys not by name")
            << QString() << qint64(9) << QStringLiteral("12") << QString() << QStringLiteral("Padrão");
        QTest::addRow("exact name") << QString() << qint64(1) << QStringLiteral("Silva") << QString()
                                    << QStringLiteral("Sucata A");
        QTest::addRow("blank name") << QString() << qint64(1) << QStringLiteral("  ") << QString()
                                    << QStringLiteral("Padrão");
    }
    void tableChoice() {
        QFETCH(QString, code);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, table);
        Loaded l(kTables, kAssignments);
        const auto optional = [](const QString& s) {
            return s.isNull() ? std::nullopt : std::optional<QString>(s);
        };
        QCOMPARE(l.service.resolveTableForKeys(optional(code), id, name, optional(stored)), table);
    }

    void supplierRowUsesItsStoredTable() {
        Loaded l(kTables, kAssignments);
        OfflineSupplierRow s;
        s.id = 55;
        s.name = QStringLiteral("Qualquer");
        s.priceTable = QStringLiteral("Sucata B");
        QCOMPARE(l.service.resolveTableForSupplier(s), QStringLiteral("Sucata B"));
        s.priceTable.reset();
        QCOMPARE(l.service.resolveTableForSupplier(s), QStringLiteral("Sucata A"));
    }

    void unitPrice_data() {
        QTest::addColumn<QString>("table");  // null: none
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("purchase");
        QTest::addColumn<double>("sale");
        QTest::addColumn<double>("price");
        QTest::addRow("default is the base")
            << QStringLiteral("Padrão") << qint64(10) << QStringLiteral("COB") << 5.0 << 6.0 << 5.0;
        QTest::addRow("no table") << QString() << qint64(10) << QStringLiteral("COB") << 5.0 << 6.0 << 5.0;
        QTest::addRow("blank table") << QStringLiteral("  ") << qint64(10) << QStringLiteral("COB") << 5.0
                                     << 6.0 << 5.0;
        QTest::addRow("sale when no purchase")
            << QStringLiteral("Padrão") << qint64(1) << QStringLiteral("X") << 0.0 << 4.5 << 4.5;
        QTest::addRow("by id") << QStringLiteral("Sucata A") << qint64(10) << QStringLiteral("COB") << 5.0
                               << 6.0 << 3.5;
        QTest::addRow("by code") << QStringLiteral(" Sucata A ") << qint64(99) << QStringLiteral("COB") << 5.0
                                 << 6.0 << 9.0;
        QTest::addRow("zero under the id: base")
            << QStringLiteral("Sucata A") << qint64(11) << QStringLiteral("ALU") << 5.0 << 6.0 << 5.0;
        QTest::addRow("code other case")
            << QStringLiteral("Sucata B") << qint64(99) << QStringLiteral("COB") << 5.0 << 6.0 << 4.0;
        QTest::addRow("price as text dropped")
            << QStringLiteral("Sucata A") << qint64(99) << QStringLiteral("ferro") << 1.0 << 2.0 << 1.0;
        QTest::addRow("table not found")
            << QStringLiteral("Outra") << qint64(10) << QStringLiteral("COB") << 0.0 << 4.5 << 4.5;
        QTest::addRow("nothing positive")
            << QStringLiteral("Sucata A") << qint64(98) << QStringLiteral("Z") << 0.0 << -1.0 << 0.0;
    }
    void unitPrice() {
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(QString, code);
        QFETCH(double, purchase);
        QFETCH(double, sale);
        QFETCH(double, price);
        Loaded l(kTables, kAssignments);
        const OfflineMaterialRow m = material(id, code, QStringLiteral("Material"), purchase, sale);
        QCOMPARE(l.service.resolvePurchaseUnitPrice(
                     m, table.isNull() ? std::nullopt : std::optional<QString>(table)),
                 price);
    }

    void malformedStoredValuesKeepTheDefaults_data() {
        QTest::addColumn<QString>("tables");
        QTest::addColumn<QString>("assignments");
        QTest::addRow("blank") << QStringLiteral("  ") << QStringLiteral("");
        QTest::addRow("not json") << QStringLiteral("{nada") << QStringLiteral("[");
        QTest::addRow("lists") << QStringLiteral("[1]") << QStringLiteral("[\"a\"]");
    }
    void malformedStoredValuesKeepTheDefaults() {
        QFETCH(QString, tables);
        QFETCH(QString, assignments);
        Loaded l(tables, assignments);
        QCOMPARE(l.service.tables().keys(), QStringList{QStringLiteral("Padrão")});
        QVERIFY(l.service.assignments().isEmpty());
        QCOMPARE(l.service.resolveTableForKeys(std::nullopt, 55, QStringLiteral("Silva")),
                 QStringLiteral("Padrão"));
    }

    void storedCopyWithoutDefaultGainsIt() {
        Loaded l(QStringLiteral(R"({"A": {"1": 2}, "B": "x"})"),
                 QStringLiteral(R"({" k ": " A ", "v": null, "": "A"})"));
        QCOMPARE(l.service.tables().keys(), (QStringList{QStringLiteral("A"), QStringLiteral("Padrão")}));
        QCOMPARE(l.service.assignments().keys(), QStringList{QStringLiteral("k")});
        QCOMPARE(l.service.assignments().value(QStringLiteral("k")), QStringLiteral("A"));
    }

    void normalizeAssignments() {
        const OrderedMap<QString> raw{{" Silva ", " Sucata A "}, {"", "B"}, {"Souza", "  "}, {"55", "C"}};
        const OrderedMap<QString> out = OfflinePriceTableService::normalizeAssignments(raw);
        QCOMPARE(out, (OrderedMap<QString>{{"Silva", "Sucata A"}, {"silva", "Sucata A"}, {"55", "C"}}));
    }

    void refreshStoresWhatTheServerGave() {
        DataSourceFixture fx;
        fx.signIn();
        test::FakeClock clock;
        fx.server.onJson("GET", "/api/price-tables", 200,
                         R"({"tables":[{"nome":"Sucata A","id":7}],)"
                         R"("materialTables":{"Sucata A":[{"materialId":10,"purchasePrice":3.5}]}})");
        fx.server.onJson("GET", "/api/price-tables/assignments", 200,
                         R"({"assignments":{" Silva ":"Sucata A"}})");
        fx.server.onJson("GET", "/api/materials", 200, "[]");
        OfflineDatabase store;
        {
            OfflinePriceTableService service(fx.dataSource.get(), &store);
            await(service.refreshFromServer());
            QVERIFY(service.isLoaded());
            QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("silva")),
                     QStringLiteral("Sucata A"));
        }
        // A new object reads the copy back, without the server.
        OfflinePriceTableService later(nullptr, &store);
        await(later.ensureLoaded());
        QCOMPARE(later.tables().keys().contains(QStringLiteral("Sucata A")), true);
        QCOMPARE(later.assignments().value(QStringLiteral("silva")), QStringLiteral("Sucata A"));
        QCOMPARE(later.resolvePurchaseUnitPrice(
                     material(10, QStringLiteral("M10"), QStringLiteral("Cobre"), 5.0, 6.0),
                     QStringLiteral("Sucata A")),
                 3.5);

        // The server down: the stored copy stays and is what the refresh leaves in memory.
        fx.server.onJson("GET", "/api/price-tables", 500, "{}");
        fx.server.onJson("GET", "/api/price-tables/assignments", 500, "{}");
        OfflinePriceTableService outage(fx.dataSource.get(), &store);
        await(outage.refreshFromServer());
        QVERIFY(outage.tables().contains(QStringLiteral("Sucata A")));
        QCOMPARE(outage.assignments().value(QStringLiteral("silva")), QStringLiteral("Sucata A"));
        OfflinePriceTableService after(nullptr, &store);
        await(after.ensureLoaded());
        QVERIFY(after.tables().contains(QStringLiteral("Sucata A")));
    }

    // The purchase screen closed while its tables are still being read from the store: the
    // read finishes on a dead object and must not touch it (ASan reports it otherwise).
    void closedWhileItsStoredCopyIsRead() {
        test::TempHome home;
        OfflineDatabase store;
        await(store.setMeta(QStringLiteral("offline_price_tables_v1"), kTables));
        auto service = std::make_unique<OfflinePriceTableService>(nullptr, &store);
        QCoro::Task<void> pending = service->ensureLoaded();
        service.reset();
        // The store answers in order, so once this read is back the first one has resumed.
        QVERIFY(await(store.getMeta(QStringLiteral("offline_price_tables_v1"))).has_value());
        await(std::move(pending));
    }
};

VK_TEST_CLASS(OfflinePriceTableServiceTest)
#include "test_offline_price_table_service.moc"
