#include "services/dvr/intelbras_dvr_service.h"
#include "services/ponto/ponto_tcp_service.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/fake_henry_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::FakeHenryClock;

namespace test_ponto_tcp_service_detail {

PontoDispositivoConfig deviceAt(const QString& host, int porta) {
    PontoDispositivoConfig d;
    d.id = QStringLiteral("d1");
    d.nome = QStringLiteral("Portaria");
    d.host = host;
    d.porta = porta;
    return d;
}

}  // namespace test_ponto_tcp_service_detail

Q_DECLARE_METATYPE(FakeHenryClock::Comportamento)

class PontoTcpServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void networkPrefix_data() {
        QTest::addColumn<QString>("ip");  // "<none>" for no address
        QTest::addColumn<QString>("prefix");
        QTest::newRow("address") << "192.168.0.37"
                                 << "192.168.0";
        QTest::newRow("none") << "<none>"
                              << "<none>";
        QTest::newRow("no dot") << "localhost"
                                << "<none>";
        QTest::newRow("dot first") << ".5"
                                   << "<none>";
    }
    void networkPrefix() {
        QFETCH(QString, ip);
        QFETCH(QString, prefix);
        const std::optional<QString> address =
            ip == QLatin1String("<none>") ? std::nullopt : std::optional(ip);
        QCOMPARE(IntelbrasDvrService::prefixoDeRede(address).value_or(QStringLiteral("<none>")), prefix);
    }

    void probeOrder() {
        const QStringList order = PontoTcpService::ordemDeSondagem(QStringLiteral("10.0.0.37"));
        QStringList start{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.254")};
        for (int n : {32, 33, 34, 35, 36, 38, 39, 40, 41, 42}) start << QStringLiteral("10.0.0.%1").arg(n);
        start << QStringLiteral("10.0.0.2") << QStringLiteral("10.0.0.3");
        QCOMPARE(order.mid(0, start.size()), start);
        QCOMPARE(order.size(), 253);
        QVERIFY(!order.contains(QStringLiteral("10.0.0.37")));
        QStringList unique = order;
        QCOMPARE(unique.removeDuplicates(), 0);

        // Near the bottom the window stops at 1.
        const QStringList low = PontoTcpService::ordemDeSondagem(QStringLiteral("10.0.0.2"));
        QCOMPARE(low.mid(0, 8), (QStringList{"10.0.0.1", "10.0.0.254", "10.0.0.3", "10.0.0.4", "10.0.0.5",
                                             "10.0.0.6", "10.0.0.7", "10.0.0.8"}));
        QCOMPARE(low.size(), 253);

        // An own number that is not one: no window, nothing skipped.
        const QStringList odd = PontoTcpService::ordemDeSondagem(QStringLiteral("10.0.0.x"));
        QCOMPARE(odd.mid(0, 3), (QStringList{"10.0.0.1", "10.0.0.254", "10.0.0.2"}));
        QCOMPARE(odd.size(), 254);
        QVERIFY(PontoTcpService::ordemDeSondagem(std::nullopt).isEmpty());
        QVERIFY(PontoTcpService::ordemDeSondagem(QStringLiteral("semrede")).isEmpty());
    }

    void connectionTest_data() {
        QTest::addColumn<FakeHenryClock::Comportamento>("comportamento");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("fatia");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("mensagem");
        using C = FakeHenryClock::Comportamento;
        QTest::newRow("online") << C::Normal << "000" << 0 << true << "00014003750012345"
                                << "Online";
        QTest::newRow("reply in pieces") << C::Normal << "000" << 4 << true << "00014003750012345"
                                         << "Online";
        QTest::newRow("other status") << C::Normal << "015" << 0 << true << ""
                                      << "Conectado, comando RB status 015.";
        QTest::newRow("silent") << C::Silencioso << "000" << 0 << false << ""
                                << "Sem resposta do equipamento.";
        QTest::newRow("hangs up") << C::DesligarNoComando << "000" << 0 << false << ""
                                  << "Sem resposta do equipamento.";
    }
    void connectionTest() {
        QFETCH(FakeHenryClock::Comportamento, comportamento);
        QFETCH(QString, status);
        QFETCH(int, fatia);
        QFETCH(bool, online);
        QFETCH(QString, info);
        QFETCH(QString, mensagem);
        test::FakeClock time;
        FakeHenryClock clock;
        clock.comportamento = comportamento;
        clock.status.insert(QStringLiteral("RB"), status);
        clock.fatia = fatia;
        auto running = test::startTask(PontoTcpService::testarConexao(
            test_ponto_tcp_service_detail::deviceAt(clock.host(), clock.port())));
        QVERIFY(FakeHenryClock::waitFor([&] { return running->done || clock.comandos.size() == 1; }));
        if (!running->done && comportamento == FakeHenryClock::Comportamento::Silencioso) {
            time.advance(PontoTcpService::kTesteTimeoutMs);
        }
        QVERIFY(FakeHenryClock::waitFor([&] { return running->done; }));
        QCOMPARE(running->result->online, online);
        QCOMPARE(running->result->info, info);
        QCOMPARE(running->result->mensagem, mensagem);
        QCOMPARE(clock.comandos, QStringList{QStringLiteral("RB+00")});
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.conexoesAbertas() == 0; }));
    }

    void refusedConnectionIsAFailure() {
        test::FakeClock time;
        const quint16 port = test::closedLoopbackPort();
        const PontoStatusConexao status = test::await(PontoTcpService::testarConexao(
            test_ponto_tcp_service_detail::deviceAt(QStringLiteral("127.0.0.1"), port)));
        QCOMPARE(status,
                 (PontoStatusConexao{false, QString(),
                                     QStringLiteral("Falha: Conexão recusada por 127.0.0.1:%1.").arg(port)}));
    }

    void junkBeforeTheStatusReplyIsNoReply() {
        // The status query takes only what starts with the frame's first byte.
        test::FakeClock time;
        FakeHenryClock clock;
        clock.lixoAntes = QByteArray("xx");
        auto running = test::startTask(PontoTcpService::enviarComando(clock.host(), clock.port(), 680));
        QVERIFY(FakeHenryClock::waitFor([&] { return clock.comandos.size() == 1; }));
        time.advance(680);
        QVERIFY(FakeHenryClock::waitFor([&] { return running->done; }));
        QVERIFY(!running->result->has_value());
    }

    void discoveryFindsTheClocksOfTheSubnet() {
        test::FakeClock time;
        FakeHenryClock first(QStringLiteral("127.0.0.2"));
        QVERIFY(first.isListening());
        const quint16 port = first.port();
        FakeHenryClock second(QStringLiteral("127.0.0.3"), port);
        FakeHenryClock silent(QStringLiteral("127.0.0.4"), port);
        FakeHenryClock own(QStringLiteral("127.0.0.9"), port);
        if (!second.isListening() || !silent.isListening() || !own.isListening())
            QSKIP("the port taken on 127.0.0.2 is in use on a neighbouring address");
        first.serial = QStringLiteral("SERIAL-A");
        second.serial = QStringLiteral("SERIAL-B");
        silent.comportamento = FakeHenryClock::Comportamento::Silencioso;
        PontoTcpService::OpcoesBusca busca;
        busca.porta = port;
        busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("127.0.0.9");
        };

        auto running = test::startTask(PontoTcpService::descobrir(busca));
        QVERIFY(FakeHenryClock::waitFor([&] {
            return silent.comandos.size() == 1 && first.comandos.size() == 1 && second.comandos.size() == 1;
        }));
        time.advance(PontoTcpService::kSondaStatusMs);
        QVERIFY(FakeHenryClock::waitFor([&] { return running->done; }));

        QList<PontoDispositivoDescoberto> mine;
        for (const PontoDispositivoDescoberto& d : *running->result)
            if (d.host != QLatin1String("127.0.0.1")) mine << d;  // another program may listen there
        QCOMPARE(mine, (QList<PontoDispositivoDescoberto>{
                           {QStringLiteral("127.0.0.2"), port, QStringLiteral("SERIAL-A")},
                           {QStringLiteral("127.0.0.3"), port, QStringLiteral("SERIAL-B")},
                           {QStringLiteral("127.0.0.4"), port, QString()}}));
        QCOMPARE(mine.first().rotulo(), QStringLiteral("127.0.0.2:%1").arg(port));
        // The bare probe and the status query each opened one connection; this machine's own
        // address is never probed; every socket is closed.
        QCOMPARE(first.conexoes(), 2);
        QCOMPARE(own.conexoes(), 0);
        QVERIFY(FakeHenryClock::waitFor([&] {
            return first.conexoesAbertas() + second.conexoesAbertas() + silent.conexoesAbertas() == 0;
        }));
    }

    void discoveryWithoutANetworkFindsNothing() {
        test::FakeClock time;
        PontoTcpService::OpcoesBusca busca;
        busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        QVERIFY(test::await(PontoTcpService::descobrir(busca)).isEmpty());
    }
};

VK_TEST_CLASS(PontoTcpServiceTest)
#include "test_ponto_tcp_service.moc"
