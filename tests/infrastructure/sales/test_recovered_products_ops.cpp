/*
 * Runs the recovered-products calls of the sales data source against a fake API server and checks
 * both ends: the request that was sent and the result the caller gets back. A test usually builds
 * a DataSourceFixture, signs in, scripts an answer with onJson, awaits the call and then reads the
 * recorded requests. Slots ending in _data supply rows to the slot of the same name, which Qt runs
 * once per row with a new fixture. The helpers in the namespace build JSON, read fields and form
 * part names, and store the acting user that some writes add to their body.
 */
#include "core/json/json_readers.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_support.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/multipart_reader.h"
#include "support/request_options_recorder.h"
#include "support/sales_data_source_access.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;
using vk::http::HttpError;
using vk::test::RecordedRequest;

namespace test_recovered_products_detail {
// Names keep the order in which the parts arrived, and repeats stay in, so comparing with a list
// also checks order and count.
QStringList partNames(const RecordedRequest& request) {
    QStringList names;
    for (const vk::test::ReceivedPart& part : vk::test::multipartParts(request)) names.append(part.name);
    return names;
}

// JSON written with single quotes: moc misreads raw strings that hold "//" or "#".
QByteArray js(const char* text) {
    // Every apostrophe is replaced, so {'a':'b'} becomes {"a":"b"} and no value passed here may
    // contain an apostrophe of its own.
    return QByteArray(text).replace('\'', '"');
}

// The text has to be a JSON object, since the parsed value is wrapped without a check here.
JsonObject object(const char* text) {
    return JsonObject(parseJson(QByteArray(text)));
}

// A missing key gives "<absent>", which keeps it apart from a key that is present with empty text.
// The row without an image depends on this: two of its fields are missing and one is empty.
QString textAt(const JsonObject& row, const char* key) {
    const auto it = row.json().find(key);
    return it == row.json().end() ? QStringLiteral("<absent>") : json::textForm(*it);
}

// The acting user as the session store holds it after a login.
void actAs(qint64 userId, QString login) {
    // Each save is awaited, so the user is fully stored before the request under test reads it.
    // The id is narrowed to int and must fit in one.
    vk::test::await(AuthPreferences::saveUserId(int(userId)));
    vk::test::await(AuthPreferences::setRememberMe(true));
    vk::test::await(AuthPreferences::saveCredentials(login, QStringLiteral("x")));
}
}  // namespace test_recovered_products_detail

