/*
 * Checks the data source calls for outgoing loads against a scripted HTTP server: one complete run
 * from draft to finished load, a table of how statuses and bodies become results, and the exact
 * form of smaller requests. The table works by name: an operation name selects a call, and its
 * result is folded into a short text that can be compared. The other tests call the data source
 * directly and inspect the recorded requests by position, so the order of their calls matters.
 */
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/json_members.h"
#include "support/multipart_reader.h"
#include "support/outcome.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::member;
using vk::test::num;
using vk::test::outcomeOf;
using vk::test::RecordedRequest;
using vk::test::str;

namespace test_dispatch_detail {

// Lets payloads be written as JSON text. The member order of the text matters where a request body
// is later compared byte by byte.
JsonObject object(const QByteArray& text) {
    return JsonObject(parseJson(text));
}

// Folds results of different types into one comparable text: "value" or "null" for a record,
// "true" or "false" for a flag, "list:n" for a list, "failed:status" for a failed read, and "api:"
// with the server's words or "http:" with the status for an error. The arguments are valid
// throughout, since a blank id or an empty PDF would be stopped before the server's answer came
// into play.
QString runOperation(SalesLocalDataSource& ds, const QString& op) {
    const JsonObject payload = object(R"({"sentido":"SAIDA"})");
    if (op == "create") return outcomeOf(ds.createSaidaCargaRascunho(payload));
    if (op == "update") return outcomeOf(ds.updateSaidaCargaRascunho("G-1", payload));
    if (op == "discard") return outcomeOf(ds.descartarSaidaCargaRascunho("G-1", QStringLiteral("pc-1")));
    if (op == "addLine") return outcomeOf(ds.addSaidaCargaRascunhoItem("G-1", payload));
    if (op == "updateLine") return outcomeOf(ds.updateSaidaCargaItem(31, payload));
    if (op == "deleteLine") return outcomeOf(ds.deleteSaidaCargaItem(31, std::nullopt));
    if (op == "finish") return outcomeOf(ds.finalizarSaidaCargaRascunho("G-1", payload));
    if (op == "photo") return outcomeOf(ds.uploadSaidaCargaImagemOperacao("G-1", "jpg", "a.jpg"));
    if (op == "deletePhoto") return outcomeOf(ds.deleteSaidaCargaImagemOperacao("G-1", 4));
    if (op == "session") return outcomeOf(ds.createSaidaCargaUploadSessao({}, 31));
    if (op == "fetchSession") return outcomeOf(ds.fetchSaidaCargaUploadSessao("tk"));
    if (op == "cancelSession") return outcomeOf(ds.cancelarSaidaCargaUploadSessao("tk"));
    if (op == "linePhotos") return outcomeOf(ds.listSaidaCargaImagens(31));
    if (op == "deleteLinePhoto") return outcomeOf(ds.deleteSaidaCargaImagem(31, 4));
    if (op == "list") return outcomeOf(ds.listSaidasCarga());
    if (op == "cancel") return outcomeOf(ds.cancelarSaidaCarga(31, "ana"));
    if (op == "term") return outcomeOf(ds.fetchSaidaCargaTermo("G-1"));
    if (op == "termPdf") return outcomeOf(ds.fetchSaidaCargaTermoPdf("G-1"));
    if (op == "uploadTerm") return outcomeOf(ds.uploadSaidaCargaTermo("G-1", "%PDF", "t.pdf", "", "", ""));
    // A misspelt name in the table ends the run here, as qFatal does not return. There is no
    // result to fall back on after the last comparison.
    qFatal("unknown operation");
}

}  // namespace test_dispatch_detail

class DispatchOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Follows one load through its whole life: draft, line, packaging, photo, upload session,
    // signed term and finish. Ids come back from the server and feed the later calls, so a step
    // that misreads its answer breaks those after it.
    void dispatchLoadWithSignedTerm() {
        DataSourceFixture fx;
        fx.signIn();
        const QString draft = QStringLiteral("/api/balanceiro/saidas-carga/rascunho/G-1");
        fx.server.onJson("POST", "/api/balanceiro/saidas-carga/rascunho", 201,
                         R"({"operacao_grupo_id":"G-1"})");
        fx.server.onJson("POST", draft + "/itens", 201, R"({"id":31,"numero_operacao":"SC-9"})");
        // A stored line is changed under its own id, 31, and not below the draft, unlike the
        // adding of a line.
        fx.server.onJson("PATCH", "/api/balanceiro/saidas-carga/31", 200, R"({"id":31,"embalagem_qtd":2})");
        fx.server.onJson("POST", draft + "/imagens-operacao", 201, R"({"id":4})");
        fx.server.onJson("POST", "/api/balanceiro/saidas-carga/upload-sessao", 201,
                         "{\"token\":\"tk-1\",\"url\":\"https://m.example/u/tk-1\"}");
        fx.server.onJson("GET", "/api/balanceiro/saidas-carga/upload-sessao/tk-1", 200,
                         R"({"status":"CONCLUIDA"})");
        fx.server.onJson("POST", draft + "/termo", 200, R"({"ok":true})");
        fx.server.onJson("GET", draft + "/termo", 200, R"({"assinado":true})");
        // The signed term has two addresses: one answers JSON about it, the other, ending in
        // content, answers the PDF bytes. The latter needs a handler of its own because it is not
        // JSON.
        fx.server.on("GET", draft + "/termo/content", [](const RecordedRequest&) {
            return FakeResponse{200, "%PDF-1.7 termo", "application/pdf"};
        });
        fx.server.onJson("POST", draft + "/finalizar", 200, R"({"count":1})");
        SalesLocalDataSource& ds = *fx.dataSource;

        const JsonObject header =
            test_dispatch_detail::object(R"({"sentido":"SAIDA","placa":"ABC1D23","caminhao_id":3,)"
                                         R"("usuario_login":"ana","dispositivo_id":"pc-1"})");
        const auto created = await(ds.createSaidaCargaRascunho(header));
        const QString id = str(*created, "operacao_grupo_id");
        QCOMPARE(id, QStringLiteral("G-1"));
        const JsonObject line = test_dispatch_detail::object(
            R"({"material_id":9,"pesado":true,"peso_kg":1250.5,"linha_key":"l1"})");
        const auto stored = await(ds.addSaidaCargaRascunhoItem(id, line));
        QCOMPARE(str(*stored, "numero_operacao"), QStringLiteral("SC-9"));
        const JsonObject packaging = test_dispatch_detail::object(
            R"({"embalagem_item_id":2,"embalagem_nome":"Bag","embalagem_qtd":2})");
        QVERIFY(await(ds.updateSaidaCargaItem(31, packaging)));
        // The group id is given with blanks around it and has to be trimmed, as the scripted path
        // is built from plain "G-1".
        QVERIFY(await(ds.uploadSaidaCargaImagemOperacao(" G-1 ", "jpegbytes", "carga.jpg")));
        // Describes one material of the load for the upload session. Its key "l1" repeats the
        // linha_key of the line stored above, and 31 is the id the server gave that line.
        const QList<JsonObject> materials{test_dispatch_detail::object(
            R"({"key":"l1","nome":"Cobre","saida_carga_id":31,"imagens_recebidas":0})")};
        const auto session = await(ds.createSaidaCargaUploadSessao(materials, 31));
        QCOMPARE(str(*session, "token"), QStringLiteral("tk-1"));
        QCOMPARE(str(*await(ds.fetchSaidaCargaUploadSessao("tk-1")).value(), "status"),
                 QStringLiteral("CONCLUIDA"));
        QVERIFY(await(
            ds.uploadSaidaCargaTermo(id, "%PDF-1.7 termo", "termo_SC-9_1.pdf", " SC-9 ", " abc ", " def ")));
        QVERIFY(json::isTrue(await(ds.fetchSaidaCargaTermo(id)).value()->json().at("assinado")));
        // The outer value is the read, the inner optional the document. If there is no document,
        // the empty fallback makes the comparison fail instead of reading a missing value.
        QCOMPARE(await(ds.fetchSaidaCargaTermoPdf(id)).value().value_or(""), QByteArray("%PDF-1.7 termo"));
        const JsonObject finalData =
            test_dispatch_detail::object(R"({"usuario_login":"ana","sentido":"SAIDA"})");
        QCOMPARE(num(*await(ds.finalizarSaidaCargaRascunho(id, finalData)), "count"), 1);

        const auto& r = fx.server.requests;
        // Ten calls must give ten requests. The positions used below follow from the order above:
        // 0 to 2 are draft, line and packaging, 3 the photo, 4 and 5 the session, 6 to 8 the term
        // and 9 the finish.
        QCOMPARE(r.size(), 10);
        // The caller's object is sent unchanged, so the body equals its own serialisation. A
        // member added, dropped or reordered on the way would show up here.
        QCOMPARE(r[0].body, dumpJson(header.json()));
        QCOMPARE(r[1].body, dumpJson(line.json()));
        QCOMPARE(r[1].body.contains(R"("peso_kg":1250.5)"), true);
        QCOMPARE(r[2].body, dumpJson(packaging.json()));
        const auto photo = vk::test::multipartParts(r[3]);
        QCOMPARE(photo.size(), 1);
        QCOMPARE(photo[0].name, QStringLiteral("file"));
        QCOMPARE(photo[0].fileName, QStringLiteral("carga.jpg"));
        QCOMPARE(photo[0].data, QByteArray("jpegbytes"));
        QCOMPARE(r[4].body, QByteArray(R"({"materiais":[{"key":"l1","nome":"Cobre","saida_carga_id":31,)"
                                       R"("imagens_recebidas":0}],"saida_carga_id":31})"));
        const auto term = vk::test::multipartParts(r[6]);
        // The count is checked before the parts go into a map, because a map would hide a name
        // that was sent twice. The map in turn makes the order of the parts irrelevant.
        QCOMPARE(term.size(), 4);
        QMap<QString, QByteArray> fields;
        for (const auto& part : term) fields.insert(part.name, part.data);
        QCOMPARE(fields.value("file"), QByteArray("%PDF-1.7 termo"));
        // The hashes and the operation code were passed with blanks around them and arrive
        // trimmed, " abc " as "abc".
        QCOMPARE(fields.value("hash_sha256_pdf"), QByteArray("abc"));
        QCOMPARE(fields.value("hash_evidencia"), QByteArray("def"));
        QCOMPARE(fields.value("codigo_operacao"), QByteArray("SC-9"));
        QCOMPARE(r[9].body, dumpJson(finalData.json()));
    }

    void outcomes_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // Beside the one record, the list holds the number 2, which is not an object. It is
        // skipped, so this body gives "list:1".
        const QByteArray ok = R"({"ok":true,"items":[{"id":1},2]})";
        const QByteArray message = R"({"message":"Rascunho de outro computador","error":"forbidden"})";
        const QByteArray error = R"({"error":"Linha finalizada"})";
        // Which success status counts depends on the call. Creating a draft, line, session, photo
        // or term accepts 201; updating a draft or line and finishing do not and give "null".
        // Discarding and cancelling a load need 200, so even a 204 reads as false.
        QTest::newRow("create 201") << "create" << 201 << ok << "value";
        QTest::newRow("addLine 201") << "addLine" << 201 << ok << "value";
        QTest::newRow("finish 201") << "finish" << 201 << ok << "null";
        QTest::newRow("finish 200") << "finish" << 200 << ok << "value";
        QTest::newRow("update 201") << "update" << 201 << ok << "null";
        QTest::newRow("updateLine 201") << "updateLine" << 201 << ok << "null";
        QTest::newRow("session 201") << "session" << 201 << ok << "value";
        QTest::newRow("photo 201") << "photo" << 201 << ok << "value";
        QTest::newRow("uploadTerm 201") << "uploadTerm" << 201 << ok << "value";
        QTest::newRow("discard 200") << "discard" << 200 << ok << "true";
        QTest::newRow("discard 204") << "discard" << 204 << QByteArray() << "false";
        QTest::newRow("cancel 200") << "cancel" << 200 << ok << "true";
        QTest::newRow("cancel 204") << "cancel" << 204 << QByteArray() << "false";
        QTest::newRow("cancelSession 201") << "cancelSession" << 201 << ok << "false";
        QTest::newRow("list items") << "list" << 200 << ok << "list:1";
        // A read that answers neither its record nor "there is none" is a failure.
        QTest::newRow("linePhotos 201") << "linePhotos" << 201 << ok << "failed:201";
        QTest::newRow("linePhotos 404") << "linePhotos" << 404 << message << "list:0";
        QTest::newRow("fetchSession 201") << "fetchSession" << 201 << ok << "failed:201";
        QTest::newRow("fetchSession 404") << "fetchSession" << 404 << message << "null";

        // Calls differ in how much of a refusal they pass on. Here the text under "error" reaches
        // the caller, and when a body has both members, as in the next case, "message" wins.
        QTest::newRow("updateLine error") << "updateLine" << 409 << error << "api:Linha finalizada";
        QTest::newRow("create message first")
            << "create" << 409 << message << "api:Rascunho de outro computador";
        QTest::newRow("create plain text") << "create" << 500 << QByteArray("oops") << "http:500";
        // Deleting a line passes on "message" but not "error": with the latter alone the result is
        // a plain false. The photo upload makes the same distinction but reports the bare status,
        // "http:409".
        QTest::newRow("deleteLine error only") << "deleteLine" << 409 << error << "false";
        QTest::newRow("deleteLine message")
            << "deleteLine" << 409 << message << "api:Rascunho de outro computador";
        QTest::newRow("discard plain text") << "discard" << 500 << QByteArray("oops") << "false";
        QTest::newRow("session plain text") << "session" << 500 << QByteArray("oops") << "null";
        QTest::newRow("session error") << "session" << 409 << error << "api:Linha finalizada";
        QTest::newRow("photo error only") << "photo" << 409 << error << "http:409";
        QTest::newRow("uploadTerm message")
            << "uploadTerm" << 409 << message << "api:Rascunho de outro computador";
        // Deleting photos and cancelling a load answer with a plain false even when the server
        // sent a message, so a caller has no reason to show.
        QTest::newRow("deletePhoto message") << "deletePhoto" << 409 << message << "false";
        QTest::newRow("deleteLinePhoto 500") << "deleteLinePhoto" << 500 << message << "false";
        QTest::newRow("cancel message") << "cancel" << 409 << message << "false";
        // Reads keep "there is none" apart from "could not be asked": 404 gives "null" or an empty
        // list, while 500 and 503 are failures that carry their status, whether or not the body is
        // JSON.
        QTest::newRow("term 500") << "term" << 500 << message << "failed:500";
        QTest::newRow("term 503") << "term" << 503 << QByteArray("<html>Service Unavailable</html>")
                                  << "failed:503";
        QTest::newRow("term 404") << "term" << 404 << message << "null";
        QTest::newRow("termPdf 404") << "termPdf" << 404 << message << "null";
        QTest::newRow("termPdf 500") << "termPdf" << 500 << message << "failed:500";
        QTest::newRow("list 500") << "list" << 500 << message << "failed:500";
        QTest::newRow("list 404") << "list" << 404 << message << "list:0";
    }
    void outcomes() {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        DataSourceFixture fx;
        fx.signIn();
        // One handler answers whatever method and path below this prefix the operation uses, so
        // the result depends on operation, status and body alone. The requests themselves are
        // checked in the other tests.
        fx.server.on("*", "/api/balanceiro/saidas-carga*",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        QCOMPARE(test_dispatch_detail::runOperation(*fx.dataSource, op), expected);
    }

    // The device id is optional for deletions. Given as " pc-1 ", it is trimmed and sent twice, in
    // the query and in the body. Blank or missing, it leaves no trace, and the body is then empty
    // and not an empty object.
    void deviceObject() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("DELETE", "/api/balanceiro/saidas-carga/*",
                     [](const RecordedRequest&) { return FakeResponse::json(200, R"({"ok":true})"); });
        SalesLocalDataSource& ds = *fx.dataSource;
        QVERIFY(await(ds.deleteSaidaCargaItem(31, QStringLiteral("  "))));
        QVERIFY(await(ds.deleteSaidaCargaItem(31, QStringLiteral(" pc-1 "))));
        QVERIFY(await(ds.descartarSaidaCargaRascunho("G-1", std::nullopt)));
        const auto& r = fx.server.requests;
        QCOMPARE(r[0].rawPath, QStringLiteral("/api/balanceiro/saidas-carga/31"));
        QVERIFY(r[0].query.isEmpty());
        QVERIFY(r[0].body.isEmpty());
        QCOMPARE(r[1].query.query(), QStringLiteral("dispositivo_id=pc-1"));
        QCOMPARE(r[1].body, QByteArray(R"({"dispositivo_id":"pc-1"})"));
        QCOMPARE(r[2].rawPath, QStringLiteral("/api/balanceiro/saidas-carga/rascunho/G-1"));
        QVERIFY(r[2].body.isEmpty());
    }

    // Blank group ids and tokens, a photo id of 0 and an empty PDF stop the call before the
    // network. The result has the same form as for a 404: an empty list or "null" for reads, false
    // or an empty result for the others.
    void guardsSendNothing() {
        DataSourceFixture fx;
        fx.signIn();
        SalesLocalDataSource& ds = *fx.dataSource;
        QVERIFY(!await(ds.deleteSaidaCargaImagemOperacao("G-1", 0)));
        QVERIFY(!await(ds.deleteSaidaCargaImagemOperacao("  ", 4)));
        QVERIFY(!await(ds.uploadSaidaCargaTermo("G-1", QByteArray(), "t.pdf", "SC", "a", "b")));
        QVERIFY(!await(ds.uploadSaidaCargaTermo(" ", "%PDF", "t.pdf", "SC", "a", "b")));
        QVERIFY(!await(ds.uploadSaidaCargaImagemOperacao(" ", "jpg", "a.jpg")));
        QCOMPARE(outcomeOf(ds.listSaidaCargaImagensOperacao(" ")), QStringLiteral("list:0"));
        QCOMPARE(outcomeOf(ds.fetchSaidaCargaTermo(" ")), QStringLiteral("null"));
        QCOMPARE(outcomeOf(ds.fetchSaidaCargaTermoPdf("")), QStringLiteral("null"));
        QVERIFY(!await(ds.cancelarSaidaCargaUploadSessao("  ")));
        QVERIFY(fx.server.requests.isEmpty());
    }

    void smallRequests() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("*", "/api/balanceiro/saidas-carga*",
                     [](const RecordedRequest&) { return FakeResponse::json(200, R"({"items":[]})"); });
        SalesLocalDataSource& ds = *fx.dataSource;
        // Blank details of the term are left out, not sent as empty parts, so the upload shrinks
        // from four parts to the file alone.
        QVERIFY(await(ds.uploadSaidaCargaTermo("G-1", "%PDF", "t.pdf", " ", "", "  ")));
        QVERIFY(await(ds.cancelarSaidaCarga(31, "ana")));
        QVERIFY(await(ds.cancelarSaidaCargaUploadSessao(" tk-1 ")));
        // From here on the results are not looked at, apart from what the server records. The
        // calls are matched by position below, so a new one belongs at the end.
        await(ds.listSaidasCarga());
        await(ds.listSaidasCarga(true, QStringLiteral(" G-1 ")));
        await(ds.listSaidasCargaRascunhos(" pc-1 "));
        await(ds.listSaidasCargaRascunhos(" "));
        await(ds.createSaidaCargaUploadSessao({}, std::nullopt));
        await(ds.updateSaidaCargaRascunho("G/1", JsonObject()));
        const auto& r = fx.server.requests;
        const auto term = vk::test::multipartParts(r[0]);
        QCOMPARE(term.size(), 1);
        QCOMPARE(term[0].name, QStringLiteral("file"));
        QCOMPARE(r[1].rawPath, QStringLiteral("/api/balanceiro/saidas-carga/31/cancelar"));
        // The call gave no reason, so the default text of the data source is sent. The server
        // therefore receives a motivo in this case too.
        QCOMPARE(r[1].body, QByteArray(R"({"usuario_login":"ana","motivo":"Cancelado pelo usuario"})"));
        QCOMPARE(r[2].rawPath, QStringLiteral("/api/balanceiro/saidas-carga/upload-sessao/tk-1/cancelar"));
        QVERIFY(r[2].body.isEmpty());
        QCOMPARE(r[3].query.query(), QStringLiteral("limit=200"));
        // Asking for drafts adds include_rascunho=1 to the default limit, and the group id is
        // trimmed. The query is compared as one string, so the order of the parameters is fixed.
        QCOMPARE(r[4].query.query(), QStringLiteral("limit=200&include_rascunho=1&operacao_grupo_id=G-1"));
        QCOMPARE(r[5].rawPath, QStringLiteral("/api/balanceiro/saidas-carga/rascunhos"));
        QCOMPARE(r[5].query.query(), QStringLiteral("dispositivo_id=pc-1"));
        QVERIFY(r[6].query.isEmpty());
        // Without materials the list is still sent, but empty, while the missing line id is left
        // out altogether and not written as null.
        QCOMPARE(r[7].body, QByteArray(R"({"materiais":[]})"));
        // A slash inside a group id is encoded as %2F, so "G/1" stays one path segment and cannot
        // be taken for a resource below draft "G".
        QCOMPARE(r[8].rawPath, QStringLiteral("/api/balanceiro/saidas-carga/rascunho/G%2F1"));
    }
};

VK_TEST_CLASS(DispatchOpsTest)
#include "test_dispatch_ops.moc"
