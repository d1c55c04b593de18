/*
 * Exercises sign-in from end to end: a fake HTTP server answers the login request, a real
 * repository with real data sources parses the answer, and the checks read the returned account,
 * the stored preferences and the granted permissions. Permissions and preferences are reached
 * through static calls, so they outlive a single repository object, and the helper struct resets
 * the permissions around its own lifetime. A test registers its canned answers first, then signs
 * in, then inspects the results and the requests the server recorded. Table-driven tests take
 * their rows from the matching `_data` slot, and failures are compared by the exact message shown
 * to the user.
 */
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "data/repositories/auth_repository_impl.h"
#include "domain/errors/auth_failure.h"
#include "infrastructure/auth/auth_remote_data_source.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// Members are destroyed in reverse order, so the repository goes before the fixture whose server
// it talks to. Keep `fx` declared first: the constructor also needs its base URL to build the data
// sources.
struct Login {
    DataSourceFixture fx;
    std::shared_ptr<AuthRepositoryImpl> repository;

    Login() {
        // Permissions are process-wide, so a grant left by an earlier test would otherwise satisfy
        // `isLoaded()` or `has()` here.
        PermissionService::resetForTests();
        repository = std::make_shared<AuthRepositoryImpl>(
            std::make_shared<AuthRemoteDataSource>(QStringList{fx.server.baseUrl()}),
            std::make_shared<UserManagementDataSource>(fx.server.baseUrl()));
    }
    ~Login() { PermissionService::resetForTests(); }

    // Sets the reply for the login route only. Call it before `signIn()`, and register the
    // user-list route separately when a test expects a name lookup.
    void answer(int status, const QByteArray& body) {
        fx.server.onJson("POST", "/acesso_remoto_login", status, body);
    }

    // Waits for the asynchronous result and lets exceptions from the sign-in pass through, which
    // `failure()` depends on.
    UserAccount signIn(const QString& username = QStringLiteral("joao")) {
        return vk::test::await(repository->authenticate(username, QStringLiteral("pw"),
                                                        QStringLiteral("dev-1"), 12, std::nullopt));
    }

    // Returns the message of an `AuthFailure`, or an empty string when the sign-in succeeds, so a
    // test expecting a message fails on an unexpected success. Other exception types are not
    // caught.
    QString failure() {
        try {
            signIn();
        } catch (const AuthFailure& e) {
            return e.message();
        }
        return {};
    }
};
}  // namespace

class AuthRepositoryTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fullAnswer() {
        Login login;
        // The values are deliberately untidy: ids arrive as text ("41" becomes 41), names and keys
        // carry outer spaces, and the permission list holds a padded, an empty and a null entry.
        // Only the two real permissions may survive, trimmed.
        login.answer(200, R"({"status":"ok","id":"41","username":"Joao.Silva","role":"gerente",
            "nome":" João ","sobrenome":" Silva ","email":"j@x.br","phone":"1199",
            "apiKey":"  key-9  ","sessionToken":" tok-9 ","session_expires_at":"2026-03-01T12:30:00.250Z",
            "permissoes":["nav.pedidos"," nav.caixa ","",null],"perfil_id":"3","perfil_codigo":"balcao"})");
        const UserAccount user = login.signIn();

        UserAccount expected;
        expected.id = 41;
        expected.usuarioLogin = QStringLiteral("Joao.Silva");
        expected.privilegio = QStringLiteral("gerente");
        expected.nomeCompleto = QStringLiteral("João Silva");
        expected.email = QStringLiteral("j@x.br");
        expected.telefone = QStringLiteral("1199");
        expected.perfilId = 3;
        expected.perfilCodigo = QStringLiteral("balcao");
        expected.permissoes = QStringList{"nav.pedidos", "nav.caixa"};
        expected.isMaster = false;
        QCOMPARE(user, expected);

        QVERIFY(PermissionService::isLoaded());
        QVERIFY(PermissionService::has(QStringLiteral("nav.caixa")));
        QVERIFY(!PermissionService::has(QStringLiteral("nav.materiais")));

        QCOMPARE(vk::test::await(AuthPreferences::getApiKey()),
                 std::optional<QString>(QStringLiteral("key-9")));
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()),
                 std::optional<QString>(QStringLiteral("tok-9")));
        // The fraction .250 must come through as 250 ms, and the trailing Z as UTC rather than
        // local time.
        QCOMPARE(vk::test::await(AuthPreferences::getSessionExpiry()),
                 std::optional<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(12, 30, 0, 250), Qt::UTC)));
        QCOMPARE(vk::test::await(AuthPreferences::getUserId()), std::optional<int>(41));
        // The full name came with the answer: no user-list lookup.
        QCOMPARE(login.fx.server.requestsTo("GET", "/user_management/users").size(), 0);
    }

    // An answer holding nothing but a status still signs in: the id falls back to 0, the login to
    // the typed name and the privilege to "user". Credentials stored beforehand must survive,
    // because the answer brings none to replace them.
    void bareOkAnswer() {
        Login login;
        login.fx.signIn(QStringLiteral("tok-old"), QStringLiteral("key-old"));
        login.answer(200, R"({"status":"ok"})");
        login.fx.server.onJson("GET", "/user_management/users", 200, R"({"users":[]})");
        const UserAccount user = login.signIn(QStringLiteral("maria"));
        QCOMPARE(user.id, 0);
        QCOMPARE(user.usuarioLogin, QStringLiteral("maria"));
        QCOMPARE(user.privilegio, QStringLiteral("user"));
        QCOMPARE(user.nomeCompleto, std::nullopt);
        // With no full name in the answer, the user list is asked once. It is empty here, so the
        // name stays unset.
        QCOMPARE(login.fx.server.requestsTo("GET", "/user_management/users").size(), 1);
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()),
                 std::optional<QString>(QStringLiteral("tok-old")));
        QCOMPARE(vk::test::await(AuthPreferences::getApiKey()),
                 std::optional<QString>(QStringLiteral("key-old")));
        // Without a list the privilege's defaults stand in.
        QCOMPARE(user.permissoes, PermissionService::granted());
        QCOMPARE(PermissionService::granted(),
                 PermissionCatalog::permissionsForPrivilege(QStringLiteral("user")));
    }

    void fullNameFromTheUserList_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("users");
        QTest::addColumn<QString>("fullName");  // "" for none
        // "  carla " equals the login "Carla" once trimmed and compared without case, so it does
        // not count as a full name. The lookup then skips "outra", matches "carla" and joins
        // "Carla" and "Dias".
        QTest::newRow("name equal to the login is replaced")
            << QByteArray(R"({"status":"ok","usuario":"Carla","nome_completo":"  carla "})")
            << QByteArray(
                   R"({"users":[{"usuario":"outra","nome":"Outra"},{"usuario":"carla","nome":"Carla","sobrenome":"Dias"}]})")
            << "Carla Dias";
        QTest::newRow("first user when none matches")
            << QByteArray(R"({"status":"ok","usuario":"carla"})")
            << QByteArray(R"({"users":[{"usuario":"x","nome_completo":"  Primeira  "}]})") << "Primeira";
        // The answer's name equals the login, which triggers the lookup, but the matching entry
        // has no name to offer, so "carla" is kept.
        QTest::newRow("list without a name keeps the answer's")
            << QByteArray(R"({"status":"ok","usuario":"carla","nomeUsuario":"carla"})")
            << QByteArray(R"({"users":[{"usuario":"carla"}]})") << "carla";
        // The list route replies 200 with an error body. The sign-in must still succeed, only
        // without a full name.
        QTest::newRow("failing list is ignored")
            << QByteArray(R"({"status":"ok","usuario":"carla"})") << QByteArray(R"({"error":"boom"})") << "";
    }
    void fullNameFromTheUserList() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, users);
        QFETCH(QString, fullName);
        Login login;
        login.answer(200, answer);
        login.fx.server.onJson("GET", "/user_management/users", 200, users);
        const UserAccount user = login.signIn();
        // An unset name is folded into an empty string to fit the column, so this check does not
        // tell the two apart.
        QCOMPARE(user.nomeCompleto.value_or(QString()), fullName);
        const auto lookups = login.fx.server.requestsTo("GET", "/user_management/users");
        QCOMPARE(lookups.size(), 1);
        QCOMPARE(lookups.first().query.queryItemValue(QStringLiteral("search")), user.usuarioLogin.trimmed());
    }

    // No session is stored before this sign-in, so the bearer token on the lookup can only come
    // from the login answer. It must therefore be in effect before the list is requested.
    void lookupTravelsWithTheNewSession() {
        Login login;
        login.answer(200, R"({"status":"ok","usuario":"carla","token":"tok-new","api_key":"k"})");
        login.fx.server.onJson("GET", "/user_management/users", 200, R"({"users":[]})");
        login.signIn();
        const auto lookups = login.fx.server.requestsTo("GET", "/user_management/users");
        QCOMPARE(lookups.first().header("Authorization"), QByteArray("Bearer tok-new"));
    }

    void masterFlag_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("master");
        QTest::newRow("boolean") << QByteArray(R"({"nome":"a","is_master":true})") << true;
        QTest::newRow("text true") << QByteArray(R"({"nome":"a","is_master":"true"})") << true;
        // A numeric 1 does not count as true for this flag; the boolean and the text "true" do.
        QTest::newRow("number 1") << QByteArray(R"({"nome":"a","is_master":1})") << false;
        // The privilege alone makes the user a master, after trimming and ignoring case, even
        // though the flag's number is not accepted.
        QTest::newRow("number 1 with master privilege")
            << QByteArray(R"({"nome":"a","is_master":1,"privilegio":" Master "})") << true;
    }
    void masterFlag() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, master);
        Login login;
        login.answer(200, answer);
        const UserAccount user = login.signIn();
        QCOMPARE(user.isMaster, master);
        // The account and the permission service must agree on the flag.
        QCOMPARE(PermissionService::isMaster(), master);
    }

    // An empty list is an explicit answer and differs from a missing one: the defaults of
    // "gerente" must not fill in, yet the permissions still count as loaded.
    void emptyListGrantsNothing() {
        Login login;
        login.answer(200, R"({"nome":"a","privilegio":"gerente","permissoes":[]})");
        QVERIFY(login.signIn().permissoes.isEmpty());
        QVERIFY(PermissionService::isLoaded());
        QVERIFY(!PermissionService::has(QStringLiteral("nav.pedidos")));
    }

    void successTest_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("success");
        // Success is the default: an answer with no status, error or success entry passes.
        QTest::newRow("empty") << QVariantMap{} << true;
        QTest::newRow("status number 200") << QVariantMap{{"status", 200}} << true;
        QTest::newRow("status SUCCESS") << QVariantMap{{"status", "SUCCESS"}} << true;
        QTest::newRow("status 201") << QVariantMap{{"status", "201"}} << false;
        QTest::newRow("error text") << QVariantMap{{"status", "ok"}, {"error", "x"}} << false;
        // A null `error` must not end the search, since the text under `erro` still makes the
        // answer a failure.
        QTest::newRow("null error, erro text") << QVariantMap{{"error", QVariant()}, {"erro", "x"}} << false;
        QTest::newRow("empty error") << QVariantMap{{"error", ""}} << true;
        QTest::newRow("success false") << QVariantMap{{"success", false}, {"status", "ok"}} << false;
        // Only a boolean false rejects the answer; the text "false" does not.
        QTest::newRow("success text false") << QVariantMap{{"success", "false"}} << true;
    }
    void successTest() {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, success);
        QCOMPARE(AuthRepositoryImpl::isSuccess(JsonObject::fromVariantMap(answer)), success);
    }

    void failureMessages_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString erpDenied = QStringLiteral(
            "Usuário com permissão negada para o ERP. Este login é exclusivo do app Varkendal Coletas.");
        const QString coletasDenied = QStringLiteral(
            "Usuário sem permissão para o app Varkendal Coletas. Crie o usuário no ERP com perfil Coletas.");
        const QString notFound = QStringLiteral("Usuário não encontrado.");
        QTest::newRow("success false without text")
            << 200 << QByteArray(R"({"success":false})") << "Usuário ou senha inválidos.";
        // This message has no accents, unlike the one in the row above. The comparison is exact,
        // so the two must not be merged.
        QTest::newRow("wrong password code")
            << 401 << QByteArray(R"({"error":"usuario_senha_invalidos"})") << "Usuario ou senha invalidos.";
        QTest::newRow("server sentence")
            << 401 << QByteArray(R"({"message":"Senha expirada, troque no portal."})")
            << "Senha expirada, troque no portal.";
        QTest::newRow("collections-only code")
            << 403 << QByteArray(R"({"error":"USUARIO_SOMENTE_COLETAS"})") << erpDenied;
        QTest::newRow("collections-only text")
            << 200 << QByteArray(R"({"status":"error","message":"Login exclusivo do app Varkendal Coletas"})")
            << erpDenied;
        QTest::newRow("erp denied text")
            << 403 << QByteArray(R"({"message":"Permissão negada para o ERP"})") << erpDenied;
        // The "x_" prefix shows that the code is recognised inside a longer value, not just when
        // equal to it.
        QTest::newRow("no collections right code")
            << 403 << QByteArray(R"({"error":"x_sem_permissao_coletas"})") << coletasDenied;
        QTest::newRow("no collections right text")
            << 200
            << QByteArray(R"({"success":false,"message":"Sem permissao para o app Varkendal Coletas"})")
            << coletasDenied;
        // Here the 404 sits in the body while HTTP reports 200; a later row covers a real HTTP
        // 404.
        QTest::newRow("status 404 answer") << 200 << QByteArray(R"({"status":404})") << notFound;
        QTest::newRow("not found code")
            << 400 << QByteArray(R"({"error":"usuario_nao_encontrado"})") << notFound;
        QTest::newRow("not found text") << 401 << QByteArray(R"({"message":"User not found"})") << notFound;
        QTest::newRow("404 from the only address") << 404 << QByteArray(R"({"error":"x"})") << notFound;
        // The body is valid JSON but an array, not the object the sign-in expects.
        QTest::newRow("unexpected answer") << 200 << QByteArray("[]") << "Resposta inesperada";
    }
    void failureMessages() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Login login;
        login.answer(status, body);
        QCOMPARE(login.failure(), message);
        // A failed sign-in must leave nothing behind: no loaded permissions and no session token.
        QVERIFY(!PermissionService::isLoaded());
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()), std::nullopt);
    }

    void unreachableServer() {
        Login login;
        QString closed;
        {
            // A server is started only to obtain a usable address. Leaving the inner scope
            // destroys it, so the connection has nobody to answer it.
            vk::test::FakeApiServer gone;
            closed = gone.baseUrl();
        }
        // Replaces the repository built by the helper, which points at the live fixture server.
        // `failure()` then signs in through this one.
        login.repository =
            std::make_shared<AuthRepositoryImpl>(std::make_shared<AuthRemoteDataSource>(QStringList{closed}));
        QCOMPARE(login.failure(),
                 QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo."));
    }

    // Logging out through the repository sends no request and leaves the stored token in place, so
    // clearing the session is not its job.
    void logoutDoesNothing() {
        Login login;
        login.fx.signIn();
        vk::test::await(login.repository->logout());
        QVERIFY(login.fx.server.requests.isEmpty());
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()),
                 std::optional<QString>(QStringLiteral("tok-123")));
    }
};

// The `.moc` include below must stay after the class, because a `Q_OBJECT` class defined in a
// source file needs its generated code compiled in the same unit.
VK_TEST_CLASS(AuthRepositoryTest)
#include "test_auth_repository.moc"
