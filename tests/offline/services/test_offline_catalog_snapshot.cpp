/*
 * Runs refreshes of the offline catalogue against a scripted server and reads the results back
 * from the local store. A refresh collects suppliers, materials, price tables and payees, makes
 * sure that a system supplier exists and saves the user's permissions. The failure tests first
 * take a good snapshot, then change the served data and break one step, so that a partial write
 * would show as a difference. The last test writes permission snapshots to the store directly and
 * applies them to PermissionService, whose state is shared by the whole process and is reset after
 * each test.
 */
#include "core/auth/permission_service.h"
#include "core/json/json_object.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/models/offline_state_error.h"
#include "offline/services/offline_catalog_snapshot_service.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/services/offline_rbac_snapshot_service.h"
#include "offline/storage/offline_database.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace offline_catalog_snapshot_test {

// Bundles the scripted server, the store and the service under test. Some route handlers capture
// this, so an instance must stay where it was built and must not be copied or moved.
struct Server {
    test::DataSourceFixture fx;
    test::FakeClock clock;
    OfflineDatabase store;
    // Built from fx and store, so it has to be declared after them; members are created in
    // declaration order and destroyed in reverse.
    OfflineCatalogSnapshotService service{*fx.dataSource, &store};
    // Set by the upsert route and read by the client search, which lets the fake server remember
    // that the supplier was created.
    bool systemCreated = false;

    // clients: the full list; the system supplier appears in searches once it was created.
    explicit Server(const QByteArray& clients) {
        fx.signIn();
        // Table "Sucata A" prices material 10 at 3.5, and the assignments tie it to the client
        // code C1. A supplier gets this table through its code, not through its id.
        fx.server.onJson("GET", "/api/price-tables", 200,
                         R"({"tables":[{"nome":"Sucata A","id":7}],)"
                         R"("materialTables":{"Sucata A":[{"materialId":10,"purchasePrice":3.5}]}})");
        fx.server.onJson("GET", "/api/price-tables/assignments", 200, R"({"assignments":{"C1":"Sucata A"}})");
        // A request with q is a search, one without it asks for the full list. The list is
        // captured by value because the constructor's argument may be gone when a request arrives.
        fx.server.on("GET", "/api/clients", [this, clients](const RecordedRequest& r) {
            if (!r.query.hasQueryItem(QStringLiteral("q"))) return FakeResponse::json(200, clients);
            // The search name has no accent, while the tests expect "Não identificado" in the
            // store, so the comparison has to ignore accents and case.
            return FakeResponse::json(200,
                                      systemCreated ? R"([{"id":"90","name":"Nao Identificado"}])" : "[]");
        });
        // The answer contains no id. The id 90 can therefore be learned only by searching again
        // after the creation.
        fx.server.on("POST", "/api/clients/upsert", [this](const RecordedRequest&) {
            systemCreated = true;
            return FakeResponse::json(200, R"({"ok":true})");
        });
        // Three rows are served and two are counted: id 0 is not usable. Material 11 has a price
        // of 0 and no unit but still belongs to the catalogue.
        fx.server.onJson(
            "GET", "/api/materials", 200,
            R"([{"id":"10","code":"COB","name":"Cobre","unit":"KG","price":5,"salePrice":6},)"
            R"({"id":"0","code":"Z","name":"Zero"},{"id":"11","code":"ALU","name":"Aluminio","price":0,)"
            R"("salePrice":4.5}])");
        // The search returns no payees, so payee 31 can come only from the usuarios-pagamento
        // route below.
        fx.server.onJson("GET", "/api/pagamentos-dados/search", 200, R"({"data":[]})");
        fx.server.onJson(
            "GET", "/api/usuarios-pagamento", 200,
            R"({"data":[{"id":31,"nome_completo":"ana souza","pix_principal":{"chave_pix":"a@x.com",)"
            R"("tipo_chave_pix":"email"}}]})");
    }
};

// Gives one text per supplier in the form id:name, for example "90:Não identificado".
QStringList names(const QList<OfflineSupplierRow>& rows) {
    QStringList out;
    for (const OfflineSupplierRow& r : rows) out << QString::number(r.id) + QLatin1Char(':') + r.name;
    return out;
}

}  // namespace offline_catalog_snapshot_test

using namespace offline_catalog_snapshot_test;

class OfflineCatalogSnapshotTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after every test function and data row. Without it, permissions set by
    // one test would end up in the snapshot saved by the next.
    void cleanup() { PermissionService::resetForTests(); }

    // One of the four clients is usable; the others have a non-numeric id, a zero id or no id. The
    // list holds no system supplier, so the refresh must also create one.
    void oneRefreshFillsEverything() {
        Server s(R"([{"id":"1","name":"Ferro Velho","code":"C1","document":"123","pagamento_id":31},)"
                 R"({"id":"abc","name":"Sem id"},{"id":"0","name":"Zero"},{"name":"Nenhum"}])");
        // The login and the account differ on purpose: the login says "user" and holds the
        // permission, the account says "operador" and holds none. The saved snapshot can then show
        // where each value was taken from.
        PermissionService::setFromLogin(false, {QStringLiteral("operacoes.compra")}, true,
                                        QStringLiteral("user"));
        UserAccount user;
        user.id = 5;
        user.privilegio = QStringLiteral("operador");
        const OfflineCatalogSnapshotResult r = await(s.service.refreshCatalog(user));
        // The count leaves out the system supplier, which is why the store below holds two
        // suppliers although this is 1.
        QCOMPARE(r.supplierCount, 1);
        QCOMPARE(r.materialCount, 2);
        QCOMPARE(r.pagamentoCount, 1);
        QVERIFY(!r.keptLocalPagamentos);
        QVERIFY(r.updatedAt.isValid());

        const QList<OfflineSupplierRow> suppliers = await(s.store.listSuppliers());
        QCOMPARE(names(suppliers).size(), 2);
        const auto system = await(s.store.findUnknownSupplier());
        QVERIFY(system);
        QCOMPARE(system->id, qint64(90));
        QCOMPARE(system->name, QStringLiteral("Não identificado"));
        QVERIFY(!system->code && !system->priceTable);
        // The row is copied out, because the list returned by the call is gone at the end of the
        // statement. The system supplier is not selectable, so Ferro Velho is the front row.
        const OfflineSupplierRow ferro = await(s.store.listSelectableSuppliers()).front();
        // Follows code C1 through the assignments to "Sucata A". The payee link 31 in the next
        // check is the same payee that is read from the store further down.
        QCOMPARE(ferro.priceTable, std::optional<QString>(QStringLiteral("Sucata A")));
        QCOMPARE(ferro.pagamentoId, std::optional<qint64>(31));
        // Looks at the body that was actually sent: the supplier is created under the accented
        // name and with the type "sistema".
        const JsonObject created =
            JsonObject::parse(s.fx.server.requestsTo("POST", "/api/clients/upsert").front().body);
        QCOMPARE(created.text("nome"), QStringLiteral("Não identificado"));
        QCOMPARE(created.text("tipo"), QStringLiteral("sistema"));

        QCOMPARE(await(s.store.listMaterials()).size(), 2);
        // The first argument is null, so the tables can come only from what the refresh stored.
        // They must be loaded before a supplier's table is resolved.
        OfflinePriceTableService prices(nullptr, &s.store);
        await(prices.ensureLoaded());
        QCOMPARE(prices.resolveTableForSupplier(ferro), QStringLiteral("Sucata A"));
        QVERIFY(await(s.store.getPagamento(31)));

        const auto rbac = await(OfflineRbacSnapshotService::read(&s.store));
        QVERIFY(rbac);
        // The id and the privilege come from the account passed to the refresh, while the
        // permission list comes from PermissionService.
        QCOMPARE(rbac->integer("userId"), qint64(5));
        QCOMPARE(rbac->text("privilegio"), QStringLiteral("operador"));
        QCOMPARE(rbac->variant("permissoes").toStringList(), QStringList{QStringLiteral("operacoes.compra")});
        QCOMPARE(rbac->variant("isMaster").toBool(), false);
    }

    // Two spellings of the system name are in the list, one padded, upper case and without accent,
    // the other lower case with accent. Both must be recognised, so Bia alone counts as a
    // supplier.
    void systemSuppliersFromTheList() {
        Server s(
            R"([{"id":"3","name":"  NAO IDENTIFICADO ","code":"S"},{"id":"4","name":"não identificado"},)"
            R"({"id":"5","name":"Bia"}])");
        const OfflineCatalogSnapshotResult r = await(s.service.refreshCatalog(std::nullopt));
        QCOMPARE(r.supplierCount, 1);
        // A system supplier found in the list makes the creation request needless.
        QVERIFY(s.fx.server.requestsTo("POST", "/api/clients/upsert").isEmpty());
        int system = 0;
        for (const OfflineSupplierRow& row : await(s.store.listSuppliers()))
            if (!row.isSelectable) {
                // Both system rows are kept, not merged into one, and both are renamed to the same
                // standard spelling.
                ++system;
                QCOMPARE(row.name, QStringLiteral("Não identificado"));
            }
        QCOMPARE(system, 2);
        const auto rbac = await(OfflineRbacSnapshotService::read(&s.store));
        // Without a user the snapshot is still written, with null for the id and the privilege and
        // an empty permission list.
        QVERIFY(rbac->variant("userId").isNull());
        QVERIFY(rbac->variant("privilegio").isNull());
        QCOMPARE(rbac->variant("permissoes").toList().size(), 0);
    }

    void outageLeavesTheSnapshotAsItWas_data() {
        QTest::addColumn<bool>("materialsDropped");  // else: no system supplier anywhere
        QTest::addRow("materials connection failure") << true;
        QTest::addRow("system supplier not resolved") << false;
    }
    // Breaks either the materials request or the search for the system supplier after one good
    // refresh. In both cases the store must look as it did before.
    void outageLeavesTheSnapshotAsItWas() {
        QFETCH(bool, materialsDropped);
        Server s(R"([{"id":"1","name":"Ferro Velho","code":"C1"}])");
        await(s.service.refreshCatalog(std::nullopt));
        // Taken between the two refreshes, as the state that the failed one has to leave behind.
        const auto tablesBefore = await(s.store.getMeta(QStringLiteral("offline_price_tables_v1")));
        const auto suppliersBefore = await(s.store.listSuppliers());
        const auto materialsBefore = await(s.store.listMaterials());
        const auto payeesBefore = await(s.store.listPagamentos());

        // A new table and, below, a new payee are served along with the failure. If either were
        // saved before the failing step, the comparisons at the end would notice it.
        s.fx.server.onJson("GET", "/api/price-tables", 200,
                           R"({"tables":[{"nome":"Nova","id":8}],"materialTables":{}})");
        s.fx.server.onJson("GET", "/api/usuarios-pagamento", 200,
                           R"({"data":[{"id":32,"nome_completo":"Novo"}]})");
        if (materialsDropped) {
            s.fx.server.on("GET", "/api/materials", [](const RecordedRequest&) {
                FakeResponse r;
                r.dropConnection = true;
                return r;
            });
        } else {
            // This route ignores q, so the search no longer depends on systemCreated: even a
            // successful upsert is followed by an answer holding just Ferro Velho.
            s.fx.server.on("GET", "/api/clients", [](const RecordedRequest&) {
                return FakeResponse::json(200, R"([{"id":"1","name":"Ferro Velho"}])");
            });
            // The detail of the key is not found; its fallback search finds only another client,
            // which must never become the system supplier.
        }
        bool failed = false;
        QString message;
        try {
            // Must throw. Handlers are tried in order, so the one that keeps the message stands
            // before the general one, which merely notes the failure.
            await(s.service.refreshCatalog(std::nullopt));
        } catch (const OfflineStateError& e) {
            failed = true;
            message = e.message();
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        // The wording is checked for the unresolved supplier alone; for the dropped connection any
        // exception will do.
        if (!materialsDropped)
            QCOMPARE(message,
                     QStringLiteral(
                         "Nao foi possivel resolver o fornecedor sistema \"Não identificado\" online."));
        QCOMPARE(await(s.store.getMeta(QStringLiteral("offline_price_tables_v1"))), tablesBefore);
        QCOMPARE(await(s.store.listSuppliers()), suppliersBefore);
        QCOMPARE(await(s.store.listMaterials()), materialsBefore);
        QCOMPARE(await(s.store.listPagamentos()), payeesBefore);
    }

    // A catalogue or an assignment list that could not be read is not an empty one: the stored
    // snapshot stays whole, the operator is told, and the next good refresh replaces it.
    void failedReadKeepsTheSnapshotUntilAGoodRefresh_data() {
        // Two paths with three failures each make six rows. The time-out is passed through the
        // status column as a marker value, which failingAnswer and finishAfterTimeOuts receive
        // like a status.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        for (const char* path : {"/api/materials", "/api/price-tables/assignments"}) {
            const QByteArray p(path);
            QTest::addRow("%s 500", path) << QString::fromLatin1(p) << 500;
            QTest::addRow("%s 503", path) << QString::fromLatin1(p) << 503;
            QTest::addRow("%s time-out", path) << QString::fromLatin1(p) << test::kTimeOut;
        }
    }
    // Goes through three stages: a good refresh, one whose read fails, and another good one that
    // must replace the stored data.
    void failedReadKeepsTheSnapshotUntilAGoodRefresh() {
        QFETCH(QString, path);
        QFETCH(int, status);
        Server s(R"([{"id":"1","name":"Ferro Velho","code":"C1"}])");
        await(s.service.refreshCatalog(std::nullopt));
        const auto tablesBefore = await(s.store.getMeta(QStringLiteral("offline_price_tables_v1")));
        const auto assignmentsBefore = await(s.store.getMeta(QStringLiteral("offline_price_assignments_v1")));
        const auto suppliersBefore = await(s.store.listSuppliers());
        const auto materialsBefore = await(s.store.listMaterials());
        // Makes sure that there is something to preserve; otherwise comparing two empty lists
        // later would prove nothing.
        QCOMPARE(materialsBefore.size(), 2);

        s.fx.server.onJson("GET", "/api/price-tables", 200,
                           R"({"tables":[{"nome":"Nova","id":8}],"materialTables":{"Nova":[]}})");
        // The catalogue's own read (the price tables read the materials too, with another limit).
        const auto failing = [path](const RecordedRequest& r) {
            // For the assignments every request fails. For the materials only the one with limit
            // 3000 does, so the price-table step gets its answer and the refresh reaches the
            // catalogue's own read.
            return path != QLatin1String("/api/materials") || r.query.queryItemValue("limit") == "3000";
        };
        // Answers the other materials read. It has one row against the two stored, so saving it by
        // mistake as the catalogue would be seen.
        const QByteArray materials = R"([{"id":"10","code":"COB","name":"Cobre","unit":"KG","price":5}])";
        s.fx.server.on("GET", path, [status, failing, materials](const RecordedRequest& r) {
            return failing(r) ? test::failingAnswer(status) : FakeResponse::json(200, materials);
        });
        // Counts the requests that are made to fail, not all requests on the path, since the price
        // tables' read of the materials would distort the number.
        const auto reads = [&] {
            int n = 0;
            for (const RecordedRequest& r : s.fx.server.requestsTo("GET", path)) n += failing(r) ? 1 : 0;
            return n;
        };
        // The first refresh has already made such reads. Subtracting them lets the count of
        // attempts start at zero for the refresh under test.
        const int before = reads();
        struct Outcome {
            bool failed = false;
            QString message;
        };
        // Captures nothing and takes the service by reference, so the suspended coroutine depends
        // on no closure; the service has to outlive the task. Exceptions other than
        // OfflineStateError are not turned into an Outcome.
        auto run = [](OfflineCatalogSnapshotService& service) -> QCoro::Task<Outcome> {
            Outcome out;
            try {
                co_await service.refreshCatalog(std::nullopt);
            } catch (const OfflineStateError& e) {
                out.failed = true;
                out.message = e.message();
            }
            co_return out;
        };
        // Started without awaiting it, because the fake clock has to be moved on while the refresh
        // is still waiting.
        auto refresh = test::startTask(run(s.service));
        // Gets the clock, the test for completion, the attempts so far and the status. The result
        // below may be read only after this check has shown that the task is done.
        QVERIFY(test::finishAfterTimeOuts(
            s.clock, [&] { return refresh->done; }, [&] { return reads() - before; }, status));
        QVERIFY(refresh->result->failed);
        // The text names the read that failed, materials or the customers' price tables, so the
        // two paths must not share one general message.
        QCOMPARE(refresh->result->message,
                 path == QLatin1String("/api/materials")
                     ? QStringLiteral("Não foi possível consultar os materiais. Tente novamente.")
                     : QStringLiteral(
                           "Não foi possível consultar as tabelas de preço dos clientes. Tente novamente."));
        // The server now offers table "Nova", so unchanged metadata proves that the new tables
        // were not saved ahead of the failing read.
        QCOMPARE(await(s.store.getMeta(QStringLiteral("offline_price_tables_v1"))), tablesBefore);
        QCOMPARE(await(s.store.getMeta(QStringLiteral("offline_price_assignments_v1"))), assignmentsBefore);
        QCOMPARE(await(s.store.listSuppliers()), suppliersBefore);
        QCOMPARE(await(s.store.listMaterials()), materialsBefore);

        // The server answers again: the snapshot is replaced.
        s.fx.server.onJson("GET", "/api/materials", 200,
                           R"([{"id":"12","code":"FER","name":"Ferro","price":1}])");
        // Moves C1 to "Nova", the table that the price route has been serving since the failed
        // refresh.
        s.fx.server.onJson("GET", "/api/price-tables/assignments", 200, R"({"assignments":{"C1":"Nova"}})");
        await(s.service.refreshCatalog(std::nullopt));
        const auto materialsAfter = await(s.store.listMaterials());
        // One material instead of two shows that the new catalogue replaces the old rows and is
        // not merged with them.
        QCOMPARE(materialsAfter.size(), 1);
        QCOMPARE(materialsAfter.first().code, QStringLiteral("FER"));
        // A missing entry becomes an empty text, so the check fails normally instead of reading an
        // empty optional.
        QVERIFY(await(s.store.getMeta(QStringLiteral("offline_price_assignments_v1")))
                    .value_or(QString())
                    .contains(QStringLiteral("Nova")));
    }

    void permissionSnapshotRoundTrip() {
        // Declared before the store, so it is in place when the store is built and goes away after
        // it.
        test::TempHome home;
        test::FakeClock clock;
        OfflineDatabase store;
        UserAccount master;
        master.id = 2;
        master.isMaster = true;
        master.permissoes = {QStringLiteral("x")};
        await(OfflineRbacSnapshotService::save(master, &store));
        // Empties the service first, so whatever it holds after the next call was read from the
        // store.
        PermissionService::clear();
        await(OfflineRbacSnapshotService::applyToPermissionService(&store));
        QVERIFY(PermissionService::isMaster());
        // The account lists just "x", but a master is granted any code, including one that appears
        // nowhere else.
        QVERIFY(PermissionService::has(QStringLiteral("qualquer.codigo")));

        // Written by hand to test lenient reading: " a.b " is trimmed, the empty and null entries
        // are dropped, and "true" as a text does not make a master. The master state of the
        // previous step must be gone as well.
        await(store.setMeta(
            QStringLiteral("offline_rbac_v1"),
            QStringLiteral(R"({"permissoes":[" a.b ","",null],"isMaster":"true","privilegio":"user"})")));
        await(OfflineRbacSnapshotService::applyToPermissionService(&store));
        QVERIFY(!PermissionService::isMaster());
        QCOMPARE(PermissionService::granted(), QStringList{QStringLiteral("a.b")});

        // An empty stored list grants nothing, even for a privilege with defaults.
        await(store.setMeta(QStringLiteral("offline_rbac_v1"),
                            QStringLiteral(R"({"permissoes":[],"privilegio":"admin"})")));
        // The step before left "a.b" granted, so an empty list afterwards shows that applying a
        // snapshot replaces the permissions rather than adding to them.
        await(OfflineRbacSnapshotService::applyToPermissionService(&store));
        QVERIFY(PermissionService::granted().isEmpty());

        // Unreadable snapshots change nothing.
        PermissionService::setFromLogin(false, {QStringLiteral("k")}, true, QStringLiteral("user"));
        // Covers valid JSON that is not an object, broken JSON and a blank text. For each, read
        // gives nothing and the permission "k" set just above must survive.
        for (const QString& bad : {QStringLiteral("[1]"), QStringLiteral("{nope"), QStringLiteral("  ")}) {
            await(store.setMeta(QStringLiteral("offline_rbac_v1"), bad));
            QVERIFY(!await(OfflineRbacSnapshotService::read(&store)));
            await(OfflineRbacSnapshotService::applyToPermissionService(&store));
            QCOMPARE(PermissionService::granted(), QStringList{QStringLiteral("k")});
        }
    }
};

VK_TEST_CLASS(OfflineCatalogSnapshotTest)
#include "test_offline_catalog_snapshot.moc"
