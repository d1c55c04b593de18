/*
 * Checks what the sales data source's HTTP client does around a request: which headers and
 * signature it adds, when it refuses to send, when it sends again and which events it raises.
 * Tests reach that client through SalesDataSourceTestAccess, send plain GET, POST or DELETE calls
 * to a fake server and inspect the recorded requests. The session comes from stored preferences,
 * so tests vary it by signing in, by not doing so or by overwriting the token. Two tests need no
 * request: one asks which paths need an idempotency key, the other how the tenant code is chosen.
 */
#include "core/config/device_registration.h"
#include "core/crypto/crypto.h"
#include "core/http/idempotency_key.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_support.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/sales_data_source_access.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/user_facing_error.h"

#include <QTest>

using namespace vk;
using vk::http::HttpError;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// Works out the expected X-Sign apart from the client: HMAC-SHA256 over the body bytes with the
// API key, written as lower-case hex.
QByteArray signOf(const QByteArray& key, const QByteArray& body) {
    return crypto::hmacSha256(key, body).toHex();
}

// Hands back the HttpError so that the caller can examine it. If the request succeeds, a
// runtime_error is thrown instead, so a test cannot carry on without the failure it expects. Other
// exception types pass through.
HttpError expectError(QCoro::Task<http::HttpResponse>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const HttpError& e) {
        return e;
    }
    throw std::runtime_error("expected an HttpError");
}

// Answers the typed-code question without a screen.
const QRegularExpression kUuid(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
}  // namespace

