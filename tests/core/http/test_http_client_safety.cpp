/*
 * Runs HttpClient against servers local to each test and pins down what goes out and what the
 * caller hears when an exchange goes wrong: redirects, lost answers, refused connections, and
 * addresses that carry secrets. A typical test registers its routes on a FakeApiServer, builds a
 * client on that server's base address and awaits a call. It then looks at both ends, the requests
 * the server recorded and the HttpResponse or HttpError that came back. The helpers in the detail
 * namespace supply redirect answers, credential headers and an await that turns an expected
 * failure into a value.
 */
#include "core/http/address_redaction.h"
#include "core/http/http_client.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_api_server.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::http;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_http_client_safety_detail {

// Returns the error by value, so a test can examine it after the catch block has ended. Only
// HttpError is caught: another exception type passes through, and a call that succeeds reaches the
// runtime_error at the end, so a failure that did not happen cannot go unnoticed.
HttpError expectError(QCoro::Task<HttpResponse>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const HttpError& e) {
        return e;
    }
    throw std::runtime_error("expected an HttpError");
}

// The location is stored as given, so a caller picks the kind of hop by what it passes: a full
// address for another origin, or a bare path such as /api/new?x=1 to stay on the same one.
FakeResponse redirectTo(int status, const QByteArray& location) {
    FakeResponse r{status, QByteArray()};
    r.headers.append({"Location", location});
    return r;
}

// Sets the headers named in kCredentialHeaders plus Accept, and leaves method and path to the
// caller. Keep the two lists in step: a name added only here goes unchecked, and a name added only
// there makes sameOriginRedirectKeepsHeaders fail.
RequestOptions credentialed() {
    RequestOptions o;
    o.headers.set("Authorization", "Bearer tok-1");
    o.headers.set("X-Session-Token", "tok-1");
    o.headers.set("X-API-KEY", "key-1");
    o.headers.set("X-Sign", "abcdef");
    o.headers.set("Cookie", "s=1");
    o.headers.set("Accept", "application/json");
    return o;
}

const QList<QByteArray> kCredentialHeaders{"Authorization", "X-Session-Token", "X-API-KEY", "X-Sign",
                                           "Cookie"};

// Compared whole with the message of a dropped answer, and by inequality with that of a refused
// connection. If the client's wording changes and this does not, the first check fails, while the
// second would pass whatever the client says.
const QString kUnknownOutcome =
    QStringLiteral("Sem resposta do servidor. Confira se a operação foi registrada antes de repetir.");

}  // namespace test_http_client_safety_detail

