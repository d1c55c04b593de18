#include "services/ponto/ponto_sync_service.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/fake_henry_clock.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::FakeHenryClock;

namespace test_ponto_sync_service_detail {

PontoDispositivoConfig deviceAt(const QString& host, int porta, const QString& senha) {
    PontoDispositivoConfig d;
    d.id = QStringLiteral("d1");
    d.nome = QStringLiteral("Portaria");
    d.host = host;
    d.porta = porta;
    d.usuarioLogin = QStringLiteral("izttxmta");
    d.senhaLogin = senha;
    return d;
}

}  // namespace test_ponto_sync_service_detail

class PontoSyncServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void loginTest_data() {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("raStatus");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("accepted") << "580263"
                                  << "000" << true << "Autenticacao OK"
                                  << "000";
        QTest::newRow("wrong password") << "111111"
                                        << "000" << false << "Bad state: Falha EA: 009 (00+EA+009)"
                                        << "";
        QTest::newRow("key refused") << "580263"
                                     << "015" << false << "Bad state: Falha RA: 015"
                                     << "";
    }
    void loginTest() {
        QFETCH(QString, senha);
        QFETCH(QString, raStatus);
        QFETCH(bool, ok);
        QFETCH(QString, mensagem);
        QFETCH(QString, codigo);
        test::FakeClock time;
        FakeHenryClock clock;
        clock.status.insert(QStringLiteral("RA"), raStatus);
        const PontoOperacaoResultado result = test::await(PontoSyncService::testarAutenticacao(
            test_ponto_sync_service_detail::deviceAt(clock.host(), clock.port(), senha)));
        QCOMPARE(result, (PontoOperacaoResultado{ok, mensagem, codigo}));
        // The session is closed whatever the outcome.
        QVERIFY(
            FakeHenryClock::waitFor([&] { return clock.conexoes() == 1 && clock.conexoesAbertas() == 0; }));
    }

    void unreachableClock() {
        test::FakeClock time;
        const quint16 port = test::closedLoopbackPort();
        const PontoOperacaoResultado result =
            test::await(PontoSyncService::testarAutenticacao(test_ponto_sync_service_detail::deviceAt(
                QStringLiteral("127.0.0.1"), port, QStringLiteral("x"))));
        QCOMPARE(result, PontoOperacaoResultado::erro(
                             QStringLiteral("Conexão recusada por 127.0.0.1:%1.").arg(port)));
    }

    void faceCaptureIsRefused() {
        const PontoOperacaoResultado result = test::await(PontoSyncService::capturarBiometria());
        QVERIFY(!result.ok);
        QCOMPARE(result.codigo, QStringLiteral("015"));
        QCOMPARE(result.mensagem,
                 QStringLiteral("A biometria facial deve ser cadastrada no proprio REP (menu do "
                                "equipamento). A integracao TCP deste Evo retorna erro 015."));
    }
};

VK_TEST_CLASS(PontoSyncServiceTest)
#include "test_ponto_sync_service.moc"
