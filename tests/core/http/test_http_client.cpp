/*
 * Runs the HTTP client against local servers and checks what goes over the wire, the order in
 * which interceptors run and the kind of error each failure ends in. Simple tests wait for a
 * request to finish; tests of time-outs, cancelling and destruction start a coroutine, wait until
 * the peer has been reached and then act on the request in flight. Time-out tests move a fake
 * clock, so limits of many seconds pass at once. PendingIo holds counts shared beyond a single
 * client, so tests compare them with a value taken before the request starts.
 */
#include "core/http/http_client.h"
#include "core/io/pending_io.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace vk;
using namespace vk::http;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_http_client_detail {

// Records the order in which steps run, and can refuse, rewrite or retry.
class RecordingInterceptor : public Interceptor {
  public:
    // The log is borrowed and must outlive the client's use of this step. Several steps share one
    // log, which is what makes their relative order visible.
    RecordingInterceptor(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    QCoro::Task<void> onRequest(RequestOptions& o, HttpClient&) override {
        *m_log << m_name + QStringLiteral(":request");
        // The header shows on the server side that a step's change reached the request actually
        // sent.
        o.headers.set("X-Seen-" + m_name.toLatin1(), "1");
        // This is deliberately not an HttpError, so the client has to wrap it; the log entry above
        // is already written by then.
        if (refuse) throw std::runtime_error("recusado pelo passo");
        co_return;
    }
    QCoro::Task<void> onResponse(HttpResponse&, HttpClient&) override {
        *m_log << m_name + QStringLiteral(":response");
        co_return;
    }
    // Returning a response replaces the failure with an answer, while nullopt hands the error on
    // to the next step and finally to the caller.
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& e, HttpClient& client) override {
        *m_log << m_name + QStringLiteral(":error");
        // The error is changed in place, so later steps and the caller see the new wording.
        if (rewordTo.size()) e.setMessage(rewordTo);
        // The resend passes through this same step again, so the flag in the request's extras is
        // what stops a second failure from resending without end.
        if (retryOnce && !e.request().extraFlag(QStringLiteral("retried"))) {
            // The flag goes on a copy, which leaves the request held by the error as it was when
            // it failed.
            RequestOptions copy = e.request();
            copy.extra.insert(QStringLiteral("retried"), true);
            co_return co_await client.fetch(copy);
        }
        co_return std::nullopt;
    }
    bool refuse = false;
    bool retryOnce = false;
    QString rewordTo;

  private:
    QString m_name;
    QStringList* m_log;
};

// Waits for a request that must fail and returns its error by value, so it can be examined after
// the task is gone. A normal answer reaches the final throw and fails the test; exceptions of
// other types pass through unchanged.
HttpError expectError(QCoro::Task<HttpResponse>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const HttpError& e) {
        return e;
    }
    throw std::runtime_error("expected an HttpError");
}

}  // namespace test_http_client_detail

class HttpClientTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void getWithQueryHeadersAndStepOrder() {
        FakeApiServer server;
        server.onJson("GET", "/api/items", 200, R"({"ok":true})");
        QStringList log;
        // The base address ends in a slash and the request path starts with one; the path check
        // below requires them to join without doubling it.
        HttpClient client(ClientOptions{server.baseUrl() + "/"});
        client.addInterceptor(std::make_shared<test_http_client_detail::RecordingInterceptor>("a", &log));
        client.addInterceptor(std::make_shared<test_http_client_detail::RecordingInterceptor>("b", &log));
        RequestOptions o;
        o.headers.set("X-Custom", "v");
        // The value holds a blank, an ampersand and an equals sign. Sent unescaped, it would split
        // at the ampersand and the server would count three query items instead of two.
        const QList<QPair<QString, QString>> query{{"q", "a b&c=d"}, {"page", "2"}};
        const HttpResponse r = vk::test::await(client.get("/api/items", query, o));
        QCOMPARE(r.statusCode, 200);
        QCOMPARE(r.body, QByteArray(R"({"ok":true})"));
        // Response steps run in the order they were added, the same as request steps, not in
        // reverse.
        QCOMPARE(log, (QStringList{"a:request", "b:request", "a:response", "b:response"}));
        QCOMPARE(server.requests.size(), 1);
        const RecordedRequest& rec = server.requests.first();
        QCOMPARE(rec.path, QStringLiteral("/api/items"));
        QCOMPARE(rec.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("a b&c=d"));
        QCOMPARE(rec.query.queryItems().size(), 2);
        QCOMPARE(rec.query.queryItems().first().first, QStringLiteral("q"));
        QCOMPARE(rec.header("X-Custom"), QByteArray("v"));
        QCOMPARE(rec.header("X-Seen-a"), QByteArray("1"));
        QCOMPARE(rec.header("X-Seen-b"), QByteArray("1"));
    }

    void blankQueryValuesKeepTheirEqualsSign() {
        FakeApiServer server;
        server.onJson("GET", "/api/items", 200, "{}");
        HttpClient client(ClientOptions{server.baseUrl()});
        // One value is a null QString and the other an empty one; both must be sent as a key with
        // an equals sign.
        const QList<QPair<QString, QString>> query{{"q", QString()}, {"page", QStringLiteral("")}};
        vk::test::await(client.get("/api/items", query));
        QCOMPARE(server.requests.first().query.query(QUrl::FullyEncoded), QStringLiteral("q=&page="));
    }

    void bodies_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("expectedBody");
        QTest::addColumn<QByteArray>("expectedType");
        // The keys are out of alphabetical order on purpose: the bytes must go out as given, and a
        // pass through QJsonObject would sort them and change the body.
        QTest::newRow("json") << int(Body::Kind::json) << QByteArray(R"({"b":1,"a":2})")
                              << QByteArray("application/json");
        QTest::newRow("text") << int(Body::Kind::text) << QByteArray("olá")
                              << QByteArray("text/plain; charset=utf-8");
        // The explicit length keeps the array at exactly these two raw bytes.
        QTest::newRow("bytes") << int(Body::Kind::bytes) << QByteArray("\x01\x02", 2)
                               << QByteArray("application/octet-stream");
    }
    void bodies() {
        QFETCH(int, kind);
        QFETCH(QByteArray, expectedBody);
        QFETCH(QByteArray, expectedType);
        FakeApiServer server;
        server.onJson("POST", "/x", 201, "{}");
        HttpClient client(ClientOptions{server.baseUrl()});
        // Text goes in as a QString, so the client has to encode it as UTF-8 to match the expected
        // bytes, while the JSON and raw bodies are handed over as bytes.
        Body body = kind == int(Body::Kind::json)   ? Body::jsonBytes(expectedBody)
                    : kind == int(Body::Kind::text) ? Body::text(QString::fromUtf8(expectedBody))
                                                    : Body::bytes(expectedBody);
        QCOMPARE(vk::test::await(client.post("/x", body)).statusCode, 201);
        QCOMPARE(server.requests.first().body, expectedBody);
        QCOMPARE(server.requests.first().header("Content-Type"), expectedType);
    }

    void multipart() {
        FakeApiServer server;
        server.onJson("POST", "/upload", 200, "{}");
        HttpClient client(ClientOptions{server.baseUrl()});
        MultipartForm form;
        form.fields << qMakePair(QStringLiteral("pedido"), QStringLiteral("12"));
        form.files << MultipartFile{"arquivo", QByteArray("JPEGDATA"), "foto.jpg", "image/jpeg"};
        vk::test::await(client.post("/upload", Body::form(form)));
        const RecordedRequest& rec = server.requests.first();
        // Only the start of the header is compared, so the test does not depend on which boundary
        // the client picks.
        QVERIFY(rec.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // The blank line ends a part's headers, so this also requires the field's name to be the
        // last thing before its value.
        QVERIFY(rec.body.contains("name=\"pedido\"\r\n\r\n12"));
        QVERIFY(rec.body.contains("filename=\"foto.jpg\""));
        QVERIFY(rec.body.contains("Content-Type: image/jpeg\r\n\r\nJPEGDATA"));
    }

    void badResponseCarriesAnswer() {
        FakeApiServer server;
        server.onJson("DELETE", "/api/x/1", 422, R"({"message":"não pode"})");
        QStringList log;
        HttpClient client(ClientOptions{server.baseUrl()});
        auto a = std::make_shared<test_http_client_detail::RecordingInterceptor>("a", &log);
        // The first step rewords and the second runs after it without touching the message, so the
        // caller must receive the first step's wording.
        a->rewordTo = "mensagem amigável";
        client.addInterceptor(a);
        client.addInterceptor(std::make_shared<test_http_client_detail::RecordingInterceptor>("b", &log));
        const HttpError e = test_http_client_detail::expectError(client.del("/api/x/1"));
        QCOMPARE(e.kind(), HttpErrorKind::badResponse);
        QCOMPARE(e.statusCode(), 422);
        QCOMPARE(e.response()->text(), QStringLiteral(R"({"message":"não pode"})"));
        QCOMPARE(e.message(), QStringLiteral("mensagem amigável"));
        // A 422 runs the error steps in the order added and no response step.
        QCOMPARE(log, (QStringList{"a:request", "b:request", "a:error", "b:error"}));
    }

    void errorStepCanResendThroughTheChain() {
        FakeApiServer server;
        server.on("GET", "/flaky", [](const RecordedRequest& r) {
            // Success needs both the first step's header and the second attempt's number, so a
            // resend that skipped the chain would get 503 again.
            return r.hasHeader("X-Seen-a") && r.header("X-Attempt") == "2" ? FakeResponse::json(200, "{}")
                                                                           : FakeResponse::json(503, "{}");
        });
        QStringList log;
        HttpClient client(ClientOptions{server.baseUrl()});
        auto a = std::make_shared<test_http_client_detail::RecordingInterceptor>("a", &log);
        a->retryOnce = true;
        client.addInterceptor(a);
        struct Attempt : Interceptor {
            QCoro::Task<void> onRequest(RequestOptions& o, HttpClient&) override {
                // The number comes from the flag set by the retrying step: the first pass sends
                // "1", and the resent copy, which carries the flag, sends "2".
                o.headers.set("X-Attempt", o.extraFlag("retried") ? "2" : "1");
                co_return;
            }
        };
        client.addInterceptor(std::make_shared<Attempt>());
        QCOMPARE(vk::test::await(client.get("/flaky")).statusCode, 200);
        QCOMPARE(server.requests.size(), 2);
        // The resend happens inside the error step, so its entries follow "a:error". Its answer
        // runs the response step once, and the outer request does not run it again on the
        // recovered answer.
        QCOMPARE(log, (QStringList{"a:request", "a:error", "a:request", "a:response"}));
    }

    void refusedRequestIsNotSentAndSkipsErrorSteps() {
        FakeApiServer server;
        QStringList log;
        HttpClient client(ClientOptions{server.baseUrl()});
        auto a = std::make_shared<test_http_client_detail::RecordingInterceptor>("a", &log);
        a->refuse = true;
        client.addInterceptor(a);
        const HttpError e = test_http_client_detail::expectError(client.get("/api/orders"));
        // An exception that is not an HttpError arrives as kind unknown, with its text as the
        // message and the original kept as the cause.
        QCOMPARE(e.kind(), HttpErrorKind::unknown);
        QCOMPARE(e.message(), QStringLiteral("recusado pelo passo"));
        QVERIFY(e.cause());
        // The refusal leaves no "a:error" entry: error steps are not run for a request that a step
        // stopped before it was sent.
        QCOMPARE(log, QStringList{"a:request"});
        QVERIFY(server.requests.isEmpty());
    }

    void receiveTimeoutOnSilentPeer() {
        vk::test::FakeClock clock;
        FakeApiServer server;
        server.on("GET", "/slow", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        HttpClient client(ClientOptions{server.baseUrl(), 30000, 0, 60000});
        std::optional<HttpError> error;
        // The captures live in the lambda object and not in the coroutine, so the lambda, like the
        // locals it refers to, must last until the task has ended.
        auto run = [&]() -> QCoro::Task<void> {
            try {
                RequestOptions o;
                // The request's own 5000 ms takes the place of the client's 60000, as the check
                // for a timer due in 5000 ms confirms.
                o.receiveTimeoutMs = 5000;
                co_await client.get("/slow", {}, o);
            } catch (const HttpError& e) {
                error = e;
            }
        };
        const int unsentBefore = PendingIo::unsent();
        auto task = run();
        // A QCoro task starts running when it is called, so the request is already counted before
        // the event loop turns.
        QCOMPARE(PendingIo::unsent(), unsentBefore + 1);
        QTRY_COMPARE(server.requests.size(), 1);
        // The limit runs from the moment the client hears its request went out, which may come
        // after the server read it: virtual time moves only once no request is left unsent.
        QTRY_COMPARE(PendingIo::unsent(), unsentBefore);
        QVERIFY(clock.hasTimerDueIn(5000));
        clock.advance(4000);
        QVERIFY(!error);
        // The two steps add up to 5500 ms, past the 5000 limit, while the 4000 before it had to
        // leave the request waiting.
        clock.advance(1500);
        QTRY_VERIFY(error.has_value());
        QCOMPARE(error->kind(), HttpErrorKind::receiveTimeout);
    }

    void connectTimeoutWhenHandshakeNeverComes() {
        vk::test::FakeClock clock;
        QTcpServer silent;  // accepts TCP, never speaks TLS
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // The https address makes the client begin a TLS handshake once TCP is up. The silent
        // server leaves it unfinished, so the 12000 ms connect limit is still the one running.
        HttpClient client(
            ClientOptions{QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()), 12000});
        std::optional<HttpError> error;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                co_await client.get("/api/ping");
            } catch (const HttpError& e) {
                error = e;
            }
        };
        const int unsentBefore = PendingIo::unsent();
        auto task = run();
        // The clock must not move before TCP has connected, or the test would time a connection
        // that had not yet reached the server.
        QTRY_VERIFY(silent.hasPendingConnections());
        QCOMPARE(PendingIo::unsent(), unsentBefore + 1);  // connected, nothing sent
        clock.advance(12001);
        QTRY_VERIFY(error.has_value());
        QCOMPARE(error->kind(), HttpErrorKind::connectionTimeout);
        // A request that ended without being sent must leave the unsent count, or later waits for
        // that count to settle would hang.
        QCOMPARE(PendingIo::unsent(), unsentBefore);
    }

    // A write without a body that its server holds: the network tells nothing of it until an
    // answer (no body read, so no progress and never "sent"), so once its connect limit has passed
    // it counts as sent, and its answer gets the receive limit from then. The wait ends as the
    // answer's time-out, never as "could not connect": the server has the request.
    void silentAnswerToWriteWithoutBody_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("POST") << "POST";
        QTest::newRow("DELETE") << "DELETE";
        QTest::newRow("PATCH") << "PATCH";
    }
    void silentAnswerToWriteWithoutBody() {
        QFETCH(QString, method);
        vk::test::FakeClock clock;
        FakeApiServer server;
        server.on(method, "/api/x/5", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        HttpClient client(ClientOptions{server.baseUrl(), 12000, 0, 30000});
        std::optional<HttpError> error;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                RequestOptions o;
                o.method = method;
                o.path = QStringLiteral("/api/x/5");
                co_await client.fetch(o);
            } catch (const HttpError& e) {
                error = e;
            }
        };
        const int unsentBefore = PendingIo::unsent();
        auto task = run();
        QCOMPARE(PendingIo::unsent(), unsentBefore);  // no word will come: nothing to wait for
        QTRY_COMPARE(server.requests.size(), 1);
        // Although the server already holds the request, the connect limit is still the timer
        // running at this point.
        QVERIFY(clock.hasTimerDueIn(12000));
        clock.advance(12000);
        // Reaching 12000 ms exactly ends the connect phase and starts a full 30000 ms wait, so the
        // failure falls 42000 ms after the start.
        QVERIFY(clock.hasTimerDueIn(30000));
        // Stopping one millisecond short shows that the receive limit was not shortened by the
        // time already spent.
        clock.advance(29999);
        QVERIFY(!error);
        clock.advance(1);
        QTRY_VERIFY(error.has_value());
        QCOMPARE(error->kind(), HttpErrorKind::receiveTimeout);
        // The time-out must not cause a resend, since the server may already have acted on the
        // write.
        QCOMPARE(server.requests.size(), 1);
    }

    void connectionRefused() {
        const quint16 port = test::closedLoopbackPort();
        HttpClient client(ClientOptions{QStringLiteral("http://127.0.0.1:%1").arg(port)});
        const HttpError e = test_http_client_detail::expectError(client.get("/api/ping"));
        QCOMPARE(e.kind(), HttpErrorKind::connectionError);
        // No server answered, so the error carries no response; callers must check for one before
        // reading it.
        QVERIFY(!e.response());
    }

    void cancelToken() {
        FakeApiServer server;
        server.on("GET", "/slow", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        HttpClient client(ClientOptions{server.baseUrl()});
        // The token is shared between the request and the test, which keeps its own handle to
        // cancel through.
        auto token = std::make_shared<CancelToken>();
        std::optional<HttpError> error;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                RequestOptions o;
                o.cancelToken = token;
                co_await client.get("/slow", {}, o);
            } catch (const HttpError& e) {
                error = e;
            }
        };
        auto task = run();
        // Cancelling waits until the server has the request, so the test covers one in flight
        // rather than one stopped before sending.
        QTRY_COMPARE(server.requests.size(), 1);
        token->cancel();
        QTRY_VERIFY(error.has_value());
        QCOMPARE(error->kind(), HttpErrorKind::cancel);
    }

    // The client destroyed while its request is out (a screen's controller that owns its own
    // client, closed mid-request): the wait ends with a cancellation, on a later turn of the
    // event loop, and nothing of the exchange is left open.
    void destroyingTheClientEndsItsRequest() {
        FakeApiServer server;
        server.on("GET", "/slow", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        // Taken before the client exists, so the last check can show that the exchange left
        // nothing counted behind.
        const int before = PendingIo::count();
        auto client = std::make_unique<HttpClient>(ClientOptions{server.baseUrl()});
        std::optional<HttpError> error;
        bool ended = false;
        // The raw pointer is valid only up to the wait: the client is gone when the coroutine
        // resumes, so nothing after it may use the pointer.
        auto run = [&](HttpClient* c) -> QCoro::Task<void> {
            try {
                co_await c->get("/slow");
            } catch (const HttpError& e) {
                error = e;
            }
            // Set outside the try block, so it marks the end of the wait whether an answer or an
            // HttpError came; the checks below tell which.
            ended = true;
        };
        auto task = run(client.get());
        QTRY_COMPARE(server.requests.size(), 1);
        client.reset();
        QVERIFY(!ended);  // not from inside the client's destructor
        QTRY_VERIFY(ended);
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), HttpErrorKind::cancel);
        QCOMPARE(PendingIo::count(), before);
    }

    void encodedPathSegmentStaysOneSegment() {
        FakeApiServer server;
        HttpClient client(ClientOptions{server.baseUrl()});
        // Percent-encoding turns the slashes and the question mark into escapes but leaves the
        // dots, giving "12%2F..%2Fx%3Fy".
        const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("12/../x?y")));
        // The server has no route set here and the call is expected to fail; what matters is the
        // request it recorded.
        test_http_client_detail::expectError(client.get(QStringLiteral("/api/orders/") + segment));
        // The raw path is compared because a decoded one would hide the difference. If the client
        // decoded the escapes, the dots could climb a level and the question mark would start a
        // query.
        QCOMPARE(server.requests.first().rawPath, QStringLiteral("/api/orders/12%2F..%2Fx%3Fy"));
        QVERIFY(server.requests.first().query.isEmpty());
    }
};

VK_TEST_CLASS(HttpClientTest)
#include "test_http_client.moc"