// QtTest runs each private slot as a test. A slot ending in _data fills the table for its
// namesake, which then runs once per row; QFETCH looks a column up by name, so its name and type
// must match the addColumn call.
class HttpClientSafetyTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A redirect to another origin (another port or scheme is another origin) is not followed:
    // the other host receives nothing, neither the credentials nor a body a 307 or 308 would
    // carry (a login's password), and the caller hears why in Portuguese.
    void crossOriginRedirectIsRefused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        // The statuses differ in what a client following them would send: 301 and 302 repeat a
        // GET, 303 turns the POST into a GET, and 307 and 308 repeat both method and body. The
        // rows therefore cover leaked headers as well as a leaked body.
        QTest::newRow("302 GET") << 302 << "GET";
        QTest::newRow("301 GET") << 301 << "GET";
        QTest::newRow("303 POST") << 303 << "POST";
        QTest::newRow("307 POST login") << 307 << "POST";
        QTest::newRow("308 PUT") << 308 << "PUT";
    }
    void crossOriginRedirectIsRefused() {
        QFETCH(int, status);
        QFETCH(QString, method);
        FakeApiServer api;
        FakeApiServer storage;
        // The other origin has a working 200 ready, so a client that followed the redirect would
        // succeed and expectError would throw, instead of the test passing on some unrelated
        // failure.
        storage.onJson("*", "/files/1", 200, R"({"ok":true})");
        const QByteArray target = storage.baseUrl().toUtf8() + "/files/1";
        api.on("*", "/api/login", [&](const RecordedRequest&) {
            return test_http_client_safety_detail::redirectTo(status, target);
        });
        HttpClient client(ClientOptions{api.baseUrl()});
        RequestOptions o = test_http_client_safety_detail::credentialed();
        o.method = method;
        o.path = QStringLiteral("/api/login");
        // With a key the request is not the keyless write tested further down, yet the server must
        // still see it only once: a refused redirect is no reason to send again.
        o.headers.set("Idempotency-Key", "k-1");
        if (method != "GET") o.body = Body::jsonBytes(R"({"usuario":"ana","senha":"segredo"})");
        const HttpError e = test_http_client_safety_detail::expectError(client.fetch(o));
        // One request here and none at storage place the refusal after the answer was read and
        // before the target was contacted.
        QCOMPARE(api.requests.size(), 1);
        QCOMPARE(storage.requests.size(), 0);
        QCOMPARE(e.kind(), HttpErrorKind::badResponse);
        QVERIFY2(e.message().contains(QStringLiteral("outro endereço")), qPrintable(e.message()));
        QCOMPARE(e.request().path, QStringLiteral("/api/login"));
    }

    // A same-host address on another scheme or port is another origin as well; a relative hop
    // stays inside it.
    void originIsSchemeHostAndPort() {
        FakeApiServer api;
        const QUrl base(api.baseUrl());
        QUrl otherPort = base;
        // The port wraps at the top of its range: 40000 becomes 40001, and 65535 becomes 1. It
        // only has to differ from the server's own, as the client must not go there.
        otherPort.setPort(base.port() == 65535 ? 1 : base.port() + 1);
        otherPort.setPath(QStringLiteral("/api/x"));
        QUrl otherScheme = base;
        // Host and port are carried over from base, so the scheme alone must make this another
        // origin.
        otherScheme.setScheme(QStringLiteral("https"));
        otherScheme.setPath(QStringLiteral("/api/x"));
        for (const QUrl& where : {otherPort, otherScheme}) {
            const QByteArray location = where.toEncoded();
            // The location is captured by value because the variable ends with this round of the
            // loop, while the handler stays with the server.
            api.on("GET", "/api/from", [location](const RecordedRequest&) {
                return test_http_client_safety_detail::redirectTo(307, location);
            });
            HttpClient client(ClientOptions{api.baseUrl()});
            const HttpError e =
                test_http_client_safety_detail::expectError(client.get(QStringLiteral("/api/from")));
            // The kind tells a refusal from an attempt: a client that went to the address and
            // found nobody listening would report connectionError, as
            // refusedWriteIsAConnectionFailure expects.
            QCOMPARE(e.kind(), HttpErrorKind::badResponse);
        }
    }

    // Within the origin the redirect is followed with every header, relative locations too.
    void sameOriginRedirectKeepsHeaders() {
        FakeApiServer api;
        api.on("GET", "/api/old", [](const RecordedRequest&) {
            return test_http_client_safety_detail::redirectTo(302, "/api/new?x=1");
        });
        api.onJson("GET", "/api/new", 200, R"({"novo":1})");
        HttpClient client(ClientOptions{api.baseUrl()});
        RequestOptions o = test_http_client_safety_detail::credentialed();
        o.path = QStringLiteral("/api/old");
        const HttpResponse r = vk::test::await(client.fetch(o));
        QCOMPARE(r.body, QByteArray(R"({"novo":1})"));
        QCOMPARE(r.request.path, QStringLiteral("/api/old"));  // the request as the caller made it
        const auto hops = api.requestsTo("GET", "/api/new");
        QCOMPARE(hops.size(), 1);
        QCOMPARE(hops.first().query.queryItemValue("x"), QStringLiteral("1"));
        // Checks that each header is present, not its value, and uses the name as the failure
        // text.
        for (const QByteArray& name : test_http_client_safety_detail::kCredentialHeaders)
            QVERIFY2(hops.first().hasHeader(name), name);
    }

    // The route points at itself, so without a limit on hops the call would not end. A total of 11
    // requests leaves room for the first one and ten followed redirects. Giving up counts as
    // connectionError, unlike the badResponse of a refused hop.
    void redirectLoopEnds() {
        FakeApiServer api;
        api.on("GET", "/api/loop", [](const RecordedRequest&) {
            return test_http_client_safety_detail::redirectTo(302, "/api/loop");
        });
        HttpClient client(ClientOptions{api.baseUrl()});
        const HttpError e =
            test_http_client_safety_detail::expectError(client.get(QStringLiteral("/api/loop")));
        QCOMPARE(e.kind(), HttpErrorKind::connectionError);
        QCOMPARE(e.request().path, QStringLiteral("/api/loop"));
        QVERIFY(api.requests.size() <= 11);
    }

    // A redirect without a usable location is the answer itself.
    void redirectWithoutLocationIsAnAnswer() {
        // With no Location header there is nothing to follow, so the 302 is treated like another
        // unsuccessful status and reaches the caller with its code.
        FakeApiServer api;
        api.onJson("GET", "/api/x", 302, R"({"message":"movido"})");
        HttpClient client(ClientOptions{api.baseUrl()});
        const HttpError e = test_http_client_safety_detail::expectError(client.get(QStringLiteral("/api/x")));
        QCOMPARE(e.kind(), HttpErrorKind::badResponse);
        QCOMPARE(e.statusCode(), 302);
    }

    // Error texts keep an address without its query: a token there must not be logged,
    // reported or shown.
    void tokenNeverInErrorTexts_data() {
        QTest::addColumn<bool>("serverAnswers");
        QTest::newRow("error status") << true;
        QTest::newRow("nobody listens") << false;
    }
    void tokenNeverInErrorTexts() {
        QFETCH(bool, serverAnswers);
        FakeApiServer api;
        api.onJson("GET", "/img/1.jpg", 404, R"({"message":"nada"})");
        const QString base = serverAnswers ? api.baseUrl() : vk::test::closedAddress();
        HttpClient client(ClientOptions{base});
        RequestOptions o;
        // A full address is passed as the path, so both secrets and the fragment enter the client
        // and could surface in its errors. One row ends in a 404 answer and the other in a refused
        // connection, which lead to different texts.
        o.path = base + QStringLiteral("/img/1.jpg?token=segredo-123&api_key=chave-9#frag");
        const HttpError e = test_http_client_safety_detail::expectError(client.fetch(o));
        // All three texts are checked because a log or a screen may use any of them. Looking for
        // "token=" also catches a text that masks the value but keeps the query.
        for (const QString& text : {e.message(), e.causeText(), QString::fromUtf8(e.what())}) {
            QVERIFY2(!text.contains(QLatin1String("segredo-123")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("chave-9")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("token=")), qPrintable(text));
        }
        // Guards against passing by leaving the address out altogether: after an answer, the cause
        // must still name the path.
        if (serverAnswers)
            QVERIFY2(e.causeText().contains(QLatin1String("/img/1.jpg")), qPrintable(e.causeText()));
    }

    void addressQueriesRemovedFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no address") << "Connection refused"
                                    << "Connection refused";
        // The address ends at the space, so the rest of the sentence has to survive.
        QTest::newRow("query") << "Error transferring http://h:1/a/b?token=x&y=2 - server replied: Not Found"
                               << "Error transferring http://h:1/a/b - server replied: Not Found";
        // The final full stop goes too, since it is read as part of the fragment; the user name
        // and password before the @ are removed as well.
        QTest::newRow("fragment and user info") << "see https://ana:senha@h/x#t=1."
                                                << "see https://h/x";
        QTest::newRow("two addresses") << "http://a/?k=1 -> https://b/c?s=2"
                                       << "http://a/ -> https://b/c";
        // The closing quote ends the address and must not be swallowed with the query.
        QTest::newRow("quoted") << "'http://a/p?k=1'"
                                << "'http://a/p'";
    }
    void addressQueriesRemovedFromText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(withoutAddressQueries(text), expected);
    }

    // A write with no idempotency key whose answer is lost on a kept-alive connection: the
    // server saw it once, and the caller hears the outcome is unknown.
    void droppedAnswerToWriteWithoutKeyIsSentOnce_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("withBody");
        QTest::newRow("POST") << "POST" << true;
        QTest::newRow("POST without body") << "POST" << false;
        QTest::newRow("PUT") << "PUT" << true;
        QTest::newRow("DELETE") << "DELETE" << false;
    }
    void droppedAnswerToWriteWithoutKeyIsSentOnce() {
        QFETCH(QString, method);
        QFETCH(bool, withBody);
        FakeApiServer api;
        api.onJson("GET", "/api/ping", 200, "{}");
        int writes = 0;
        api.on(method, "/api/caixa/session/open", [&](const RecordedRequest&) {
            // Counted before the connection drops, so an attempt whose answer never left is
            // included. A silent resend on the reused connection would make this 2.
            ++writes;
            FakeResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        });
        HttpClient client(ClientOptions{api.baseUrl()});
        // A first exchange leaves a kept-alive connection for the write to reuse.
        vk::test::await(client.get(QStringLiteral("/api/ping")));
        RequestOptions o;
        o.method = method;
        o.path = QStringLiteral("/api/caixa/session/open");
        if (withBody) o.body = Body::jsonBytes(R"({"saldo_inicial":100})");
        const HttpError e = test_http_client_safety_detail::expectError(client.fetch(o));
        QCOMPARE(writes, 1);
        QCOMPARE(e.kind(), HttpErrorKind::connectionError);
        QCOMPARE(e.message(), test_http_client_safety_detail::kUnknownOutcome);
        QVERIFY(!e.response().has_value());
        // Shows that the body had arrived whole before the drop: the server may well have carried
        // the operation out, which is why the message asks the user to check before repeating.
        if (withBody)
            QCOMPARE(api.requestsTo(method, "/api/caixa/session/open").first().body,
                     QByteArray(R"({"saldo_inicial":100})"));
        // The client goes on working after it.
        QCOMPARE(vk::test::await(client.get(QStringLiteral("/api/ping"))).statusCode, 200);
    }

    // The one-shot body still carries the request whole when the answer comes.
    void writeWithoutKeySucceeds() {
        FakeApiServer api;
        api.onJson("POST", "/api/x", 201, R"({"id":5})");
        api.onJson("DELETE", "/api/x/5", 204, "");
        HttpClient client(ClientOptions{api.baseUrl()});
        // 204800 bytes, large enough that a body cut short or sent piecemeal would show in the
        // comparison below.
        const QByteArray big(200 * 1024, 'b');
        QCOMPARE(vk::test::await(client.post(QStringLiteral("/api/x"), Body::bytes(big))).statusCode, 201);
        QCOMPARE(api.requests.last().body, big);
        QCOMPARE(vk::test::await(client.del(QStringLiteral("/api/x/5"))).statusCode, 204);
    }

    // Nobody listening is a plain connection failure: nothing went out, nothing is unknown.
    void refusedWriteIsAConnectionFailure() {
        // The kind is the same connectionError as for a dropped answer, so only the message tells
        // the user whether repeating could register the operation twice.
        HttpClient client(ClientOptions{vk::test::closedAddress()});
        const HttpError e = test_http_client_safety_detail::expectError(
            client.post(QStringLiteral("/api/x"), Body::jsonBytes("{}")));
        QCOMPARE(e.kind(), HttpErrorKind::connectionError);
        QVERIFY(e.message() != test_http_client_safety_detail::kUnknownOutcome);
    }
};

VK_TEST_CLASS(HttpClientSafetyTest)
#include "test_http_client_safety.moc"
