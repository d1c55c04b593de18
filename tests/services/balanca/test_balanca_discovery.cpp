/*
 * Runs discovery, storage and reload as one chain in which each stage feeds the next. The serial
 * search sees a port list narrowed to one pseudo-terminal, the TCP search sees one loopback peer,
 * and what they find fills two BalancaConfig records. Both go through BalancaPreferences and are
 * read back after the store is reset. Order matters here: the final checks expect the network
 * record, stored second, to be the active one.
 */
#include "platform/serial_port.h"
#include "services/balanca/balanca_preferences.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "services/balanca/balanca_tcp_service.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/running_task.h"
#include "support/tcp_peer.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>
#include <QUuid>

using namespace vk;
using vk::test::await;
using vk::test::startTask;

namespace {

// Narrows the port list to one name while create() still hands out real ports, because a
// pseudo-terminal opens like one. It is the installed instance for as long as it lives; the
// destructor puts back null, not an earlier instance, so two of these must not overlap.
class OnePort : public SerialPorts {
  public:
    explicit OnePort(QString name) : m_name(std::move(name)) { SerialPorts::setInstance(this); }
    ~OnePort() override { SerialPorts::setInstance(nullptr); }
    std::optional<QStringList> listNames() override { return QStringList{m_name}; }
    std::unique_ptr<SerialPort> create(const QString& name) override { return m_real.create(name); }

  private:
    QString m_name;
    LibSerialPorts m_real;
};

}  // namespace

// A scale on a pseudo-terminal and one on a loopback port are found, one is registered, and it
// is the active scale after the preference file is read again.
class BalancaDiscoveryTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void findRegisterAndReadBackTheActiveScale() {
        test::TempHome home;
        PreferenceStore::resetForTests();
        test::FakeClock clock;

        test::PtyPair serialScale;
        OnePort ports(serialScale.slavePath());
        // Started without waiting for it: the search has to be under way while the test writes the
        // frame it listens for.
        auto serial = startTask(BalancaSerialService::descobrir(BalancaProtocolo::automatico));
        QVERIFY(
            serialScale.write("\x02"
                              "ST,GS,+0012.40kg\x03"));
        QTRY_VERIFY(serial->done);
        QCOMPARE(serial->result->size(), 1);
        QCOMPARE(serial->result->first().porta, serialScale.slavePath());
        QCOMPARE(serial->result->first().pesoKg, 12.4);
        QCOMPARE(serial->result->first().baudRate, 9600);

        test::TcpPeer networkScale(test::TcpPeer::Mode::Answer, {"ST,GS,+001.234kg\r\n"});
        BalancaTcpService::OpcoesBusca busca;
        busca.portas = {networkScale.port()};
        // Even with no local address to work from, the search must still find the peer, at
        // 127.0.0.1.
        busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        auto tcp = startTask(BalancaTcpService::descobrir(QString(), BalancaProtocolo::toledoPrix, busca));
        QTRY_VERIFY(tcp->done);
        QVERIFY(!tcp->result->isEmpty());
        const BalancaDescoberta found = tcp->result->first();
        QCOMPARE(found.host, QStringLiteral("127.0.0.1"));

        BalancaConfig serialRecord;
        serialRecord.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        serialRecord.nome = QStringLiteral("Balança do pátio");
        serialRecord.portaSerial = serial->result->first().porta;
        serialRecord.baudRate = serial->result->first().baudRate;
        await(BalancaPreferences::upsert(serialRecord));

        BalancaConfig network;
        network.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        network.nome = QStringLiteral("Balança rodoviária");
        network.tipo = BalancaTipoConexao::tcp;
        network.host = found.host;
        network.porta = found.porta;
        network.protocolo = BalancaProtocolo::toledoPrix;
        // The backslashes are literal: the command is stored as typed, with its escapes not yet
        // expanded.
        network.comandoLeitura = QStringLiteral("W\\r\\n");
        await(BalancaPreferences::upsert(network));

        PreferenceStore::resetForTests();
        const std::optional<BalancaConfig> active = await(BalancaPreferences::carregarAtivo());
        QVERIFY(active.has_value());
        // Compares the whole record, so a field lost in storage fails here even if the host and
        // port survive.
        QCOMPARE(*active, network);
        QCOMPARE(active->rotuloConexao(),
                 QStringLiteral("127.0.0.1:") + QString::number(networkScale.port()));
        // The ids differ, so the second upsert added a record instead of replacing the first.
        QCOMPARE(await(BalancaPreferences::carregarLista()).size(), 2);
        PreferenceStore::resetForTests();
    }
};

VK_TEST_CLASS(BalancaDiscoveryTest)
#include "test_balanca_discovery.moc"
