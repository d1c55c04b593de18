#include "infrastructure/auth/auth_remote_data_source.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_api_server.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::closedAddress;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;

namespace {
QVariantMap login(const QStringList& bases, const QString& machineId = QStringLiteral("dev-1"),
                  std::optional<int> tenantId = std::nullopt,
                  std::optional<QString> clientApp = std::nullopt) {
    AuthRemoteDataSource source(bases);
    return vk::test::await(source.authenticate(QStringLiteral("Joao "), QStringLiteral(" s3nh@ "), machineId,
                                               tenantId, clientApp))
        .toVariantMap();
}
}  // namespace

class AuthRemoteDataSourceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void candidateAddresses_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QStringList>("expected");
        const QString def = QStringLiteral("https://srv.example:5050");
        QTest::newRow("same as default") << def << QStringList{def};
        QTest::newRow("other address") << " https://other:5050 " << QStringList{"https://other:5050", def};
        QTest::newRow("port 5443 stands alone") << "https://other:5443" << QStringList{"https://other:5443"};
        QTest::newRow("empty") << "  " << QStringList{def};
    }
    void candidateAddresses() {
        QFETCH(QString, api);
        QFETCH(QStringList, expected);
        QCOMPARE(AuthRemoteDataSource::candidateBaseUrls(api, QStringLiteral("https://srv.example:5050")),
                 expected);
    }

    void defaultSourceTriesTheApiAddressOnce() {
        AuthRemoteDataSource source;
        QCOMPARE(source.baseUrls().size(), 1);
        QVERIFY(source.baseUrls().first().startsWith(QStringLiteral("https://")));
        QVERIFY(source.baseUrls().first().endsWith(QStringLiteral(":5050")));
    }

    void requestBody_data() {
        QTest::addColumn<QString>("machineId");
        QTest::addColumn<int>("tenantId");  // 0: none
        QTest::addColumn<QString>("clientApp");
        QTest::addColumn<bool>("appGiven");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("everything") << "dev-1" << 12 << " Coletas " << true
                                    << QByteArray(
                                           R"({"usuario":"Joao ","senha":" s3nh@ ","client_app":"coletas",)"
                                           R"("machine_id":"dev-1","mac":"dev-1","tenant_id":12})");
        QTest::newRow("no device, no tenant, default app")
            << "" << 0 << "" << false
            << QByteArray(R"({"usuario":"Joao ","senha":" s3nh@ ","client_app":"erp"})");
        QTest::newRow("blank app") << "" << 0 << "  " << true
                                   << QByteArray(
                                          R"({"usuario":"Joao ","senha":" s3nh@ ","client_app":"erp"})");
    }
    void requestBody() {
        QFETCH(QString, machineId);
        QFETCH(int, tenantId);
        QFETCH(QString, clientApp);
        QFETCH(bool, appGiven);
        QFETCH(QByteArray, body);
        FakeApiServer server;
        server.onJson("POST", "/acesso_remoto_login", 200, R"({"status":"ok"})");
        login({server.baseUrl()}, machineId, tenantId ? std::optional<int>(tenantId) : std::nullopt,
              appGiven ? std::optional<QString>(clientApp) : std::nullopt);
        QCOMPARE(server.requests.size(), 1);
        const auto& r = server.requests.first();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, QStringLiteral("/acesso_remoto_login"));
        QCOMPARE(r.body, body);
        // The login travels without any session.
        QVERIFY(!r.hasHeader("Authorization"));
        QVERIFY(!r.hasHeader("X-Session-Token"));
        QVERIFY(!r.hasHeader("X-API-KEY"));
    }

    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("object") << 200 << QByteArray("application/json")
                                << QByteArray(R"({"status":200,"id":7,"is_master":true,"nome":null})")
                                << QVariantMap{{"status", 200LL},
                                               {"id", 7LL},
                                               {"is_master", true},
                                               {"nome", QVariant()}};
        QTest::newRow("object inside a JSON text")
            << 200 << QByteArray("text/plain") << QByteArray("\"{\\\"status\\\":\\\"ok\\\"}\"")
            << QVariantMap{{"status", "ok"}};
        QTest::newRow("not JSON") << 200 << QByteArray("text/html") << QByteArray("<html>")
                                  << QVariantMap{{"status", "error"}, {"message", "Resposta inesperada"}};
        QTest::newRow("a list") << 200 << QByteArray("application/json") << QByteArray("[1]")
                                << QVariantMap{{"status", "error"}, {"message", "Resposta inesperada"}};
        QTest::newRow("refusal keeps its error")
            << 401 << QByteArray("application/json") << QByteArray(R"({"error":"usuario_senha_invalidos"})")
            << QVariantMap{{"status", "401"}, {"error", "usuario_senha_invalidos"}};
        QTest::newRow("refusal without error gets the client's sentence")
            << 403 << QByteArray("application/json")
            << QByteArray(R"({"status":"denied","message":"Conta bloqueada."})")
            << QVariantMap{
                   {"status", "denied"}, {"message", "Conta bloqueada."}, {"error", "Conta bloqueada."}};
        QTest::newRow("refusal as plain text") << 400 << QByteArray("text/plain") << QByteArray("Bad things")
                                               << QVariantMap{{"status", "400"}, {"error", "Bad things"}};
    }
    void answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, expected);
        FakeApiServer server;
        server.on("POST", "/acesso_remoto_login", [=](const vk::test::RecordedRequest&) {
            FakeResponse r{status, body};
            r.contentType = contentType;
            return r;
        });
        QCOMPARE(login({server.baseUrl()}), expected);
    }

    void unavailableAddressHandsOverToTheNext_data() {
        QTest::addColumn<int>("status");  // 0: the first address does not answer at all
        QTest::newRow("not found") << 404;
        QTest::newRow("bad gateway") << 502;
        QTest::newRow("unavailable") << 503;
        QTest::newRow("gateway time-out") << 504;
        QTest::newRow("no answer") << 0;
    }
    void unavailableAddressHandsOverToTheNext() {
        QFETCH(int, status);
        FakeApiServer first;
        FakeApiServer second;
        first.onJson("POST", "/acesso_remoto_login", status, R"({"error":"x"})");
        second.onJson("POST", "/acesso_remoto_login", 200, R"({"status":"ok","id":3})");
        const QString firstBase = status ? first.baseUrl() : closedAddress();
        const QVariantMap answer = login({firstBase, second.baseUrl()});
        QCOMPARE(answer.value("id").toInt(), 3);
        QCOMPARE(second.requests.size(), 1);
    }

    void otherRefusalStopsAtTheFirstAddress() {
        FakeApiServer first;
        FakeApiServer second;
        first.onJson("POST", "/acesso_remoto_login", 401, R"({"error":"usuario_senha_invalidos"})");
        second.onJson("POST", "/acesso_remoto_login", 200, R"({"status":"ok"})");
        QCOMPARE(login({first.baseUrl(), second.baseUrl()}).value("status").toString(),
                 QStringLiteral("401"));
        QCOMPARE(second.requests.size(), 0);
    }

    void everyAddressTried() {
        FakeApiServer only;  // answers 404 to everything
        const QVariantMap notFound = login({only.baseUrl()});
        QCOMPARE(notFound.value("status").toString(), QStringLiteral("404"));
        QVERIFY(!notFound.value("error").toString().isEmpty());
        QCOMPARE(notFound.size(), 2);

        const QVariantMap unreachable = login({closedAddress()});
        QCOMPARE(
            unreachable,
            (QVariantMap{{"status", "error"},
                         {"error", "Sem conexao com o sistema. Verifique a internet e tente de novo."}}));

        QCOMPARE(login({}), (QVariantMap{{"status", "error"}, {"error", "Erro na requisição"}}));
    }
};

VK_TEST_CLASS(AuthRemoteDataSourceTest)
#include "test_auth_remote_data_source.moc"
