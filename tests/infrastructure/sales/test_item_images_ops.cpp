/*
 * Exercises the sales data source's calls for the photos of an order item and for an order's
 * verification term, against a fake HTTP server. A typical test builds a DataSourceFixture, signs
 * in, scripts a route, awaits the call and then reads fx.server.requests in the order of arrival.
 * Bad answers take three shapes: an upload gives an empty optional, a photo read gives a failed
 * ReadResult with the status, and a term call throws HttpError on an error status but gives an
 * empty optional on an unexpected success. The term bodies are compared byte for byte, so key
 * order and number format count too.
 */
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/multipart_reader.h"
#include "support/outcome.h"
#include "support/request_options_recorder.h"
#include "support/sales_data_source_access.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::http::HttpError;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_item_images_detail {
// Names come in the order multipartParts gives them, repeats included, so comparing with a list
// checks order and count as well as presence.
QStringList partNames(const RecordedRequest& request) {
    QStringList names;
    for (const vk::test::ReceivedPart& part : vk::test::multipartParts(request)) names.append(part.name);
    return names;
}

// A missing key reads "<absent>", which keeps it apart from a key whose value is empty. Values go
// through json::textForm, so the number 9 can be compared with the text "9".
QString textAt(const JsonObject& row, const char* key) {
    const auto it = row.json().find(key);
    return it == row.json().end() ? QStringLiteral("<absent>") : json::textForm(*it);
}
}  // namespace test_item_images_detail

