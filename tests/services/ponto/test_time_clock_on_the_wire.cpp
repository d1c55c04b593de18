#include "core/json/json_object.h"
#include "data/repositories/ponto_dispositivo_service.h"
#include "services/ponto/henry_registros_parser.h"
#include "services/ponto/henry_session.h"
#include "services/ponto/ponto_dispositivo_preferences.h"
#include "services/ponto/ponto_tcp_service.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_henry_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::FakeHenryClock;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

// A yard finds its clock on the network, registers it with the company server, tests it and
// reads its punches over an authenticated session.
class TimeClockOnTheWireTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void findRegisterTestAndRead() {
        test::DataSourceFixture fx;
        fx.signIn();
        test::FakeClock time;
        FakeHenryClock clock(QStringLiteral("127.0.0.2"));
        QVERIFY(clock.isListening());
        clock.serial = QStringLiteral("00014003750099999");
        clock.registros = QStringList{QStringLiteral("1]0000101]04/03/2024 07:58:12]1"),
                                      QStringLiteral("2]0000102]04/03/2024 08:01:40]1"),
                                      QStringLiteral("3]0000101]04/03/2024 12:00:05]3")};
        fx.server.on("POST", "/api/ponto/dispositivos", [](const RecordedRequest& request) {
            const JsonObject sent = JsonObject::parse(request.body);
            FakeResponse answer;
            answer.body =
                QStringLiteral(
                    R"({"ok":true,"item":{"id":41,"local_id":"%1","nome":"%2","host":"%3","porta":%4,)"
                    R"("numero_serie":"%5","padrao":true}})")
                    .arg(sent.text("local_id"), sent.text("nome"), sent.text("host"))
                    .arg(sent.integer("porta"))
                    .arg(sent.text("numero_serie"))
                    .toUtf8();
            return answer;
        });

        PontoTcpService::OpcoesBusca busca;
        busca.porta = clock.port();
        busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("127.0.0.9");
        };
        auto search = test::startTask(PontoTcpService::descobrir(busca));
        QVERIFY(FakeHenryClock::waitFor([&] { return search->done; }));
        std::optional<PontoDispositivoDescoberto> found;
        for (const PontoDispositivoDescoberto& d : *search->result)
            if (d.host == QLatin1String("127.0.0.2")) found = d;
        QVERIFY(found.has_value());
        QCOMPARE(found->info, clock.serial);

        PontoDispositivoService service(*fx.dataSource);
        PontoDispositivoConfig novo;
        novo.id = QStringLiteral("tmp");
        novo.nome = QStringLiteral("Portaria");
        novo.host = found->host;
        novo.porta = found->porta;
        novo.numeroSerie = found->info;
        const PontoDispositivoConfig saved = test::await(service.salvar(novo, true));
        QCOMPARE(saved.dispositivoApiId(), std::optional<qint64>(41));
        QCOMPARE(test::await(service.carregarAtivo())->id, saved.id);

        const PontoStatusConexao status = test::await(PontoTcpService::testarConexao(saved));
        QCOMPARE(status, (PontoStatusConexao{true, clock.serial, QStringLiteral("Online")}));

        // The factory integration login the record was given opens the session.
        HenrySession session(saved.host, saved.porta, saved.usuarioLogin, saved.senhaLogin);
        test::await(session.conectar());
        test::await(session.autenticar());
        const std::optional<HenryResposta> count =
            test::await(session.comando(HenryCommands::kQuantidadeRegistros));
        QVERIFY(count && count->sucesso());
        QCOMPARE(count->payload, QStringLiteral("3"));
        const std::optional<HenryResposta> listing =
            test::await(session.comando(HenryCommands::listarRegistrosNsr(count->payload.toLongLong())));
        QVERIFY(listing && listing->sucesso());
        const QList<PontoRegistro> punches = HenryRegistrosParser::parseResposta(listing->payload);
        QCOMPARE(punches.size(), 3);
        QCOMPARE(punches.first().matriculaPonto.value_or(QString()), QStringLiteral("0000101"));
        QCOMPARE(punches.first().dataHoraTexto(), QStringLiteral("2024-03-04 07:58:12"));
        QCOMPARE(punches.last().modoIdentificacao.value_or(QString()), QStringLiteral("3"));
        session.desconectar();
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.conexoesAbertas() == 0; }));
    }
};

VK_TEST_CLASS(TimeClockOnTheWireTest)
#include "test_time_clock_on_the_wire.moc"
