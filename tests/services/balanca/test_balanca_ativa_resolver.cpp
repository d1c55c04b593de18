/*
 * Checks how the active scale is found and how sessions on a scale take turns. The resolver
 * returns the stored active scale if there is one; otherwise it listens on the listed ports for a
 * scale and, when none answers, falls back to a serial configuration that it stores as active. The
 * port list is scripted, time comes from a fake clock, and preferences live in a temporary home
 * renewed for each test. Pseudo terminals play the scales that do answer. The last test covers the
 * queue that lets one session run at a time.
 */
#include "platform/serial_port.h"
#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_preferences.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>
#include <QUuid>

#include <memory>
#include <stdexcept>

using namespace vk;
using vk::test::await;
using vk::test::FakeClock;
using vk::test::PtyPair;

namespace test_balanca_ativa_resolver_detail {

// A listed port that another program holds: it never opens.
class HeldPort : public SerialPort {
  public:
    explicit HeldPort(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    // Fails at any speed, so a detection that tries this port gets no data and has to move on.
    bool open(int) override { return false; }
    bool isOpen() const override { return false; }
    bool write(const QByteArray&) override { return false; }
    QString lastError() const override { return QStringLiteral("Permission denied"); }
    void close() override {}

  private:
    QString m_name;
};

// The machine's port list is the test's; COM names never open, device paths open for real.
class ScriptedPorts : public SerialPorts {
  public:
    // Installs itself as the process-wide port list for as long as it lives, so a test has to
    // create it before calling the resolver. The destructor takes it out again, leaving no pointer
    // to a dead object.
    ScriptedPorts() { SerialPorts::setInstance(this); }
    ~ScriptedPorts() override { SerialPorts::setInstance(nullptr); }
    // Read again at each listing, so a test can change the machine's ports between two
    // resolutions.
    QStringList names;
    std::optional<QStringList> listNames() override { return names; }
    std::unique_ptr<SerialPort> create(const QString& name) override {
        // Pseudo terminals have paths under /dev/, so they go to the real implementation, while a
        // name such as "COM3" gets a port that stays closed.
        if (name.startsWith(QLatin1String("/dev/"))) return m_real.create(name);
        return std::make_unique<HeldPort>(name);
    }

