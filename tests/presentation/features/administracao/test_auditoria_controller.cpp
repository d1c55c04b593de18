#include "core/io/pending_io.h"
#include "presentation/features/administracao/controller/auditoria_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

QList<QPair<QString, QString>> auditoriaControllerQuery(const RecordedRequest& request) {
    return request.query.queryItems(QUrl::FullyDecoded);
}

struct AuditoriaControllerRig {
    AuditoriaControllerRig() {
        fx.signIn();
        AuditoriaController::Services services;
        services.dataSource = fx.dataSource.get();
        services.canViewAudit = [this] { return allowed; };
        services.pickDate = [this](QDate initial, QDate first,
                                   QDate last) -> QCoro::Task<std::optional<QDate>> {
            pickerOpenedOn = initial;
            pickerRange = {first, last};
            co_return pickerAnswer;
        };
        controller = std::make_unique<AuditoriaController>(std::move(services));
    }
    qsizetype loads() const { return fx.server.requestsTo("GET", "/api/audit/log").size(); }
    RecordedRequest last() const { return fx.server.requestsTo("GET", "/api/audit/log").last(); }
    bool settled() const { return !controller->state().carregando; }

    vk::test::FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
    DataSourceFixture fx;
    bool allowed = true;
    std::optional<QDate> pickerAnswer;
    QDate pickerOpenedOn;
    std::pair<QDate, QDate> pickerRange;
    std::unique_ptr<AuditoriaController> controller;
};

}  // namespace

class AuditoriaControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void filtersBuildTheQuery() {
        AuditoriaControllerRig rig;
        rig.fx.server.onJson("GET", "/api/audit/log", 200, R"({"itens":[],"total":0})");
        rig.controller->setArea(QStringLiteral("pedidos"));
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 1 && rig.settled(); }));
        rig.controller->setTipo(QStringLiteral("UPDATE"));
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 2 && rig.settled(); }));

        // The start day opens on today, between 1 January 2020 and 1 January of next year.
        rig.pickerAnswer = QDate(2026, 1, 10);
        vk::test::await(rig.controller->selecionarData(true));
        QCOMPARE(rig.pickerOpenedOn, QDate(2026, 1, 15));
        QCOMPARE(rig.pickerRange, std::make_pair(QDate(2020, 1, 1), QDate(2027, 1, 1)));
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 3 && rig.settled(); }));
        rig.pickerAnswer = QDate(2026, 1, 12);
        vk::test::await(rig.controller->selecionarData(false));
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 4 && rig.settled(); }));
        // Opening it again starts on the day already chosen; dismissing it changes nothing.
        rig.pickerAnswer.reset();
        vk::test::await(rig.controller->selecionarData(false));
        QCOMPARE(rig.pickerOpenedOn, QDate(2026, 1, 12));

        rig.controller->numeroDigitado(QStringLiteral(" 3213 "));
        rig.controller->submeterNumero();
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 5 && rig.settled(); }));
        const QList<QPair<QString, QString>> expected{{"limit", "100"},
                                                      {"offset", "0"},
                                                      {"tabela", "pedidos"},
                                                      {"registro_id", "3213"},
                                                      {"acao", "UPDATE"},
                                                      {"start", "2026-01-10 00:00:00"},
                                                      {"end", "2026-01-12 23:59:59"}};
        QCOMPARE(auditoriaControllerQuery(rig.last()), expected);
        QVERIFY(AuditoriaController::temFiltroAtivo(rig.controller->state()));

        // Clearing every filter loads once, with nothing but the page.
        rig.controller->limparFiltros();
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 6 && rig.settled(); }));
        rig.clock.advance(1000);
        QCOMPARE(rig.loads(), 6);
        QCOMPARE(auditoriaControllerQuery(rig.last()),
                 (QList<QPair<QString, QString>>{{"limit", "100"}, {"offset", "0"}}));
        QVERIFY(!AuditoriaController::temFiltroAtivo(rig.controller->state()));
    }

    void onlyTheNewestLoadIsApplied() {
        AuditoriaControllerRig rig;
        int asked = 0;
        rig.fx.server.on("GET", "/api/audit/log", [&](const RecordedRequest&) {
            ++asked;
            FakeResponse r = FakeResponse::json(
                200, asked == 1
                         ? QByteArray(R"({"itens":[{"titulo":"velha"}],"total":1})")
                         : QByteArray(R"({"itens":[{"titulo":"nova"},{"titulo":"outra"}],"total":2})"));
            r.held = true;
            return r;
        });
        rig.controller->recarregar();
        QVERIFY(vk::test::waitFor([&] { return rig.fx.server.heldCount() == 1; }));
        QCOMPARE(AuditoriaController::cabecalho(rig.controller->state()),
                 QStringLiteral("Carregando alterações…"));
        QCOMPARE(AuditoriaController::lista(rig.controller->state()).modo,
                 AuditoriaListaVista::Modo::progresso);
        rig.controller->setTipo(QStringLiteral("DELETE"));
        QVERIFY(vk::test::waitFor([&] { return rig.fx.server.heldCount() == 2; }));
        QCOMPARE(rig.controller->seqCarga(), 2);

        rig.fx.server.releaseHeld(1);
        QVERIFY(vk::test::waitFor([&] { return rig.controller->state().carregou; }));
        QCOMPARE(rig.controller->state().itens.size(), 2);
        rig.fx.server.releaseHeld(0);
        // The older answer arrives last and is dropped.
        QVERIFY(vk::test::waitFor([&] { return PendingIo::count() == 0; }));
        QCoreApplication::processEvents();
        QCOMPARE(rig.controller->state().itens.size(), 2);
        QCOMPARE(rig.controller->state().total, 2);
        QCOMPARE(AuditoriaController::cabecalho(rig.controller->state()),
                 QStringLiteral("2 alterações encontradas"));
        QCOMPARE(AuditoriaController::lista(rig.controller->state()).modo, AuditoriaListaVista::Modo::lista);
    }

    void theTypedNumberReloadsOnceAfterThePause() {
        AuditoriaControllerRig rig;
        rig.fx.server.onJson("GET", "/api/audit/log", 200, R"({"itens":[],"total":0})");
        rig.controller->numeroDigitado(QStringLiteral("3"));
        rig.clock.advance(300);
        rig.controller->numeroDigitado(QStringLiteral("32"));
        rig.clock.advance(449);
        QCoreApplication::processEvents();
        QCOMPARE(rig.loads(), 0);
        QVERIFY(rig.controller->numeroAgendado());
        rig.clock.advance(1);
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 1 && rig.settled(); }));
        QCOMPARE(rig.last().query.queryItemValue(QStringLiteral("registro_id")), QStringLiteral("32"));
        QVERIFY(!rig.controller->numeroAgendado());

        // "Limpar número" while a pause runs: one load at once, none after it.
        rig.controller->numeroDigitado(QStringLiteral("321"));
        rig.controller->limparNumero();
        QVERIFY(vk::test::waitFor([&] { return rig.loads() == 2 && rig.settled(); }));
        rig.clock.advance(2000);
        QCoreApplication::processEvents();
        QCOMPARE(rig.loads(), 2);
        QVERIFY(!rig.last().query.hasQueryItem(QStringLiteral("registro_id")));
    }

    void nothingIsAskedWithoutTheRight() {
        AuditoriaControllerRig rig;
        rig.allowed = false;
        rig.fx.server.onJson("GET", "/api/audit/log", 200, R"({"itens":[],"total":0})");
        vk::test::await(rig.controller->carregarAuditoria());
        rig.controller->setArea(QStringLiteral("clientes"));
        QCoreApplication::processEvents();
        QCOMPARE(rig.loads(), 0);
        QVERIFY(!rig.controller->state().carregou);
    }

    void answersAreReadLeniently_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cabecalho");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("texto");
        using Modo = AuditoriaListaVista::Modo;
        const QString conta = QStringLiteral(
            "O histórico de alterações ainda não está disponível nesta conta. Fale com o suporte "
            "Varkendal_.");
        QTest::newRow("one") << 200 << QByteArray(R"({"itens":[{"acao":"INSERT"},"x"],"total":1})")
                             << "1 alteração encontrada" << int(Modo::lista) << "";
        QTest::newRow("total not an integer") << 200 << QByteArray(R"({"itens":[{},{},{}],"total":"muitos"})")
                                              << "3 alterações encontradas" << int(Modo::lista) << "";
        QTest::newRow("no total") << 200 << QByteArray(R"({"itens":[{}]})") << "1 alteração encontrada"
                                  << int(Modo::lista) << "";
        QTest::newRow("nothing found")
            << 200 << QByteArray(R"({"itens":"nada","total":0})") << "0 alterações encontradas"
            << int(Modo::texto) << "Nenhuma alteração encontrada com estes filtros.";
        QTest::newRow("no log for the tenant")
            << 200
            << QByteArray(
                   R"({"itens":[],"total":0,"tabelaDisponivel":false,"mensagem":"TENANT sem auditoria"})")
            << "0 alterações encontradas" << int(Modo::texto) << conta;
        QTest::newRow("unavailable, other message")
            << 200 << QByteArray(R"({"tabelaDisponivel":false,"mensagem":"Em manutenção"})")
            << "0 alterações encontradas" << int(Modo::texto) << "Em manutenção";
        QTest::newRow("unavailable, no message") << 200 << QByteArray(R"({"tabelaDisponivel":false})")
                                                 << "0 alterações encontradas" << int(Modo::texto) << conta;
        // A log that could not be read shows the failed face, never a text standing for the log.
        const QString falhou = QStringLiteral(
            "Não foi possível carregar o histórico de alterações. Verifique a conexão e tente de novo.");
        QTest::newRow("not found") << 404 << QByteArray(R"({"error":"not found"})")
                                   << "0 alterações encontradas" << int(Modo::erro) << falhou;
        QTest::newRow("server error")
            << 500 << QByteArray() << "0 alterações encontradas" << int(Modo::erro) << falhou;
    }
    void answersAreReadLeniently() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, cabecalho);
        QFETCH(int, modo);
        QFETCH(QString, texto);
        AuditoriaControllerRig rig;
        rig.fx.server.onJson("GET", "/api/audit/log", status, body);
        vk::test::await(rig.controller->carregarAuditoria());
        const AuditoriaState& s = rig.controller->state();
        QVERIFY(s.carregou);
        QCOMPARE(AuditoriaController::cabecalho(s), cabecalho);
        const AuditoriaListaVista vista = AuditoriaController::lista(s);
        QCOMPARE(int(vista.modo), modo);
        QCOMPARE(vista.texto, texto);
    }
};

VK_TEST_CLASS(AuditoriaControllerTest)
#include "test_auditoria_controller.moc"
