/*
 * Runs the weigher calls of SalesLocalDataSource against a fake HTTP server and checks both
 * directions: the requests that go out and the result the caller gets back. The tests build their
 * own DataSourceFixture and sign in; those that need answers register the routes before the first
 * call, then read server.requests in order of arrival. The table tests with an op column go
 * through runOperation, which reduces a result to a short text such as "value", "null",
 * "failed:500", "api:e" or "http:502". Whether a status ends as null or as a failure is the main
 * thing pinned down here, because callers act differently on the two.
 */
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/json_members.h"
#include "support/multipart_reader.h"
#include "support/outcome.h"
#include "support/test_registry.h"

#include <QTcpServer>
#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::closedAddress;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::member;
using vk::test::num;
using vk::test::outcomeOf;
using vk::test::RecordedRequest;
using vk::test::str;

namespace test_weigher_detail {

// Runs one weigher operation by name with fixed arguments.
QString runOperation(SalesLocalDataSource& ds, const QString& op) {
    if (op == "open") return outcomeOf(ds.openBalanceiroOperacao(3));
    if (op == "fetchOpen") return outcomeOf(ds.fetchOpenBalanceiroOperacao(3));
    if (op == "fetch") return outcomeOf(ds.fetchBalanceiroOperacao("op-1"));
    // Same call as "fetch" but with the import flag, which changes how refusals come back: a 404
    // with an error text is "null" for "fetch" and "api:" plus that text here.
    if (op == "fetchImport") return outcomeOf(ds.fetchBalanceiroOperacao("op-1", true));
    if (op == "list") return outcomeOf(ds.fetchBalanceiroOperacoes(true, 100));
    if (op == "add") return outcomeOf(ds.addBalanceiroItem("op-1", 9, 12.5, std::nullopt, ""));
    if (op == "update") return outcomeOf(ds.updateBalanceiroItem("op-1", 4, 9, 12.5));
    if (op == "deleteItem") return outcomeOf(ds.deleteBalanceiroItem("op-1", 4));
    if (op == "upload") return outcomeOf(ds.uploadBalanceiroImagem("OP-1", 4, "material", "jpg", "a.jpg"));
    if (op == "image") return outcomeOf(ds.fetchBalanceiroImagemBytes("/api/balanceiro/imagem/4/content"));
    if (op == "cliente") return outcomeOf(ds.updateBalanceiroOperacaoCliente("OP-1", false, 7, "Joao"));
    if (op == "finalize") return outcomeOf(ds.finalizeBalanceiroOperacao("op-1", std::nullopt, ""));
    if (op == "delete") return outcomeOf(ds.deleteBalanceiroOperacao("op-1"));
    // qFatal does not return, so a misspelt op in a table stops the run instead of passing as some
    // outcome.
    qFatal("unknown operation");
}

// Smallest body that reads as an operation. It has to be a JSON object: a 200 with "[]" makes
// fetchOpen answer "null" instead of "value".
const QByteArray kOperacao = R"({"codigo_operacao":"OP-1","status":"aberta"})";

}  // namespace test_weigher_detail

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class WeigherOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // One weighing from start to end: look for an open operation, open one, add an item, attach a
    // photo, read it back, finish. The server keeps no state between the calls; the fixed answers
    // are what link the steps, and the requests are checked together at the end.
    void openWeighPhotographAndFinalise() {
        DataSourceFixture fx;
        fx.signIn();
        // GET and POST share this path, so the method alone separates "is one open?" from "open
        // one".
        fx.server.on("GET", "/api/balanceiro/operacao/open", [](const RecordedRequest&) {
            return FakeResponse::json(404, R"({"error":"sem operacao"})");
        });
        fx.server.onJson("POST", "/api/balanceiro/operacao/open", 201, test_weigher_detail::kOperacao);
        fx.server.onJson("POST", "/api/balanceiro/item", 201, R"({"item":{"id":41}})");
        fx.server.onJson("POST", "/api/balanceiro/imagem", 201,
                         R"({"id":5,"content_url":"/api/balanceiro/imagem/5"})");
        fx.server.on("GET", "/api/balanceiro/imagem/5", [](const RecordedRequest&) {
            // The length is given explicitly: two bytes from the escapes plus four letters make 6.
            // The second escape ends at "j" because that is not a hex digit.
            return FakeResponse{200, QByteArray("\xFF\xD8jpeg", 6), "image/jpeg"};
        });
        fx.server.onJson("POST", "/api/balanceiro/operacao/finalizar", 200,
                         R"({"codigo_operacao":"OP-1","finalizado":true})");
        SalesLocalDataSource& ds = *fx.dataSource;

        // The 404 counts as an answer: the call succeeds and holds an empty value, which is what
        // the negation tests.
        QVERIFY(!await(ds.fetchOpenBalanceiroOperacao(3)).value());
        const auto opened = await(ds.openBalanceiroOperacao(3));
        QVERIFY(opened);
        QCOMPARE(str(*opened, "codigo_operacao"), QStringLiteral("OP-1"));
        // The code goes in with blanks and in lower case; r[2] below shows it sent as "OP-1",
        // trimmed and in capitals.
        const auto item = await(ds.addBalanceiroItem(" op-1 ", 9, 12.5, 7, "Joao"));
        QVERIFY(item);
        QCOMPARE(num(member(*item, "item"), "id"), 41);
        const auto photo =
            await(ds.uploadBalanceiroImagem("OP-1", 41, "balanca", QByteArray("\xFF\xD8jpeg", 6), "b.jpg"));
        QVERIFY(photo);
        const auto bytes = await(ds.fetchBalanceiroImagemBytes("/api/balanceiro/imagem/5"));
        // value_or turns a missing image into an empty array, so the comparison fails instead of
        // an empty optional being read.
        QCOMPARE(bytes.value().value_or(QByteArray()), QByteArray("\xFF\xD8jpeg", 6));
        const auto finished = await(ds.finalizeBalanceiroOperacao(" op-1", std::nullopt, "Joao"));
        QVERIFY(finished);
        QVERIFY(json::isTrue(finished->json().at("finalizado")));

        const auto& r = fx.server.requests;
        // Six awaited calls, one request each, so r[0] to r[5] follow the calls above. QCOMPARE
        // leaves the test on a mismatch, which keeps the indexes below in range.
        QCOMPARE(r.size(), 6);
        QCOMPARE(r[0].query.query(), QStringLiteral("responsavel_user_id=3"));
        // Bodies are compared byte by byte, so key order and number format count too. The client
        // name is sent as an empty string even though the call was given just the user id.
        QCOMPARE(r[1].body, QByteArray(R"({"responsavel_user_id":3,"cliente_nome":""})"));
        QCOMPARE(
            r[2].body,
            QByteArray(
                R"({"codigo_operacao":"OP-1","material_id":9,"peso":12.5,"cliente_id":7,"cliente_nome":"Joao"})"));
        // The three text fields come first and the file last. The item id 41 travels as text, and
        // the file part carries image/jpeg although the caller passed no content type.
        const auto parts = vk::test::multipartParts(r[3]);
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0].name, QStringLiteral("codigo_operacao"));
        QCOMPARE(parts[0].data, QByteArray("OP-1"));
        QCOMPARE(parts[1].name, QStringLiteral("balanceiro_item_id"));
        QCOMPARE(parts[1].data, QByteArray("41"));
        QCOMPARE(parts[2].name, QStringLiteral("tipo"));
        QCOMPARE(parts[2].data, QByteArray("balanca"));
        QCOMPARE(parts[3].name, QStringLiteral("file"));
        QCOMPARE(parts[3].fileName, QStringLiteral("b.jpg"));
        QCOMPARE(parts[3].contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts[3].data, QByteArray("\xFF\xD8jpeg", 6));
        QCOMPARE(r[4].rawPath, QStringLiteral("/api/balanceiro/imagem/5"));
        // With no client id given, the cliente_id key is left out altogether, while the name is
        // still sent.
        QCOMPARE(r[5].body, QByteArray(R"({"codigo_operacao":"OP-1","cliente_nome":"Joao"})"));
    }

    // A 2xx status is not enough by itself: each row pair shows which codes a call accepts. An
    // unexpected 2xx gives "null" for the calls that change data, but "failed:201" for the two
    // reads, fetchOpen and fetch.
    void successStatuses_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open 200") << "open" << 200 << "value";
        QTest::newRow("open 201") << "open" << 201 << "value";
        QTest::newRow("open 202") << "open" << 202 << "null";
        QTest::newRow("fetchOpen 200") << "fetchOpen" << 200 << "value";
        // The open operation decides whether another is opened: any other status is its failure.
        QTest::newRow("fetchOpen 201") << "fetchOpen" << 201 << "failed:201";
        QTest::newRow("fetch 200") << "fetch" << 200 << "value";
        QTest::newRow("fetch 201") << "fetch" << 201 << "failed:201";
        QTest::newRow("add 201") << "add" << 201 << "value";
        QTest::newRow("add 200") << "add" << 200 << "null";
        QTest::newRow("update 200") << "update" << 200 << "value";
        QTest::newRow("update 201") << "update" << 201 << "null";
        QTest::newRow("deleteItem 200") << "deleteItem" << 200 << "value";
        QTest::newRow("deleteItem 202") << "deleteItem" << 202 << "null";
        QTest::newRow("upload 201") << "upload" << 201 << "value";
        QTest::newRow("upload 200") << "upload" << 200 << "null";
        QTest::newRow("cliente 200") << "cliente" << 200 << "value";
        QTest::newRow("cliente 201") << "cliente" << 201 << "null";
        QTest::newRow("finalize 200") << "finalize" << 200 << "value";
        QTest::newRow("finalize 201") << "finalize" << 201 << "null";
        QTest::newRow("delete 200") << "delete" << 200 << "value";
        QTest::newRow("delete 204") << "delete" << 204 << "null";
    }
    void successStatuses() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        // The wildcards match whatever method and path the operation picks, so one route serves
        // the whole table.
        fx.server.on("*", "/api/balanceiro/*", [status](const RecordedRequest&) {
            // HTTP allows no body with 204. The other statuses get a readable operation, so a
            // "null" there comes from the status and not from the body.
            return FakeResponse::json(status, status == 204 ? QByteArray() : test_weigher_detail::kOperacao);
        });
        QCOMPARE(test_weigher_detail::runOperation(*fx.dataSource, op), expected);
    }

    // Three kinds of bad answer are told apart for add and finalize: a JSON object with a usable
    // text gives that text, an object without one gives the call's own fallback message, and a
    // body that is not JSON gives "http:" plus the status. The reads mostly ignore the text and
    // report the status.
    void failures_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("add detail") << "add" << 422 << QByteArray(R"({"detail":"Material inativo"})")
                                    << "api:Material inativo";
        // With both keys present, "error" is taken before "detail".
        QTest::newRow("add error over detail")
            << "add" << 422 << QByteArray(R"({"error":"e","detail":"d"})") << "api:e";
        QTest::newRow("add empty object") << "add" << 500 << QByteArray("{}") << "api:Falha ao inserir item";
        QTest::newRow("add plain text") << "add" << 502 << QByteArray("Bad gateway") << "http:502";
        // Unlike add, update does not look at "detail", so the same shape of body ends in the
        // fallback message.
        QTest::newRow("update detail only")
            << "update" << 422 << QByteArray(R"({"detail":"d"})") << "api:Falha ao atualizar item";
        QTest::newRow("deleteItem error")
            << "deleteItem" << 409 << QByteArray(R"({"error":"Item pago"})") << "api:Item pago";
        // A null "error" counts as absent, so the fallback message is used.
        QTest::newRow("deleteItem fallback")
            << "deleteItem" << 500 << QByteArray(R"({"error":null})") << "api:Falha ao excluir item";
        QTest::newRow("finalize fallback") << "finalize" << 400 << QByteArray(R"({"message":"m"})")
                                           << "api:Falha ao finalizar operacao balanceiro";
        QTest::newRow("finalize plain text") << "finalize" << 500 << QByteArray("oops") << "http:500";
        QTest::newRow("import error")
            << "fetchImport" << 404 << QByteArray(R"({"error":"Operacao ja importada"})")
            << "api:Operacao ja importada";
        QTest::newRow("import fallback")
            << "fetchImport" << 500 << QByteArray("{}") << "api:Falha ao buscar operacao balanceiro";
        // Not read, and no refusal of the server's own: a failure, never "no operation".
        QTest::newRow("import plain text") << "fetchImport" << 500 << QByteArray("oops") << "failed:500";
        // For the plain read, 404 means there is no such operation, hence "null". The same body
        // with 500 is a failure, because then nothing is known about the operation.
        QTest::newRow("fetch error") << "fetch" << 404 << QByteArray(R"({"error":"x"})") << "null";
        QTest::newRow("fetch 500") << "fetch" << 500 << QByteArray(R"({"error":"x"})") << "failed:500";
        QTest::newRow("fetch 503") << "fetch" << 503 << QByteArray("Service Unavailable") << "failed:503";
        QTest::newRow("fetchOpen 404") << "fetchOpen" << 404 << QByteArray(R"({"error":"x"})") << "null";
        QTest::newRow("fetchOpen 500")
            << "fetchOpen" << 500 << QByteArray(R"({"error":"x"})") << "failed:500";
        QTest::newRow("fetchOpen 503")
            << "fetchOpen" << 503 << QByteArray("Service Unavailable") << "failed:503";
        // A 200 alone proves nothing: a page that is not JSON is a failure. The "[]" row after it
        // is valid JSON without an object and so reads as no open operation.
        QTest::newRow("fetchOpen proxy 200 page")
            << "fetchOpen" << 200 << QByteArray("<html><body>Acesso bloqueado</body></html>") << "failed:200";
        QTest::newRow("fetchOpen 200 no object") << "fetchOpen" << 200 << QByteArray("[]") << "null";
        // Opening, uploading and changing the client drop the server's text and answer "null" on a
        // 500, so a caller learns that it did not work but not why.
        QTest::newRow("open 500") << "open" << 500 << QByteArray(R"({"error":"x"})") << "null";
        QTest::newRow("list 500") << "list" << 500 << QByteArray(R"({"error":"x"})") << "failed:500";
        QTest::newRow("list 503") << "list" << 503 << QByteArray("Service Unavailable") << "failed:503";
        QTest::newRow("upload 500") << "upload" << 500 << QByteArray(R"({"error":"x"})") << "null";
        // A missing image is "null", while a server error is a failure that keeps its status, the
        // same split as for reading an operation.
        QTest::newRow("image 404") << "image" << 404 << QByteArray(R"({"error":"x"})") << "null";
        QTest::newRow("image 500") << "image" << 500 << QByteArray(R"({"error":"x"})") << "failed:500";
        QTest::newRow("cliente 500") << "cliente" << 500 << QByteArray(R"({"error":"x"})") << "null";
    }
    void failures() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("*", "/api/balanceiro/*",
                     [status, body](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        QCOMPARE(test_weigher_detail::runOperation(*fx.dataSource, op), expected);
    }

    // A lost connection is not "no open operation": the screen must not open a second one.
    void openOperationReadReportsLostConnection() {
        DataSourceFixture fx;
        fx.signIn();
        // Built on its own address instead of taken from the fixture, so its requests do not reach
        // fx.server.
        SalesLocalDataSource ds(closedAddress());
        const auto open = await(ds.fetchOpenBalanceiroOperacao(3));
        QVERIFY(!open);
        // Status 0 says that no HTTP answer came at all, which sets this apart from the
        // "failed:500" kind of failure.
        QCOMPARE(open.failure().statusCode, 0);
        QCOMPARE(
            open.error(),
            QStringLiteral("Não foi possível consultar a operação aberta do balanceiro. Tente novamente."));
        QVERIFY(!await(ds.openBalanceiroOperacao(3)));
    }

    // The delete call sends DELETE first and repeats itself as a POST when the answer is 405. The
    // requests column proves whether that second request went out.
    void deleteFallsBackToPost_data() {
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<QByteArray>("deleteBody");
        QTest::addColumn<int>("postStatus");
        QTest::addColumn<QByteArray>("postBody");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("requests");
        // The POST status 0 is a filler: one request is expected, so that route is not reached.
        QTest::newRow("delete accepted")
            << 200 << QByteArray(R"({"ok":true})") << 0 << QByteArray() << "value" << 1;
        QTest::newRow("405 then post") << 405 << QByteArray(R"({"error":"metodo"})") << 200
                                       << QByteArray(R"({"ok":true})") << "value" << 2;
        // When the POST fails as well, the message comes from the DELETE answer. In the next row
        // that gives "http:405" and not the 404 of the POST.
        QTest::newRow("405 error text, post fails")
            << 405 << QByteArray(R"({"error":"Operacao bloqueada"})") << 500 << QByteArray("{}")
            << "api:Operacao bloqueada" << 2;
        QTest::newRow("405 plain text, post fails")
            << 405 << QByteArray("Method Not Allowed") << 404 << QByteArray("{}") << "http:405" << 2;
        // A 200 to the POST must also carry an object. The list is refused, and as the DELETE body
        // "{}" holds no text, the fallback message is used.
        QTest::newRow("405, post answers a list")
            << 405 << QByteArray("{}") << 200 << QByteArray("[1]") << "api:Falha ao excluir operacao" << 2;
        // The POST route would accept, but a 409 is a final refusal and must not be retried
        // another way.
        QTest::newRow("other status, no post") << 409 << QByteArray(R"({"error":"Tem itens"})") << 200
                                               << QByteArray(R"({"ok":true})") << "api:Tem itens" << 1;
    }
    void deleteFallsBackToPost() {
        QFETCH(int, deleteStatus);
        QFETCH(QByteArray, deleteBody);
        QFETCH(int, postStatus);
        QFETCH(QByteArray, postBody);
        QFETCH(QString, expected);
        QFETCH(int, requests);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("DELETE", "/api/balanceiro/operacao/AB-12",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(deleteStatus, deleteBody); });
        fx.server.on("POST", "/api/balanceiro/operacao/AB-12/delete",
                     [=](const RecordedRequest&) { return FakeResponse::json(postStatus, postBody); });
        QCOMPARE(outcomeOf(fx.dataSource->deleteBalanceiroOperacao(" ab-12 ")), expected);
        QCOMPARE(fx.server.requests.size(), requests);
        QCOMPARE(fx.server.requests[0].rawPath, QStringLiteral("/api/balanceiro/operacao/AB-12"));
        QVERIFY(fx.server.requests[0].body.isEmpty());
        // The second request exists just in the fallback rows; without the condition, the other
        // rows would index past the end of the list.
        if (requests == 2) QVERIFY(fx.server.requests[1].body.isEmpty());
    }

    // Operation codes are put into the path in capitals. Reading and changing the client keep the
    // outer blanks, encoded as %20, while deleting trims them, so " ab-12 " gives two different
    // paths.
    void codesInPaths() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("*", "/api/balanceiro/*", [](const RecordedRequest&) {
            return FakeResponse::json(200, test_weigher_detail::kOperacao);
        });
        SalesLocalDataSource& ds = *fx.dataSource;
        await(ds.fetchBalanceiroOperacao(" ab-12 "));
        await(ds.updateBalanceiroOperacaoCliente(" ab-12 ", false, std::nullopt, ""));
        await(ds.deleteBalanceiroOperacao(" ab-12 "));
        await(ds.fetchBalanceiroOperacao("a/b?c"));
        const auto& r = fx.server.requests;
        QCOMPARE(r[0].rawPath, QStringLiteral("/api/balanceiro/operacao/%20AB-12%20"));
        QVERIFY(r[0].query.isEmpty());
        QCOMPARE(r[1].rawPath, QStringLiteral("/api/balanceiro/operacao/%20AB-12%20"));
        QCOMPARE(r[2].rawPath, QStringLiteral("/api/balanceiro/operacao/AB-12"));
        // The slash and question mark are encoded, so the code stays one path segment; a raw "?"
        // would start a query and cut the code short.
        QCOMPARE(r[3].rawPath, QStringLiteral("/api/balanceiro/operacao/A%2FB%3FC"));
        QVERIFY(r[3].query.isEmpty());
        // The import flag shows up as a query parameter; the plain reads above have an empty
        // query.
        await(ds.fetchBalanceiroOperacao("op-1", true));
        QCOMPARE(fx.server.requests.last().query.query(), QStringLiteral("for_import=1"));
    }

    // Photos are referenced in two ways: an API path is requested as it stands, while a stored
    // file path goes to a fixed content route as the remote_path parameter.
    void photoReferences() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/*", [](const RecordedRequest&) {
            return FakeResponse{200, "img", "image/jpeg"};
        });
        SalesLocalDataSource& ds = *fx.dataSource;
        QCOMPARE(
            await(ds.fetchBalanceiroImagemBytes("/api/balanceiro/imagem/9/content")).value().value_or(""),
            QByteArray("img"));
        QCOMPARE(await(ds.fetchBalanceiroImagemBytes("operacoes/OP 1/foto.jpg")).value().value_or(""),
                 QByteArray("img"));
        const auto& r = fx.server.requests;
        QCOMPARE(r[0].rawPath, QStringLiteral("/api/balanceiro/imagem/9/content"));
        QCOMPARE(r[1].rawPath, QStringLiteral("/api/balanceiro/imagem/content"));
        // The encoded form is asked for explicitly, since the default form decodes some characters
        // and would hide whether the blank and the slashes were escaped.
        QCOMPARE(r[1].query.query(QUrl::FullyEncoded),
                 QStringLiteral("remote_path=operacoes%2FOP%201%2Ffoto.jpg"));
    }

    void clientChangeBodies_data() {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("clientId");
        QTest::addColumn<QByteArray>("body");
        // Clearing wins: the id 7 and the name are passed too, yet neither is sent.
        QTest::newRow("clear ignores the client") << true << 7 << QByteArray(R"({"clear_cliente":true})");
        QTest::newRow("client with id")
            << false << 7 << QByteArray(R"({"cliente_id":7,"cliente_nome":"Joao"})");
        QTest::newRow("client by name") << false << 0 << QByteArray(R"({"cliente_nome":"Joao"})");
    }
    void clientChangeBodies() {
        QFETCH(bool, clear);
        QFETCH(int, clientId);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PATCH", "/api/balanceiro/operacao/OP-1", 200, test_weigher_detail::kOperacao);
        // The table uses 0 for "no id", which must reach the call as an empty optional so that
        // cliente_id is left out.
        const std::optional<qint64> id = clientId ? std::optional<qint64>(clientId) : std::nullopt;
        QVERIFY(await(fx.dataSource->updateBalanceiroOperacaoCliente("op-1", clear, id, "Joao")));
        QCOMPARE(fx.server.requests.size(), 1);
        QCOMPARE(fx.server.requests[0].method, QStringLiteral("PATCH"));
        QCOMPARE(fx.server.requests[0].body, body);
    }

    void itemChangesAndLists() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/balanceiro/item/4", 200, R"({"operacao":{"codigo_operacao":"OP-1"}})");
        fx.server.onJson("DELETE", "/api/balanceiro/item/4", 200, R"({"ok":true})");
        // The list mixes two objects with a number and a text. The entries that are not objects
        // are skipped without failing the call, so four entries become two and "B" moves to index
        // 1.
        fx.server.onJson("GET", "/api/balanceiro/operacoes", 200,
                         R"({"operacoes":[{"codigo_operacao":"A"},7,"x",{"codigo_operacao":"B"}]})");
        SalesLocalDataSource& ds = *fx.dataSource;
        const auto changed = await(ds.updateBalanceiroItem(" op-1 ", 4, 9, 1500.0));
        QCOMPARE(str(member(*changed, "operacao"), "codigo_operacao"), QStringLiteral("OP-1"));
        QVERIFY(await(ds.deleteBalanceiroItem("op-1", 4)));
        const QList<JsonObject> finished = await(ds.fetchBalanceiroOperacoes(true, 100)).value();
        QCOMPARE(finished.size(), 2);
        QCOMPARE(str(finished[1], "codigo_operacao"), QStringLiteral("B"));
        await(ds.fetchBalanceiroOperacoes(false, 50));
        const auto& r = fx.server.requests;
        // A whole weight keeps its decimal part: 1500.0 is written as "1500.0", not "1500".
        QCOMPARE(r[0].body, QByteArray(R"({"codigo_operacao":"OP-1","material_id":9,"peso":1500.0})"));
        QCOMPARE(r[1].method, QStringLiteral("DELETE"));
        // This DELETE carries a body, because the item path alone does not name the operation.
        QCOMPARE(r[1].body, QByteArray(R"({"codigo_operacao":"OP-1"})"));
        // The first argument becomes finalizado as 1 or 0, and the second becomes the limit.
        QCOMPARE(r[2].query.query(), QStringLiteral("limit=100&finalizado=1"));
        QCOMPARE(r[3].query.query(), QStringLiteral("limit=50&finalizado=0"));
    }
};

// The .moc include after this is required because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object code is missing at link time.
VK_TEST_CLASS(WeigherOpsTest)
#include "test_weigher_ops.moc"