// Slots that send requests build their own fixture. The confirmation gate lives outside it, so the
// slot that uses the gate resets it.
class RequestPipelineTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void getCarriesSessionHeadersAndEmptySignature() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients", 200, "[]");
        vk::test::await(vk::SalesDataSourceTestAccess::client(*fx.dataSource).get("/api/clients"));
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-123"));
        QCOMPARE(r.header("X-Session-Token"), QByteArray("tok-123"));
        QCOMPARE(r.header("X-API-KEY"), QByteArray("key-abc"));
        // A GET is signed as well, over an empty byte array, so the header is present even without
        // a body.
        QCOMPARE(r.header("X-Sign"), signOf("key-abc", QByteArray()));
        QVERIFY(!r.header("X-Machine-Id").isEmpty());
        // Reading clients is not among the paths that need a key, so none is made up for it.
        QVERIFY(!r.hasHeader("Idempotency-Key"));
        QCOMPARE(fx.dataSource->cachedTenantCode().value_or(QString()), QStringLiteral("1012"));
    }

    void postSignsTheBytesOnTheWireAndKeepsTheKeyOnResend() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        int calls = 0;
        // The first call is answered with 401 and later ones with 201, which makes the client send
        // the same order twice.
        fx.server.on("POST", "/api/orders", [&](const RecordedRequest&) {
            return ++calls == 1 ? FakeResponse::json(401, R"({"message":"expired"})")
                                : FakeResponse::json(201, R"({"id":9})");
        });
        // "z" comes before "a", and the second value is not ASCII. The signature covers exact
        // bytes, so the key order must be kept and the text must go out as UTF-8, not as escapes.
        Json body = Json::object();
        body["z"] = 1;
        body["a"] = "ção";
        http::RequestOptions o;
        o.extra.insert("idempotencyKey", "key-given-1");
        const auto answer = vk::test::await(vk::SalesDataSourceTestAccess::client(*fx.dataSource)
                                                .post("/api/orders", sales::jsonBody(body), o));
        // The caller sees the answer to the resend; the 401 before it stays inside the client.
        QCOMPARE(answer.statusCode, 201);
        QCOMPARE(fx.server.requests.size(), 2);
        const RecordedRequest& first = fx.server.requests[0];
        const RecordedRequest& second = fx.server.requests[1];
        QCOMPARE(first.body, QByteArray(R"({"z":1,"a":"ção"})"));
        QCOMPARE(first.header("X-Sign"), signOf("key-abc", first.body));
        QCOMPARE(first.header("Idempotency-Key"), QByteArray("key-given-1"));
        // The resend must repeat the key: with a new one the server could not tell that both
        // requests mean the same order and might record it twice.
        QCOMPARE(second.header("Idempotency-Key"), QByteArray("key-given-1"));
        // The resend drops the bearer header but still carries the session token, the key and a
        // signature.
        QVERIFY(!second.hasHeader("Authorization"));
        QCOMPARE(second.header("X-Session-Token"), QByteArray("tok-123"));
        QCOMPARE(second.header("X-Sign"), signOf("key-abc", second.body));
    }

    void freshIdempotencyKey() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders", 201, "{}");
        vk::test::await(vk::SalesDataSourceTestAccess::client(*fx.dataSource)
                            .post("/api/orders", sales::jsonBody(Json::object())));
        // With no key given, the client makes one. The pattern asks for a random (version 4) UUID:
        // the third group starts with 4 and the fourth with 8, 9, a or b.
        QVERIFY(kUuid.match(QString::fromLatin1(fx.server.requests.first().header("Idempotency-Key")))
                    .hasMatch());
    }

    // The pairs show that a listed path does not cover longer ones: /api/orders needs a key and
    // /api/orders/7 does not, and venda differs from vendas by one letter. A prefix test would get
    // these wrong.
    void idempotencyPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("needs");
        QTest::newRow("errors") << "/api/app/erros" << false;
        QTest::newRow("sales") << "/api/sales/finalize" << true;
        QTest::newRow("orders") << "/api/orders" << true;
        QTest::newRow("order item") << "/api/orders/7" << false;
        QTest::newRow("confirm payment") << "/api/caixa/confirm-payment" << true;
        QTest::newRow("movements") << "/api/caixa/movements" << true;
        QTest::newRow("reversal") << "/api/caixa/movements/4/estornar" << false;
        QTest::newRow("client upsert") << "/api/clients/upsert" << true;
        QTest::newRow("client read") << "/api/clients" << false;
        QTest::newRow("recovered products sale") << "/api/produtos-recuperados/venda" << true;
        QTest::newRow("recovered products sales history") << "/api/produtos-recuperados/vendas" << false;
        QTest::newRow("recovered products cancellation") << "/api/produtos-recuperados/cancelar/3" << false;
    }
    void idempotencyPaths() {
        QFETCH(QString, path);
        QFETCH(bool, needs);
        QCOMPARE(IdempotencyKey::pathNeedsIdempotency(path), needs);
    }

    // Without a session, an API path is refused before it is sent, unless it is public. Paths
    // outside /api and addresses on another server go through.
    void guardWithoutSession_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sent");
        QTest::newRow("orders refused") << "/api/orders" << false;
        QTest::newRow("ping public") << "/api/ping" << true;
        QTest::newRow("update check public") << "/api/app/update-check" << true;
        QTest::newRow("outside api") << "/empresa/logada" << true;
        // "{api}" stands for the API server's own address.
        QTest::newRow("absolute address of the api server refused") << "{api}/api/orders" << false;
        QTest::newRow("absolute address of the api server, public path") << "{api}/api/ping" << true;
        // "{other}" stands for another server: it never gets the session, so it is not guarded.
        QTest::newRow("absolute address elsewhere") << "{other}/api/orders" << true;
    }
    void guardWithoutSession() {
        QFETCH(QString, path);
        QFETCH(bool, sent);
        // There is no signIn here, so no session is stored; the guard is the thing under test.
        vk::test::DataSourceFixture fx;
        vk::test::FakeApiServer other;
        const bool elsewhere = path.startsWith(QStringLiteral("{other}"));
        path.replace(QStringLiteral("{api}"), fx.server.baseUrl());
        path.replace(QStringLiteral("{other}"), other.baseUrl());
        vk::test::FakeApiServer& target = elsewhere ? other : fx.server;
        // QUrl(path).path() drops the host from an absolute address, so the scripted route is the
        // same for both spellings.
        target.onJson("GET", QUrl(path).path(), 200, "{}");
        int expired = 0;
        QObject::connect(&fx.events, &ConnectionEvents::sessionExpired, &fx.events, [&] { ++expired; });
        try {
            vk::test::await(vk::SalesDataSourceTestAccess::client(*fx.dataSource).get(path));
            // Reached when the request went out, so a row that should be refused fails here; the
            // catch makes the opposite check.
            QVERIFY(sent);
        } catch (const HttpError& e) {
            QVERIFY(!sent);
            // The message names the path without the host, so the refused absolute address gives
            // the same text as the relative one.
            QVERIFY(e.message().contains(QStringLiteral("Session token required for /api/orders")));
            QCOMPARE(userFacingError(e), QStringLiteral("Sessao expirada. Faca login de novo."));
        }
        // A refusal happens before the network: the server sees nothing, and the expiry is
        // announced exactly once.
        QCOMPARE(target.requests.size(), sent ? 1 : 0);
        QCOMPARE(expired, sent ? 0 : 1);
        if (sent) QVERIFY(!target.requests.first().hasHeader("X-Session-Token"));
    }

    void expiredSessionIsRefused() {
        vk::test::FakeClock clock;
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // Overwrites the token from signIn with one whose expiry lies 60 seconds before the
        // clock's present time.
        vk::test::await(AuthPreferences::saveSessionToken("tok-123", clock.now().addSecs(-60)));
        const HttpError e =
            expectError(vk::SalesDataSourceTestAccess::client(*fx.dataSource).get("/api/orders"));
        QCOMPARE(userFacingError(e), QStringLiteral("Sessao expirada. Faca login de novo."));
        // The client judges the expiry itself, so the server never gets to see the old token.
        QVERIFY(fx.server.requests.isEmpty());
    }

    // A form upload authenticates in one of two ways: by default with the bearer header and
    // neither API key nor signature, or, when the bearer is skipped, with key and signature
    // instead.
    void multipartCredentials() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/orders/7/attachments", 200, "{}");
        http::MultipartForm form;
        form.files << http::MultipartFile{"file", "x", "a.pdf", "application/pdf"};
        vk::test::await(vk::SalesDataSourceTestAccess::client(*fx.dataSource)
                            .post("/api/orders/7/attachments", http::Body::form(form)));
        http::RequestOptions skip;
        skip.extra.insert("skipAuthorizationBearer", true);
        vk::test::await(vk::SalesDataSourceTestAccess::client(*fx.dataSource)
                            .post("/api/orders/7/attachments", http::Body::form(form), skip));
        const RecordedRequest& plain = fx.server.requests[0];
        QVERIFY(plain.hasHeader("Authorization"));
        QVERIFY(!plain.hasHeader("X-API-KEY"));
        QVERIFY(!plain.hasHeader("X-Sign"));
        const RecordedRequest& marked = fx.server.requests[1];
        QVERIFY(!marked.hasHeader("Authorization"));
        QCOMPARE(marked.header("X-API-KEY"), QByteArray("key-abc"));
        // The signature of a form is taken over empty bytes, not over the multipart body.
        QCOMPARE(marked.header("X-Sign"), signOf("key-abc", QByteArray()));
    }

    // The status alone does not end the session. A repeated 401 leaves it in place, and a 403 ends
    // it when its message speaks of a token: "Token invalido" does, "Proibido" does not.
    void unauthorizedAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expiredCalls");
        QTest::newRow("401 twice keeps the session") << 401 << QByteArray(R"({"message":"no"})") << 0;
        QTest::newRow("403 about a token expires it")
            << 403 << QByteArray(R"({"message":"Token invalido"})") << 1;
        QTest::newRow("403 about rights keeps it") << 403 << QByteArray(R"({"message":"Proibido"})") << 0;
    }
    void unauthorizedAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, expiredCalls);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The same answer is given to every call, so the resend fails like the first request and
        // the error reaches the caller.
        fx.server.onJson("GET", "/api/clients", status, body);
        int expired = 0;
        QObject::connect(&fx.events, &ConnectionEvents::sessionExpired, &fx.events, [&] { ++expired; });
        const HttpError e =
            expectError(vk::SalesDataSourceTestAccess::client(*fx.dataSource).get("/api/clients"));
        QCOMPARE(e.statusCode(), status);
        QCOMPARE(fx.server.requests.size(), 2);  // one resend without Authorization
        QVERIFY(!fx.server.requests[1].hasHeader("Authorization"));
        QCOMPARE(expired > 0, expiredCalls > 0);  // the resend reports for itself too
    }

    void failureMessagesArePortuguese() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/clients", 500, R"({"message":"Erro ao consultar clientes"})");
        const HttpError e =
            expectError(vk::SalesDataSourceTestAccess::client(*fx.dataSource).get("/api/clients"));
        QVERIFY(!e.message().isEmpty());
        // The technical wording with the status number must not reach the user; the number stays
        // available through statusCode().
        QVERIFY(!e.message().contains(QStringLiteral("Status 500")));
        QCOMPARE(e.statusCode(), 500);
    }

    void connectionFailuresRaiseAlerts() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        QStringList alerts;
        QObject::connect(&fx.events, &ConnectionEvents::alert, &fx.events, [&](ConnectionAlertSeverity s) {
            alerts << (s == ConnectionAlertSeverity::hard ? "hard" : "soft");
        });
        // This data source reports to the fixture's events object, so the handler connected above
        // hears its alerts.
        SalesDataSourceCore ds(QStringLiteral("http://127.0.0.1:1"), &fx.events);  // nothing listens there
        expectError(vk::SalesDataSourceTestAccess::client(ds).get("/api/clients"));
        expectError(vk::SalesDataSourceTestAccess::client(ds).get("/api/clients"));
        // Two failures in a row give one soft alert: the second is neither announced again nor
        // raised to hard.
        QCOMPARE(alerts, QStringList{"soft"});
    }

    void credentialsStayWithTheApiServer() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        vk::test::FakeApiServer other;
        other.onJson("GET", "/foto.jpg", 200, "x");
        // The user is signed in, so there are credentials that could be sent; it is the foreign
        // host that has to keep them back.
        vk::test::await(
            vk::SalesDataSourceTestAccess::client(*fx.dataSource).get(other.baseUrl() + "/foto.jpg"));
        const RecordedRequest& r = other.requests.first();
        // Passing the name to QVERIFY2 makes a failure say which header was sent.
        for (const char* h : {"Authorization", "X-Session-Token", "X-API-KEY", "X-Sign", "X-Machine-Id"})
            QVERIFY2(!r.hasHeader(h), h);
    }

    // Both answers to the confirmation question are played through, since approval must let the
    // delete out and refusal must hold it back.
    void protectedDeleteWaitsForTheTypedCode_data() {
        QTest::addColumn<bool>("approve");
        QTest::newRow("declined") << false;
        QTest::newRow("approved") << true;
    }
    void protectedDeleteWaitsForTheTypedCode() {
        QFETCH(bool, approve);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        // The gate's state is static and outlives the fixture. It is reset first as well as last,
        // because a failed check leaves the slot at once and skips the final line.
        WriteConfirmationGate::resetForTests();
        auto context = std::make_shared<vk::test::ScriptedConfirmation>(approve);
        // The resolver holds its own shared pointer, so the scripted answer stays alive for as
        // long as the gate keeps the resolver.
        WriteConfirmationGate::setDialogContextResolver([context] { return context; });
        fx.server.onJson("DELETE", "/api/materials/7", 200, "{}");
        try {
            vk::test::await(vk::SalesDataSourceTestAccess::client(*fx.dataSource).del("/api/materials/7"));
            QVERIFY(approve);
        } catch (const HttpError& e) {
            QVERIFY(!approve);
            QCOMPARE(e.message(), QStringLiteral("Gravação cancelada pelo usuário."));
        }
        // The question is asked once whatever the answer, so approval does not lead to a second
        // one.
        QCOMPARE(context->asked, 1);
        // After a refusal the request never leaves the client, and the caller gets an HttpError
        // with the cancellation text.
        QCOMPARE(fx.server.requests.size(), approve ? 1 : 0);
        WriteConfirmationGate::resetForTests();
    }

    void tenantCode_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("registration");
        QTest::addColumn<QString>("expected");
        // A short stored code gives way to the registration: "12" becomes "1012". Text that is no
        // number, or a code that already has four digits, is kept even though a registration
        // exists.
        QTest::newRow("short code, registration wins") << "12"
                                                       << "1012"
                                                       << "1012";
        QTest::newRow("not a number") << "ABC"
                                      << "1012"
                                      << "ABC";
        QTest::newRow("four digits kept") << "1500"
                                          << "1012"
                                          << "1500";
        QTest::newRow("none, registration") << ""
                                            << "1012"
                                            << "1012";
        QTest::newRow("none at all") << ""
                                     << ""
                                     << "";
    }
    void tenantCode() {
        QFETCH(QString, stored);
        QFETCH(QString, registration);
        QFETCH(QString, expected);
        vk::test::DataSourceFixture fx;
        // An empty column means that nothing is saved, which tests a missing value and not a
        // stored empty one.
        if (!stored.isEmpty()) vk::test::await(AuthPreferences::saveCodigoCliente(stored));
        if (!registration.isEmpty()) {
            DeviceRegistration reg;
            // The id is the code less 1000, so 1012 belongs to tenant 12, the same number as the
            // short code in the first row.
            reg.tenantId = registration.toInt() - 1000;
            reg.tenantCode = registration;
            vk::test::await(DeviceRegistrationStore::save(reg));
        }
        const auto code = vk::test::await(SalesDataSourceCore::loadCodigoCliente());
        // With neither source the optional is empty, which value_or turns into the empty text the
        // last row expects.
        QCOMPARE(code.value_or(QString()), expected);
    }
};

// As Q_OBJECT is used in a source file, the moc code has to follow the complete class.
VK_TEST_CLASS(RequestPipelineTest)
#include "test_request_pipeline.moc"
