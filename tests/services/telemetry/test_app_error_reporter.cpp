#include "core/config/device_registration.h"
#include "core/crypto/crypto.h"
#include "core/http/http_error.h"
#include "core/json/json.h"
#include "services/telemetry/app_error_reporter.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// A provisioned, signed-in workstation whose reports go to the fake server.
struct ReporterFixture {
    vk::test::FakeClock clock{QDateTime(QDate(2025, 3, 5), QTime(0, 0))};
    vk::test::DataSourceFixture fx;
    int status = 201;
    ReporterFixture(bool provisioned = true) {
        AppErrorReporter::resetForTests();
        AppErrorReporter::install({fx.server.baseUrl()});
        fx.server.on("POST", "/api/app/erros",
                     [this](const RecordedRequest&) { return FakeResponse::json(status, "{}"); });
        if (provisioned) {
            DeviceRegistration reg;
            reg.tenantId = 12;
            reg.deviceId = QStringLiteral("dev-1");
            vk::test::await(DeviceRegistrationStore::save(reg));
            fx.signIn();
        }
    }
    ~ReporterFixture() { AppErrorReporter::resetForTests(); }
    QList<RecordedRequest> reports() const { return fx.server.requestsTo("POST", "/api/app/erros"); }
    Json lastBody() const { return parseJson(reports().last().body); }
    QString pending() const {
        return fx.storage.values.value(QStringLiteral("app_error_reporter_pending_v1"));
    }
};

QString field(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it == body.end() ? QStringLiteral("<absent>")
                            : (it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString::fromUtf8(dumpJson(*it)));
}
}  // namespace

class AppErrorReporterTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void reportBodyAndSignature() {
        ReporterFixture r;
        AppErrorReporter::setCurrentScreen(QStringLiteral("pedidos"));
        vk::test::await(
            AppErrorReporter::report(QStringLiteral("  falhou  "), QStringLiteral("zone"),
                                     {QStringLiteral("#0 main"), {}, QStringLiteral("salvar"), {}}));
        QCOMPARE(r.reports().size(), 1);
        const QList<RecordedRequest> sent = r.reports();
        const RecordedRequest& req = sent.first();
        const Json body = r.lastBody();
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{"tenant_id", "codigo_cliente", "versao", "sistema", "tela", "funcao",
                                    "erro", "traceback", "data_hora", "origem", "app_mode", "device_uuid"}));
        QCOMPARE(field(body, "tenant_id"), QStringLiteral("12"));
        QCOMPARE(field(body, "tela"), QStringLiteral("pedidos"));
        QCOMPARE(field(body, "erro"), QStringLiteral("falhou"));
        QCOMPARE(field(body, "data_hora"), QStringLiteral("2025-03-05 00:00:00"));
        QCOMPARE(field(body, "device_uuid"), QStringLiteral("dev-1"));
        QCOMPARE(req.header("X-API-KEY"), QByteArray("key-abc"));
        QCOMPARE(req.header("X-Sign"), crypto::hmacSha256("key-abc", req.body).toHex());
        QCOMPARE(req.header("X-Machine-Id"), QByteArray("dev-1"));
        QCOMPARE(req.header("Authorization"), QByteArray("Bearer tok-123"));
        QVERIFY(!req.hasHeader("Idempotency-Key"));
    }

    void deduplicatesFor45Seconds() {
        ReporterFixture r;
        vk::test::await(AppErrorReporter::report("x", "api"));
        vk::test::await(AppErrorReporter::report("x", "api"));
        QCOMPARE(r.reports().size(), 1);
        r.clock.advance(45'000);
        vk::test::await(AppErrorReporter::report("x", "api"));
        QCOMPARE(r.reports().size(), 2);
    }

    void nothingWithoutTenant() {
        ReporterFixture r(false);
        vk::test::await(AppErrorReporter::report("x", "zone"));
        QVERIFY(r.reports().isEmpty());
        QVERIFY(r.pending().isEmpty());
    }

    void emptyErrorAndLimits() {
        QCOMPARE(AppErrorReporter::errorText("   "), QStringLiteral("Erro desconhecido"));
        QCOMPARE(AppErrorReporter::errorText(QString(9000, 'a')).size(), 8000);
        QCOMPARE(AppErrorReporter::errorText("GET https://h/api/img?id=1&token=abc.def falhou"),
                 QStringLiteral("GET https://h/api/img?id=1&token=*** falhou"));
        QCOMPARE(AppErrorReporter::formatDateTime(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5))),
                 QStringLiteral("987-01-02 03:04:05"));
        AppErrorReporter::resetForTests();
        AppErrorReporter::setCurrentScreen(QString(250, 'x'));
        AppErrorReporter::setCurrentScreen("  ");
        QCOMPARE(AppErrorReporter::currentScreen().size(), 200);
    }

    void queueKeepsTwentyAndReplacesSameKey() {
        ReporterFixture r;
        r.status = 500;
        for (int i = 0; i < 21; ++i)
            vk::test::await(AppErrorReporter::report(QStringLiteral("e%1").arg(i), "zone"));
        vk::test::await(AppErrorReporter::report("e5", "zone"));
        Json queue = parseJson(r.pending().toUtf8());
        QCOMPARE(queue.size(), size_t(20));
        QCOMPARE(field(queue[0], "erro"), QStringLiteral("e1"));  // e0 dropped; e5 moved to the end
        QCOMPARE(field(queue[19], "erro"), QStringLiteral("e5"));
        QCOMPARE(field(queue[19], "dedupe_key"), QStringLiteral("zone||e5"));

        r.status = 201;
        const int before = r.reports().size();
        vk::test::await(AppErrorReporter::flushPending());
        QCOMPARE(r.reports().size() - before, 20);
        QVERIFY(r.pending().isEmpty());
        QCOMPARE(field(r.lastBody(), "dedupe_key"), QStringLiteral("zone||e5"));
    }

    void apiErrors() {
        ReporterFixture r;
        http::RequestOptions o;
        o.method = QStringLiteral("get");
        o.path = QStringLiteral("/api/x");
        http::HttpResponse answer;
        answer.statusCode = 404;
        AppErrorReporter::reportApiError(http::HttpError(http::HttpErrorKind::badResponse, o, "M", answer));
        QTRY_COMPARE(r.reports().size(), 1);
        const Json body = r.lastBody();
        QCOMPARE(field(body, "erro"), QStringLiteral("HTTP 404: M"));
        QCOMPARE(field(body, "funcao"), QStringLiteral("GET /api/x"));
        QCOMPARE(field(body, "origem"), QStringLiteral("api"));
        QCOMPARE(field(body, "extra"),
                 QStringLiteral(R"({"http_status":404,"path":"/api/x","method":"GET"})"));

        for (const char* path : {"/api/app/update-check", "/api/app/erros", "/app/version"}) {
            http::RequestOptions skipped;
            skipped.path = QString::fromLatin1(path);
            AppErrorReporter::reportApiError(
                http::HttpError(http::HttpErrorKind::connectionError, skipped, "z"));
        }
        http::RequestOptions marked;
        marked.path = QStringLiteral("/api/y");
        marked.extra.insert("skipErrorTelemetry", true);
        AppErrorReporter::reportApiError(http::HttpError(http::HttpErrorKind::connectionError, marked, "z"));
        QTest::qWait(50);
        QCOMPARE(r.reports().size(), 1);
    }

    void extraNeverCarriesSecrets() {
        ReporterFixture r;
        vk::test::await(AppErrorReporter::reportLoginConnectionFailure(
            "falha", "authenticate", " maria ",
            {{"kind", "timeout"}, {"password", "s3cr3t"}, {"token", "t"}}));
        const QString extra = field(r.lastBody(), "extra");
        QVERIFY(!extra.contains("s3cr3t"));
        QVERIFY(extra.contains(R"("username":"maria")"));
        QCOMPARE(field(r.lastBody(), "tela"), QStringLiteral("login"));
    }

    // "username" first, then the caller's members in the order given, as they reach the server.
    void loginExtraKeepsItsOrder() {
        ReporterFixture r;
        vk::test::await(AppErrorReporter::reportLoginConnectionFailure(
            "falha", "precheck", " maria ", {{"kind", "noInternet"}, {"attempt", 3}, {"base", "x"}}));
        QCOMPARE(field(r.lastBody(), "extra"),
                 QStringLiteral(R"({"username":"maria","kind":"noInternet","attempt":3,"base":"x"})"));
    }
};

VK_TEST_CLASS(AppErrorReporterTest)
#include "test_app_error_reporter.moc"
