/*
 * Exercises loading, assigning and saving price tables against scripted HTTP answers, plus the
 * pure merge and key-resolving steps behind them. Loading reads the tables, then fills each one's
 * missing prices, and the whole default table, from the material catalogue. Saving resolves typed
 * keys against the same catalogue and sends a full replacement, so it must stop before the upsert
 * if the catalogue is unread, empty or possibly cut short. Assignments map counterparties to table
 * names and report per key which ones failed. Names are normalised on load, so "padrao" and a
 * blank name on save both end up as "Padrão".
 */
#include "domain/entities/price_tables.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::DataSourceFixture;

namespace {

// Gives the names in the map's own order, so comparisons also check the order in which tables are
// listed.
QStringList tableNames(const PriceTablesLoadResult& r) {
    return r.tables.keys();
}

}  // namespace

class PriceTablesOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // --- Loading the tables ---

    void loadReadsTablesAndIds() {
        DataSourceFixture fx;
        fx.signIn();
        // Valid and unusable entries are mixed on purpose. Ids may be numbers or numeric text, but
        // 0, -2, "x" and an entry without a name are dropped. Under materialTables, the blank
        // table name and the text in "Lista" are skipped.
        fx.server.onJson("GET", "/api/price-tables", 200,
                         R"({"tables":[{"nome":" padrao ","id":"3"},{"name":"Sucata A","id":7},)"
                         R"({"nome":"Zero","id":0},{"nome":"Neg","id":-2},{"nome":"Txt","id":"x"},)"
                         R"({"nome":"Sem itens","id":9},{"id":4}],)"
                         R"("materialTables":{"Sucata A":[{"materialId":" 10 ","purchasePrice":"1,5"},)"
                         R"({"material_id":11,"purchasePrice":2},{"code":"COB","purchasePrice":8},)"
                         R"({"code":" "},{"materialId":"10","purchasePrice":3}],"padrão":[{"code":"X"}],)"
                         R"(" ":[{"code":"Y"}],"Lista":"nada"}})");
        // An empty catalogue is a valid answer when loading, so the result shows only what the
        // tables themselves held. Saving refuses the same answer.
        fx.server.onJson("GET", "/api/materials", 200, "[]");
        const ReadResult<PriceTablesLoadResult> read = vk::test::await(fx.dataSource->loadPriceTables());
        QVERIFY(read);
        const PriceTablesLoadResult& r = read.value();
        // Without include_items the request would not ask for the prices along with the table
        // list.
        QCOMPARE(queryOf(fx), (QList<QPair<QString, QString>>{{"include_items", "true"}}));
        // "Sem itens" has an id but no entry under materialTables, so it appears here and not
        // among the loaded tables.
        QCOMPARE(r.tableIds, (OrderedMap<qint64>{{"Padrão", 3}, {"Sucata A", 7}, {"Sem itens", 9}}));
        QCOMPARE(tableNames(r), (QStringList{"Sucata A", "Padrão"}));
        // Material 10 comes twice, first as " 10 " at "1,5" and later as "10" at 3. Both trim to
        // the same key and the later price, 3.0, wins. The row with a blank code adds nothing.
        QCOMPARE(*r.tables.find("Sucata A"), (OrderedMap<double>{{"10", 3.0}, {"11", 2.0}, {"COB", 8.0}}));
        // Its only row has a code but no price, so the table exists with no entries; the row is
        // not read as a price of 0.
        QVERIFY(r.tables.find("Padrão")->isEmpty());
    }

    // Tables that could not be read are a failure, never the default table alone; an answer
    // without material tables is the default table with the ids.
    void loadFailuresAreFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("ids");
        QTest::addColumn<bool>("answered");
        // This fixture scripts no materials answer, so the row also shows that such a load
        // succeeds without catalogue prices.
        QTest::newRow("no materialTables keeps ids")
            << 200 << QByteArray(R"({"tables":[{"nome":"A","id":1}]})") << 1 << true;
        QTest::newRow("list body") << 200 << QByteArray("[]") << 0 << false;
        QTest::newRow("server error") << 500 << QByteArray("{}") << 0 << false;
        QTest::newRow("proxy error") << 503 << QByteArray("<html></html>") << 0 << false;
    }
    void loadFailuresAreFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, answered);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/price-tables", status, body);
        const ReadResult<PriceTablesLoadResult> read = vk::test::await(fx.dataSource->loadPriceTables());
        QCOMPARE(read.ok(), answered);
        if (!answered) {
            // The same message is expected for an unusable body and for server errors, so the
            // caller need not know which one happened.
            QCOMPARE(read.error(),
                     QStringLiteral("Não foi possível consultar as tabelas de preço. Tente novamente."));
            // A failed read has no value, so the checks below must not run for these rows.
            return;
        }
        QCOMPARE(tableNames(read.value()), QStringList{"Padrão"});
        QVERIFY(read->tables.find("Padrão")->isEmpty());
        // QTEST compares with the "ids" column directly, which is why that column is not fetched
        // above. One id is expected even though its table has no prices.
        QTEST(int(read->tableIds.size()), "ids");
    }

    void mergeOrderAndGaps() {
        const OrderedMap<OrderedMap<double>> named{{"B", {{"COB", 9.0}}}, {"A", {{"1", 5.0}}}};
        const QList<PriceTableCatalogueEntry> catalogue{
            {"1", "COB", "Cobre", 4.0}, {"2", "ALU", "Alumínio", 2.0}, {"", "SEM", "Sem id", 1.0}};
        // "Sem id" has no id to be listed under, so it appears in none of the merged tables.
        const PriceTablesLoadResult r = SalesPriceTablesOps::mergeWithCatalogue(named, {{"A", 2}}, catalogue);
        // Named tables keep their given order, and the default table is appended because none of
        // them was it.
        QCOMPARE(tableNames(r), (QStringList{"B", "A", "Padrão"}));
        // Held under its code, the material is listed twice: code at the table price, id at the
        // catalogue price.
        QCOMPARE(*r.tables.find("B"), (OrderedMap<double>{{"COB", 9.0}, {"1", 4.0}, {"2", 2.0}}));
        // Table A already prices material 1 at 5.0, which stands against the catalogue's 4.0. Only
        // the gap, material 2, is filled, at 2.0.
        QCOMPARE(*r.tables.find("A"), (OrderedMap<double>{{"1", 5.0}, {"2", 2.0}}));
        QCOMPARE(*r.tables.find("Padrão"), (OrderedMap<double>{{"1", 4.0}, {"2", 2.0}}));
        // Ids pass through unchanged: B and the added default table have none, and no placeholder
        // is made up for them.
        QCOMPARE(r.tableIds, (OrderedMap<qint64>{{"A", 2}}));
    }

    void defaultTableNames_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<bool>("isDefault");
        // A missing name and a blank one both count as the default table, so callers need no
        // separate check for either.
        QTest::newRow("none") << std::optional<QString>() << true;
        QTest::newRow("blank") << std::optional<QString>("  ") << true;
        QTest::newRow("accented, any case") << std::optional<QString>(" PADRÃO ") << true;
        QTest::newRow("plain") << std::optional<QString>("padrao") << true;
        // The whole name has to match; starting with the default name is not enough.
        QTest::newRow("named") << std::optional<QString>("Padrão 2") << false;
    }
    void defaultTableNames() {
        QFETCH(std::optional<QString>, name);
        QTEST(isTabelaPrecoPadrao(name), "isDefault");
    }

    // --- Assignments ---

    void loadAssignments_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OrderedMap<QString>>("expected");
        // One entry can produce several keys: the first gives 5, C5 and Ana. A missing table means
        // the default, as for Bia, but an empty one drops the entry, as for id 6. The last entry
        // overwrites key 5, and its "padrao" stays as written, unlike names in loaded tables.
        QTest::newRow("list: id, code and name each mapped")
            << 200
            << QByteArray(
                   R"({"assignments":[{"id":" 5 ","codigo":"C5","nome":"Ana","tabela_precos":" Sucata A "},)"
                   R"({"name":"Bia"},{"id":"","tabela":"B"},{"id":6,"tabela_precos":""},"x",)"
                   R"({"id":5,"tabela":"padrao"}]})")
            << OrderedMap<QString>{
                   {"5", "padrao"}, {"C5", "Sucata A"}, {"Ana", "Sucata A"}, {"Bia", "Padrão"}};
        // In the object form keys and values are trimmed, null and blank values are dropped, and
        // the number 3 becomes the text "3".
        QTest::newRow("object") << 200
                                << QByteArray(R"({"assignments":{" 7 ":" A ","8":null,"9":" ","10":3}})")
                                << OrderedMap<QString>{{"7", "A"}, {"10", "3"}};
        // An unusable "assignments" value inside a 200 answer counts as no assignments, not as a
        // failed read.
        QTest::newRow("neither") << 200 << QByteArray(R"({"assignments":"x"})") << OrderedMap<QString>();
    }
    void loadAssignments() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/price-tables/assignments", status, body);
        const ReadResult<OrderedMap<QString>> read =
            vk::test::await(fx.dataSource->loadCounterpartyPriceTableAssignmentsResult());
        QVERIFY(read);
        QTEST(read.value(), "expected");
    }

    void saveAssignmentsResolvesKeysAndReportsFailures() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients/Ana", 200, R"({"id":"21","nome":"Ana"})");
        // The name matches, but "B-1" is not a number, so Bia cannot be resolved to a counterparty
        // id.
        fx.server.onJson("GET", "/api/clients/Bia", 200, R"({"id":"B-1","nome":"Bia"})");
        fx.server.onJson("GET", "/api/clients/Caio", 404, "{}");
        // The client list holds only an unrelated name, so Caio must stay unresolved and not be
        // given id 99.
        fx.server.onJson("GET", "/api/clients", 200, R"([{"id":99,"name":"Outro"}])");
        // Refuses only Ana's request, to show that one refusal does not stop the keys after it.
        fx.server.on("POST", "/api/price-tables/assign", [](const vk::test::RecordedRequest& r) {
            return vk::test::FakeResponse::json(r.body.contains(R"("counterparty_id":"21")") ? 500 : 200,
                                                "{}");
        });
        // Numeric keys are used as ids after trimming, with leading zeros kept, so " 015 " and
        // "15" stay two separate assignments. Dani's blank table is skipped and is not reported as
        // a failure.
        const OrderedMap<QString> assignments{{" 015 ", " Sucata A "}, {"Ana", "B"},   {"Bia", "B"},
                                              {"Caio", "B"},           {"Dani", "  "}, {"15", "Sucata A"}};
        const PriceTableAssignmentsSaveResult result = vk::test::await(
            fx.dataSource->saveCounterpartyPriceTableAssignments(assignments, {{"Sucata A", 4}, {"B", 0}}));
        // Unknown counterparties and refused requests alike, in the order the keys were given.
        QCOMPARE(result.failedKeys, (QStringList{"Ana", "Bia", "Caio"}));
        QVERIFY(!result.ok());
        const auto sent = fx.server.requestsTo("POST", "/api/price-tables/assign");
        // Three requests for six keys: 015, Ana as 21, and 15. Bia and Caio fail before anything
        // is posted for them, and Dani is skipped.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(
            sent.at(0).body,
            QByteArray(
                R"({"tabela_precos":"Sucata A","counterparty_id":"015","tableId":4,"tabela_preco_id":4})"));
        // Table B has id 0, which means no id, so both id fields are left out and the name alone
        // identifies the table.
        QCOMPARE(sent.at(1).body, QByteArray(R"({"tabela_precos":"B","counterparty_id":"21"})"));
        QCOMPARE(
            sent.at(2).body,
            QByteArray(
                R"({"tabela_precos":"Sucata A","counterparty_id":"15","tableId":4,"tabela_preco_id":4})"));
        // A numeric key needs no lookup by name.
        QCOMPARE(fx.server.requestsTo("GET", "/api/clients/015").size(), 0);
    }

    void saveAssignmentsWithNothingResolvedSendsNothing() {
        DataSourceFixture fx;
        fx.signIn();
        const PriceTableAssignmentsSaveResult result = vk::test::await(
            fx.dataSource->saveCounterpartyPriceTableAssignments({{"7", " "}}, OrderedMap<qint64>()));
        // Having nothing to send counts as success. Not even a client lookup is made, since the
        // blank table rules the key out first.
        QVERIFY(result.ok());
        QVERIFY(fx.server.requests.isEmpty());
    }

    // --- Saving a table ---

    void saveItemsResolveKeys() {
        const QList<PriceTableCatalogueEntry> catalogue{{"1", "COB", "Cobre", 4.0},
                                                        {"2", "ALU", "Alumínio", 2.0},
                                                        {"3", "cob", "Outro", 1.0},
                                                        {"", "SEM", "Sem id", 9.0}};
        // " cob " is trimmed and matched ignoring case, so it fits materials 1 and 3; the first in
        // catalogue order takes the price. "Alumínio" and "2" both mean material 2, and the price
        // under its id, 3.5, is the one kept. The blank key is dropped.
        const OrderedMap<double> prices{
            {" cob ", 7.0}, {"Alumínio", 3.0}, {"2", 3.5}, {"FERRO", 1.2}, {" ", 5.0}};
        const QList<PriceTableSaveItem> items = SalesPriceTablesOps::itemsForSave(catalogue, prices);
        // Items follow catalogue order, with unmatched keys last. Material 3 was given no price
        // and keeps its catalogue 1.0. FERRO matches nothing, so it goes out under its own text
        // with the flag false, and the entry without an id is left out.
        const QList<PriceTableSaveItem> expected{
            {"1", 7.0, true}, {"2", 3.5, true}, {"3", 1.0, true}, {"FERRO", 1.2, false}};
        QCOMPARE(items, expected);
        const QList<PriceTableSaveItem> byCodeAnyCase =
            SalesPriceTablesOps::itemsForSave(catalogue, OrderedMap<double>{{"Alu", 6.0}});
        // Index 1 is material 2 because the list follows the catalogue, not the prices given.
        QCOMPARE(byCodeAnyCase.at(1), (PriceTableSaveItem{"2", 6.0, true}));
    }

    void loadFillsGapsFromTheCatalogue() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/price-tables", 200,
                         R"({"tables":[{"nome":"B","id":2},{"nome":"A","id":1}],)"
                         R"("materialTables":{"B":[{"materialId":"10","purchasePrice":9}],)"
                         R"("A":[{"code":"LAT","purchasePrice":3}]}})");
        // The variations are deliberate: the id as number or text, the price under "price" or
        // "preco", and a decimal comma. SEMID has no id and must not reach any table.
        fx.server.onJson("GET", "/api/materials", 200,
                         R"([{"id":10,"code":"COB","name":"Cobre","price":4.5},)"
                         R"({"id":"11","code":"ALU","name":"Alumínio","preco":"2,25"},)"
                         R"({"code":"SEMID","name":"Sem id","price":1}])");
        const ReadResult<PriceTablesLoadResult> read = vk::test::await(fx.dataSource->loadPriceTables());
        QVERIFY(read);
        const PriceTablesLoadResult& r = read.value();
        const auto sent = fx.server.requestsTo("GET", "/api/materials");
        QCOMPARE(sent.size(), 1);
        // Loading asks for 250 materials, while saving asks for 5000 because it replaces the whole
        // table.
        QCOMPARE(sent.first().query.queryItemValue("limit"), QStringLiteral("250"));
        // A status filter would narrow the catalogue and leave some materials without a fallback
        // price.
        QVERIFY(!sent.first().query.hasQueryItem("status"));
        QCOMPARE(tableNames(r), (QStringList{"B", "A", "Padrão"}));
        QCOMPARE(*r.tables.find("B"), (OrderedMap<double>{{"10", 9.0}, {"11", 2.25}}));
        // LAT matches no catalogue code but is kept at its own price, and both catalogue materials
        // are then added after it.
        QCOMPARE(*r.tables.find("A"), (OrderedMap<double>{{"LAT", 3.0}, {"10", 4.5}, {"11", 2.25}}));
        QCOMPARE(*r.tables.find("Padrão"), (OrderedMap<double>{{"10", 4.5}, {"11", 2.25}}));
    }

    // The catalogue fills the tables' gaps and the whole default table: unread, the load is a
    // failure instead of giving tables without those prices; answered, they come.
    void loadUnansweredWhenTheCatalogueCannotBeRead_data() {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("status");
        QTest::newRow("connection dropped") << true << 200;
        QTest::newRow("server error") << false << 500;
    }
    void loadUnansweredWhenTheCatalogueCannotBeRead() {
        QFETCH(bool, drop);
        QFETCH(int, status);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson(
            "GET", "/api/price-tables", 200,
            R"({"tables":[{"nome":"A","id":1}],"materialTables":{"A":[{"code":"LAT","purchasePrice":3}]}})");
        // The handler captures by copy, so the flag sits behind a shared pointer; otherwise
        // changing it later would not reach the handler.
        auto failing = std::make_shared<bool>(true);
        fx.server.on("GET", "/api/materials", [=](const vk::test::RecordedRequest&) {
            if (!*failing)
                return vk::test::FakeResponse::json(200, R"([{"id":10,"code":"COB","price":4.5}])");
            vk::test::FakeResponse answer = vk::test::FakeResponse::json(status, "[]");
            // In the dropped row the status is 200, so it is the lost connection that must fail
            // the load.
            answer.dropConnection = drop;
            return answer;
        });
        const ReadResult<PriceTablesLoadResult> unread = vk::test::await(fx.dataSource->loadPriceTables());
        QVERIFY(!unread);

        *failing = false;
        // The same data source is asked again, so this also shows that the earlier failure is not
        // remembered.
        const ReadResult<PriceTablesLoadResult> read = vk::test::await(fx.dataSource->loadPriceTables());
        QVERIFY(read);
        const PriceTablesLoadResult& r = read.value();
        QCOMPARE(*r.tables.find("Padrão"), (OrderedMap<double>{{"10", 4.5}}));
        QCOMPARE(*r.tables.find("A"), (OrderedMap<double>{{"LAT", 3.0}, {"10", 4.5}}));
    }

    void saveSendsTheResolvedTable() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", 200,
                         R"([{"id":10,"code":"COB","name":"Cobre","price":4.5},)"
                         R"({"id":11,"code":"ALU","name":"Alumínio","price":2}])");
        // The id comes back as text under "table_id" and must be read as the number 12. It differs
        // from the 7 that was sent, which proves the result comes from the answer.
        fx.server.onJson("POST", "/api/price-tables/upsert", 200, R"({"table_id":"12"})");
        // The blank name stands for the default table, and "cob" finds material 10 ignoring case.
        const PriceTableSaveResult r =
            vk::test::await(fx.dataSource->upsertPriceTable("  ", {{"cob", 5.0}, {"FERRO", 1.5}}, 7));
        QVERIFY(r.ok);
        QCOMPARE(r.tableId, std::optional<qint64>(12));
        QCOMPARE(fx.server.requestsTo("GET", "/api/materials").first().query.queryItemValue("limit"),
                 QStringLiteral("5000"));
        const auto sent = fx.server.requestsTo("POST", "/api/price-tables/upsert");
        QCOMPARE(sent.size(), 1);
        // Since "replace" is true, the request has to carry the complete table. ALU was not priced
        // by the caller and is sent at its catalogue 2.0, not omitted. FERRO goes by code, after
        // the materials.
        QCOMPARE(QString::fromUtf8(sent.first().body),
                 QStringLiteral(R"({"tabela_precos":"Padrão","replace":true,"items":[)"
                                R"({"materialId":"10","material_id":"10","purchasePrice":5.0},)"
                                R"({"materialId":"11","material_id":"11","purchasePrice":2.0},)"
                                R"({"code":"FERRO","purchasePrice":1.5}],"tableId":7,"tabela_preco_id":7})"));
    }

    void saveRefusedWhenTheCatalogueCannotBeRead_data() {
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("status");
        QTest::newRow("connection dropped") << true << 200;
        QTest::newRow("server error") << false << 500;
        // A successful but empty answer is refused as well: with no materials to match, every key
        // would be sent as a code.
        QTest::newRow("empty catalogue") << false << 200;
    }
    void saveRefusedWhenTheCatalogueCannotBeRead() {
        QFETCH(bool, drop);
        QFETCH(int, status);
        DataSourceFixture fx;
        fx.signIn();
        // Capturing by reference works here because the save is awaited while these locals are
        // still alive.
        fx.server.on("GET", "/api/materials", [&](const vk::test::RecordedRequest&) {
            vk::test::FakeResponse answer = vk::test::FakeResponse::json(status, "[]");
            answer.dropConnection = drop;
            return answer;
        });
        // The upsert would succeed if it were called, so the refusal can only come from the step
        // before it.
        fx.server.onJson("POST", "/api/price-tables/upsert", 200, R"({"tableId":5})");
        const PriceTableSaveResult r =
            vk::test::await(fx.dataSource->upsertPriceTable("Sucata A", {{"COB", 7.0}}, 5));
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(fx.server.requestsTo("POST", "/api/price-tables/upsert").size(), 0);
    }

    // A catalogue read that fills its limit may have left materials out: their ids would be
    // sent as codes and "replace" would drop their prices, so nothing is sent.
    void saveRefusedWhenTheCatalogueFillsTheLimit() {
        DataSourceFixture fx;
        fx.signIn();
        QByteArray catalogue = "[";
        // Builds exactly as many materials as saving asks for, since at that count a complete
        // catalogue looks the same as a cut one. Each %1 is replaced by the same number, so 7
        // gives code "M7" and name "Material 7".
        for (int i = 1; i <= 5000; ++i) {
            if (i > 1) catalogue += ',';
            catalogue +=
                QStringLiteral(R"({"id":%1,"code":"M%1","name":"Material %1","price":1})").arg(i).toUtf8();
        }
        catalogue += ']';
        fx.server.onJson("GET", "/api/materials", 200, catalogue);
        fx.server.onJson("POST", "/api/price-tables/upsert", 200, R"({"tableId":5})");
        const PriceTableSaveResult r =
            vk::test::await(fx.dataSource->upsertPriceTable("Sucata A", {{"1", 7.0}}, 5));
        QVERIFY(!r.ok);
        QCOMPARE(r.message,
                 QStringLiteral(
                     "Não foi possível carregar o catálogo de materiais. A tabela de preços não foi salva."));
        QCOMPARE(fx.server.requestsTo("POST", "/api/price-tables/upsert").size(), 0);
    }

    void saveRefusedWithoutTheCatalogue() {
        DataSourceFixture fx;
        fx.signIn();
        // Only the upsert is scripted, so the catalogue request finds no answer set up for it.
        fx.server.onJson("POST", "/api/price-tables/upsert", 200, R"({"tableId":5})");
        const PriceTableSaveResult r =
            vk::test::await(fx.dataSource->upsertPriceTable("Sucata A", {{"COB", 7.0}}, 5));
        QVERIFY(!r.ok);
        // The id 5 passed in is not echoed back, so a refused save cannot be taken for a stored
        // table.
        QVERIFY(!r.tableId.has_value());
        QCOMPARE(r.message,
                 QStringLiteral(
                     "Não foi possível carregar o catálogo de materiais. A tabela de preços não foi salva."));
        QCOMPARE(fx.server.requestsTo("POST", "/api/price-tables/upsert").size(), 0);
    }

  private:
    // Needs at least one request to that path to have been made already, because first() on an
    // empty list is invalid.
    static QList<QPair<QString, QString>> queryOf(const DataSourceFixture& fx) {
        return fx.server.requestsTo("GET", "/api/price-tables").first().query.queryItems(QUrl::FullyDecoded);
    }
};

VK_TEST_CLASS(PriceTablesOpsTest)
#include "test_price_tables_ops.moc"