// The class has no fields. State lives in the fixture that each slot creates, so slots can run
// alone or in any order.
class RecoveredProductsOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void catalogueQuery() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // Three elements, one of them a string: the string is skipped and the two objects remain,
        // so one odd element does not fail the catalogue.
        fx.server.onJson("GET", "/api/produtos-recuperados", 200, R"([{"id":1},"x",{"id":2}])");
        QCOMPARE(vk::test::await(fx.dataSource->fetchProdutosRecuperadosResult(true, QStringLiteral("   ")))
                     .value()
                     .size(),
                 2);
        // A search text of blanks counts as no search, and true as first argument adds no
        // parameter either, so not even a "?" may appear.
        QVERIFY(!fx.server.requests[0].rawPath.contains('?'));
        // Here both parameters show up: the text is trimmed from " roda " to "roda", and false is
        // sent as ativo=0 after it.
        vk::test::await(fx.dataSource->fetchProdutosRecuperadosResult(false, QStringLiteral(" roda ")));
        QCOMPARE(fx.server.requests[1].query.toString(), QStringLiteral("q=roda&ativo=0"));

        // A catalogue that does not read is no empty catalogue.
        const QString failed = QStringLiteral("Não foi possível consultar os produtos. Tente novamente.");
        // The body would read as a list of one product, so it must be the status 500 that makes
        // this a failure. Scripting the same route again replaces its earlier answer.
        fx.server.onJson("GET", "/api/produtos-recuperados", 500, R"([{"id":1}])");
        QCOMPARE(vk::test::await(fx.dataSource->fetchProdutosRecuperadosResult()).error(), failed);
        // Status 200, but the list sits inside an object. The catalogue has to be a bare list, and
        // "items" is not searched for one.
        fx.server.onJson("GET", "/api/produtos-recuperados", 200, R"({"items":[{"id":1}]})");
        QCOMPARE(vk::test::await(fx.dataSource->fetchProdutosRecuperadosResult()).error(), failed);
    }

    void catalogueImageAddresses_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("shown");
        // <base> and <machine> are filled in by the test itself, because the server's address and
        // the machine id are not known until a fixture exists.
        const QString access = QStringLiteral("machine_id=<machine>&codigo=1012");
        const QString api = QStringLiteral("<base>/api/produtos-recuperados/imagens/content");
        // With a content address alone, the thumbnail is derived from it: access values are
        // appended first, then thumb=1. The address to show is the thumbnail, not the full image.
        QTest::newRow("relative content, no thumbnail")
            << QByteArray(R"({"id":1,"imagem_content_url":"/api/produtos-recuperados/imagens/content?id=5"})")
            << QString(api + "?id=5&" + access) << QString(api + "?id=5&" + access + "&thumb=1")
            << QString(api + "?id=5&" + access + "&thumb=1");
        // The camel case names are read too, and the results appear under the snake case keys. The
        // thumbnail address already has thumb=1, so it is not added again and the access values
        // follow it.
        QTest::newRow("camel case full image and thumbnail")
            << QByteArray(
                   R"({"imagemUrl":"/api/produtos-recuperados/imagens/content?id=6","imagemThumbUrl":"/api/produtos-recuperados/imagens/content?id=6&thumb=1"})")
            << QString(api + "?id=6&" + access) << QString(api + "?id=6&thumb=1&" + access)
            << QString(api + "?id=6&thumb=1&" + access);
        // A codigo_cliente in the address stands in for codigo, so machine_id is the one value
        // added. For the thumbnail, thumb=0 is changed to thumb=1 where it stands instead of a
        // second thumb being appended.
        QTest::newRow("tenant already in the address")
            << QByteArray(
                   R"({"imagem_url":"/api/produtos-recuperados/imagens/content?codigo_cliente=9&thumb=0"})")
            << QString(api + "?codigo_cliente=9&thumb=0&machine_id=<machine>")
            << QString(api + "?codigo_cliente=9&thumb=1&machine_id=<machine>")
            << QString(api + "?codigo_cliente=9&thumb=1&machine_id=<machine>");
        // No access values are added here, yet a thumbnail is still derived. The address has no
        // query, so thumb=1 is joined with "?" and not "&".
        QTest::newRow("another path is only trimmed")
            << test_recovered_products_detail::js("{'imagem_content_url':'  https://cdn.example.com/a.jpg '}")
            << QStringLiteral("https://cdn.example.com/a.jpg")
            << QStringLiteral("https://cdn.example.com/a.jpg?thumb=1")
            << QStringLiteral("https://cdn.example.com/a.jpg?thumb=1");
        // The path is the same as in the first rows, so the path alone must not decide: machine
        // and tenant values go into addresses of the API server itself. The thumbnail mark is
        // still added.
        QTest::newRow("content path on another host gets no access values")
            << test_recovered_products_detail::js(
                   "{'imagem_content_url':'https://evil.example.com/api/produtos-recuperados/imagens/"
                   "content?id=1'}")
            << QStringLiteral("https://evil.example.com/api/produtos-recuperados/imagens/content?id=1")
            << QStringLiteral(
                   "https://evil.example.com/api/produtos-recuperados/imagens/content?id=1&thumb=1")
            << QStringLiteral(
                   "https://evil.example.com/api/produtos-recuperados/imagens/content?id=1&thumb=1");
        // The content and thumbnail keys stay missing, while imagem_url is set to empty text, so a
        // reader of that key finds it even without an image.
        QTest::newRow("no image at all")
            << QByteArray(R"({"id":3,"nome":"Roda"})") << QStringLiteral("<absent>")
            << QStringLiteral("<absent>") << QString();
    }
    void catalogueImageAddresses() {
        QFETCH(QByteArray, row);
        QFETCH(QString, content);
        QFETCH(QString, thumb);
        QFETCH(QString, shown);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/produtos-recuperados", 200, QByteArray("[" + row + "]"));
        const QList<JsonObject> rows =
            vk::test::await(fx.dataSource->fetchProdutosRecuperadosResult()).value();
        // A failed QCOMPARE leaves the slot at once, which keeps rows[0] below from reading an
        // empty list.
        QCOMPARE(rows.size(), 1);
        const QString base = fx.server.baseUrl();
        const QString machine = fx.dataSource->cachedMachineId().value_or(QString());
        // With an empty id, <machine> would be replaced by nothing and an address lacking its
        // machine value would still match.
        QVERIFY(!machine.isEmpty());
        // The text is taken by value because replace changes the string in place; the fetched row
        // values stay untouched.
        const auto expected = [&](QString text) {
            return text.replace("<base>", base).replace("<machine>", machine);
        };
        QCOMPARE(test_recovered_products_detail::textAt(rows[0], "imagem_content_url"), expected(content));
        QCOMPARE(test_recovered_products_detail::textAt(rows[0], "imagem_thumb_url"), expected(thumb));
        QCOMPARE(test_recovered_products_detail::textAt(rows[0], "imagem_url"), expected(shown));
        // The session token is put into an address only when the image is fetched.
        QVERIFY(!QString::fromUtf8(dumpJson(rows[0].json())).contains(QStringLiteral("tok-123")));
    }

    // In the id column -1 means that no id came back; the test maps an empty optional to the same
    // number.
    void upsertGivesTheSavedId_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("id");
        // An id sent as text is converted, so "42" and 42 are equally good answers.
        QTest::newRow("id as text") << 200 << QByteArray(R"({"id":"42"})") << qint64(42);
        QTest::newRow("id as number") << 201 << QByteArray(R"({"id":43})") << qint64(43);
        QTest::newRow("no id") << 200 << QByteArray(R"({"ok":true})") << qint64(-1);
        // Text that is no integer gives no id, rather than zero or an exception.
        QTest::newRow("id not an integer") << 200 << QByteArray(R"({"id":"abc"})") << qint64(-1);
        QTest::newRow("list") << 200 << QByteArray(R"([{"id":1}])") << qint64(-1);
        // The body does hold an id, but a refused status means nothing was saved, so the id must
        // not be reported.
        QTest::newRow("refused") << 422 << QByteArray(R"({"id":1})") << qint64(-1);
    }
    void upsertGivesTheSavedId() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(qint64, id);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/produtos-recuperados/upsert", status, answer);
        // Keys in non-alphabetical order, a null, a fraction and a boolean: the body check below
        // compares bytes, so a reordered key or a dropped null field would fail it.
        const char* product =
            R"({"id":7,"codigo":"R7","nome":"Roda","tipo_estoque":"REVENDA","preco_compra":10.5,"preco_sugerido":null,"ativo":true})";
        const std::optional<qint64> saved = vk::test::await(
            fx.dataSource->upsertProdutoRecuperado(test_recovered_products_detail::object(product)));
        // This holds for refused answers as well: the call returns an empty optional and does not
        // throw.
        QCOMPARE(saved.value_or(-1), id);
        QCOMPARE(fx.server.requests[0].body, QByteArray(product));
    }

    // Covers an upload with image bytes and a known tenant: which form parts go out, in what
    // order, with which defaults and with which timeouts.
    void imageUploadForm() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The recorder has to be attached before the upload, because timeouts are not part of the
        // request the server sees and can be checked only on the client's side.
        auto recorder = vk::test::recordOptions(vk::SalesDataSourceTestAccess::client(*fx.dataSource));
        fx.server.onJson("POST", "/api/produtos-recuperados/imagem", 201, R"({"imagem_url":"/x"})");
        RecoveredProductImageUpload upload;
        upload.productId = 7;
        upload.bytes = QByteArray("JPEGDATA");
        // A blank category is not sent as blanks; it goes out as "geral".
        upload.category = QStringLiteral("  ");
        upload.source = QStringLiteral("arquivo");
        upload.title = QStringLiteral(" Roda ");
        // A blank picked image id counts as none, so the list of names below has no openverse_id.
        upload.pickedImageId = QStringLiteral("  ");
        const auto answer = vk::test::await(fx.dataSource->uploadProdutoRecuperadoImagem(upload));
        QVERIFY(answer);
        QCOMPARE(test_recovered_products_detail::textAt(*answer, "imagem_url"), QStringLiteral("/x"));
        const auto parts = vk::test::multipartParts(fx.server.requests[0]);
        // The order matters to the checks after this one, which address the parts by position.
        QCOMPARE(
            test_recovered_products_detail::partNames(fx.server.requests[0]),
            (QStringList{"produto_id", "categoria", "source", "titulo", "codigo", "codigo_cliente", "file"}));
        QCOMPARE(parts[0].data, QByteArray("7"));
        QCOMPARE(parts[1].data, QByteArray("geral"));
        // The title keeps its outer spaces, unlike the category, which is trimmed.
        QCOMPARE(parts[3].data, QByteArray(" Roda "));
        // The signed-in tenant's code is sent twice, under codigo and codigo_cliente.
        QCOMPARE(parts[4].data, QByteArray("1012"));
        QCOMPARE(parts[5].data, QByteArray("1012"));
        // The upload above sets neither a file name nor a content type, so these two values are
        // what such an upload gets.
        QCOMPARE(parts[6].fileName, QStringLiteral("img.jpg"));
        QCOMPARE(parts[6].contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts[6].data, QByteArray("JPEGDATA"));
        // Sending gets 60 seconds and receiving 45. value_or(0) turns a timeout that was never set
        // into a mismatch.
        QCOMPARE(recorder->seen[0].sendTimeoutMs.value_or(0), 60000);
        QCOMPARE(recorder->seen[0].receiveTimeoutMs.value_or(0), 45000);
    }

    // The counterpart of the upload above: an image chosen from a search, given by id, address and
    // licence instead of bytes, while no tenant code is stored.
    void pickedImageWithoutBytesOrTenant() {
        vk::test::DataSourceFixture fx;
        // Token and key are saved by hand instead of calling signIn, which would also bring the
        // tenant code. The request can then be sent, but codigo and codigo_cliente have no value.
        vk::test::await(AuthPreferences::saveSessionToken(QStringLiteral("tok-123")));
        vk::test::await(AuthPreferences::saveApiKey(QStringLiteral("key-abc")));
        fx.server.onJson("POST", "/api/produtos-recuperados/imagem", 200, R"([])");
        RecoveredProductImageUpload upload;
        upload.productId = 8;
        // Empty bytes mean that the form has no file part at all, not a file of length zero.
        upload.bytes = QByteArray();
        upload.category = QStringLiteral(" Rodas ");
        upload.source = QStringLiteral("openverse");
        upload.pickedImageId = QStringLiteral("ov-1");
        upload.pickedImageUrl = QStringLiteral("https://img.example.com/1.jpg");
        upload.licence = QStringLiteral("CC BY");
        QVERIFY(!vk::test::await(fx.dataSource->uploadProdutoRecuperadoImagem(upload)));  // not an object
        const auto parts = vk::test::multipartParts(fx.server.requests[0]);
        // Parts without a value are left out: no titulo, no tenant parts and no file. The licence
        // travels as licenca.
        QCOMPARE(
            test_recovered_products_detail::partNames(fx.server.requests[0]),
            (QStringList{"produto_id", "categoria", "source", "openverse_id", "openverse_url", "licenca"}));
        QCOMPARE(parts[1].data, QByteArray("Rodas"));
        QCOMPARE(parts[4].data, QByteArray("https://img.example.com/1.jpg"));
    }

    void resaleStockEntryCarriesTheActingUser() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The login is stored with spaces around it and has to reach the body as "ana".
        test_recovered_products_detail::actAs(7, QStringLiteral(" ana "));
        fx.server.onJson("POST", "/api/produtos-recuperados/estoque/entrada", 201, R"({"estoque":12})");
        // The arguments are product id, purchase price and quantity, while the body lists the
        // quantity before the price. The quantity 2 is written as 2.0.
        const auto answer =
            vk::test::await(fx.dataSource->registrarEntradaEstoqueRevendaRecuperado(3, 10.5, 2));
        QVERIFY(answer);
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"produto_recuperado_id":3,"quantidade":2.0,"preco_compra":10.5,"usuario_id":7,"usuario":"ana"})"));
        // A server error gives an empty result here, not an exception as a refused sale does.
        fx.server.onJson("POST", "/api/produtos-recuperados/estoque/entrada", 500, "{}");
        QVERIFY(!vk::test::await(fx.dataSource->registrarEntradaEstoqueRevendaRecuperado(3, 10.5, 2)));
    }

    // The rows show how an answer is judged. A 200 object without an error is a sale, even without
    // numbers. A 201 needs a sign of the sale, such as vendaId or orderNumber; failing that, its
    // message is taken as the refusal.
    void saleOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome");  // "sale", "none" or the error's message
        QTest::newRow("200 with the sale") << 200 << QByteArray(R"({"vendaId":10,"total":50.0})") << "sale";
        QTest::newRow("201 with the sale") << 201 << QByteArray(R"({"vendaId":11,"total":50.0})") << "sale";
        // A message beside an order number is no refusal: the number proves the sale, so "Venda
        // registrada" must not be thrown as an error.
        QTest::newRow("201 with the sale and a message")
            << 201 << QByteArray(R"({"orderNumber":"R-5","message":"Venda registrada"})") << "sale";
        QTest::newRow("200 without numbers") << 200 << QByteArray(R"({"ok":true})") << "sale";
        QTest::newRow("201 with a message only")
            << 201 << QByteArray(R"({"message":"Estoque insuficiente"})") << "Estoque insuficiente";
        // With neither a sale nor any words, the refusal falls back to a fixed message.
        QTest::newRow("201 empty") << 201 << QByteArray(R"({})") << "Falha na venda";
        // An error field outweighs the success status.
        QTest::newRow("200 with an error")
            << 200 << QByteArray(R"({"error":"Cliente obrigatório"})") << "Cliente obrigatório";
        // A success status with an unreadable body gives an empty result and throws nothing, so
        // the caller can tell it from a refusal.
        QTest::newRow("2xx not an object") << 200 << QByteArray(R"([1])") << "none";
        // When both fields are present, error is preferred to message; the next row shows message
        // used on its own.
        QTest::newRow("422 error") << 422 << QByteArray(R"({"error":"Sem estoque","message":"x"})")
                                   << "Sem estoque";
        QTest::newRow("400 message") << 400 << QByteArray(R"({"message":"Quantidade inválida"})")
                                     << "Quantidade inválida";
    }
    void saleOutcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        test_recovered_products_detail::actAs(7, QStringLiteral("ana"));
        fx.server.onJson("POST", "/api/produtos-recuperados/venda", status, answer);
        const JsonObject sale = test_recovered_products_detail::object(
            R"({"itens":[{"produto_recuperado_id":3,"quantidade":1,"peso_origem":0,"valor":50.0,"unitPrice":50.0}],"cliente_id":12})");
        try {
            const auto recorded = vk::test::await(fx.dataSource->venderProdutoRecuperado(sale));
            // A call that returns can yield "sale" or "none" and nothing else, so a row expecting
            // an error text fails here if nothing is thrown.
            QCOMPARE(recorded ? QStringLiteral("sale") : QStringLiteral("none"), outcome);
        } catch (const ApiError& e) {
            QCOMPARE(e.message(), outcome);
        }
        // One request even for 4xx answers: a refused sale is not sent again.
        QCOMPARE(fx.server.requests.size(), 1);
        // The acting user is appended after the caller's own fields, and the numbers keep their
        // form: 1 stays whole and 50.0 keeps its decimal. This is checked for refused sales too,
        // since the catch above lets the slot go on.
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"itens":[{"produto_recuperado_id":3,"quantidade":1,"peso_origem":0,"valor":50.0,"unitPrice":50.0}],"cliente_id":12,"usuario_id":7,"usuario":"ana"})"));
    }

    void saleRefusalWithoutWordsUsesTheClientsMessage() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The object has neither error nor message, so the text has to come from elsewhere, while
        // the status 500 must survive the change to ApiError.
        fx.server.onJson("POST", "/api/produtos-recuperados/venda", 500, R"({"detalhe":"x"})");
        try {
            vk::test::await(
                fx.dataSource->venderProdutoRecuperado(test_recovered_products_detail::object("{}")));
            QFAIL("expected an ApiError");
        } catch (const ApiError& e) {
            QVERIFY(!e.message().isEmpty());
            QCOMPARE(e.statusCode(), 500);
        }
        // A body that is not an object: the client's error comes through unchanged.
        fx.server.onJson("POST", "/api/produtos-recuperados/venda", 502, "Bad Gateway");
        QVERIFY_THROWS_EXCEPTION(HttpError, vk::test::await(fx.dataSource->venderProdutoRecuperado(
                                                test_recovered_products_detail::object("{}"))));
    }

    void saleWithoutTheServerPassesTheConnectionErrorOn() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // A second data source pointed at a port where nothing listens; the fixture's own server
        // takes no part in this sale.
        SalesLocalDataSource unreachable(QStringLiteral("http://127.0.0.1:1"));
        try {
            vk::test::await(
                unreachable.venderProdutoRecuperado(test_recovered_products_detail::object("{}")));
            QFAIL("expected an HttpError");
        } catch (const HttpError& e) {
            // No answer came, so there is no refusal to translate: the error stays an HttpError
            // and keeps its kind, which lets callers tell a lost connection from a refused sale.
            QCOMPARE(e.kind(), http::HttpErrorKind::connectionError);
        }
    }

    // An answer that is an object counts as read, and a vendas that is missing, null or of the
    // wrong type gives zero sales. An answer that is no object, or a 500, is a failure.
    void pastSales_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");  // -1: a failure
        QTest::newRow("two sales") << 200 << QByteArray(R"({"vendas":[{"id":1},{"id":2}]})") << 2;
        QTest::newRow("vendas null") << 200 << QByteArray(R"({"vendas":null})") << 0;
        QTest::newRow("vendas missing") << 200 << QByteArray(R"({"total":0})") << 0;
        // One element that is no object empties the whole list, so the count is 0 and not 1. The
        // catalogue behaves differently and skips such an element.
        QTest::newRow("one element a number") << 200 << QByteArray(R"({"vendas":[{"id":1},5]})") << 0;
        QTest::newRow("vendas an object") << 200 << QByteArray(R"({"vendas":{"id":1}})") << 0;
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1}])") << -1;
        QTest::newRow("server error") << 500 << QByteArray(R"({"vendas":[{"id":1}]})") << -1;
    }
    void pastSales() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas", status, answer);
        const ReadResult<QList<JsonObject>> vendas =
            vk::test::await(fx.dataSource->fetchRecuperadosVendasResult());
        // value() is read after a success; a failure becomes -1, so it cannot be mistaken for an
        // empty history.
        QCOMPARE(vendas ? int(vendas.value().size()) : -1, count);
        // Called without arguments, the history asks for the first 100 sales.
        QCOMPARE(fx.server.requests[0].query.toString(), QStringLiteral("limit=100&offset=0"));
    }

    void saleDetailAndCancellation() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas/15", 200, R"({"id":15,"itens":[]})");
        const auto detail = vk::test::await(fx.dataSource->fetchRecuperadosVendaDetalhe(15));
        // Two layers are checked: the outer result says whether the read worked, the inner
        // optional whether the sale exists.
        QVERIFY(detail && detail.value());
        QCOMPARE(test_recovered_products_detail::textAt(*detail.value(), "id"), QStringLiteral("15"));
        // A sale the server does not know (404) is none; one it could not give is a failure.
        const auto unknown = vk::test::await(fx.dataSource->fetchRecuperadosVendaDetalhe(16));
        QVERIFY(unknown);
        QVERIFY(!unknown.value());
        // The counterpart of the unknown sale: here the outer result itself fails and carries a
        // message for the user.
        fx.server.onJson("GET", "/api/produtos-recuperados/vendas/17", 500, "{}");
        const auto unread = vk::test::await(fx.dataSource->fetchRecuperadosVendaDetalhe(17));
        QVERIFY(!unread);
        QCOMPARE(unread.error(), QStringLiteral("Não foi possível consultar a venda. Tente novamente."));

        fx.server.onJson("POST", "/api/produtos-recuperados/cancelar/15", 200, R"({"ok":true})");
        // No acting user is stored yet, so the body is an empty object. This check has to come
        // before actAs, which changes what the next cancellation sends.
        QVERIFY(vk::test::await(fx.dataSource->cancelarVendaProdutoRecuperado(15)));
        QCOMPARE(fx.server.requests.last().body, QByteArray("{}"));
        test_recovered_products_detail::actAs(7, QStringLiteral("ana"));
        QVERIFY(vk::test::await(fx.dataSource->cancelarVendaProdutoRecuperado(15)));
        QCOMPARE(fx.server.requests.last().body, QByteArray(R"({"usuario_id":7,"usuario":"ana"})"));
        // A cancellation refused with 409 returns false; the server's text is not passed on.
        fx.server.onJson("POST", "/api/produtos-recuperados/cancelar/15", 409, R"({"error":"ja cancelada"})");
        QVERIFY(!vk::test::await(fx.dataSource->cancelarVendaProdutoRecuperado(15)));
    }

    void imageSearches() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The 7 among the results is skipped and the two objects remain, as in the catalogue.
        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/openverse/search", 200,
                         R"({"results":[{"id":"a"},7,{"id":"b"}]})");
        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/wikimedia/search", 200, R"({"total":0})");
        // The outer spaces are trimmed and the inner ones kept; the page defaults to 1.
        QCOMPARE(vk::test::await(fx.dataSource->searchOpenverseRecuperado(QStringLiteral(" roda aro 13 ")))
                     .value()
                     .size(),
                 2);
        QCOMPARE(fx.server.requests[0].query.queryItemValue("q"), QStringLiteral("roda aro 13"));
        QCOMPARE(fx.server.requests[0].query.queryItemValue("page"), QStringLiteral("1"));
        // An answer without results found nothing.
        QVERIFY(vk::test::await(fx.dataSource->searchWikimediaRecuperado(QStringLiteral("roda")))
                    .value()
                    .isEmpty());
        QCOMPARE(fx.server.requests[1].query.toString(), QStringLiteral("q=roda&page=1"));
    }

    // A search that could not be made, or whose results do not read, is no "nothing found".
    void imageSearchThatDoesNotReadIsAFailure_data() {
        QTest::addColumn<bool>("wikimedia");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body alone would read as an empty search, so it must be the status that makes this a
        // failure.
        QTest::newRow("openverse 500") << false << 500 << QByteArray(R"({"results":[]})");
        QTest::newRow("wikimedia 503") << true << 503 << QByteArray("{}");
        // A missing results field means nothing was found, but one of the wrong type is a failure.
        QTest::newRow("results not a list") << true << 200 << QByteArray(R"({"results":{"id":"a"}})");
        QTest::newRow("bare list") << false << 200 << QByteArray(R"([{"id":"a"}])");
    }
    void imageSearchThatDoesNotReadIsAFailure() {
        QFETCH(bool, wikimedia);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The wildcard covers both search addresses, so the same script serves whichever search
        // the row picks.
        fx.server.onJson("GET", "/api/produtos-recuperados/imagens/*", status, body);
        const ReadResult<QList<JsonObject>> found =
            vk::test::await(wikimedia ? fx.dataSource->searchWikimediaRecuperado(QStringLiteral("roda"))
                                      : fx.dataSource->searchOpenverseRecuperado(QStringLiteral("roda")));
        QVERIFY(!found);
        QCOMPARE(found.error(), QStringLiteral("Não foi possível consultar as imagens. Tente novamente."));
    }
};

// The class with its Q_OBJECT is defined in a source file, so its moc code is included below,
// after the full definition it needs.
VK_TEST_CLASS(RecoveredProductsOpsTest)
#include "test_recovered_products_ops.moc"
