#include "domain/errors/user_management_exception.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QDateTime>
#include <QTest>

using namespace vk;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// The message of the failure a task raised, or "" when it went through.
QString failureOf(QCoro::Task<void>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const UserManagementException& e) {
        return e.message();
    }
    return {};
}

QString listFailureOf(UserManagementDataSource& source) {
    try {
        vk::test::await(source.fetchUsers());
    } catch (const UserManagementException& e) {
        return e.message();
    }
    return {};
}
}  // namespace

class UserManagementDataSourceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void listCarriesTheSession() {
        vk::test::DataSourceFixture fx;
        fx.signIn(QStringLiteral("tok-9"), QStringLiteral("key-1"), QStringLiteral(" 1012 "));
        fx.server.onJson("GET", "/user_management/users", 200, R"({"users":[]})");
        UserManagementDataSource source(fx.server.baseUrl());
        vk::test::await(source.fetchUsers(QStringLiteral("  ana  ")));
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.path, QStringLiteral("/user_management/users"));
        QCOMPARE(r.query.query(QUrl::FullyDecoded), QStringLiteral("search=ana&codigo_cliente=1012"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-9"));
        QVERIFY(!r.header("X-Machine-Id").isEmpty());
        // Not the data source's contract: no API key, no signature.
        QVERIFY(!r.hasHeader("X-API-KEY"));
    }

    void blankSearchAndNoSession() {
        vk::test::DataSourceFixture fx;
        fx.server.onJson("GET", "/user_management/users", 200, R"({"users":[]})");
        UserManagementDataSource source(fx.server.baseUrl());
        vk::test::await(source.fetchUsers(QStringLiteral("   ")));
        const RecordedRequest& r = fx.server.requests.first();
        QVERIFY(r.query.isEmpty());
        QVERIFY(!r.hasHeader("Authorization"));
    }

    void expiredSessionSendsNoToken() {
        vk::test::DataSourceFixture fx;
        vk::test::await(AuthPreferences::saveSessionToken(QStringLiteral("old"),
                                                          QDateTime::currentDateTime().addSecs(-60)));
        fx.server.onJson("GET", "/user_management/users", 200, R"({"users":[]})");
        UserManagementDataSource source(fx.server.baseUrl());
        vk::test::await(source.fetchUsers());
        QVERIFY(!fx.server.requests.first().hasHeader("Authorization"));
    }

    void userObjects() {
        vk::test::DataSourceFixture fx;
        fx.server.onJson("GET", "/user_management/users", 200, R"({"status":"ok","users":[
            {"id":5,"usuario":"ana","nome":" Ana ","sobrenome":" Lima ","privilegio":"gerente",
             "email":"a@x.br","telefone":"11999","perfil_id":3},
            {"id":"6","usuario":"bia","nome":"","sobrenome":"Souza","perfil_id":0},
            {"id":7.9,"usuario":"caio","nome_completo":"  Caio Prado  ","privilegio":"","email":""},
            {"usuario":"dani","nomeCompleto":"Dani"},
            null,
            {"id":9,"usuario":""},
            {"id":10}
        ]})");
        UserManagementDataSource source(fx.server.baseUrl());
        const QList<UserAccount> users = vk::test::await(source.fetchUsers());
        QCOMPARE(users.size(), 4);

        UserAccount ana;
        ana.id = 5;
        ana.usuarioLogin = QStringLiteral("ana");
        ana.privilegio = QStringLiteral("gerente");
        ana.nomeCompleto = QStringLiteral("Ana Lima");
        ana.email = QStringLiteral("a@x.br");
        ana.telefone = QStringLiteral("11999");
        ana.perfilId = 3;
        QCOMPARE(users[0], ana);

        QCOMPARE(users[1].id, 6);
        QCOMPARE(users[1].nomeCompleto, std::optional<QString>(QStringLiteral("Souza")));
        QCOMPARE(users[1].privilegio, QStringLiteral("Operador"));
        QCOMPARE(users[1].perfilId, std::nullopt);

        QCOMPARE(users[2].id, 7);
        QCOMPARE(users[2].nomeCompleto, std::optional<QString>(QStringLiteral("Caio Prado")));
        QCOMPARE(users[2].privilegio, QStringLiteral("Operador"));
        QCOMPARE(users[2].email, std::nullopt);

        QCOMPARE(users[3].id, 0);
        QCOMPARE(users[3].nomeCompleto, std::optional<QString>(QStringLiteral("Dani")));
        QCOMPARE(users[3].isMaster, false);
        QVERIFY(users[3].permissoes.isEmpty());
        QCOMPARE(users[3].perfilCodigo, std::nullopt);
    }

    void listAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("count");
        QTest::newRow("status error with message")
            << 200 << QByteArray(R"({"status":"error","message":"Sem acesso."})") << "Sem acesso." << 0;
        QTest::newRow("message alone is success")
            << 200 << QByteArray(R"({"message":"Sem acesso.","users":[{"usuario":"a"}]})") << "" << 1;
        QTest::newRow("message alone, no users") << 200 << QByteArray(R"({"message":"ok"})") << "" << 0;
        QTest::newRow("error text wins") << 200 << QByteArray(R"({"error":"bloqueado"})") << "bloqueado" << 0;
        QTest::newRow("not an object") << 200 << QByteArray("[1,2]") << "" << 0;
        QTest::newRow("entry not an object") << 200 << QByteArray(R"({"users":[{"usuario":"a"},"b"]})")
                                             << "Não foi possível carregar usuários no momento." << 0;
        QTest::newRow("http error with error text")
            << 403 << QByteArray(R"({"error":"permissao_negada_usuarios"})") << "permissao_negada_usuarios"
            << 0;
        QTest::newRow("http error with message")
            << 500 << QByteArray(R"({"message":"Falha interna X"})") << "Falha interna X" << 0;
        QTest::newRow("http error as text") << 502 << QByteArray("proxy caiu") << "proxy caiu" << 0;
        QTest::newRow("http error without body")
            << 500 << QByteArray() << "Nao foi possivel falar com o sistema. Tente de novo." << 0;
    }
    void listAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(int, count);
        vk::test::DataSourceFixture fx;
        fx.server.on("GET", "/user_management/users",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        UserManagementDataSource source(fx.server.baseUrl());
        if (!failure.isEmpty()) {
            QCOMPARE(listFailureOf(source), failure);
            return;
        }
        QCOMPARE(vk::test::await(source.fetchUsers()).size(), count);
    }

    void unreachableServer() {
        QString base;
        {
            FakeApiServer gone;
            base = gone.baseUrl();
        }
        vk::test::DataSourceFixture fx;
        UserManagementDataSource source(base);
        QCOMPARE(listFailureOf(source),
                 QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo."));
    }

    void createBody_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("all fields, phone digits only")
            << " gerente "
            << "(11) 9 8765-4321"
            << QByteArray(
                   R"({"usuario":"ana","senha":" p w ","privilegio":"gerente","nome":"Ana","sobrenome":"Lima",)"
                   R"("email":"a@x.br","telefone":"11987654321"})");
        QTest::newRow("default privilege, phone without digits")
            << "  "
            << "( - )"
            << QByteArray(
                   R"({"usuario":"ana","senha":" p w ","privilegio":"Operador","nome":"Ana","sobrenome":"Lima",)"
                   R"("email":"a@x.br"})");
    }
    void createBody() {
        QFETCH(QString, privilege);
        QFETCH(QString, phone);
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.server.onJson("POST", "/user_management/users", 201, R"({"status":"ok"})");
        UserManagementDataSource source(fx.server.baseUrl());
        QCOMPARE(failureOf(source.createUser(QStringLiteral(" ana "), QStringLiteral(" p w "), privilege,
                                             QStringLiteral(" Ana "), QStringLiteral("Lima"),
                                             QStringLiteral(" a@x.br "), phone)),
                 QString());
        QCOMPARE(fx.server.requests.size(), 1);
        QCOMPARE(fx.server.requests.first().method, QStringLiteral("POST"));
        QCOMPARE(fx.server.requests.first().body, body);
    }

    void createLeavesOutBlankFields() {
        vk::test::DataSourceFixture fx;
        fx.server.onJson("POST", "/user_management/users", 200, "{}");
        UserManagementDataSource source(fx.server.baseUrl());
        vk::test::await(source.createUser(QStringLiteral("bia"), QStringLiteral("x"), QString(),
                                          QStringLiteral("  "), std::nullopt, QString(), std::nullopt));
        QCOMPARE(fx.server.requests.first().body,
                 QByteArray(R"({"usuario":"bia","senha":"x","privilegio":"Operador"})"));
    }

    void refusedBeforeSending_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("create without username") << 0 << "Informe usuário e senha.";
        QTest::newRow("create without password") << 1 << "Informe usuário e senha.";
        QTest::newRow("reset with empty password") << 2 << "Informe uma senha válida.";
        QTest::newRow("delete with blank password") << 3 << "Informe a senha do usuário.";
    }
    void refusedBeforeSending() {
        QFETCH(int, operation);
        QFETCH(QString, message);
        vk::test::DataSourceFixture fx;
        UserManagementDataSource source(fx.server.baseUrl());
        QString failure;
        switch (operation) {
            case 0:
                failure = failureOf(source.createUser(QStringLiteral("   "), QStringLiteral("x"), QString()));
                break;
            case 1:
                failure = failureOf(source.createUser(QStringLiteral("ana"), QString(), QString()));
                break;
            case 2:
                failure = failureOf(source.resetPassword(4, QString()));
                break;
            default:
                failure = failureOf(source.deleteUser(4, QStringLiteral("   ")));
                break;
        }
        QCOMPARE(failure, message);
        QVERIFY(fx.server.requests.isEmpty());
    }

    void updateBody() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/user_management/users/42", 200, R"({"status":"ok"})");
        UserManagementDataSource source(fx.server.baseUrl());
        vk::test::await(source.updateUser(42, QStringLiteral(" ana "), QStringLiteral("admin"),
                                          QStringLiteral("Ana"), std::nullopt, std::nullopt,
                                          QStringLiteral("11 2222-3333")));
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.method, QStringLiteral("PUT"));
        QCOMPARE(r.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1012"));
        QCOMPARE(
            r.body,
            QByteArray(R"({"usuario":"ana","privilegio":"admin","nome":"Ana","telefone":"1122223333"})"));

        fx.server.clear();
        vk::test::await(source.updateUser(42, QStringLiteral("  "), QString(), std::nullopt));
        QCOMPARE(fx.server.requests.first().body, QByteArray(R"({"privilegio":"Operador"})"));
    }

    void resetAndDelete() {
        vk::test::DataSourceFixture fx;
        fx.server.onJson("POST", "/user_management/users/7/reset_password", 200, "{}");
        fx.server.onJson("DELETE", "/user_management/users/7", 200, "{}");
        UserManagementDataSource source(fx.server.baseUrl());
        vk::test::await(source.resetPassword(7, QStringLiteral(" nova ")));
        vk::test::await(source.deleteUser(7, QStringLiteral(" minha ")));
        QCOMPARE(fx.server.requests.size(), 2);
        QCOMPARE(fx.server.requests[0].method, QStringLiteral("POST"));
        QCOMPARE(fx.server.requests[0].body, QByteArray(R"({"senha":" nova "})"));
        QCOMPARE(fx.server.requests[1].method, QStringLiteral("DELETE"));
        QCOMPARE(fx.server.requests[1].path, QStringLiteral("/user_management/users/7"));
        QCOMPARE(fx.server.requests[1].body, QByteArray(R"({"senha":"minha"})"));
    }

    void writeFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("answer reports error")
            << 200 << QByteArray(R"({"error":"usuario já existe"})") << "usuario já existe";
        QTest::newRow("answer status error")
            << 200 << QByteArray(R"({"status":"error","message":"Limite atingido."})") << "Limite atingido.";
        QTest::newRow("http error keeps the server's error")
            << 409 << QByteArray(R"({"error":"Usuário duplicado","message":"x"})") << "Usuário duplicado";
    }
    void writeFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        vk::test::DataSourceFixture fx;
        fx.server.onJson("POST", "/user_management/users", status, body);
        UserManagementDataSource source(fx.server.baseUrl());
        QCOMPARE(failureOf(source.createUser(QStringLiteral("ana"), QStringLiteral("x"), QString())),
                 message);
    }
};

VK_TEST_CLASS(UserManagementDataSourceTest)
#include "test_user_management_data_source.moc"