  private:
    LibSerialPorts m_real;
};

// One session that records when it ran and ends when the test says.
struct Sessao {
    // Not owned: the log must outlive the sessions that append to it.
    QStringList* log;
    QString name;
    bool fails;
    // Serves as both the length of the session and its result, so the value shows which session an
    // outcome belongs to.
    qint64 ms;
    // As a member coroutine it reads its fields through this after the sleep, so the object must
    // stay alive until the session ends.
    QCoro::Task<int> operator()() const {
        log->append(name + QStringLiteral(" start"));
        co_await Clock::instance().sleep(ms);
        log->append(name + QStringLiteral(" end"));
        // Thrown after the end is logged, so a failing session leaves the same two entries as a
        // good one.
        if (fails) throw std::runtime_error("falhou");
        co_return static_cast<int>(ms);
    }
};

// What became of one session: either value or error is filled, and done is set in both cases. It
// also holds the task that writes to it.
struct Outcome {
    bool done = false;
    std::optional<int> value;
    QString error;
    QCoro::Task<void> runner;
};

// Starts a session without waiting for it, so a test can have several in flight. The outcome lives
// on the heap because the coroutine writes through its address, which must not change when the
// pointer is returned.
std::unique_ptr<Outcome> run(Sessao s) {
    auto o = std::make_unique<Outcome>();
    // Captures nothing and takes what it needs as parameters, which are copied into the
    // coroutine's frame. Captures would be gone once this function returns, while the coroutine is
    // still suspended.
    auto body = [](Outcome* o, Sessao s) -> QCoro::Task<void> {
        try {
            o->value = co_await BalancaComSessao::exclusiva(s);
        } catch (const std::exception& e) {
            o->error = QString::fromUtf8(e.what());
        }
        o->done = true;
    };
    o->runner = body(o.get(), s);
    return o;
}

}  // namespace test_balanca_ativa_resolver_detail

class BalancaAtivaResolverTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    // The new home comes first and the store is reset after it, so no preference of an earlier
    // test is seen.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    // Reverse order of init: the store is reset while its home still exists.
    void cleanup() {
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void storedActiveScaleIsUsed() {
        FakeClock clock;
        test_balanca_ativa_resolver_detail::ScriptedPorts ports;
        BalancaConfig stored;
        stored.id = QStringLiteral("x");
        stored.nome = QStringLiteral("Rede");
        stored.tipo = BalancaTipoConexao::tcp;
        // Saving this one scale is enough to make it the active one; the test selects it in no
        // other step.
        await(BalancaPreferences::upsert(stored));
        // The port list is empty here, so a fallback would give a serial scale on COM1 and the
        // comparison would fail.
        QCOMPARE(await(BalancaAtivaResolver::resolver()), std::optional(stored));
    }

    void fallbackWhenNoScaleAnswers_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("lastCom");  // with the rate 4800; empty: none stored
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("baud");
        // COM6 is preferred wherever it stands in the list, here in the middle.
        QTest::newRow("COM6 listed") << QStringList{"COM3", "COM6", "COM7"} << ""
                                     << "COM6" << 19200;
        // Without COM6 the choice is COM7, the higher number, although it comes first in the list.
        QTest::newRow("last listed") << QStringList{"COM7", "COM3"} << ""
                                     << "COM7" << 19200;
        QTest::newRow("nothing listed") << QStringList{} << ""
                                        << "COM1" << 19200;
        QTest::newRow("last COM listed") << QStringList{"COM3", "COM6"} << "COM3"
                                         << "COM3" << 4800;
        // Port and speed are decided apart: COM9 is no longer listed, so COM6 is taken, but the
        // remembered 4800 still applies.
        QTest::newRow("last COM gone") << QStringList{"COM6"} << "COM9"
                                       << "COM6" << 4800;
    }
    // A network scale saved after the serial one: its TCP port is not the serial speed.
    void fallbackKeepsTheSerialSpeedAfterANetworkScale() {
        FakeClock clock;
        test_balanca_ativa_resolver_detail::ScriptedPorts ports;
        ports.names = QStringList{"COM3", "COM6"};
        BalancaConfig serial;
        serial.portaSerial = QStringLiteral("COM3");
        serial.baudRate = 4800;
        await(BalancaPreferences::salvarUltimoEndereco(serial));
        BalancaConfig network;
        network.tipo = BalancaTipoConexao::tcp;
        network.host = QStringLiteral("10.0.0.9");
        network.porta = 4001;
        // The second save must leave the remembered serial port and speed alone. Otherwise the
        // result would be COM6, which is also listed, or a speed of 4001 taken from the TCP port.
        await(BalancaPreferences::salvarUltimoEndereco(network));
        const std::optional<BalancaConfig> found = await(BalancaAtivaResolver::resolver());
        QVERIFY(found);
        QCOMPARE(found->portaSerial, QStringLiteral("COM3"));
        QCOMPARE(found->baudRate, 4800);
    }
    void fallbackWhenNoScaleAnswers() {
        QFETCH(QStringList, listed);
        QFETCH(QString, lastCom);
        QFETCH(QString, port);
        QFETCH(int, baud);
        FakeClock clock;
        test_balanca_ativa_resolver_detail::ScriptedPorts ports;
        ports.names = listed;
        // An empty cell means that nothing was saved before, which is why those rows expect the
        // default speed of 19200.
        if (!lastCom.isEmpty()) {
            BalancaConfig last;
            last.portaSerial = lastCom;
            last.baudRate = 4800;
            await(BalancaPreferences::salvarUltimoEndereco(last));
        }
        const std::optional<BalancaConfig> found = await(BalancaAtivaResolver::resolver());
        QVERIFY(found);
        QCOMPARE(found->portaSerial, port);
        QCOMPARE(found->baudRate, baud);
        // The remaining fields do not depend on the row: the fallback fills them with fixed
        // values, including the network ones that a serial scale does not use.
        QCOMPARE(found->nome, QStringLiteral("Balanca operacional"));
        QCOMPARE(found->tipo.value, BalancaTipoConexao::serial);
        QCOMPARE(found->host, QStringLiteral("127.0.0.1"));
        QCOMPARE(found->porta, 4001);
        QCOMPARE(found->protocolo.value, BalancaProtocolo::automatico);
        QVERIFY(found->comandoLeitura.isEmpty());
        // The id is a random UUID (version 4), so it can be checked for its kind but not for its
        // value.
        QCOMPARE(QUuid::fromString(found->id).version(), QUuid::Random);
        // Stored as the active scale: the next resolution detects nothing again.
        PreferenceStore::resetForTests();
        QCOMPARE(await(BalancaPreferences::carregarAtivo()), found);
        ports.names.clear();
        // With no ports listed, a new detection would fall back to COM1; getting the same scale
        // back shows that the stored one was used.
        QCOMPARE(await(BalancaAtivaResolver::resolver()), found);
    }