// QTest runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row, reading its columns through QFETCH.
class ItemImagesOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void itemPhotoIsUploaded() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // This confirmation would decline if it were asked. The upload succeeding and the asked
        // count of 0 at the end show together that a photo goes out without the typed code.
        vk::test::ScopedConfirmation declined(false);
        // Recording has to start before the call, because seen[0] below must be the options of the
        // upload.
        auto recorder = vk::test::recordOptions(vk::SalesDataSourceTestAccess::client(*fx.dataSource));
        fx.server.onJson("POST", "/api/itens-pedido/321/imagem", 201, R"({"id":9,"tipo":"painel_balanca"})");
        const auto answer = vk::test::await(fx.dataSource->uploadItemPedidoImagem(
            QByteArray("\xFF\xD8JPEG", 6), QStringLiteral("painel_321.jpg"), 321,
            QStringLiteral("painel_balanca")));
        QVERIFY(answer);
        QCOMPARE(test_item_images_detail::textAt(*answer, "id"), QStringLiteral("9"));
        // Exactly one call was made before this, so requests[0] is the upload.
        const auto parts = vk::test::multipartParts(fx.server.requests[0]);
        // tipo comes before the file, and the indexes 0 and 1 used below depend on that order.
        QCOMPARE(test_item_images_detail::partNames(fx.server.requests[0]), (QStringList{"tipo", "file"}));
        QCOMPARE(parts[0].data, QByteArray("painel_balanca"));
        QCOMPARE(parts[1].fileName, QStringLiteral("painel_321.jpg"));
        // The call passes no content type; image/jpeg is set for this .jpg file on the way out.
        QCOMPARE(parts[1].contentType, QByteArray("image/jpeg"));
        // The length is given by hand: two bytes written as hex plus the four letters of JPEG make
        // 6.
        QCOMPARE(parts[1].data, QByteArray("\xFF\xD8JPEG", 6));
        // value_or(0) turns a timeout that was not set into a failed comparison instead of a read
        // from an empty optional.
        QCOMPARE(recorder->seen[0].receiveTimeoutMs.value_or(0), 60000);
        QVERIFY(recorder->seen[0].extraFlag(QStringLiteral("skipWriteConfirm")));
        QCOMPARE(declined.context->asked, 0);
    }

    // Three ways to get no row: an error status, a success whose JSON is a list and not an object,
    // and a success without a body.
    void uploadFailuresGiveNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"x"})");
        QTest::newRow("list") << 200 << QByteArray(R"([{"id":1}])");
        QTest::newRow("empty") << 204 << QByteArray();
    }
    // An exception from await would leave the slot before the check, so this also holds that a 500
    // comes back as an empty optional and is not thrown.
    void uploadFailuresGiveNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/itens-pedido/5/imagem", status, answer);
        QVERIFY(!vk::test::await(fx.dataSource->uploadItemPedidoImagem(
            QByteArray("x"), QStringLiteral("p.jpg"), 5, QStringLiteral("plataforma_pesagem"))));
    }

    void photosOfAnItem_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("failedWith");  // 0: the photos were read
        // The text "x" between the two objects is dropped without failing the read, and ids 1 and
        // 2 keep their order.
        QTest::newRow("objects kept, others skipped")
            << 200 << QByteArray(R"({"imagens":[{"id":1,"tipo":"painel_balanca"},"x",{"id":2}]})")
            << QStringList{"1", "2"} << 0;
        // A list under another key is not taken in place of imagens; the read succeeds with no
        // photos.
        QTest::newRow("imagens missing")
            << 200 << QByteArray(R"({"items":[{"id":1}]})") << QStringList{} << 0;
        // A 404 counts as an item without photos, hence 0 in the last column and not 404.
        QTest::newRow("no such line") << 404 << QByteArray(R"({"error":"nao"})") << QStringList{} << 0;
        // Photos that could not be read are no line without photos.
        QTest::newRow("imagens not a list")
            << 200 << QByteArray(R"({"imagens":{"id":1}})") << QStringList{} << 200;
        // The body would give one photo under 200. The status alone makes this a failure, and the
        // failure keeps 201 as its code.
        QTest::newRow("201") << 201 << QByteArray(R"({"imagens":[{"id":1}]})") << QStringList{} << 201;
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"imagens":[{"id":1}]})") << QStringList{} << 500;
    }
    void photosOfAnItem() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, ids);
        // Holds two things at once: 0 asks for a successful read, any other value is the status
        // the failure must carry.
        QFETCH(int, failedWith);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        auto recorder = vk::test::recordOptions(vk::SalesDataSourceTestAccess::client(*fx.dataSource));
        fx.server.onJson("GET", "/api/itens-pedido/321/imagens", status, answer);
        const ReadResult<QList<JsonObject>> read =
            vk::test::await(fx.dataSource->fetchItemPedidoImagens(321));
        QCOMPARE(read.ok(), failedWith == 0);
        // failure() is looked at for a failed read alone. valueOr({}) below then gives an empty
        // list, so the comparison of ids runs for both outcomes.
        if (!read) QCOMPARE(read.failure().statusCode, failedWith);
        QStringList got;
        for (const JsonObject& row : read.valueOr({})) got.append(test_item_images_detail::textAt(row, "id"));
        QCOMPARE(got, ids);
        QCOMPARE(recorder->seen[0].receiveTimeoutMs.value_or(0), 20000);
    }

    // Item 0 is answered without the server: a successful read with an empty list, which is not
    // the same as a failure.
    void noPhotosAskedForItemZero() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        const ReadResult<QList<JsonObject>> none = vk::test::await(fx.dataSource->fetchItemPedidoImagens(0));
        QVERIFY(none && none.value().isEmpty());
        QVERIFY(fx.server.requests.isEmpty());
    }

    // Two forms of input lead to one endpoint. An address that already starts with the content
    // path keeps its own query, while a stored path travels whole in remote_path.
    void photoBytesByContentAddressOrStoredPath() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        auto recorder = vk::test::recordOptions(vk::SalesDataSourceTestAccess::client(*fx.dataSource));
        // A handler is used here because the answer needs raw bytes and a content type of its own.
        fx.server.on("GET", "/api/itens-pedido/imagem/content", [](const RecordedRequest&) {
            FakeResponse r{200, QByteArray("\xFF\xD8IMG", 5)};
            r.contentType = "image/jpeg";
            return r;
        });
        const auto direct = vk::test::await(fx.dataSource->fetchItemPedidoImagemBytes(
            QStringLiteral("/api/itens-pedido/imagem/content?id=9")));
        QCOMPARE(direct.value().value_or(QByteArray()), QByteArray("\xFF\xD8IMG", 5));
        // The address is split at "?": the path stays bare and id=9 arrives as a query, not
        // encoded into the path.
        QCOMPARE(fx.server.requests[0].rawPath, QStringLiteral("/api/itens-pedido/imagem/content"));
        QCOMPARE(fx.server.requests[0].query.toString(), QStringLiteral("id=9"));

        const auto stored = vk::test::await(
            fx.dataSource->fetchItemPedidoImagemBytes(QStringLiteral("pedidos/12/painel 1.jpg")));
        // Two levels are checked: the read succeeded, and there was a photo in it. A 404 would
        // pass the first and fail the second.
        QVERIFY(stored && stored.value());
        // In the encoded form "/" is %2F and the space is %20; decoding it below gives the stored
        // path back unchanged.
        QCOMPARE(fx.server.requests[1].query.query(QUrl::FullyEncoded),
                 QStringLiteral("remote_path=pedidos%2F12%2Fpainel%201.jpg"));
        QCOMPARE(fx.server.requests[1].query.queryItemValue("remote_path", QUrl::FullyDecoded),
                 QStringLiteral("pedidos/12/painel 1.jpg"));
        // "&" and "=" inside a stored path cannot add query parameters.
        vk::test::await(fx.dataSource->fetchItemPedidoImagemBytes(QStringLiteral("a&token=x=1")));
        // Joined in without encoding, the text would split at "&" into remote_path=a and
        // token=x=1, which is two items. One item means it stayed a single value.
        QCOMPARE(fx.server.requests[2].query.queryItems().size(), 1);
        QCOMPARE(recorder->seen[0].receiveTimeoutMs.value_or(0), 30000);
    }

    // A full address on the company server is read as its own path with the session; one on any
    // other host is never asked directly, so the session cannot leave for it.
    void photoBytesByFullAddress() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // This second server plays the other host. It has a route that would answer, so a request
        // sent there would be recorded and seen in the check below.
        vk::test::FakeApiServer other;
        other.on("GET", "/api/itens-pedido/imagem/*", [](const RecordedRequest&) {
            return FakeResponse{200, "img", "image/jpeg"};
        });
        fx.server.on("GET", "/api/itens-pedido/imagem/*", [](const RecordedRequest&) {
            return FakeResponse{200, "own", "image/jpeg"};
        });
        // baseUrl() is the fixture server's own address, so what follows it is asked as path and
        // query.
        const auto own = vk::test::await(fx.dataSource->fetchItemPedidoImagemBytes(
            fx.server.baseUrl() + QStringLiteral("/api/itens-pedido/imagem/7?tipo=painel%20balanca")));
        QCOMPARE(own.value().value_or(QByteArray()), QByteArray("own"));
        QCOMPARE(fx.server.requests.size(), 1);
        QCOMPARE(fx.server.requests[0].path, QStringLiteral("/api/itens-pedido/imagem/7"));
        QCOMPARE(fx.server.requests[0].query.queryItemValue("tipo", QUrl::FullyDecoded),
                 QStringLiteral("painel balanca"));
        QVERIFY(fx.server.requests[0].hasHeader("X-API-KEY"));

        const QString foreign = other.baseUrl() + QStringLiteral("/api/itens-pedido/imagem/8");
        vk::test::await(fx.dataSource->fetchItemPedidoImagemBytes(foreign));
        QVERIFY(other.requests.isEmpty());
        // The other host's address still leads to a request, but to the fixture's server. It is
        // treated like a stored path and sent whole in remote_path, and the wildcard route above
        // also answers for content.
        QCOMPARE(fx.server.requests.size(), 2);
        QCOMPARE(fx.server.requests[1].path, QStringLiteral("/api/itens-pedido/imagem/content"));
        QCOMPARE(fx.server.requests[1].query.queryItemValue("remote_path", QUrl::FullyDecoded), foreign);
    }

    // No photo there (404) is none; any other answer is no photo read.
    void photoBytesOtherAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        // outcomeOf folds a read into one text that fits a table column: "failed:" with the
        // status, or "null" for a read that found no photo. 204 is a success status and still
        // fails here, unlike 404.
        QTest::newRow("204") << 204 << "failed:204";
        QTest::newRow("404") << 404 << "null";
        QTest::newRow("500") << 500 << "failed:500";
    }
    void photoBytesOtherAnswers() {
        QFETCH(int, status);
        QFETCH(QString, expected);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The body is empty in all three rows, so the status alone makes the outcomes differ.
        fx.server.onJson("GET", "/api/itens-pedido/imagem/content", status, QByteArray());
        QCOMPARE(vk::test::outcomeOf(fx.dataSource->fetchItemPedidoImagemBytes(QStringLiteral("x.jpg"))),
                 expected);
    }

    void termReservation() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        auto recorder = vk::test::recordOptions(vk::SalesDataSourceTestAccess::client(*fx.dataSource));
        fx.server.onJson("POST", "/api/orders/1234/termo-verificacao/reservar", 201,
                         R"({"codigo_validacao":"AB12"})");
        // The three texts carry outer blanks, which are gone in the body below. The first time is
        // local and is written without a zone: 10:00:01 and 5 ms become 10:00:01.005. The second
        // is UTC and ends in Z.
        const auto reserved = vk::test::await(fx.dataSource->reservarTermoVerificacao(
            QStringLiteral("1234"), QStringLiteral(" sess-1 "), QStringLiteral(" Sucata Sul "),
            QStringLiteral(" João "), 152.5, QDateTime(QDate(2024, 3, 5), QTime(10, 0, 1, 5)),
            QDateTime(QDate(2024, 3, 5), QTime(13, 0), Qt::UTC)));
        QCOMPARE(test_item_images_detail::textAt(reserved.value_or(JsonObject()), "codigo_validacao"),
                 QStringLiteral("AB12"));
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"sessao_sigvel_id":"sess-1","empresa_nome":"Sucata Sul","assinante_nome":"João","valor":152.5,"data_assinatura":"2024-03-05T10:00:01.005","data_aceite":"2024-03-05T13:00:00.000Z"})"));
        QCOMPARE(recorder->seen[0].receiveTimeoutMs.value_or(0), 30000);
        // The reservation carries no Idempotency-Key, so a second call goes out as just another
        // POST.
        QVERIFY(!fx.server.requests[0].hasHeader("Idempotency-Key"));

        // Optional values without content lose their keys altogether: nullopt, an empty text and
        // two spaces all vanish, which leaves {}.
        vk::test::await(fx.dataSource->reservarTermoVerificacao(QStringLiteral("1234"), std::nullopt,
                                                                QStringLiteral("  "), QString(), std::nullopt,
                                                                std::nullopt, std::nullopt));
        QCOMPARE(fx.server.requests[1].body, QByteArray("{}"));
        // A session id of one blank is treated like nullopt, so trimming comes before the test for
        // emptiness.
        vk::test::await(fx.dataSource->reservarTermoVerificacao(QStringLiteral("1234"), QStringLiteral(" "),
                                                                QString(), QString(), std::nullopt,
                                                                std::nullopt, std::nullopt));
        QCOMPARE(fx.server.requests[2].body, QByteArray("{}"));

        // Scripting the same route again changes the answer for the calls that follow. A list is
        // no reservation, even under 200.
        fx.server.onJson("POST", "/api/orders/1234/termo-verificacao/reservar", 200, R"([1])");
        QVERIFY(!vk::test::await(fx.dataSource->reservarTermoVerificacao(QStringLiteral("1234"), std::nullopt,
                                                                         QString(), QString(), std::nullopt,
                                                                         std::nullopt, std::nullopt)));
        // The body is a usable object, but 202 is not accepted, whereas 201 was above.
        fx.server.onJson("POST", "/api/orders/1234/termo-verificacao/reservar", 202,
                         R"({"codigo_validacao":"X"})");
        QVERIFY(!vk::test::await(fx.dataSource->reservarTermoVerificacao(QStringLiteral("1234"), std::nullopt,
                                                                         QString(), QString(), std::nullopt,
                                                                         std::nullopt, std::nullopt)));
    }

    // Error statuses leave both term calls as HttpError, while an unexpected success gives an
    // empty optional. A caller has to be ready for both.
    void termErrorsComeThrough() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/1234/termo-verificacao/reservar", 409,
                         R"({"error":"ja reservado"})");
        fx.server.onJson("POST", "/api/orders/1234/termo-verificacao/confirmar", 500, R"({"error":"x"})");
        QVERIFY_THROWS_EXCEPTION(HttpError, vk::test::await(fx.dataSource->reservarTermoVerificacao(
                                                QStringLiteral("1234"), std::nullopt, QString(), QString(),
                                                std::nullopt, std::nullopt, std::nullopt)));
        QVERIFY_THROWS_EXCEPTION(
            HttpError, vk::test::await(fx.dataSource->confirmarTermoVerificacao(
                           QStringLiteral("1234"), QString(), QString(), QString(), QString(), QString(),
                           QString(), std::nullopt, std::nullopt, std::nullopt)));
    }

    void orderNumberIsOnePathSegment() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The wildcard takes any order path, so a wrongly built one shows in the rawPath
        // comparison below.
        fx.server.onJson("POST", "/api/orders/*", 200, "{}");
        vk::test::await(fx.dataSource->reservarTermoVerificacao(QStringLiteral("12/../x?y"), std::nullopt,
                                                                QString(), QString(), std::nullopt,
                                                                std::nullopt, std::nullopt));
        QCOMPARE(fx.server.requests.size(), 1);
        // "/" becomes %2F and "?" becomes %3F. The dots stay as they are, but between encoded
        // slashes they no longer form a step up in the path.
        QCOMPARE(fx.server.requests[0].rawPath,
                 QStringLiteral("/api/orders/12%2F..%2Fx%3Fy/termo-verificacao/reservar"));
    }

    void termConfirmation() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/1234/termo-verificacao/confirmar", 200, R"({"ok":true})");
        // The last argument is nullopt, so the body ends with data_assinatura. The amount 10.0
        // keeps its decimal, and a time without milliseconds is written with .000.
        const auto confirmed = vk::test::await(fx.dataSource->confirmarTermoVerificacao(
            QStringLiteral("1234"), QStringLiteral("AB12"), QStringLiteral("ff00"), QStringLiteral(" ee11 "),
            QStringLiteral(" termo_1234.pdf "), QStringLiteral("Sucata Sul"), QStringLiteral("João"), 10.0,
            QDateTime(QDate(2024, 3, 5), QTime(10, 0)), std::nullopt));
        QVERIFY(confirmed);
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"codigo_validacao":"AB12","hash_sha256_pdf":"ff00","hash_evidencia":"ee11","nome_arquivo":"termo_1234.pdf","empresa_nome":"Sucata Sul","assinante_nome":"João","valor":10.0,"data_assinatura":"2024-03-05T10:00:00.000"})"));

        vk::test::await(fx.dataSource->confirmarTermoVerificacao(QStringLiteral("1234"), QString(), QString(),
                                                                 QString(), QString(), QString(), QString(),
                                                                 std::nullopt, std::nullopt, std::nullopt));
        // codigo_validacao and hash_sha256_pdf are sent even when empty; the other values are left
        // out.
        QCOMPARE(fx.server.requests[1].body, QByteArray(R"({"codigo_validacao":"","hash_sha256_pdf":""})"));

        // The same body was accepted under 200. Unlike the reservation, the confirmation does not
        // take 201 as done.
        fx.server.onJson("POST", "/api/orders/1234/termo-verificacao/confirmar", 201, R"({"ok":true})");
        QVERIFY(!vk::test::await(fx.dataSource->confirmarTermoVerificacao(
            QStringLiteral("1234"), QStringLiteral("AB12"), QStringLiteral("ff00"), QString(), QString(),
            QString(), QString(), std::nullopt, std::nullopt, std::nullopt)));
    }
};

// Because the Q_OBJECT class is declared in a .cpp, its moc output has to be included after it, as
// done below.
VK_TEST_CLASS(ItemImagesOpsTest)
#include "test_item_images_ops.moc"
