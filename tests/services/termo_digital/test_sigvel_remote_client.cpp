/*
 * Drives SigvelRemoteClient against a fake HTTP server and checks both the requests that reach it
 * and what the client makes of the replies. A test that talks to the server builds its own
 * SigvelTestEnv, signs in, registers canned answers, creates the client from env.api() and awaits
 * its calls; env.server.requests then holds what was sent. Bodies are compared byte for byte, so
 * the key order in the expected JSON counts. Failures are turned into text first, so one string
 * comparison covers both status and message.
 */
#include "core/http/http_error.h"
#include "core/http/http_types.h"
#include "core/json/json.h"
#include "services/termo_digital/sigvel_remote_client.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/sigvel_test_env.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace sigvel_remote_client_test_detail {

// Takes a zero-terminated literal and parses it, so a test can write the caller's body as plain
// JSON.
JsonObject objeto(const char* text) {
    return JsonObject::parse(QByteArray(text));
}

// Runs the call and folds its outcome into one string: "http 409: <message>" for an HttpError, the
// bare what() text for another exception, "sem erro" when nothing is thrown. HttpError is caught
// first so that the status code is not lost to the broader handler.
QString textoDoErro(const std::function<void()>& run) {
    try {
        run();
    } catch (const http::HttpError& e) {
        return QStringLiteral("http %1: ").arg(e.statusCode()) + e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("sem erro");
}

}  // namespace sigvel_remote_client_test_detail

namespace srct_d = sigvel_remote_client_test_detail;

