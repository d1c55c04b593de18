/*
 * Drives the data source's stock, count-session, audit and production calls against the fixture's
 * scripted server and checks both ends: the recorded request and the value handed back. A test
 * creates a fixture, signs in, registers the answers for its paths, awaits the call, then compares
 * text and values. The calls report trouble in different ways: reads give a ReadResult with a
 * user-facing message, writes give a bool or an optional, and production can hand back an object
 * describing the error. The confirmation gate is shared by the whole process, so it is reset
 * between tests, while the server and its list of requests belong to one fixture.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "domain/entities/inventory_item.h"
#include "infrastructure/sales/sales_support.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_inventory_detail {

using Query = QList<QPair<QString, QString>>;

// Full decoding lets expected values be written plainly, such as "2026-03-01 00:00:00" with its
// space. The items keep the order they were sent in, so a comparison with a Query list also pins
// the order of the parameters.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

// Bodies are compared as exact text, so the order of keys and the form of numbers matter: 40.0 and
// 40 are different bodies here.
QString bodyOf(const RecordedRequest& r) {
    return QString::fromUtf8(r.body);
}

// Writes the parsed object out again, so an expectation must be in the compact form dumpJson
// gives, with the keys in the order they arrived. The answer with "error" before "code" further
// down relies on that order being kept.
QString dump(const JsonObject& o) {
    return QString::fromUtf8(dumpJson(o.json()));
}

// Builds an argument from a literal. Integers stay integers on the way, so a quantity of 70 is
// expected as 70 in the sent body, not 70.0.
JsonObject object(const char* text) {
    return JsonObject(parseJson(QByteArray(text)));
}

// Declines every typed-code question, so a write that is not marked to skip it never leaves.
}  // namespace test_inventory_detail

// QtTest runs each private slot as a test. A slot whose name ends in _data fills the table for its
// namesake, which then runs once per row with a new fixture each time, so requests of one row
// cannot show up in the next.
class InventoryOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QtTest calls this after each test function and each data row, even a failed one. Without it,
    // a dialog resolver installed by one test would go on answering for the tests that follow.
    void cleanup() { WriteConfirmationGate::resetForTests(); }

    // --- Stock rows and value ---

    void stockRowsAreReadAndSortedByCodeUnits() {
        DataSourceFixture fx;
        fx.signIn();
        // Seven entries give five items: the number 42 is skipped because it is not an object, and
        // the row with an empty code and a blank name is dropped. The rest mix Portuguese and
        // English keys, and numbers given as text, to cover the fallbacks between them.
        fx.server.onJson("GET", "/api/materials", 200, R"([
            {"codigo":" FE01 ","material":"Ferro","unidade_medida":"kg","quantity":0,"quantidade":"12",
             "preco":"1,50","preco_venda":2.5,"custo_medio":"1.2","entrada_hoje":3,"id":"7"},
            {"code":"AL","name":"alumínio","unit":"kg","quantity":3,"quantidade":12,"price":8,
             "salePrice":"9.5","materialId":0,"stock_gain_today":null,"gain_today":"1.500"},
            {"code":"","name":"  "},
            42,
            {"code":"CU","name":"Cobre","quantity":"2,5","material_id":-3,"valor_venda":30},
            {"code":"X","name":"Xisto","materialId":"abc","id":9},
            {"code":"Z","name":"Zinco","materialId":12.9}
        ])");
        const QList<InventoryItem> items =
            vk::test::await(fx.dataSource->fetchInventoryItemsResult()).value();
        // The fetch is the first request on record, so signing in adds nothing to this list. Many
        // tests below count on that when they take first().
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.method, QStringLiteral("GET"));
        // No limit was passed, so this is the default of the call; the failure test below passes
        // 20 and sees 20 sent.
        QCOMPARE(test_inventory_detail::queryOf(r), (test_inventory_detail::Query{{"limit", "500"}}));

        // Capitals come before small letters in code unit order, so "alumínio" (a is 0x61) follows
        // "Zinco" (Z is 0x5A). A locale-aware sort would put it first, and the item indexes used
        // below would all point at the wrong rows.
        QStringList names;
        for (const InventoryItem& i : items) names << i.name;
        QCOMPARE(names, (QStringList{"Cobre", "Ferro", "Xisto", "Zinco", "alumínio"}));

        const InventoryItem& cobre = items[0];
        // The text "2,5" is read with its comma as the decimal mark.
        QCOMPARE(cobre.quantity, 2.5);
        QCOMPARE(cobre.salePrice, 30.0);
        // An id of -3 is treated as no id; the zero in the "AL" row ends the same way.
        QCOMPARE(cobre.materialId, std::optional<qint64>());

        const InventoryItem& ferro = items[1];
        // The answer holds " FE01 ", so the spaces around a code are trimmed on reading.
        QCOMPARE(ferro.code, QStringLiteral("FE01"));
        QCOMPARE(ferro.unit, QStringLiteral("kg"));
        QCOMPARE(ferro.quantity, 12.0);  // "quantity" 0 gives way to "quantidade"
        QCOMPARE(ferro.purchasePrice, 1.5);
        QCOMPARE(ferro.salePrice, 2.5);
        QCOMPARE(ferro.averageCost, 1.2);
        QCOMPARE(ferro.stockGainToday, 3.0);
        // "id" stands in when neither material id key is present, and digits given as text are
        // accepted.
        QCOMPARE(ferro.materialId, std::optional<qint64>(7));

        // The first id key that is not null decides, even when it does not read.
        QCOMPARE(items[2].materialId, std::optional<qint64>());
        // 12.9 is cut to 12, not rounded to 13.
        QCOMPARE(items[3].materialId, std::optional<qint64>(12));

        const InventoryItem& aluminio = items[4];
        QCOMPARE(aluminio.quantity, 3.0);  // a non-zero "quantity" stands
        QCOMPARE(aluminio.salePrice, 9.5);
        // A null "stock_gain_today" gives way to "gain_today". Its text "1.500" has three digits
        // after the dot, which makes the dot a thousands mark: 1500. Shorter tails stay decimals,
        // as "9.5" and "1.2" show.
        QCOMPARE(aluminio.stockGainToday, 1500.0);
        QCOMPARE(aluminio.materialId, std::optional<qint64>());
    }

    // Rows that do not read are no empty stock.
    void stockRowsThatDoNotReadAreAFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The list itself is well formed; status 201 alone makes the read fail.
        QTest::newRow("201") << 201 << QByteArray(R"([{"code":"A","name":"A"}])");
        // A list wrapped in an object is not unwrapped, even under "items".
        QTest::newRow("object") << 200 << QByteArray(R"({"items":[{"code":"A","name":"A"}]})");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})");
    }
    void stockRowsThatDoNotReadAreAFailure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", status, body);
        const ReadResult<QList<InventoryItem>> items =
            vk::test::await(fx.dataSource->fetchInventoryItemsResult(20));
        QVERIFY(!items);
        // One message serves the three rows, so a caller who needs to tell them apart has to look
        // at the status.
        QCOMPARE(items.error(), QStringLiteral("Não foi possível consultar o estoque. Tente novamente."));
        // The status is the one the server sent, whatever made the read fail. In the "object" row
        // it is 200, so a success code in failure() does not mean the rows were read.
        QCOMPARE(items.failure().statusCode, status);
        QCOMPARE(test_inventory_detail::queryOf(fx.server.requests.first()),
                 (test_inventory_detail::Query{{"limit", "20"}}));
    }

    void potentialRevenueCountsOnlyStockOnHand() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials", 200, R"([
            {"code":"A","name":"A","quantity":10,"salePrice":2},
            {"code":"B","name":"B","quantity":0,"salePrice":7},
            {"code":"C","name":"C","quantity":-5,"salePrice":3}
        ])");
        // 10 x 2 gives 20, and B adds 0 x 7. C would add -5 x 3 = -15 and bring the sum down to 5,
        // so a negative stock has to be left out rather than summed.
        QCOMPARE(vk::test::await(fx.dataSource->calculateInventoryPotentialRevenue(300)).value(), 20.0);
        QCOMPARE(test_inventory_detail::queryOf(fx.server.requests.first()),
                 (test_inventory_detail::Query{{"limit", "300"}}));

        // A stock that could not be read is valued at nothing, not at 0.
        DataSourceFixture down;
        down.signIn();
        down.server.onJson("GET", "/api/materials", 503, "{}");
        const ReadResult<double> unread =
            vk::test::await(down.dataSource->calculateInventoryPotentialRevenue(300));
        QVERIFY(!unread);
        // The message is that of the stock fetch, so a missing figure is explained by its cause.
        QCOMPARE(unread.error(), QStringLiteral("Não foi possível consultar o estoque. Tente novamente."));
    }

    // --- Manual movements and transfers ---

    void manualMovementSendsTheOperatorAndTheDelta() {
        DataSourceFixture fx;
        fx.signIn();
        // The star covers the encoded code together with the "/quantity" tail.
        fx.server.onJson("PUT", "/api/materials/*", 200, R"({"ok":true})");
        // Most of these arguments are strings, so two swapped ones would still compile. The body
        // check below ties them to their keys: the first goes to "acao", the third to
        // "movement_type", the fourth to "senha", the fifth to "motivo" and the last to "usuario".
        const bool ok = vk::test::await(
            fx.dataSource->updateMaterialStockMovement("manual_add", "FE 01/x", "entrada", "s3nh@",
                                                       "Ajuste manual: adicionar quantidade", 12.5, "maria"));
        QVERIFY(ok);
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.method, QStringLiteral("PUT"));
        // A typed or scanned code is one path segment, whatever it holds.
        QCOMPARE(r.rawPath, QStringLiteral("/api/materials/FE%2001%2Fx/quantity"));
        QCOMPARE(test_inventory_detail::bodyOf(r),
                 QStringLiteral(R"({"delta_quantity":12.5,"movement_type":"entrada","usuario":"maria",)"
                                R"("senha":"s3nh@","motivo":"Ajuste manual: adicionar quantidade",)"
                                R"("acao":"manual_add"})"));
    }

    void manualMovementFailsToFalse() {
        DataSourceFixture fx;
        fx.signIn();
        // The result is a bare bool, so the server's reason is not passed on to the caller.
        fx.server.onJson("PUT", "/api/materials/*", 422, R"({"error":"senha invalida"})");
        QVERIFY(!vk::test::await(fx.dataSource->updateMaterialStockMovement(
            "manual_remove", "FE01", "saida", "x", "Ajuste manual: retirar quantidade", 1, "maria")));
    }

    void transferPostsTheBodyAndHandsBackTheAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("expected");  // empty: nothing
        QTest::newRow("object") << 200 << QByteArray(R"({"source":{"code":"A"},"target":{"code":"B"}})")
                                << QStringLiteral(R"({"source":{"code":"A"},"target":{"code":"B"}})");
        // A 200 that holds no object and a plain refusal look the same to the caller: both give
        // nothing, and the text "saldo insuficiente" is not handed back.
        QTest::newRow("list") << 200 << QByteArray("[1]") << QString();
        QTest::newRow("refused") << 400 << QByteArray(R"({"error":"saldo insuficiente"})") << QString();
    }
    void transferPostsTheBodyAndHandsBackTheAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/materials/transfer", status, answer);
        const auto result = vk::test::await(fx.dataSource->transferMaterial("pw", "A", "B", "joao", 40));
        // The quantity is passed as the integer 40 but goes out as 40.0, because it is written as
        // a real number. The body also has its own order, with the password last although it is
        // the first argument.
        QCOMPARE(
            test_inventory_detail::bodyOf(fx.server.requests.first()),
            QStringLiteral(
                R"({"source_code":"A","target_code":"B","quantity":40.0,"usuario":"joao","senha":"pw"})"));
        // An absent result is mapped to an empty string to match the table. The two cases cannot
        // be confused, since even an empty object is dumped as "{}".
        QCOMPARE(result ? test_inventory_detail::dump(*result) : QString(), expected);
    }

    void traceOriginQuery_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<test_inventory_detail::Query>("query");
        // A code of blanks is trimmed to nothing, and its parameter is then left out instead of
        // being sent empty.
        QTest::newRow("nothing") << QStringLiteral("  ") << std::optional<qint64>()
                                 << test_inventory_detail::Query{};
        QTest::newRow("id 0 left out")
            << QString() << std::optional<qint64>(0) << test_inventory_detail::Query{};
        // The code is trimmed before it is sent, and the id comes first in the query although it
        // is the second argument.
        QTest::newRow("both") << QStringLiteral(" CU ") << std::optional<qint64>(5)
                              << test_inventory_detail::Query{{"material_id", "5"}, {"code", "CU"}};
    }
    void traceOriginQuery() {
        QFETCH(QString, code);
        QFETCH(std::optional<qint64>, id);
        QFETCH(test_inventory_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/inventory/trace-origin", 200, R"({"origens":[{"pedido":"9"}]})");
        const JsonObject result = vk::test::await(fx.dataSource->fetchInventoryTraceOrigin(code, id)).value();
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(test_inventory_detail::queryOf(r), query);
        // A bare question mark at the end of the path would also give an empty list of items, so
        // the comparison above could not notice it.
        if (query.isEmpty()) QVERIFY(!r.rawPath.contains(QLatin1Char('?')));
        QCOMPARE(test_inventory_detail::dump(result), QStringLiteral(R"({"origens":[{"pedido":"9"}]})"));
    }

    // A trace that does not read is a failure, never an empty origin.
    void traceOriginThatDoesNotReadIsAFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("list") << 200 << QByteArray("[]");
        // The body would read as an object, just an empty one; the status is what turns it into a
        // failure.
        QTest::newRow("500") << 500 << QByteArray("{}");
    }
    void traceOriginThatDoesNotReadIsAFailure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/inventory/trace-origin", status, body);
        const ReadResult<JsonObject> result = vk::test::await(fx.dataSource->fetchInventoryTraceOrigin("CU"));
        QVERIFY(!result);
        QCOMPARE(result.error(),
                 QStringLiteral("Não foi possível consultar a origem do estoque. Tente novamente."));
    }

    // --- Count sessions ---

    void startCountBody_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("body");
        // A blank note and an empty list leave their keys out of the body, rather than sending ""
        // or [].
        QTest::newRow("only the user")
            << QStringList() << QStringLiteral("   ") << QStringLiteral(R"({"usuario":"ana"})");
        // The note loses its outer spaces, and the codes go out in the order given.
        QTest::newRow("all")
            << QStringList{"CU", "FE"} << QStringLiteral(" galpão 2 ")
            << QStringLiteral(R"({"usuario":"ana","observacao":"galpão 2","material_codes":["CU","FE"]})");
    }
    void startCountBody() {
        QFETCH(QStringList, codes);
        QFETCH(QString, note);
        QFETCH(QString, body);
        DataSourceFixture fx;
        fx.signIn();
        // Creating a count accepts 201, whereas the reads of stock and sessions tested here treat
        // 201 as a failure. The rows of startCountReadsTheId use 200, so both statuses have to
        // keep working.
        fx.server.onJson("POST", "/api/inventory/create", 201, R"({"id":31})");
        QCOMPARE(vk::test::await(fx.dataSource->startInventoryAudit(codes, note, "ana")),
                 std::optional<qint64>(31));
        QCOMPARE(test_inventory_detail::bodyOf(fx.server.requests.first()), body);
    }

    void startCountReadsTheId_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::newRow("text") << QByteArray(R"({"id":"15"})") << std::optional<qint64>(15);
        QTest::newRow("not a number") << QByteArray(R"({"id":"abc"})") << std::optional<qint64>();
        // A real is refused even when it is whole: 15.0 gives no id, while the text "15" does.
        // This is stricter than the material id of a stock row, where 12.9 is read as 12.
        QTest::newRow("real") << QByteArray(R"({"id":15.0})") << std::optional<qint64>();
        QTest::newRow("missing") << QByteArray(R"({"ok":true})") << std::optional<qint64>();
        QTest::newRow("list") << QByteArray(R"([15])") << std::optional<qint64>();
    }
    void startCountReadsTheId() {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<qint64>, id);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/inventory/create", 200, answer);
        // An answer without a usable id gives nothing despite its status 200, so an empty result
        // does not prove that the server refused the count.
        QCOMPARE(vk::test::await(fx.dataSource->startInventoryAudit({}, {}, "ana")), id);
    }

    void countSessionWritesSkipTheTypedCode() {
        DataSourceFixture fx;
        fx.signIn();
        // The argument false makes this context decline. The test keeps its own shared pointer
        // next to the one captured by the resolver, so it can read the counter after the calls.
        auto context = std::make_shared<vk::test::ScriptedConfirmation>(false);
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        fx.server.onJson("PUT", "/api/inventory/31/item", 200, "{}");
        fx.server.onJson("POST", "/api/inventory/31/apply", 200, R"({"ajustados":2})");
        fx.server.onJson("POST", "/api/inventory/31/close", 200, "{}");
        // Registered so that the manual change at the end would succeed if it were sent. Its false
        // result can then come from the declined code alone, not from a missing answer.
        fx.server.onJson("PUT", "/api/materials/*", 200, "{}");

        QVERIFY(vk::test::await(fx.dataSource->addInventoryAuditItem(31, "CU", 12.75)));
        const auto applied = vk::test::await(fx.dataSource->applyInventoryAuditAdjustments(31, "ana"));
        QVERIFY(vk::test::await(fx.dataSource->closeInventoryAudit(31)));
        // Checked after all three count writes and before the manual one, because the counter is
        // never set back within the test.
        QCOMPARE(context->asked, 0);
        QVERIFY(applied);
        QCOMPARE(test_inventory_detail::dump(*applied), QStringLiteral(R"({"ajustados":2})"));

        // One request per write, recorded in the order of the calls, which the indexes below
        // depend on.
        QCOMPARE(fx.server.requests.size(), 3);
        QCOMPARE(fx.server.requests[0].method, QStringLiteral("PUT"));
        QCOMPARE(test_inventory_detail::bodyOf(fx.server.requests[0]),
                 QStringLiteral(R"({"material_code":"CU","estoque_real":12.75})"));
        QCOMPARE(test_inventory_detail::bodyOf(fx.server.requests[1]),
                 QStringLiteral(R"({"usuario":"ana"})"));
        // Closing has nothing to say but still sends an empty object, not an empty body.
        QCOMPARE(test_inventory_detail::bodyOf(fx.server.requests[2]), QStringLiteral("{}"));

        // A manual stock change is not marked: a declined code keeps it from the server.
        QVERIFY(!vk::test::await(
            fx.dataSource->updateMaterialStockMovement("manual_add", "CU", "entrada", "pw", "m", 1, "ana")));
        // The counter adds up over the test, so 1 means that this write asked once and the earlier
        // ones did not ask at all.
        QCOMPARE(context->asked, 1);
        QVERIFY(fx.server.requestsTo("PUT", "/api/materials/CU/quantity").isEmpty());
    }

    void countSessionWritesFail() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/inventory/31/item", 409, "{}");
        // Applying has an object to hand back, so a 200 holding a list is a failure. The other two
        // writes fail by their status.
        fx.server.onJson("POST", "/api/inventory/31/apply", 200, "[]");
        fx.server.onJson("POST", "/api/inventory/31/close", 500, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->addInventoryAuditItem(31, "CU", 1)));
        QVERIFY(!vk::test::await(fx.dataSource->applyInventoryAuditAdjustments(31, "ana")));
        QVERIFY(!vk::test::await(fx.dataSource->closeInventoryAudit(31)));
    }

    void countSessionsAndDetail() {
        DataSourceFixture fx;
        fx.signIn();
        // The entry "x" is not an object and is skipped without failing the read: two sessions
        // remain, and index 1 is the one with id 2.
        fx.server.onJson("GET", "/api/inventory/sessions", 200, R"({"sessions":[{"id":1},"x",{"id":2}]})");
        fx.server.onJson("GET", "/api/inventory/7", 200, R"({"id":7,"itens":[]})");
        fx.server.onJson("GET", "/api/inventory/8", 201, R"({"id":8})");
        const QList<JsonObject> sessions =
            vk::test::await(fx.dataSource->fetchInventorySessionsResult()).value();
        QCOMPARE(sessions.size(), 2);
        QCOMPARE(test_inventory_detail::dump(sessions[1]), QStringLiteral(R"({"id":2})"));
        QCOMPARE(test_inventory_detail::queryOf(fx.server.requests.first()),
                 (test_inventory_detail::Query{{"limit", "200"}}));
        const auto detail = vk::test::await(fx.dataSource->fetchInventorySessionDetail(7));
        // Two layers have to be checked: the outer result says whether the server could be
        // consulted, the inner optional whether the count exists. Testing the outer one alone
        // would let a missing count be dereferenced.
        QVERIFY(detail && detail.value());
        QCOMPARE(test_inventory_detail::dump(*detail.value()), QStringLiteral(R"({"id":7,"itens":[]})"));
        // A 201 is no answer to read; a 404 is the server saying there is no such count.
        const auto odd = vk::test::await(fx.dataSource->fetchInventorySessionDetail(8));
        QVERIFY(!odd);
        QCOMPARE(odd.error(), QStringLiteral("Não foi possível consultar o inventário. Tente novamente."));
        // No answer is registered for count 9, which makes the server reply 404. That is a
        // successful read with an empty value, unlike the 201 above.
        const auto unknown = vk::test::await(fx.dataSource->fetchInventorySessionDetail(9));
        QVERIFY(unknown);
        QVERIFY(!unknown.value());
    }

    void countSessionsOddShapes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A bare list is refused here although the stock endpoint answers with exactly that:
        // sessions must sit under their own key.
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1}])");
        QTest::newRow("sessions not a list") << 200 << QByteArray(R"({"sessions":{"id":1}})");
        QTest::newRow("201") << 201 << QByteArray(R"({"sessions":[{"id":1}]})");
    }
    void countSessionsOddShapes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/inventory/sessions", status, body);
        const ReadResult<QList<JsonObject>> sessions =
            vk::test::await(fx.dataSource->fetchInventorySessionsResult());
        QVERIFY(!sessions);
        QCOMPARE(sessions.error(),
                 QStringLiteral("Não foi possível consultar os inventários. Tente novamente."));
    }

    // --- Stock audit ---

    void auditQuery_data() {
        QTest::addColumn<InventoryAuditQuery>("request");
        QTest::addColumn<test_inventory_detail::Query>("query");
        // With nothing set, the limit is still sent, and every other parameter is left out.
        QTest::newRow("defaults") << InventoryAuditQuery{} << test_inventory_detail::Query{{"limit", "5000"}};
        InventoryAuditQuery period;
        // Times are sent as the date, a space and the time to the second, with neither a "T" nor a
        // zone, so the server sees the wall-clock value that was set here.
        period.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0));
        period.end = QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59));
        period.limit = 2000;
        QTest::newRow("period") << period
                                << test_inventory_detail::Query{{"limit", "2000"},
                                                                {"start", "2026-03-01 00:00:00"},
                                                                {"end", "2026-03-31 23:59:59"}};
        InventoryAuditQuery history;
        history.materialId = 4;
        history.includeMovements = true;
        history.movementsLimit = 1500;
        QTest::newRow("material history") << history
                                          << test_inventory_detail::Query{{"limit", "5000"},
                                                                          {"material_id", "4"},
                                                                          {"include_movements", "true"},
                                                                          {"movements_limit", "1500"}};
        InventoryAuditQuery noMovementsLimit;
        noMovementsLimit.includeMovements = true;
        // A limit of 0 leaves "movements_limit" out of the query; the number 0 is not sent.
        noMovementsLimit.movementsLimit = 0;
        QTest::newRow("movements without a limit")
            << noMovementsLimit
            << test_inventory_detail::Query{{"limit", "5000"}, {"include_movements", "true"}};
        // A movements limit has an effect only next to includeMovements. Set alone it is dropped,
        // and the query equals that of the defaults.
        InventoryAuditQuery limitWithoutMovements;
        limitWithoutMovements.movementsLimit = 100;
        QTest::newRow("limit without movements")
            << limitWithoutMovements << test_inventory_detail::Query{{"limit", "5000"}};
    }
    void auditQuery() {
        QFETCH(InventoryAuditQuery, request);
        QFETCH(test_inventory_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/inventory/audit", 200, R"({"resumo":{"entradas":3}})");
        const JsonObject result = vk::test::await(fx.dataSource->fetchInventoryAudit(request)).value();
        QCOMPARE(test_inventory_detail::queryOf(fx.server.requests.first()), query);
        QCOMPARE(test_inventory_detail::dump(result), QStringLiteral(R"({"resumo":{"entradas":3}})"));
    }

    // An audit that could not be read is a failure, never an empty audit.
    void auditThatCouldNotBeReadIsAFailure() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/inventory/audit", 502, "{}");
        const ReadResult<JsonObject> result = vk::test::await(fx.dataSource->fetchInventoryAudit());
        QVERIFY(!result);
        QCOMPARE(result.error(),
                 QStringLiteral("Não foi possível consultar a auditoria do estoque. Tente novamente."));
        // The status survives next to the message, as it does for the stock rows.
        QCOMPARE(result.failure().statusCode, 502);
    }

    // --- Production ---

    void productionBodyAndOperator_data() {
        QTest::addColumn<std::optional<qint64>>("storedId");
        QTest::addColumn<std::optional<QString>>("storedLogin");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("audit");  // the body's tail after "perda"
        // The stored login "carla" replaces the given "sistema", and the stored id is added at the
        // end of the body.
        QTest::newRow("stored login wins")
            << std::optional<qint64>(4) << std::optional<QString>("carla") << QStringLiteral("sistema")
            << QStringLiteral(R"("usuario_id":4)");
        // With nothing stored and nothing given, "usuario" is still sent, as an empty text, while
        // "usuario_id" is left out altogether.
        QTest::newRow("no stored login, empty user")
            << std::optional<qint64>() << std::optional<QString>() << QString() << QString();
        // A login made of blanks counts as none, so the given "sistema" is kept.
        QTest::newRow("blank stored login") << std::optional<qint64>() << std::optional<QString>("  ")
                                            << QStringLiteral("sistema") << QString();
    }
    void productionBodyAndOperator() {
        QFETCH(std::optional<qint64>, storedId);
        QFETCH(std::optional<QString>, storedLogin);
        QFETCH(QString, user);
        QFETCH(QString, audit);
        // The rows need a new fixture to start without a stored id or login: the first row saves 4
        // and "carla", and the second expects neither. The cleanup slot resets just the
        // confirmation gate.
        DataSourceFixture fx;
        fx.signIn();
        // The acting user comes from the session store, as after a login.
        if (storedId) vk::test::await(AuthPreferences::saveUserId(int(*storedId)));
        if (storedLogin) {
            vk::test::await(AuthPreferences::setRememberMe(true));
            vk::test::await(AuthPreferences::saveCredentials(*storedLogin, QStringLiteral("x")));
        }
        fx.server.onJson("POST", "/api/materials/production", 200, R"({"ok":true,"producao_id":12})");
        const QList<JsonObject> costs{test_inventory_detail::object(R"({"descricao":"frete","valor":50})")};
        const QList<JsonObject> targets{test_inventory_detail::object(R"({"code":"CU1","quantity":70})"),
                                        test_inventory_detail::object(R"({"code":"CU2","quantity":25.5})")};
        // The loss and the source are both plain JSON objects standing side by side, loss first,
        // so swapping them would compile. The body check catches it: the source belongs under
        // "source" and the loss under "perda".
        const auto answer = vk::test::await(fx.dataSource->createProduction(
            costs, "prensagem",
            test_inventory_detail::object(R"({"quantidade":4.5,"destino":"descarte","valor_recuperado":0})"),
            test_inventory_detail::object(R"({"code":"CU","quantity":100})"), targets, "DESMANCHE", user));
        QVERIFY(answer);
        QCOMPARE(test_inventory_detail::dump(*answer), QStringLiteral(R"({"ok":true,"producao_id":12})"));

        // Restates the rule for the acting user: a stored login that is not blank wins, otherwise
        // the given user is sent. The trimming serves the blank test alone.
        const QString expectedUser = storedLogin && !storedLogin->trimmed().isEmpty() ? *storedLogin : user;
        QString expected =
            QStringLiteral(R"({"tipo_producao":"DESMANCHE","source":{"code":"CU","quantity":100},)"
                           R"("targets":[{"code":"CU1","quantity":70},{"code":"CU2","quantity":25.5}],)"
                           R"("usuario":")") +
            expectedUser +
            QStringLiteral(R"(","senha":"","descricao":"prensagem",)"
                           R"("custos_adicionais":[{"descricao":"frete","valor":50}],)"
                           R"("perda":{"quantidade":4.5,"destino":"descarte","valor_recuperado":0})");
        // The comma is added just when there is a tail, since the body is compared as text and a
        // stray comma would break the match.
        if (!audit.isEmpty()) expected += QLatin1Char(',') + audit;
        expected += QLatin1Char('}');
        QCOMPARE(test_inventory_detail::bodyOf(fx.server.requests.first()), expected);
    }

    void productionKeepsTheGivenUserWithoutAStoredLogin() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/materials/production", 200, R"({"ok":true})");
        vk::test::await(
            fx.dataSource->createProduction({}, "", JsonObject(), JsonObject(), {}, "PRENSA", "  joao  "));
        // One key matters here, so the body is parsed instead of being compared as a whole.
        const Json sent = parseJson(fx.server.requests.first().body);
        // The given user stands as given: it is not blank, so nothing replaces it.
        QCOMPARE(toQString(sent["usuario"].get<std::string>()), QStringLiteral("  joao  "));
    }

    void productionFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");  // "*" : an "error" text from the client
        // A refusal that carries an object is handed back whole, with "code" beside "error". A
        // caller therefore has to look for "error" in the answer, because a present answer does
        // not mean the production was saved.
        QTest::newRow("server error object")
            << 422 << QByteArray(R"({"error":"estoque insuficiente","code":"E1"})")
            << QStringLiteral(R"({"error":"estoque insuficiente","code":"E1"})");
        // Text that is not JSON still yields an object, one built on the client with an "error"
        // entry.
        QTest::newRow("plain text error") << 500 << QByteArray("boom") << QStringLiteral("*");
        // Here the status is a success but there is no object to return, so the result is empty
        // rather than an error object.
        QTest::newRow("2xx not an object") << 200 << QByteArray("[]") << QString();
    }
    void productionFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        // The content type is text/plain even for the row with a JSON error, so that row also
        // shows the body being read as JSON regardless of the type announced.
        fx.server.on("POST", "/api/materials/production", [status, body](const RecordedRequest&) {
            return FakeResponse{status, body, "text/plain"};
        });
        const auto answer = vk::test::await(
            fx.dataSource->createProduction({}, "", JsonObject(), JsonObject(), {}, "PRENSA", "sistema"));
        if (expected.isEmpty()) {
            QVERIFY(!answer);
        } else if (expected == QLatin1String("*")) {
            QVERIFY(answer);
            const auto error = answer->json().find("error");
            // The end check has to come first, because a missing key gives an iterator that must
            // not be dereferenced.
            QVERIFY(error != answer->json().end() && error->is_string());
            QVERIFY(!error->get<std::string>().empty());
            // "error" is the sole key, so nothing else of the reply is passed on beside it.
            QCOMPARE(answer->json().size(), size_t(1));
        } else {
            QVERIFY(answer);
            QCOMPARE(test_inventory_detail::dump(*answer), expected);
        }
    }

    // The ids of the history, or a failure for an answer that says nothing about the history
    // (never an empty history then).
    void productionHistory_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("failed");
        // "history" wins over "items" when both are lists, and the 7 inside it is skipped because
        // it is not an object.
        QTest::newRow("history before items")
            << 200 << QByteArray(R"({"history":[{"id":1},7,{"id":2}],"items":[{"id":9}]})")
            << QStringList{"1", "2"} << false;
        QTest::newRow("null history gives way to ordens")
            << 200 << QByteArray(R"({"history":null,"ordens":[{"id":3}]})") << QStringList{"3"} << false;
        // An empty list is a real answer and succeeds with no rows; the null in the next row says
        // nothing about the history and fails.
        QTest::newRow("an empty history") << 200 << QByteArray(R"({"history":[]})") << QStringList{} << false;
        QTest::newRow("all null") << 200 << QByteArray(R"({"history":null})") << QStringList{} << true;
        // A "history" that is present but not a list settles the matter: the good list under
        // "items" is not tried. Just a null lets the next key have its turn.
        QTest::newRow("not a list") << 200 << QByteArray(R"({"history":{"id":1},"items":[{"id":9}]})")
                                    << QStringList{} << true;
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1}])") << QStringList{} << true;
        QTest::newRow("204") << 204 << QByteArray() << QStringList{} << true;
        QTest::newRow("500") << 500 << QByteArray(R"({"history":[{"id":1}]})") << QStringList{} << true;
    }
    void productionHistory() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QFETCH(bool, failed);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/materials/production/history", status, body);
        const ReadResult<QList<JsonObject>> checked =
            vk::test::await(fx.dataSource->fetchProductionHistoryResult());
        // The negated result is compared with the flag, so a row fails the test both when an
        // expected failure reads and when an expected list does not.
        QCOMPARE(!checked, failed);
        if (failed) {
            QCOMPARE(checked.error(),
                     QStringLiteral("Não foi possível consultar o histórico de produção. Tente novamente."));
            // Leaves before value() is called, since a failed result has no list to give.
            return;
        }
        QStringList got;
        for (const JsonObject& o : checked.value()) got << QString::number(o.json()["id"].get<int>());
        QCOMPARE(got, ids);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this .cpp. QtTest
// finds the slots through the meta-object defined there, and the build would not link without it.
VK_TEST_CLASS(InventoryOpsTest)
#include "test_inventory_ops.moc"
