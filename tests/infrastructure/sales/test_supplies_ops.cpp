/*
 * Runs the supplies calls of the sales data source against a scripted server and checks both what
 * they send and what they make of the answer. A test builds a DataSourceFixture, signs in,
 * registers answers by method and path, awaits the call, then looks at the result and at
 * fx.server.requests. Signing in leaves nothing in that list, so index 0 is the first supplies
 * request. The reads treat odd answers differently from one another: some fail, some yield an
 * empty list, some drop bad rows and one keeps them as empty objects. These differences are pinned
 * here on purpose of comparison, so a change to one read should not be copied to the others
 * unchecked.
 */
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/request_options_recorder.h"
#include "support/sales_data_source_access.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_supplies_detail {
JsonObject object(const char* text) {
    return JsonObject(parseJson(QByteArray(text)));
}

// Gives one text per row, in row order, so the size of the list also tells how many rows came
// back. A number such as 1 becomes "1", and a row without an id gives an empty text instead of
// being skipped.
QStringList idsOf(const QList<JsonObject>& rows) {
    QStringList ids;
    for (const JsonObject& row : rows) ids.append(json::stringValue(row.json().value("id", Json())));
    return ids;
}

// The ids read, or "falhou" alone for a read that failed (never an empty list then).
QStringList idsOf(const ReadResult<QList<JsonObject>>& read) {
    return read ? idsOf(read.value()) : QStringList{QStringLiteral("falhou")};
}
}  // namespace test_supplies_detail

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The fixture is built inside the test body, so
// registered answers and recorded requests start afresh for each row.
class SuppliesOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void categoriesInEveryShape_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1,"nome":"EPI"},{"id":2}])")
                                   << QStringList{"1", "2"};
        // A null under one key does not end the search: "categories" is passed over and the list
        // under "categorias" is used.
        QTest::newRow("categories null, categorias read")
            << 200 << QByteArray(R"({"categories":null,"categorias":[{"id":"7"}]})") << QStringList{"7"};
        QTest::newRow("data") << 200 << QByteArray(R"({"data":[{"id":3}]})") << QStringList{"3"};
        QTest::newRow("items") << 200 << QByteArray(R"({"items":[{"id":4}]})") << QStringList{"4"};
        // The first key that is not null decides. "categories" holds a map, so the read fails and
        // the good list under "items" is never used in its place.
        QTest::newRow("first non-null not a list")
            << 200 << QByteArray(R"({"categories":{"id":1},"items":[{"id":4}]})") << QStringList{"falhou"};
        // The body is a JSON string whose content is JSON again, so it has to be parsed twice: the
        // first pass yields the text [{"id":5},{"id":6}], the second the list.
        QTest::newRow("list as JSON text")
            << 200 << QByteArray("\"[{\\\"id\\\":5},{\\\"id\\\":6}]\"") << QStringList{"5", "6"};
        // After the second parse the usual search for a list key still applies, here finding
        // "categorias".
        QTest::newRow("object as JSON text")
            << 200 << QByteArray("\"{\\\"categorias\\\":[{\\\"id\\\":8}]}\"") << QStringList{"8"};
        // A text that cannot be parsed a second time is a failed read, not an empty list of
        // categories.
        QTest::newRow("text that is not JSON")
            << 200 << QByteArray(R"("nada aqui")") << QStringList{"falhou"};
        // Of six entries two survive: the blank id, the missing id, the null id and the bare
        // number 5 go, while 9 and "10" stay in the order sent.
        QTest::newRow("blank and missing ids dropped, order kept")
            << 200 << QByteArray(R"([{"id":" "},{"nome":"x"},{"id":null},{"id":9},5,{"id":"10"}])")
            << QStringList{"9", "10"};
        QTest::newRow("201 is not 200") << 201 << QByteArray(R"([{"id":1}])") << QStringList{"falhou"};
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})") << QStringList{"falhou"};
        // The body here is plain text and not JSON, so the failure must come out as a failed read
        // whatever the body holds.
        QTest::newRow("unavailable") << 503 << QByteArray("indisponível") << QStringList{"falhou"};
    }
    void categoriesInEveryShape() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/supplies/categories", status, body);
        QCOMPARE(test_supplies_detail::idsOf(vk::test::await(fx.dataSource->fetchSupplyCategoriesResult())),
                 ids);
        // The count holds for the failing rows too: after a 500 or a 503 the read is not repeated.
        QCOMPARE(fx.server.requests.size(), 1);
    }

    // The body is rebuilt from nome, descricao and ativo in that order; other keys such as id and
    // x are dropped. A missing descricao goes as null and a missing ativo as true. Values present
    // are kept nearly as given: the number 12 becomes the text "12", " Luvas " keeps its blanks
    // and ativo 0 stays the number 0.
    void categoryUpsertSendsOnlyItsThreeKeysWithoutConfirmation() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // Any confirmation asked for while this object lives is declined. The upserts below
        // succeed all the same, which together with the zero count of questions shows that they do
        // not ask.
        vk::test::ScopedConfirmation declined(false);
        // The recorder must be in place before the first write, because seen.first() below needs
        // an entry to read.
        auto recorder = vk::test::recordOptions(vk::SalesDataSourceTestAccess::client(*fx.dataSource));
        fx.server.onJson("POST", "/api/supplies/categories/upsert", 201, "{}");
        QVERIFY(vk::test::await(fx.dataSource->upsertSupplyCategory(
            test_supplies_detail::object(R"({"id":5,"nome":"EPI","x":1})"))));
        QVERIFY(vk::test::await(fx.dataSource->upsertSupplyCategory(
            test_supplies_detail::object(R"({"nome":12,"descricao":" Luvas ","ativo":0})"))));
        QCOMPARE(fx.server.requests.size(), 2);
        QCOMPARE(fx.server.requests[0].body, QByteArray(R"({"nome":"EPI","descricao":null,"ativo":true})"));
        QCOMPARE(fx.server.requests[1].body, QByteArray(R"({"nome":"12","descricao":" Luvas ","ativo":0})"));
        // The wish to skip the confirmation travels in the options of the request, so it cannot be
        // seen in the body and needs the recorder.
        QVERIFY(recorder->seen.first().extraFlag(QStringLiteral("skipWriteConfirm")));
        QCOMPARE(declined.context->asked, 0);

        // Registering the same method and path again replaces the earlier answer for the requests
        // that follow, so one test can cover success and failure.
        fx.server.onJson("POST", "/api/supplies/categories/upsert", 500, "{}");
        QVERIFY(!vk::test::await(
            fx.dataSource->upsertSupplyCategory(test_supplies_detail::object(R"({"nome":"EPI"})"))));
    }

    void itemsWithAndWithoutCategory() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The text "x" is no object and is dropped, leaving the rows 1 and 2.
        fx.server.onJson("GET", "/api/supplies/items", 200, R"([{"id":1},"x",{"id":2}])");
        QCOMPARE(test_supplies_detail::idsOf(vk::test::await(fx.dataSource->fetchSupplyItemsResult())),
                 (QStringList{"1", "2"}));
        // The raw path is checked as well as the query, because a path ending in a lone question
        // mark would also have an empty query.
        QVERIFY(!fx.server.requests[0].rawPath.contains('?'));
        QVERIFY(fx.server.requests[0].query.isEmpty());

        // A category given as argument becomes the filter categoria_id; without one the key is
        // left out altogether.
        vk::test::await(fx.dataSource->fetchSupplyItemsResult(3));
        QCOMPARE(fx.server.requests[1].query.toString(), QStringLiteral("categoria_id=3"));

        // The items must come as a bare list. Unlike the categories, a list wrapped in "items" is
        // not unwrapped: the read succeeds and is empty.
        fx.server.onJson("GET", "/api/supplies/items", 200, R"({"items":[{"id":1}]})");
        QVERIFY(vk::test::await(fx.dataSource->fetchSupplyItemsResult()).value().isEmpty());
        fx.server.onJson("GET", "/api/supplies/items", 500, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->fetchSupplyItemsResult()));
    }

    // The id is dropped even when the caller passes one. Five keys go out in a fixed order;
    // controla_estoque falls back to false when null or missing, ativo to true when missing, and
    // the number 1 in ativo is passed on as a number.
    void itemUpsertNeverSendsTheId() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/supplies/items/upsert", 200, "{}");
        QVERIFY(vk::test::await(fx.dataSource->upsertSupplyItem(test_supplies_detail::object(
            R"({"id":9,"nome":"Luva","categoria_id":3,"unidade":"par","controla_estoque":null,"ativo":1})"))));
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"nome":"Luva","categoria_id":3,"unidade":"par","controla_estoque":false,"ativo":1})"));
        // An empty object still yields all five keys: the first three as null, the two flags with
        // their defaults.
        QVERIFY(vk::test::await(fx.dataSource->upsertSupplyItem(test_supplies_detail::object(R"({})"))));
        QCOMPARE(
            fx.server.requests[1].body,
            QByteArray(
                R"({"nome":null,"categoria_id":null,"unidade":null,"controla_estoque":false,"ativo":true})"));
    }

    // The item's id is part of the path and not of the query. A null entry in the list is dropped,
    // and a 404 is a failed read instead of an item without variations.
    void variationsOfAnItem() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/supplies/items/12/variations", 200, R"([{"id":1,"nome":"G"},null])");
        QCOMPARE(test_supplies_detail::idsOf(vk::test::await(fx.dataSource->fetchItemVariationsResult(12))),
                 QStringList{"1"});
        fx.server.onJson("GET", "/api/supplies/items/12/variations", 404, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->fetchItemVariationsResult(12)));
    }

    void balanceReadings_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << 200 << QByteArray(R"({"saldo":7})") << 7.0;
        QTest::newRow("real") << 200 << QByteArray(R"({"saldo":2.25})") << 2.25;
        // In a text the point and the comma are told apart by their use: "12.5" and "12,5" are
        // both 12.5, "1.500" is 1500 because its point groups thousands, "1500.5" keeps its
        // decimal point, and "1.234,5" is 1234.5.
        QTest::newRow("text with point") << 200 << QByteArray(R"({"saldo":"12.5"})") << 12.5;
        QTest::newRow("text with comma") << 200 << QByteArray(R"({"saldo":"12,5"})") << 12.5;
        QTest::newRow("text in thousands") << 200 << QByteArray(R"({"saldo":"1.500"})") << 1500.0;
        QTest::newRow("plain text") << 200 << QByteArray(R"({"saldo":"1500.5"})") << 1500.5;
        QTest::newRow("pt_BR text") << 200 << QByteArray(R"({"saldo":"1.234,5"})") << 1234.5;
        // From here to the missing key, an answer that is a map but holds no readable number
        // counts as a balance of zero, and the read still succeeds.
        QTest::newRow("empty text") << 200 << QByteArray(R"({"saldo":""})") << 0.0;
        QTest::newRow("unreadable text") << 200 << QByteArray(R"({"saldo":"abc"})") << 0.0;
        QTest::newRow("null") << 200 << QByteArray(R"({"saldo":null})") << 0.0;
        QTest::newRow("missing") << 200 << QByteArray(R"({"outro":3})") << 0.0;
        // -1: the read failed, never a zero balance.
        QTest::newRow("list answer") << 200 << QByteArray(R"([3])") << -1.0;
        // The body holds a good balance of 3, yet the status alone makes the read fail.
        QTest::newRow("server error") << 500 << QByteArray(R"({"saldo":3})") << -1.0;
    }
    void balanceReadings() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(double, expected);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/supplies/stock/saldo", status, body);
        const ReadResult<double> read = vk::test::await(fx.dataSource->fetchStockSaldoResult(4, 2));
        // No row expects a real balance of -1, so that value is free to mark a failure. QCOMPARE
        // is tolerant with doubles, but against 0.0 it accepts nothing except zero.
        QCOMPARE(read ? read.value() : -1.0, expected);
        // The first argument is the item and the second the variation, and they go out in that
        // order.
        QCOMPARE(fx.server.requests[0].query.toString(), QStringLiteral("item_id=4&variacao_id=2"));
    }

    void batchBalancesAskOnceForTheDistinctIds() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The answer mixes four cases: a number as text, a key that is no number, a null and an id
        // nobody asked for. They give 4.5 for item 3, no entry for "x", 0.0 for item 5 and 2.0 for
        // item 8.
        fx.server.onJson("POST", "/api/supplies/stock/saldos", 200,
                         R"({"saldos":{"3":"4.5","x":1,"5":null,"8":2}})");
        const QMap<qint64, double> balances =
            vk::test::await(fx.dataSource->fetchStockSaldosBatchResult({3, 3, 0, -1, 5})).value();
        QCOMPARE(fx.server.requests.size(), 1);
        // Of 3, 3, 0, -1 and 5, the repeat and the ids that are not positive are taken out before
        // sending, which leaves [3,5].
        QCOMPARE(fx.server.requests[0].body, QByteArray(R"({"item_ids":[3,5]})"));
        const QMap<qint64, double> expected{{3, 4.5}, {5, 0.0}, {8, 2.0}};
        QCOMPARE(balances, expected);
    }

    // In these rows the batch answer has no usable "saldos" map, either through its status or its
    // shape. The result is then gathered item by item, so the caller gets balances and not a
    // failure.
    void batchBalancesFallBackToOneRequestPerItem_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404") << 404 << QByteArray("{}");
        QTest::newRow("saldos not an object") << 200 << QByteArray(R"({"saldos":[1,2]})");
        QTest::newRow("list answer") << 200 << QByteArray(R"([])");
    }
    void batchBalancesFallBackToOneRequestPerItem() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/supplies/stock/saldos", status, body);
        // The handler builds a balance from the id in the query by adding a zero: item 3 answers
        // 30 and item 5 answers 50. Balances stored under the wrong id would therefore show.
        fx.server.on("GET", "/api/supplies/stock/saldo", [](const RecordedRequest& r) {
            const QString id = r.query.queryItemValue(QStringLiteral("item_id"));
            return FakeResponse::json(200, QByteArray(R"({"saldo":)") + id.toUtf8() + "0}");
        });
        const QMap<qint64, double> balances =
            vk::test::await(fx.dataSource->fetchStockSaldosBatchResult({3, 3, 0, -1, 5})).value();
        const QMap<qint64, double> expected{{3, 30.0}, {5, 50.0}};
        QCOMPARE(balances, expected);
        const auto singles = fx.server.requestsTo("GET", "/api/supplies/stock/saldo");
        // The ids are filtered before the fallback too, so the five given cause two single
        // requests, and those carry no variacao_id.
        QCOMPARE(singles.size(), 2);
        QCOMPARE(singles[0].query.toString(), QStringLiteral("item_id=3"));
        QCOMPARE(singles[1].query.toString(), QStringLiteral("item_id=5"));
    }

    // When filtering leaves no id, the result is a successful empty map made without the server.
    // No answer is registered here, as none is needed.
    void batchBalancesWithoutIdsAskNothing() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        QVERIFY(vk::test::await(fx.dataSource->fetchStockSaldosBatchResult({0, -2})).value().isEmpty());
        QVERIFY(fx.server.requests.isEmpty());
    }

    // Movements keep the length of the list. The entry 7 is no object and becomes an empty one, so
    // the movement with id 2 stays at index 2; the items and categories would drop it instead.
    void movementsKeepTheirPlaces() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/supplies/stock/movements", 200, R"([{"id":1},7,{"id":2}])");
        const QList<JsonObject> rows = vk::test::await(fx.dataSource->fetchStockMovementsResult()).value();
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows[1].json() == Json::object());
        QCOMPARE(test_supplies_detail::idsOf(rows), (QStringList{"1", "", "2"}));
        fx.server.onJson("GET", "/api/supplies/stock/movements", 200, R"({"items":[]})");
        QVERIFY(vk::test::await(fx.dataSource->fetchStockMovementsResult()).value().isEmpty());
        fx.server.onJson("GET", "/api/supplies/stock/movements", 503, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->fetchStockMovementsResult()));
    }

    // Creating a movement does not ask for confirmation, while changing or deleting one does. The
    // create body must equal the caller's text byte for byte, including key order, the number 1.5
    // and the values of codigo_funcionario and usuario_login.
    void withdrawalIsSentUnchangedWithoutConfirmationButEditsAreConfirmed() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        vk::test::ScopedConfirmation declined(false);
        fx.server.onJson("POST", "/api/supplies/stock/movements", 201, "{}");
        // Good answers for the edit and the deletion are registered although neither should
        // arrive. Without them a 404 would make both calls fail as well and hide whether the
        // refusal stopped them.
        fx.server.onJson("PUT", "/api/supplies/stock/movements/15", 200, "{}");
        fx.server.onJson("DELETE", "/api/supplies/stock/movements/15", 200, "{}");
        const char* movement =
            R"({"item_id":4,"variacao_id":2,"tipo":"SAIDA","quantidade":1.5,"origem":"EPI_FUNCIONARIO","codigo_funcionario":"F1","usuario_login":"unknown","epi_anterior_devolvido":true})";
        QVERIFY(vk::test::await(fx.dataSource->createStockMovement(test_supplies_detail::object(movement))));
        QCOMPARE(fx.server.requests[0].body, QByteArray(movement));
        QCOMPARE(declined.context->asked, 0);

        // A declined code keeps the edit and the deletion from reaching the server.
        QVERIFY(
            !vk::test::await(fx.dataSource->updateStockMovement(test_supplies_detail::object(movement), 15)));
        QVERIFY(!vk::test::await(fx.dataSource->deleteStockMovement(15)));
        // Two questions and still one request: each refused call asked once and stopped before
        // sending.
        QCOMPARE(declined.context->asked, 2);
        QCOMPARE(fx.server.requests.size(), 1);
    }

    void editAndDeletionOfAMovement() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/supplies/stock/movements/15", 200, "{}");
        // A 204 with no content counts as a successful deletion.
        fx.server.onJson("DELETE", "/api/supplies/stock/movements/15", 204, "");
        QVERIFY(vk::test::await(
            fx.dataSource->updateStockMovement(test_supplies_detail::object(R"({"quantidade":2})"), 15)));
        QCOMPARE(fx.server.requests[0].body, QByteArray(R"({"quantidade":2})"));
        QVERIFY(vk::test::await(fx.dataSource->deleteStockMovement(15)));
        QCOMPARE(fx.server.requests[1].method, QStringLiteral("DELETE"));
        QVERIFY(fx.server.requests[1].body.isEmpty());
        // No answer is registered for movement 16, and the scripted server answers such a path
        // with 404.
        QVERIFY(!vk::test::await(fx.dataSource->deleteStockMovement(16)));  // 404
    }

    void expensesOfAPeriod_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("items") << 200 << QByteArray(R"({"items":[{"id":1},2,{"id":3}]})")
                               << QStringList{"1", "3"};
        // Only a list under "items" is read here. A bare list, another key or a map under "items"
        // gives a successful empty read, shown by an empty id list in place of "falhou".
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1}])") << QStringList{};
        QTest::newRow("without items") << 200 << QByteArray(R"({"data":[{"id":1}]})") << QStringList{};
        QTest::newRow("items not a list") << 200 << QByteArray(R"({"items":{"id":1}})") << QStringList{};
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"items":[{"id":1}]})") << QStringList{"falhou"};
    }
    void expensesOfAPeriod() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/supplies/expenses", status, body);
        QCOMPARE(test_supplies_detail::idsOf(
                     vk::test::await(fx.dataSource->fetchExpensesResult("2024-03-01", "2024-03-31"))),
                 ids);
        // The dates are passed on as the caller wrote them, the start first.
        QCOMPARE(fx.server.requests[0].query.toString(),
                 QStringLiteral("date_from=2024-03-01&date_to=2024-03-31"));
    }

    void anExpenseIsRecorded() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/supplies/expenses/upsert", 201, R"({"id":44})");
        // The expense must pass through parsing and writing unchanged: 120.0 keeps its decimal,
        // the null variacao_id stays in the item and the keys keep their order.
        const char* expense =
            R"({"data_despesa":"2024-03-05","fornecedor":"Loja","valor_total":120.0,"usuario_login":"ana","categoria_id":2,"controla_estoque":true,"recorrente":false,"itens":[{"item_id":4,"variacao_id":null,"quantidade":2,"valor_unitario":60.0,"valor_total":120.0}]})";
        QVERIFY(vk::test::await(fx.dataSource->createExpense(test_supplies_detail::object(expense))));
        QCOMPARE(fx.server.requests[0].method, QStringLiteral("POST"));
        QCOMPARE(fx.server.requests[0].body, QByteArray(expense));

        // The same expense is sent again, so the refusal with 422 is the only thing that differs
        // from the successful call.
        fx.server.onJson("POST", "/api/supplies/expenses/upsert", 422, R"({"error":"x"})");
        QVERIFY(!vk::test::await(fx.dataSource->createExpense(test_supplies_detail::object(expense))));
    }
};

// The macro enters the class in the test registry. Because the class is declared in a .cpp with
// Q_OBJECT, the moc output has to be included here, after the full declaration.
VK_TEST_CLASS(SuppliesOpsTest)
#include "test_supplies_ops.moc"