// Qt Test runs each private slot as a test; a slot whose name ends in _data only fills the table
// for its partner, which then runs once per row.
class SigvelRemoteClientTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // What the company server receives, per kind of request and what the workstation knows.
    void decorationOnTheWire_data() {
        // QFETCH finds a column by this name and type, and the values of a row are streamed in
        // this order, so a new column needs a change in all three places.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("tenant");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QByteArray>("body");
        // Three operations times six situations give 18 rows. "POST body" has a body of its own,
        // "POST empty" stands for an action that sends none.
        for (const char* op : {"GET", "POST body", "POST empty"}) {
            const QString o = QString::fromLatin1(op);
            // The client code goes after the caller's own keys: {"a":1} becomes
            // {"a":1,"codigo_cliente":"1012"}, and an empty POST becomes an object with the code
            // alone.
            const QByteArray withCode = o == QLatin1String("POST body") ? R"({"a":1,"codigo_cliente":"1012"})"
                                                                        : R"({"codigo_cliente":"1012"})";
            const QByteArray without = o == QLatin1String("POST body") ? R"({"a":1})" : "{}";
            const QByteArray none = o == QLatin1String("GET") ? QByteArray() : QByteArray();
            QTest::addRow("%s, all", op)
                << o << true << true << "maq-77" << (o == QLatin1String("GET") ? none : withCode);
            QTest::addRow("%s, no token", op)
                << o << false << true << "maq-77" << (o == QLatin1String("GET") ? none : withCode);
            QTest::addRow("%s, no tenant", op)
                << o << true << false << "maq-77" << (o == QLatin1String("GET") ? none : without);
            // A pending machine id is treated like a blank one: no machine header goes out, while
            // token and client code are still sent.
            QTest::addRow("%s, pending machine", op) << o << true << true << "pending-machine-guid"
                                                     << (o == QLatin1String("GET") ? none : withCode);
            QTest::addRow("%s, blank machine", op)
                << o << true << true << "" << (o == QLatin1String("GET") ? none : withCode);
            // Here token and client code are missing too, so the request must go out with no
            // identity at all instead of failing.
            QTest::addRow("%s, machine fails", op)
                << o << false << false << "fails" << (o == QLatin1String("GET") ? none : without);
        }
    }
    void decorationOnTheWire() {
        QFETCH(QString, operation);
        QFETCH(bool, token);
        QFETCH(bool, tenant);
        QFETCH(QString, machine);
        QFETCH(QByteArray, body);
        test::SigvelTestEnv env;
        // The stored token has blanks around it on purpose: the headers must carry "tok-9",
        // trimmed. An empty string stands for a value the workstation does not know.
        env.signIn(token ? QStringLiteral("  tok-9 ") : QString(),
                   tenant ? QStringLiteral("1012") : QString());
        // Only the text "fails" makes the lookup fail; the other rows return the text itself as
        // the machine id.
        env.machineIdFails = machine == QLatin1String("fails");
        env.machineId = machine;
        // A key stored by the login is never sent to this API.
        await(AuthPreferences::saveApiKey(QStringLiteral("key-abc")));
        env.server.onJson("GET", "/api/sigvel/sessoes/s1", 200, R"({"sessao":{"id":"s1"}})");
        env.server.onJson("POST", "/api/sigvel/sessoes", 200, R"({"sessao":{"id":"s2"}})");
        env.server.onJson("POST", "/api/sigvel/sessoes/s1/cancelar", 200, "{}");
        SigvelRemoteClient client(env.api());
        if (operation == QLatin1String("GET"))
            QVERIFY(await(client.obterSessao(QStringLiteral("s1"))));
        else if (operation == QLatin1String("POST body"))
            await(client.criarSessao(srct_d::objeto(R"({"a":1})")));
        else
            await(client.cancelar(QStringLiteral("s1")));
        // Exactly one request: adding the identity must cost no extra call to the server.
        QCOMPARE(env.server.requests.size(), 1);
        const RecordedRequest& r = env.server.requests.first();
        QCOMPARE(r.header("Authorization"), token ? QByteArray("Bearer tok-9") : QByteArray());
        QCOMPARE(r.header("X-Session-Token"), token ? QByteArray("tok-9") : QByteArray());
        // Of the four machine values in the rows, "maq-77" alone may reach the header. The
        // pending, blank and failing ones must leave it out.
        const bool machineSent = machine == QLatin1String("maq-77");
        QCOMPARE(r.header("X-Machine-Id"), machineSent ? QByteArray("maq-77") : QByteArray());
        QCOMPARE(r.header("X-Codigo-Cliente"), tenant ? QByteArray("1012") : QByteArray());
        // The client code travels in the header and in the query for every operation, and also in
        // the body of a POST.
        QCOMPARE(r.query.queryItemValue(QStringLiteral("codigo_cliente")),
                 tenant ? QStringLiteral("1012") : QString());
        // queryItemValue() gives an empty string both for a missing item and for an empty one, so
        // presence is checked separately.
        QCOMPARE(r.query.hasQueryItem(QStringLiteral("codigo_cliente")), tenant);
        QVERIFY(!r.hasHeader("X-API-KEY"));
        QVERIFY(!r.hasHeader("X-Sign"));
        QCOMPARE(r.body, body);
    }

    // Bodies the operations never send, and addresses that are not the company server's.
    void decorationOfOtherRequests_data() {
        QTest::addColumn<QString>("method");
        // 0 is no body, 1 a JSON object with a client code of its own, 2 a JSON list, 3 a
        // multipart form.
        QTest::addColumn<int>("bodyKind");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<QByteArray>("expectedBody");
        QTest::addColumn<bool>("decorated");
        QTest::newRow("POST without body")
            << "POST" << 0 << false << QByteArray(R"({"codigo_cliente":"1012"})") << true;
        QTest::newRow("PUT without body")
            << "PUT" << 0 << false << QByteArray(R"({"codigo_cliente":"1012"})") << true;
        // A DELETE gets the headers and the query item but no body, unlike POST and PUT, where a
        // missing body is replaced by an object with the code.
        QTest::newRow("DELETE without body") << "DELETE" << 0 << false << QByteArray() << true;
        // The caller's code is kept in the body only. In the query of the same request 999 is
        // replaced by the signed-in 1012.
        QTest::newRow("caller's own code wins")
            << "POST" << 1 << false << QByteArray(R"({"codigo_cliente":"999"})") << true;
        // A list has no place for a named member, so its bytes must pass through unchanged while
        // headers and query are still decorated.
        QTest::newRow("list body left alone") << "POST" << 2 << false << QByteArray("[1,2]") << true;
        // The expected bytes are empty because a form is not held in body.data; the row shows that
        // no JSON body is put in its place.
        QTest::newRow("multipart left alone") << "POST" << 3 << false << QByteArray() << true;
        QTest::newRow("another host") << "POST" << 0 << true << QByteArray() << false;
    }
    void decorationOfOtherRequests() {
        QFETCH(QString, method);
        QFETCH(int, bodyKind);
        QFETCH(bool, elsewhere);
        QFETCH(QByteArray, expectedBody);
        QFETCH(bool, decorated);
        test::SigvelTestEnv env;
        env.signIn();
        SigvelRemoteClient client(env.api());
        http::RequestOptions options;
        options.method = method;
        options.path = QStringLiteral("/api/sigvel/x");
        // The query starts with a code that differs from the signed-in one, so the test can tell
        // whether it was replaced, doubled or left alone.
        options.query = {{QStringLiteral("codigo_cliente"), QStringLiteral("999")},
                         {QStringLiteral("q"), QStringLiteral("1")}};
        if (elsewhere) {
            // Only the address of this second server is needed. The options are decorated and not
            // sent, so it may go away at the end of the block.
            FakeApiServer other;
            options.path = other.baseUrl() + QStringLiteral("/api/sigvel/x");
        }
        if (bodyKind == 1) options.body = http::Body::jsonBytes(R"({"codigo_cliente":"999"})");
        if (bodyKind == 2) options.body = http::Body::jsonBytes("[1,2]");
        if (bodyKind == 3)
            options.body =
                http::Body::form(http::MultipartForm{{{QStringLiteral("a"), QStringLiteral("b")}}, {}});
        // Set beforehand so that its removal can be seen: it must be gone for the company server
        // and still there for another host.
        options.headers.set("X-API-KEY", "k");
        // attachAuth is called directly and changes the options in place, which reaches methods
        // and body kinds that the client's own operations do not use.
        await(client.attachAuth(options));
        QCOMPARE(options.body.data, expectedBody);
        QCOMPARE(options.headers.contains("Authorization"), decorated);
        QCOMPARE(options.headers.contains("X-Codigo-Cliente"), decorated);
        QCOMPARE(options.headers.contains("X-Machine-Id"), decorated);
        // With a session the key header goes; elsewhere nothing is touched.
        QCOMPARE(options.headers.contains("X-API-KEY"), !decorated);
        using Query = QList<QPair<QString, QString>>;
        // The old code is removed and the right one is added at the end, so {999, q} becomes {q,
        // 1012}. List order counts in this comparison.
        const Query expected = decorated ? Query{{"q", "1"}, {"codigo_cliente", "1012"}}
                                         : Query{{"codigo_cliente", "999"}, {"q", "1"}};
        QCOMPARE(options.query, expected);
    }

    // The machine id is asked until one comes, then kept for the instance.
    void machineIdIsCachedOnceFound() {
        test::SigvelTestEnv env;
        env.signIn();
        // The lookup answers with nothing, then "maq-1", then "maq-2", one value before each of
        // three calls on the same client.
        env.machineId = QString();
        env.server.onJson("GET", "/api/sigvel/dispositivos", 200, R"({"dispositivos":[]})");
        SigvelRemoteClient client(env.api());
        await(client.listarDispositivos());
        env.machineId = QStringLiteral("maq-1");
        await(client.listarDispositivos());
        env.machineId = QStringLiteral("maq-2");
        await(client.listarDispositivos());
        // The empty first answer is not kept, so the second call asks again. "maq-1" is kept, so
        // the third call does not ask and "maq-2" is not seen.
        QCOMPARE(env.machineIdCalls, 2);
        QCOMPARE(env.server.requests.at(0).header("X-Machine-Id"), QByteArray());
        QCOMPARE(env.server.requests.at(1).header("X-Machine-Id"), QByteArray("maq-1"));
        QCOMPARE(env.server.requests.at(2).header("X-Machine-Id"), QByteArray("maq-1"));
    }

    // "conflict" is the body of the first 409 and "secondStatus" the status of the next post.
    // "cancelled" is the id expected in the cancel address, empty for no cancel. "outcome" is
    // either the id of the new session or the start of the error text.
    void conflictCancelsTheBlockingSessionAndPostsOnce_data() {
        QTest::addColumn<QByteArray>("conflict");
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<QString>("cancelled");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("outcome");
        // The id comes as a number here and must be turned into the text "42" for the address.
        QTest::newRow("sessaoId, retry works")
            << QByteArray(R"({"sessaoId":42})") << 200 << "42" << 2 << "s9";
        // When both spellings are present, sessao_id wins over sessaoId.
        QTest::newRow("sessao_id first")
            << QByteArray(R"({"sessao_id":"a1","sessaoId":"b2"})") << 200 << "a1" << 2 << "s9";
        // A second failure goes to the caller with its own status; there is no third post.
        QTest::newRow("retry fails") << QByteArray(R"({"sessaoId":"42"})") << 500 << "42" << 2 << "http 500";
        // Without an id there is nothing to cancel, so the 409 and its message reach the caller
        // after a single post. The 200 in this row is not used.
        QTest::newRow("409 without id") << QByteArray(R"({"message":"Tablet ocupado com outro termo."})")
                                        << 200 << "" << 1 << "http 409: Tablet ocupado com outro termo.";
        QTest::newRow("409 not an object") << QByteArray("[]") << 200 << "" << 1 << "http 409";
    }
    // A 409 on creating a session makes the client cancel the session named in the reply and post
    // once more. The test counts posts and cancels separately, then checks the result or the
    // error.
    void conflictCancelsTheBlockingSessionAndPostsOnce() {
        QFETCH(QByteArray, conflict);
        QFETCH(int, secondStatus);
        QFETCH(QString, cancelled);
        QFETCH(int, posts);
        QFETCH(QString, outcome);
        test::SigvelTestEnv env;
        env.signIn();
        int count = 0;
        // The handler holds count, conflict and secondStatus by reference. That works because
        // every request is awaited before this method returns.
        env.server.on("POST", "/api/sigvel/sessoes", [&](const RecordedRequest&) {
            ++count;
            if (count == 1) return FakeResponse::json(409, conflict);
            // One body serves both cases: "sessao" is read on 200 and "message" on an error
            // status.
            return FakeResponse::json(secondStatus, R"({"sessao":{"id":"s9"},"message":"falhou"})");
        });
        // The cancel of the blocking session may fail; the post goes on.
        env.server.onJson("POST", "/api/sigvel/sessoes/*", 500, "{}");
        SigvelRemoteClient client(env.api());
        // Stays empty when the call throws, so a row that expects "s9" also fails on an unexpected
        // error.
        QString result;
        const QString error = srct_d::textoDoErro([&] {
            result = await(client.criarSessao(srct_d::objeto(R"({"order_number":"7"})")))
                         .object("sessao")
                         .text("id");
        });
        QCOMPARE(count, posts);
        // With an empty id the address matches no request, so the same line also covers the rows
        // without a cancel.
        const QList<RecordedRequest> cancels =
            env.server.requestsTo("POST", "/api/sigvel/sessoes/" + cancelled + "/cancelar");
        QCOMPARE(cancels.size(), cancelled.isEmpty() ? 0 : 1);
        // The total rules out further calls: the first row has 2 posts and 1 cancel, so 3
        // requests; a 409 without an id has just 1.
        QCOMPARE(env.server.requests.size(), posts + (cancelled.isEmpty() ? 0 : 1));
        // Only the start is compared, because the text of the server's message may follow the
        // status.
        if (outcome.startsWith(QLatin1String("http")))
            QVERIFY2(error.startsWith(outcome), qPrintable(error));
        else
            QCOMPARE(result, outcome);
        // Both posts carry the same body.
        const QList<RecordedRequest> sent = env.server.requestsTo("POST", "/api/sigvel/sessoes");
        // The code is added to the caller's body for each post. A retry that built on the already
        // decorated body could carry the code twice and would fail here.
        for (const RecordedRequest& r : sent)
            QCOMPARE(r.body, QByteArray(R"({"order_number":"7","codigo_cliente":"1012"})"));
    }

    // "nothing" means an empty result without an error and "assinado" the phase of the session
    // read. Another text is the end of the expected error message.
    void readsOfASession_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("session") << 200 << QByteArray(R"({"sessao":{"id":"s1","fase":"assinado"}})")
                                 << "assinado";
        QTest::newRow("no session member") << 200 << QByteArray(R"({"ok":true})") << "nothing";
        QTest::newRow("session not an object") << 200 << QByteArray(R"({"sessao":"x"})") << "nothing";
        // A 404 is an ordinary answer meaning that there is no such session, whereas a 500 must
        // reach the caller as an error.
        QTest::newRow("404") << 404 << QByteArray(R"({"message":"nao existe"})") << "nothing";
        QTest::newRow("500") << 500 << QByteArray(R"({"message":"Erro interno Sigvel"})")
                             << "Erro interno Sigvel";
        // The top level must be an object: a list there is an error with the client's own text,
        // while a missing or mistyped "sessao" just gives an empty result.
        QTest::newRow("not an object")
            << 200 << QByteArray("[1]") << "Resposta inesperada do servidor Sigvel.";
    }
    void readsOfASession() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        test::SigvelTestEnv env;
        env.signIn();
        // The id has a blank in it. The route is given in plain form, and the escaped form is
        // checked on the raw path at the end.
        env.server.onJson("GET", "/api/sigvel/sessoes/s 1", status, reply);
        SigvelRemoteClient client(env.api());
        std::optional<JsonObject> s;
        const QString error =
            srct_d::textoDoErro([&] { s = await(client.obterSessao(QStringLiteral("s 1"))); });
        if (outcome == QLatin1String("nothing")) {
            QCOMPARE(error, QStringLiteral("sem erro"));
            QVERIFY(!s);
        } else if (outcome == QLatin1String("assinado")) {
            QVERIFY(s);
            QCOMPARE(s->text("fase"), outcome);
        } else {
            // The end is compared because an HTTP error gets "http 500: " in front of the message,
            // while the client's own exception has no prefix.
            QVERIFY2(error.endsWith(outcome), qPrintable(error));
        }
        // The id is one path segment.
        QCOMPARE(env.server.requests.first().rawPath, QStringLiteral("/api/sigvel/sessoes/s%201"));
    }

    // Covers the actions on a running session and the list of tablets, including how each copes
    // with replies of the wrong shape.
    void sessionActionsAndTablets() {
        test::SigvelTestEnv env;
        env.signIn();
        env.server.onJson("POST", "/api/sigvel/sessoes/s1/aceitar", 200,
                          R"({"sessao":{"id":"s1","fase":"aceito"}})");
        // The reply to a refusal is not read as JSON: a 200 with this text must count as success.
        env.server.onJson("POST", "/api/sigvel/sessoes/s1/recusar-selfie", 200, "not json");
        // Entries that are not objects are dropped and the others keep their order, so of four
        // entries the first and the last remain.
        env.server.onJson("GET", "/api/sigvel/dispositivos", 200,
                          R"({"dispositivos":[{"device_uuid":"a"},7,"x",{"nome":"B"}]})");
        SigvelRemoteClient client(env.api());
        QCOMPARE(await(client.aceitar(QStringLiteral("s1")))->text("fase"), QStringLiteral("aceito"));
        await(client.recusarSelfie(QStringLiteral("s1")));
        const QList<JsonObject> tablets = await(client.listarDispositivos());
        QCOMPARE(tablets.size(), 2);
        QCOMPARE(tablets[0].text("device_uuid"), QStringLiteral("a"));
        QCOMPARE(tablets[1].text("nome"), QStringLiteral("B"));
        // Listing tablets adds no parameter of its own; the single query item is the client code
        // that every request gets.
        QCOMPARE(env.server.requestsTo("GET", "/api/sigvel/dispositivos").first().query.queryItems().size(),
                 1);
        // Registering a route again replaces its earlier answer. An object in place of the list
        // gives no tablets, but a reply that is not an object at all is an error.
        env.server.onJson("GET", "/api/sigvel/dispositivos", 200, R"({"dispositivos":{"a":1}})");
        QVERIFY(await(client.listarDispositivos()).isEmpty());
        env.server.onJson("GET", "/api/sigvel/dispositivos", 200, R"([])");
        QCOMPARE(srct_d::textoDoErro([&] { await(client.listarDispositivos()); }),
                 QStringLiteral("Resposta inesperada do servidor Sigvel."));
    }

    // The whole body is compared as bytes, which fixes the key names, their order and which keys
    // are left out.
    void newRemoteDocumentBody_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QByteArray>("body");
        // The company name is trimmed but the operator is sent with its blanks, as " ana ". The
        // client code is again the last key.
        QTest::newRow("everything")
            << true
            << QByteArray(
                   R"({"titulo":"Recibo 1","texto":"Linha","tipo":"recibo","nomeEmpresa":"Ferro Velho","ttlMinutos":1440,"operador":" ana ","usuario_id":5,"estrutura":{"k":[1]},"codigo_cliente":"1012"})");
        // A blank company name, a blank operator, user 0 and an empty structure are left out of
        // the body, not sent as empty values.
        QTest::newRow("omissions")
            << false
            << QByteArray(
                   R"({"titulo":"Recibo 1","texto":"Linha","tipo":"recibo","ttlMinutos":60,"codigo_cliente":"1012"})");
    }
    void newRemoteDocumentBody() {
        QFETCH(bool, full);
        QFETCH(QByteArray, body);
        test::SigvelTestEnv env;
        env.signIn();
        // The server answers 201 here, which must count as success just as 200 does.
        env.server.onJson("POST", "/api/sigvel/remoto", 201, R"({"id":3,"codigo":"AB12"})");
        SigvelRemoteClient client(env.api());
        SigvelRemoteClient::NovoRemoto doc;
        doc.titulo = QStringLiteral("Recibo 1");
        doc.texto = QStringLiteral("Linha");
        doc.tipo = QStringLiteral("recibo");
        if (full) {
            doc.nomeEmpresa = QStringLiteral("  Ferro Velho ");
            doc.ttlMinutos = 1440;
            doc.operador = QStringLiteral(" ana ");
            doc.usuarioId = 5;
            doc.estrutura = srct_d::objeto(R"({"k":[1]})");
        } else {
            // Blanks rather than empty strings, so the test also shows that a value is judged
            // after trimming.
            doc.nomeEmpresa = QStringLiteral("  ");
            doc.ttlMinutos = 60;
            doc.operador = QStringLiteral("   ");
            doc.usuarioId = 0;
            doc.estrutura = JsonObject();
        }
        const JsonObject reply = await(client.criarRemoto(doc));
        QCOMPARE(reply.text("codigo"), QStringLiteral("AB12"));
        QCOMPARE(env.server.requests.first().body, body);
    }

    // Follows remote documents through listing, reading, cancelling and fetching the PDF, with the
    // reply shapes that the client has to accept.
    void remoteDocuments() {
        test::SigvelTestEnv env;
        env.signIn();
        // The null entry is dropped, so two of the three items are returned.
        env.server.onJson("GET", "/api/sigvel/remoto", 200, R"({"items":[{"id":1},{"id":2},null]})");
        // A document may come wrapped in "documento", as here, or bare, as the next route gives
        // it. obterRemoto must return the inner object in both cases.
        env.server.onJson("GET", "/api/sigvel/remoto/1", 200,
                          R"({"documento":{"id":1,"status":"assinado"}})");
        env.server.onJson("GET", "/api/sigvel/remoto/2", 200, R"({"id":2,"status":"aguardando"})");
        // A cancel may be answered with an empty body; the status alone decides.
        env.server.onJson("POST", "/api/sigvel/remoto/2/cancelar", 200, "");
        env.server.on("GET", "/api/sigvel/remoto/1/pdf", [](const RecordedRequest&) {
            return FakeResponse{200, "%PDF-1.4 ok", "application/pdf"};
        });
        // A 200 without any bytes is not a PDF: the client must raise its own error and not hand
        // back an empty file.
        env.server.on("GET", "/api/sigvel/remoto/2/pdf", [](const RecordedRequest&) {
            return FakeResponse{200, "", "application/pdf"};
        });
        SigvelRemoteClient client(env.api());
        QCOMPARE(await(client.listarRemotos()).size(), 2);
        const RecordedRequest list = env.server.requestsTo("GET", "/api/sigvel/remoto").first();
        // The caller gives no limit, so 50 is the client's default.
        QCOMPARE(list.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("50"));
        QCOMPARE(list.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1012"));
        QCOMPARE(await(client.obterRemoto(1)).text("status"), QStringLiteral("assinado"));
        QCOMPARE(await(client.obterRemoto(2)).text("status"), QStringLiteral("aguardando"));
        await(client.cancelarRemoto(2));
        // The cancel has no body of its own, so it carries just the client code.
        QCOMPARE(env.server.requestsTo("POST", "/api/sigvel/remoto/2/cancelar").first().body,
                 QByteArray(R"({"codigo_cliente":"1012"})"));
        QCOMPARE(await(client.baixarPdfRemoto(1)), QByteArray("%PDF-1.4 ok"));
        QCOMPARE(srct_d::textoDoErro([&] { await(client.baixarPdfRemoto(2)); }),
                 QStringLiteral("PDF indisponivel."));
        // A text where the list should be is read as no documents, without an error.
        env.server.onJson("GET", "/api/sigvel/remoto", 200, R"({"items":"nada"})");
        QVERIFY(await(client.listarRemotos()).isEmpty());
    }

    void decodeDataUrl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");
        // The length is given explicitly. The escape ends at 89 because P is not a hex digit, so
        // the literal holds 1 + 3 + 2 + 1 + 1 = 8 bytes.
        const QByteArray png("\x89PNG\r\n\x1a\n", 8);
        const QString b64 = QString::fromLatin1(png.toBase64());
        QTest::newRow("with prefix") << QStringLiteral("data:image/png;base64,") + b64 << png << true;
        QTest::newRow("without prefix") << b64 << png << true;
        QTest::newRow("first marker only")
            << QStringLiteral("data:x;base64,") + QString::fromLatin1(QByteArray("a base64,b").toBase64())
            << QByteArray("a base64,b") << true;
        // One base64 character holds only 6 bits, less than a byte, so nothing can be decoded from
        // it.
        QTest::newRow("x") << "x" << QByteArray() << false;
        QTest::newRow("invalid characters") << "data:image/png;base64,@@@@" << QByteArray() << false;
        QTest::newRow("empty") << "" << QByteArray() << false;
        // An empty payload counts as not decoded: the caller gets no value instead of an empty
        // array.
        QTest::newRow("prefix only") << "data:image/png;base64," << QByteArray() << false;
    }
    void decodeDataUrl() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        // A static function, so neither a client nor a server is needed.
        const std::optional<QByteArray> out = SigvelRemoteClient::decodeDataUrl(text);
        QCOMPARE(out.has_value(), decoded);
        // The comparison above ends the test on a mismatch, so the value is read only when there
        // is one.
        if (decoded) QCOMPARE(*out, bytes);
    }
};

// The moc output is included after the class because a class with Q_OBJECT that is defined in a
// source file needs its generated code in the same unit.
VK_TEST_CLASS(SigvelRemoteClientTest)
#include "test_sigvel_remote_client.moc"