    // The line that names a scale wins over an earlier plain number.
    void detectionPrefersAScaleLikeLine() {
        FakeClock clock;
        // The test writes to one end of each pair as the scale would, and the resolver opens the
        // other end by its path.
        PtyPair numeric, labelled;
        test_balanca_ativa_resolver_detail::ScriptedPorts ports;
        // The plain number is listed first, so taking the first port that answers would choose the
        // wrong one.
        ports.names = QStringList{numeric.slavePath(), labelled.slavePath()};
        std::optional<BalancaConfig> found;
        auto body = [](std::optional<BalancaConfig>* out) -> QCoro::Task<void> {
            *out = co_await BalancaAtivaResolver::resolver();
        };
        // The task is kept and not awaited, because the test has to go on writing to both ports
        // while the detection reads. It writes its result into found, which is declared earlier
        // and so outlives it.
        auto running = body(&found);
        // Both scales stream; what arrives before a port is opened is flushed.
        QTRY_VERIFY((numeric.write("+01500\r\n"), labelled.write("Peso: 20,5 kg\r\n"), found.has_value()));
        QCOMPARE(found->portaSerial, labelled.slavePath());
        QCOMPARE(found->baudRate, 9600);
        // The detection must leave no timer behind on the clock once it has returned.
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // Three sessions are queued at once and the first one fails. With lengths of 100, 50 and 10 ms
    // they run from 0 to 100, 100 to 150 and 150 to 160 on the fake clock.
    void sessionsRunOneAfterAnother() {
        FakeClock clock;
        QStringList log;
        auto first = test_balanca_ativa_resolver_detail::run(
            test_balanca_ativa_resolver_detail::Sessao{&log, QStringLiteral("a"), true, 100});
        auto second = test_balanca_ativa_resolver_detail::run(
            test_balanca_ativa_resolver_detail::Sessao{&log, QStringLiteral("b"), false, 50});
        auto third = test_balanca_ativa_resolver_detail::run(
            test_balanca_ativa_resolver_detail::Sessao{&log, QStringLiteral("c"), false, 10});
        // The first session starts within the call itself; the others wait without having logged
        // anything.
        QCOMPARE(log, QStringList{"a start"});
        // The count includes the running session as well as the two that wait.
        QCOMPARE(balanca_detail::VezSessao::pendentes(), 3);
        clock.advance(100);
        QVERIFY(first->done);
        QCOMPARE(first->error, QStringLiteral("falhou"));
        // The next session starts in the same clock step that ended the first, so a failure
        // neither blocks the queue nor reaches the sessions behind it.
        QCOMPARE(log, (QStringList{"a start", "a end", "b start"}));
        clock.advance(50);
        QVERIFY(second->done);
        // The second session's 50 ms count from its start, not from when it was queued; counted
        // from then, it would have ended before the first.
        QCOMPARE(second->value, std::optional(50));
        clock.advance(10);
        QVERIFY(third->done);
        QCOMPARE(third->value, std::optional(10));
        QCOMPARE(log, (QStringList{"a start", "a end", "b start", "b end", "c start", "c end"}));
        // Back to zero, so the failed session gave up its place as well.
        QCOMPARE(balanca_detail::VezSessao::pendentes(), 0);
    }
};

VK_TEST_CLASS(BalancaAtivaResolverTest)
#include "test_balanca_ativa_resolver.moc"
