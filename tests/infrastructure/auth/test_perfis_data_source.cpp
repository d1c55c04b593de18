#include "core/http/http_error.h"
#include "infrastructure/auth/perfis_data_source.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QDateTime>
#include <QTest>

using namespace vk;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
// The message of the HTTP failure a task raised, or "" when it went through.
QString perfisFailureOf(QCoro::Task<void>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const http::HttpError& e) {
        return e.message();
    }
    return {};
}

QString perfisListFailureOf(PerfisDataSource& source) {
    try {
        vk::test::await(source.fetchPerfis());
    } catch (const http::HttpError& e) {
        return e.message();
    }
    return {};
}
}  // namespace

class PerfisDataSourceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { WriteConfirmationGate::resetForTests(); }

    void listCarriesOnlyItsThreeCredentials() {
        vk::test::DataSourceFixture fx;
        fx.signIn(QStringLiteral("tok-9"), QStringLiteral("key-1"), QStringLiteral(" 1012 "));
        fx.server.onJson("GET", "/perfis", 200, R"({"perfis":[]})");
        PerfisDataSource source(fx.server.baseUrl());
        QVERIFY(vk::test::await(source.fetchPerfis()).isEmpty());
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.path, QStringLiteral("/perfis"));
        QCOMPARE(r.query.query(QUrl::FullyDecoded), QStringLiteral("codigo_cliente=1012"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-9"));
        QVERIFY(!r.header("X-Machine-Id").isEmpty());
        for (const char* header :
             {"X-API-KEY", "X-Signature", "X-Session-Token", "Idempotency-Key", "X-Timestamp"})
            QVERIFY2(!r.hasHeader(header), header);
    }

    void expiredSessionSendsNoToken() {
        vk::test::DataSourceFixture fx;
        vk::test::await(AuthPreferences::saveSessionToken(QStringLiteral("old"),
                                                          QDateTime::currentDateTime().addSecs(-60)));
        fx.server.onJson("GET", "/perfis", 200, R"({"perfis":[]})");
        PerfisDataSource source(fx.server.baseUrl());
        vk::test::await(source.fetchPerfis());
        QVERIFY(!fx.server.requests.first().hasHeader("Authorization"));
    }

    void listRowsReadLeniently() {
        vk::test::DataSourceFixture fx;
        fx.server.onJson("GET", "/perfis", 200, R"({"perfis":[
            {"id":"7","codigo":"caixa","nome":"Caixa","descricao":"Só o caixa","is_sistema":"true",
             "qtd_permissoes":"12"},
            {"id":0,"codigo":"zero","nome":"Zero"},
            "texto",
            {"id":3,"codigo":"coletas","nome":"Coletas","is_sistema":true,"qtd_permissoes":4},
            {"id":"x9","nome":"Sem id"},
            {"id":11,"is_sistema":false,"qtd_permissoes":"muitas"}
        ]})");
        PerfisDataSource source(fx.server.baseUrl());
        const QList<PerfilResumo> perfis = vk::test::await(source.fetchPerfis());
        QCOMPARE(perfis.size(), 3);

        PerfilResumo caixa;
        caixa.id = 7;
        caixa.codigo = QStringLiteral("caixa");
        caixa.nome = QStringLiteral("Caixa");
        caixa.descricao = QStringLiteral("Só o caixa");
        caixa.sistema = true;
        caixa.qtdPermissoes = 12;
        QCOMPARE(perfis[0], caixa);

        QCOMPARE(perfis[1].id, 3);
        QCOMPARE(perfis[1].codigo, QStringLiteral("coletas"));
        QVERIFY(perfis[1].sistema);
        QCOMPARE(perfis[1].qtdPermissoes, 4);

        QCOMPARE(perfis[2].id, 11);
        QCOMPARE(perfis[2].codigo, QString());
        QCOMPARE(perfis[2].nome, QString());
        QCOMPARE(perfis[2].descricao, std::nullopt);
        QVERIFY(!perfis[2].sistema);
        QCOMPARE(perfis[2].qtdPermissoes, 0);
    }

    void malformedListsReadEmpty_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("perfis is an object") << QByteArray(R"({"perfis":{"id":7}})");
        QTest::newRow("perfis is null") << QByteArray(R"({"perfis":null})");
        QTest::newRow("no perfis") << QByteArray(R"({"status":"ok"})");
        QTest::newRow("answer is a list") << QByteArray(R"([{"id":7}])");
        QTest::newRow("answer is not JSON") << QByteArray("ok");
    }
    void malformedListsReadEmpty() {
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.server.on("GET", "/perfis",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(200, body); });
        PerfisDataSource source(fx.server.baseUrl());
        QVERIFY(vk::test::await(source.fetchPerfis()).isEmpty());
    }

    void detailKeepsCleanCodesInOrder() {
        vk::test::DataSourceFixture fx;
        fx.server.onJson("GET", "/perfis/7", 200, R"({"perfil":{"id":7,"codigo":"caixa","nome":"Caixa",
            "descricao":null,"permissoes":["  nav.caixa  ",null,"","caixa.abrir",5]}})");
        PerfisDataSource source(fx.server.baseUrl());
        const PerfilDetalhe perfil = vk::test::await(source.fetchPerfil(7));
        QCOMPARE(fx.server.requests.first().path, QStringLiteral("/perfis/7"));
        QCOMPARE(perfil.id, 7);
        QCOMPARE(perfil.codigo, QStringLiteral("caixa"));
        QCOMPARE(perfil.descricao, std::nullopt);
        QCOMPARE(perfil.permissoes, QStringList({QStringLiteral("nav.caixa"), QStringLiteral("caixa.abrir"),
                                                 QStringLiteral("5")}));
    }

    void malformedDetailReadsEmpty_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no perfil") << QByteArray(R"({"status":"ok"})");
        QTest::newRow("perfil is a list") << QByteArray(R"({"perfil":[1,2]})");
        QTest::newRow("codes not a list") << QByteArray(R"({"perfil":{"permissoes":"nav.caixa"}})");
    }
    void malformedDetailReadsEmpty() {
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.server.on("GET", "/perfis/4",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(200, body); });
        PerfisDataSource source(fx.server.baseUrl());
        QCOMPARE(vk::test::await(source.fetchPerfil(4)), PerfilDetalhe());
    }

    void createSendsTheBodyAndReadsTheId_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("id");
        QTest::newRow("with tenant, id as text")
            << true << QByteArray(R"({"id":"21"})")
            << QByteArray(
                   R"({"codigo_cliente":"1012","codigo":"balanca","nome":"Balança","descricao":"Pesagem",)"
                   R"("permissoes":["nav.balanca","balanca.pesar"]})")
            << 21;
        QTest::newRow("no tenant, no id")
            << false << QByteArray(R"({"status":"ok"})")
            << QByteArray(
                   R"({"codigo_cliente":null,"codigo":"balanca","nome":"Balança","descricao":"Pesagem",)"
                   R"("permissoes":["nav.balanca","balanca.pesar"]})")
            << 0;
        QTest::newRow("id not an integer")
            << true << QByteArray(R"({"id":"vinte"})")
            << QByteArray(
                   R"({"codigo_cliente":"1012","codigo":"balanca","nome":"Balança","descricao":"Pesagem",)"
                   R"("permissoes":["nav.balanca","balanca.pesar"]})")
            << 0;
    }
    void createSendsTheBodyAndReadsTheId() {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        QFETCH(int, id);
        vk::test::DataSourceFixture fx;
        if (signedIn) fx.signIn();
        fx.server.onJson("POST", "/perfis", 201, answer);
        // Creating is no change of existing data: the typed code is not asked.
        vk::test::ScopedConfirmation confirmation(false);
        PerfisDataSource source(fx.server.baseUrl());
        const int created = vk::test::await(source.createPerfil(
            QStringLiteral("balanca"), QStringLiteral("Pesagem"), QStringLiteral("Balança"),
            {QStringLiteral("nav.balanca"), QStringLiteral("balanca.pesar")}));
        QCOMPARE(created, id);
        QCOMPARE(confirmation.context->asked, 0);
        const RecordedRequest& r = fx.server.requests.first();
        QCOMPARE(r.body, body);
        QCOMPARE(r.query.hasQueryItem(QStringLiteral("codigo_cliente")), signedIn);
    }

    void saveAndDeleteWaitForTheTypedCode() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/perfis/7", 200, R"({"status":"ok"})");
        fx.server.onJson("DELETE", "/perfis/7", 200, R"({"status":"ok"})");
        vk::test::ScopedConfirmation confirmation(true);
        PerfisDataSource source(fx.server.baseUrl());
        QCOMPARE(perfisFailureOf(source.savePerfil(7, QStringLiteral("Caixa"), std::nullopt,
                                                   {QStringLiteral("nav.caixa")})),
                 QString());
        QCOMPARE(confirmation.context->asked, 1);
        QCOMPARE(perfisFailureOf(source.deletePerfil(7)), QString());
        QCOMPARE(fx.server.requests.size(), 2);
        QCOMPARE(fx.server.requests[0].method, QStringLiteral("PUT"));
        QCOMPARE(
            fx.server.requests[0].body,
            QByteArray(
                R"({"codigo_cliente":"1012","nome":"Caixa","descricao":null,"permissoes":["nav.caixa"]})"));
        QCOMPARE(fx.server.requests[1].method, QStringLiteral("DELETE"));
        QCOMPARE(fx.server.requests[1].path, QStringLiteral("/perfis/7"));
        QCOMPARE(fx.server.requests[1].query.queryItemValue(QStringLiteral("codigo_cliente")),
                 QStringLiteral("1012"));
        QCOMPARE(fx.server.requests[1].body, QByteArray(R"({"codigo_cliente":"1012"})"));
    }

    void declinedCodeSendsNothing_data() {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("save") << false;
        QTest::newRow("delete") << true;
    }
    void declinedCodeSendsNothing() {
        QFETCH(bool, deleting);
        vk::test::DataSourceFixture fx;
        fx.signIn();
        vk::test::ScopedConfirmation confirmation(false);
        PerfisDataSource source(fx.server.baseUrl());
        const QString failure =
            deleting
                ? perfisFailureOf(source.deletePerfil(7))
                : perfisFailureOf(source.savePerfil(7, QStringLiteral("Caixa"), QStringLiteral("x"), {}));
        QCOMPARE(failure, QStringLiteral("Gravação cancelada pelo usuário."));
        QCOMPARE(confirmation.context->asked, 1);
        QVERIFY(fx.server.requests.isEmpty());
    }

    void failuresAreRaisedWithTheirWording_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server failure") << 500 << QByteArray();
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":"sem_permissao"})");
    }
    void failuresAreRaisedWithTheirWording() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        vk::test::DataSourceFixture fx;
        fx.server.on("GET", "/perfis",
                     [=](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        PerfisDataSource source(fx.server.baseUrl());
        QVERIFY(!perfisListFailureOf(source).isEmpty());
        // Nothing is retried.
        QCOMPARE(fx.server.requests.size(), 1);
    }

    void unreachableServerIsRaised() {
        QString base;
        {
            FakeApiServer gone;
            base = gone.baseUrl();
        }
        vk::test::DataSourceFixture fx;
        PerfisDataSource source(base);
        QCOMPARE(perfisListFailureOf(source),
                 QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo."));
    }
};

VK_TEST_CLASS(PerfisDataSourceTest)
#include "test_perfis_data_source.moc"
