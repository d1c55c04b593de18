/*
 * Checks BalancaLiveReader from connection to parsed weight, over pseudo-terminals, loopback TCP
 * peers and bytes handed straight to receberBytes(). A Reports object collects the reader's two
 * callbacks in order, and the tests compare those lists with the text still waiting in the buffer.
 * Two kinds of time are at work: retries and the silence that ends a frame follow a FakeClock
 * advanced by hand, while socket and terminal traffic needs the real event loop, hence the QTRY_
 * checks and qWait() calls. iniciar() comes before any bytes or clock steps, and now() proves that
 * starting and stopping finish on the spot.
 */
#include "platform/serial_port.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/tcp_peer.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

using namespace vk;
using vk::test::FakeClock;
using vk::test::PtyPair;
using vk::test::TcpPeer;
using Mode = vk::test::TcpPeer::Mode;

namespace test_balanca_live_reader_detail {

using Status = QPair<bool, QString>;
using Peso = QPair<double, int>;  // weight, flag (1 stable, 0 unstable, -1 none)

// What a reader reported, in order.
struct Reports {
    QList<Status> status;
    QList<Peso> pesos;

    // The callback keeps a pointer to this object, so a Reports must outlive its reader and must
    // not be moved. The tests declare it before the reader, which makes it the later of the two to
    // be destroyed.
    BalancaLiveReader::OnPeso onPeso() {
        return [this](double peso, std::optional<bool> estavel) {
            // Folds the optional flag into an int so that readings compare with ==: true gives 1,
            // false gives 0 and no value gives -1.
            pesos.append({peso, estavel ? int(*estavel) : -1});
        };
    }
    BalancaLiveReader::OnStatus onStatus() {
        return [this](bool conectada, std::optional<QString> mensagem) {
            // A missing message is recorded as a visible marker, which keeps it distinct from a
            // message that is present but empty.
            status.append({conectada, mensagem.value_or(QStringLiteral("<none>"))});
        };
    }
};

// A port the system lists but that refuses to open, with the given library message.
class RefusingPort : public SerialPort {
  public:
    RefusingPort(QString name, QString error) : m_name(std::move(name)), m_error(std::move(error)) {}
    QString name() const override { return m_name; }
    bool open(int) override { return false; }
    bool isOpen() const override { return false; }
    bool write(const QByteArray&) override { return false; }
    QString lastError() const override { return m_error; }
    void close() override {}

  private:
    QString m_name;
    QString m_error;
};

// Stands in for the system's ports while it lives and counts the attempts to open one. Without a
// refusal it passes real ports through; with one, the ports it creates fail to open. The
// destructor leaves null as the instance, so only one may exist at a time.
class ScriptedPorts : public SerialPorts {
  public:
    ScriptedPorts() { SerialPorts::setInstance(this); }
    ~ScriptedPorts() override { SerialPorts::setInstance(nullptr); }

    // What counts is whether a value is set, not its text: an empty message still makes the ports
    // refuse.
    std::optional<QString> refusal;  // every port refuses with this message
    int created = 0;

    std::optional<QStringList> listNames() override { return QStringList{}; }
    std::unique_ptr<SerialPort> create(const QString& name) override {
        // Counted before the refusal is looked at, so failed attempts count too. The retry test
        // relies on this to see when the reader tries again.
        ++created;
        if (refusal) return std::make_unique<RefusingPort>(name, *refusal);
        return m_real.create(name);
    }

  private:
    LibSerialPorts m_real;
};

// The 9600 set here is the rate that the expected status texts spell out. No protocol is chosen,
// so the config's own default applies.
BalancaConfig serialScale(const QString& port, const QString& comando = QString()) {
    BalancaConfig c;
    c.id = QStringLiteral("s1");
    c.tipo = BalancaTipoConexao::serial;
    c.portaSerial = port;
    c.baudRate = 9600;
    c.comandoLeitura = comando;
    return c;
}

// The port comes from the test's own peer, or from an address known to be closed, so the reader
// never leaves the loopback interface.
BalancaConfig tcpScale(quint16 port, const QString& comando = QString()) {
    BalancaConfig c;
    c.id = QStringLiteral("t1");
    c.tipo = BalancaTipoConexao::tcp;
    c.host = QStringLiteral("127.0.0.1");
    c.porta = port;
    c.protocolo = BalancaProtocolo::toledoPrix;
    c.comandoLeitura = comando;
    return c;
}

// Runs a task that completes without suspending (iniciar and parar do), rethrowing its error.
void now(QCoro::Task<void>&& task) {
    bool done = false;
    std::exception_ptr error;
    // QCoro tasks start running as soon as they are called, so by the time body() returns, a task
    // that never suspends has already finished. The lambda is a named local because the coroutine
    // reaches its captures through it.
    auto body = [&]() -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
            // Held here because an exception that left the coroutine would be stored in its task
            // and show up only if something awaited it.
            error = std::current_exception();
        }
        done = true;
    };
    auto runner = body();
    // Still false if the task suspended, which turns an unexpected wait into a test failure.
    // QVERIFY returns from this helper only; the calling test carries on with the failure
    // recorded.
    QVERIFY(done);
    if (error) std::rethrow_exception(error);
}

QString connecting(quint16 port) {
    return QStringLiteral("Conectando 127.0.0.1:%1...").arg(port);
}

// The status text once a TCP scale is connected, the bare address and port.
QString label(quint16 port) {
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

}  // namespace test_balanca_live_reader_detail

class BalancaLiveReaderTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void serialScaleOpensAndReportsItsLines() {
        FakeClock clock;
        PtyPair scale;
        QVERIFY(scale.isValid());
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::serialScale(scale.slavePath())));
        const QList<test_balanca_live_reader_detail::Status> expected{
            {false, QStringLiteral("Abrindo %1 @ 9600...").arg(scale.slavePath())},
            {true, QStringLiteral("%1 @ 9600 bps").arg(scale.slavePath())}};
        // Both reports are there without waiting: a serial port is opened inside iniciar(),
        // whereas a TCP connection completes later in the event loop.
        QCOMPARE(r.status, expected);
        // Asks the terminal itself, so the rate must have been applied to the line and not just
        // printed in the status.
        QCOMPARE(scale.slaveBaudRate(), 9600);
        // One line for each value of the flag: ST is stable (1), US is unstable (0), and the bare
        // +00500 says nothing about stability (-1) and reads as 500.
        QVERIFY(scale.write("ST,GS,+012.340kg\r\nUS,GS,+012.400kg\r\n+00500\r\n"));
        QTRY_COMPARE(r.pesos.size(), 3);
        QCOMPARE(r.pesos, (QList<test_balanca_live_reader_detail::Peso>{{12.34, 1}, {12.4, 0}, {500.0, -1}}));
        // An empty command sends nothing to a serial scale.
        QCOMPARE(scale.readAvailable(), QByteArray());
        test_balanca_live_reader_detail::now(reader.parar());
        QCOMPARE(clock.pendingTimers(), 0);
        // Stopping on request is silent: parar() adds no offline status to the two from the
        // opening.
        QCOMPARE(r.status.size(), 2);
    }

    void serialCommandIsSentWithItsEscapes() {
        FakeClock clock;
        PtyPair scale;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        // The command is typed text: blanks around it, then W, a backslash and the letter r. The
        // blanks are trimmed and the escape becomes one carriage return, so two bytes go out.
        test_balanca_live_reader_detail::now(reader.iniciar(
            test_balanca_live_reader_detail::serialScale(scale.slavePath(), QStringLiteral("  W\\r  "))));
        QByteArray sent;
        // The bytes may arrive in pieces, so each poll appends what it got until two are there;
        // comparing a single read could see only the first.
        QTRY_VERIFY((sent += scale.readAvailable()).size() >= 2);
        QCOMPARE(sent, QByteArray("W\r"));
        test_balanca_live_reader_detail::now(reader.parar());
    }

    // A scale that stopped reading: the command cannot be sent. The write gives up at its
    // deadline (the screen is not held until the scale drains) and the scale is reported
    // offline, then tried again 3 seconds later.
    void commandToAScaleThatStoppedReadingGivesUp() {
        FakeClock clock;
        PtyPair scale;
        // The line has to be full before the reader opens it, or the command would start to drain
        // and the write might not stall.
        QVERIFY(scale.fillTowardsScale() > 0);
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        // Longer than what the line can still take, however much of it the system moves on.
        const QString comando = QString(256 * 1024, QLatin1Char('W')) + QStringLiteral("\\n");
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::serialScale(scale.slavePath(), comando)));
        const QList<test_balanca_live_reader_detail::Status> expected{
            {false, QStringLiteral("Abrindo %1 @ 9600...").arg(scale.slavePath())},
            {true, QStringLiteral("%1 @ 9600 bps").arg(scale.slavePath())},
            {false, QStringLiteral("Balanca nao recebeu o comando de leitura")}};
        // The scale is reported online before its command is written, so a failed write shows as
        // online followed by offline, all within iniciar().
        QCOMPARE(r.status, expected);
        QCOMPARE(clock.pendingTimers(), 1);  // the reconnection
        test_balanca_live_reader_detail::now(reader.parar());
    }

    // The port's own write, on the same stalled line: false within its deadline, with a reason.
    void stalledPortWriteFails() {
        PtyPair scale;
        QVERIFY(scale.fillTowardsScale() > 0);
        LibSerialPorts ports;
        std::unique_ptr<SerialPort> port = ports.create(scale.slavePath());
        QVERIFY(port->open(9600));
        // The port fails by returning false and not by throwing, and the reason must be in
        // lastError() afterwards.
        QVERIFY(!port->write(QByteArray(256 * 1024, 'W')));
        QVERIFY(!port->lastError().isEmpty());
        port->close();
    }

    // A message from the library is shown unchanged; when it has none, the reader puts in its own
    // text, which names the port.
    void refusedOpenIsRetriedEvery3Seconds_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("shown");
        QTest::newRow("library message") << "Permission denied"
                                         << "Permission denied";
        QTest::newRow("no message") << ""
                                    << "Nao foi possivel abrir COM9";
    }
    void refusedOpenIsRetriedEvery3Seconds() {
        QFETCH(QString, library);
        QFETCH(QString, shown);
        FakeClock clock;
        // Must be installed before the reader starts, because the first attempt to create a port
        // happens inside iniciar().
        test_balanca_live_reader_detail::ScriptedPorts ports;
        ports.refusal = library;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::serialScale(QStringLiteral("COM9"))));
        const test_balanca_live_reader_detail::Status opening{false,
                                                              QStringLiteral("Abrindo COM9 @ 9600...")};
        QCOMPARE(r.status, (QList<test_balanca_live_reader_detail::Status>{opening, {false, shown}}));
        // One millisecond short of the delay nothing has happened; the next millisecond brings the
        // second attempt. Together the two steps pin the delay at exactly 3000 ms.
        clock.advance(2999);
        QCOMPARE(ports.created, 1);
        clock.advance(1);
        QCOMPARE(ports.created, 2);
        // A retry goes through the whole opening again, so both statuses are repeated and the list
        // doubles from two to four.
        QCOMPARE(r.status, (QList<test_balanca_live_reader_detail::Status>{
                               opening, {false, shown}, opening, {false, shown}}));
        test_balanca_live_reader_detail::now(reader.parar());
        // The second refusal had set up another retry, and parar() must cancel it.
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // Only one reader holds a port; the second keeps trying and gets it once the first lets go.
    void secondReaderOfAPortWaitsForIt() {
        FakeClock clock;
        PtyPair scale;
        test_balanca_live_reader_detail::Reports first, second;
        BalancaLiveReader a(first.onPeso(), first.onStatus());
        BalancaLiveReader b(second.onPeso(), second.onStatus());
        test_balanca_live_reader_detail::now(
            a.iniciar(test_balanca_live_reader_detail::serialScale(scale.slavePath())));
        // The first reader must really hold the port, or the refusal expected of the second would
        // prove nothing.
        QVERIFY(first.status.last().first);
        test_balanca_live_reader_detail::now(
            b.iniciar(test_balanca_live_reader_detail::serialScale(scale.slavePath())));
        QCOMPARE(second.status.size(), 2);
        QVERIFY(!second.status.last().first);
        // The text is the system's own for a busy device, so it is built from EBUSY instead of
        // being written out, as its wording depends on the platform.
        QCOMPARE(second.status.last().second, QString::fromLocal8Bit(std::strerror(EBUSY)));
        // The port has to be let go before the clock moves, because the second reader's retry
        // fires during the advance and would be refused again. Its two new statuses, opening and
        // online, bring the count from 2 to 4.
        test_balanca_live_reader_detail::now(a.parar());
        clock.advance(BalancaLiveReader::kReconexaoMs);
        QCOMPARE(second.status.size(), 4);
        QVERIFY(second.status.last().first);
        // A labelled weight with a decimal comma: 7,5 reads as 7.5, and with no ST or US the flag
        // is -1.
        QVERIFY(scale.write("Peso: 7,5 kg\r\n"));
        QTRY_COMPARE(second.pesos, (QList<test_balanca_live_reader_detail::Peso>{{7.5, -1}}));
        QVERIFY(first.pesos.isEmpty());
        test_balanca_live_reader_detail::now(b.parar());
    }

    void serialHangUpIsReportedAndRetried() {
        FakeClock clock;
        auto scale = std::make_unique<PtyPair>();
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::serialScale(scale->linkPath())));
        // Half a frame with no end, left waiting in the buffer. It shows below that a lost port
        // discards what was pending: the buffer empties and no weight is made from the fragment.
        QVERIFY(scale->write("ST,GS,+00"));
        QTRY_COMPARE(reader.bufferPendente(), QStringLiteral("ST,GS,+00"));
        // Both ends are let go so that the reader sees the hang-up.
        scale->closeMaster();
        scale->releaseSlave();
        QTRY_COMPARE(r.status.size(), 3);
        // The pseudo-terminal ends the stream when its other side goes.
        QCOMPARE(r.status.last(),
                 test_balanca_live_reader_detail::Status(false, QStringLiteral("Porta serial encerrada")));
        QVERIFY(reader.bufferPendente().isEmpty());
        QVERIFY(r.pesos.isEmpty());
        QCOMPARE(clock.pendingTimers(), 1);
        clock.advance(BalancaLiveReader::kReconexaoMs);
        // At least four, not exactly four: an attempt to open a serial port also reports its
        // outcome at once, so a fifth status may already follow the fourth.
        QVERIFY(r.status.size() >= 4);
        QVERIFY(r.status[3].second.startsWith(QLatin1String("Abrindo ")));
        test_balanca_live_reader_detail::now(reader.parar());
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // An empty or blank command still sends W, CR and LF to a TCP scale, unlike a serial one,
    // which is then sent nothing.
    void tcpCommands_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("empty sends the default") << "" << QByteArray("W\r\n");
        QTest::newRow("blank sends the default") << "   " << QByteArray("W\r\n");
        QTest::newRow("typed escapes expanded") << " P\\r\\n " << QByteArray("P\n");
        // The accented letter takes two bytes in UTF-8, C3 A9, so the three characters left after
        // expansion go out as four bytes.
        QTest::newRow("accented command as UTF-8") << "Pé\\r" << QByteArray("P\xc3\xa9\r");
    }
    void tcpCommands() {
        QFETCH(QString, comando);
        QFETCH(QByteArray, sent);
        FakeClock clock;
        TcpPeer scale(Mode::Answer, {"ST,GS,+001.500kg\r\n"});
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(scale.port(), comando)));
        // Only the attempt has been reported at this point; the connection completes once
        // QTRY_COMPARE lets the event loop run.
        QCOMPARE(r.status, (QList<test_balanca_live_reader_detail::Status>{
                               {false, test_balanca_live_reader_detail::connecting(scale.port())}}));
        QTRY_COMPARE(r.pesos, (QList<test_balanca_live_reader_detail::Peso>{{1.5, 1}}));
        QCOMPARE(r.status, (QList<test_balanca_live_reader_detail::Status>{
                               {false, test_balanca_live_reader_detail::connecting(scale.port())},
                               {true, test_balanca_live_reader_detail::label(scale.port())}}));
        QCOMPARE(scale.received(), sent);
        // One connection carries both the command and its answer, with no reconnecting in between.
        QCOMPARE(scale.connections(), 1);
        test_balanca_live_reader_detail::now(reader.parar());
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void tcpPeerClosingIsReportedThenRetried() {
        FakeClock clock;
        TcpPeer scale(Mode::CloseAtOnce);
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(scale.port())));
        // The connection is reported as online first, even though the peer closes it at once, so
        // the loss comes as a separate third status.
        QTRY_COMPARE(r.status.size(), 3);
        QCOMPARE(r.status, (QList<test_balanca_live_reader_detail::Status>{
                               {false, test_balanca_live_reader_detail::connecting(scale.port())},
                               {true, test_balanca_live_reader_detail::label(scale.port())},
                               {false, QStringLiteral("Conexao TCP encerrada")}}));
        // Stops one millisecond short of the retry, so an early reconnection would show up as a
        // fourth status.
        clock.advance(BalancaLiveReader::kReconexaoMs - 1);
        QCOMPARE(r.status.size(), 3);
        clock.advance(1);
        QVERIFY(r.status.size() >= 4);
        QCOMPARE(r.status[3], test_balanca_live_reader_detail::Status(
                                  false, test_balanca_live_reader_detail::connecting(scale.port())));
        // The status only says that an attempt began; the peer's count proves that a second
        // connection really reached it.
        QTRY_COMPARE(scale.connections(), 2);
        test_balanca_live_reader_detail::now(reader.parar());
    }

    void tcpRefusedConnectionAndStopWhileRetryPending() {
        FakeClock clock;
        const quint16 port = test::closedLoopbackPort();
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(reader.iniciar(test_balanca_live_reader_detail::tcpScale(port)));
        QTRY_COMPARE(r.status.size(), 2);
        QCOMPARE(r.status.last(),
                 test_balanca_live_reader_detail::Status(false, QStringLiteral("Falha ao conectar TCP")));
        QCOMPARE(clock.pendingTimers(), 1);  // the reconnection; the connect limit is gone
        // Stopping while a retry is waiting must cancel it, which the empty timer list shows at
        // once.
        test_balanca_live_reader_detail::now(reader.parar());
        QVERIFY(reader.parado());
        QCOMPARE(clock.pendingTimers(), 0);
        // Far past the retry delay, followed by a short real wait for late socket events: neither
        // may add a third status.
        clock.advance(10000);
        QTest::qWait(20);
        QCOMPARE(r.status.size(), 2);
    }

    // A connection still being made is abandoned: nothing reports and the peer sees it close.
    void stopDuringConnectLeavesNothingOpen() {
        FakeClock clock;
        TcpPeer scale(Mode::Silent);
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(scale.port())));
        // Stopped before the event loop has run, so the connection cannot have been reported yet.
        test_balanca_live_reader_detail::now(reader.parar());
        QCOMPARE(clock.pendingTimers(), 0);
        // The real wait lets socket events arrive, then the clock passes both the connection limit
        // and the retry delay. The one status left is the "Conectando" from the start.
        QTest::qWait(50);
        clock.advance(BalancaLiveReader::kConexaoTcpMs + BalancaLiveReader::kReconexaoMs);
        QCOMPARE(r.status.size(), 1);
        QVERIFY(scale.received().isEmpty());
    }

    void shortReadingOnAnUnreachableScaleEndsStopped() {
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        bool done = false;
        // The lambda captures nothing and takes pointers instead: parameters are copied into the
        // coroutine's frame, while captures would stay in the lambda object. The pointed-to locals
        // live until the test ends.
        auto body = [](test_balanca_live_reader_detail::Reports* r, bool* done) -> QCoro::Task<void> {
            co_await BalancaLiveReader::lerPorDuracao(
                test_balanca_live_reader_detail::tcpScale(test::closedLoopbackPort()), 2000, r->onPeso(),
                r->onStatus());
            *done = true;
        };
        auto run = body(&r, &done);
        // The refusal must be reported before the clock moves, so that the steps below measure the
        // duration alone.
        QTRY_COMPARE(r.status.size(), 2);
        // The call lasts its full 2000 ms although the scale was never reached: unfinished at
        // 1999, finished one millisecond later.
        clock.advance(1999);
        QVERIFY(!done);
        clock.advance(1);
        QVERIFY(done);
        QCOMPARE(clock.pendingTimers(), 0);
        // The reader behind the call is gone with it, so the later steps bring no new attempt and
        // the count stays at two.
        clock.advance(5000);
        QCOMPARE(r.status.size(), 2);
    }

    void shortReadingReportsWhatItReads() {
        FakeClock clock;
        TcpPeer scale(Mode::Answer, {"ST,GS,+002.000kg\r\n", "ST,GS,+002.010kg\r\n"});
        test_balanca_live_reader_detail::Reports r;
        bool done = false;
        auto body = [](test_balanca_live_reader_detail::Reports* r, bool* done,
                       quint16 port) -> QCoro::Task<void> {
            co_await BalancaLiveReader::lerPorDuracao(test_balanca_live_reader_detail::tcpScale(port), 900,
                                                      r->onPeso(), r->onStatus());
            *done = true;
        };
        auto run = body(&r, &done, scale.port());
        // Both readings must be in before the clock moves, because the 900 ms step ends the call.
        QTRY_COMPARE(r.pesos.size(), 2);
        clock.advance(900);
        QVERIFY(done);
        // Connecting and online; the end of the timed reading adds no status of its own.
        QCOMPARE(r.status.size(), 2);
    }

    // Chunk boundaries decide what is read, so these feed exact chunks.
    void bufferKeepsItsBound() {
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        // The scale is never reached here; starting only puts the reader in its running state, and
        // the bytes are then handed in directly. The clock stands still, so no retry interferes.
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(test::closedLoopbackPort())));
        QByteArray noise(4000, 'x');
        // Under the bound nothing is dropped, although no delimiter ever came.
        reader.receberBytes(noise);
        QCOMPARE(reader.bufferPendente().size(), 4000);
        // 96 plus 1 on top of 4000 makes 4097. The last two characters are a y and a z, so the
        // check on the ending shows that the cut takes the oldest text and keeps the newest.
        QByteArray more = QByteArray(96, 'y') + "z";
        reader.receberBytes(more);
        // 4097 characters: only the last 2048 stay.
        QCOMPARE(reader.bufferPendente().size(), 2048);
        QVERIFY(reader.bufferPendente().endsWith(QLatin1String("yz")));
        // One chunk larger than the bound itself: 2048 + 5000 is cut straight back to 2048. The
        // digits carry no label, unit or delimiter, so they must not be taken for a weight.
        QByteArray flood(5000, '7');
        reader.receberBytes(flood);
        QCOMPARE(reader.bufferPendente().size(), 2048);
        // The size is checked after each chunk and not just at the end, so a buffer that grew past
        // its bound between two cuts would be caught.
        for (int i = 0; i < 50; ++i) {
            reader.receberBytes(QByteArray(1000, 'q'));
            QVERIFY(reader.bufferPendente().size() <= BalancaLiveReader::kLimiteBuffer);
        }
        QVERIFY(r.pesos.isEmpty());
        test_balanca_live_reader_detail::now(reader.parar());
    }

    void labelledTailIsReadBeforeItsDelimiter() {
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(test::closedLoopbackPort())));
        // After 5000 characters without a delimiter, a labelled tail is still read.
        reader.receberBytes(QByteArray(4990, '-') + "Peso: 12,3");
        QVERIFY(r.pesos.isEmpty());
        reader.receberBytes("5 kg");
        QCOMPARE(r.pesos, (QList<test_balanca_live_reader_detail::Peso>{{12.35, -1}}));
        // The tail stays in the buffer until a delimiter comes, so each further chunk reports the
        // same weight again: a blank makes it two, the line end three. Only the line end empties
        // the buffer.
        reader.receberBytes(" ");
        QCOMPARE(r.pesos.size(), 2);
        reader.receberBytes("\r\n");
        QCOMPARE(r.pesos.size(), 3);
        QVERIFY(reader.bufferPendente().isEmpty());
        test_balanca_live_reader_detail::now(reader.parar());
    }

    // The label search reads only what was added and forgets what the tail lost at its start:
    // at every step it answers what a search of the whole tail would, whatever the chunks and
    // cuts.
    void labelSearchFollowsTheTail_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("label and unit") << QStringLiteral("--Peso: 12,5 kg--");
        // Control bytes inside the words are dropped before matching, so this reads as "peso: 3
        // kg" once lowered.
        QTest::newRow("upper case, cleaned bytes inside") << QStringLiteral("PE\x01SO:\x1f 3 K\x7fG");
        // The order of the two does not matter: a unit that stands before the label counts as
        // well.
        QTest::newRow("unit before label") << QStringLiteral("1 kg  peso: 2");
        // Repeated beginnings: a matcher that starts over at the wrong place after a partial match
        // would miss "peso:" or "kg" here.
        QTest::newRow("false starts") << QStringLiteral("ppepespeso:kkkg");
        // The pieces are all there but never joined, so the answer must stay no throughout.
        QTest::newRow("near misses") << QStringLiteral("peso; pes o: k g pso:");
        // U+212A becomes a plain k in lower case, so this unit matches although it was not typed
        // with the letter K.
        QTest::newRow("kelvin sign") << QStringLiteral("peso: 1 \u212Ag");
        // When cuts remove the first pair, the second must still be found, and the lost one must
        // not be counted.
        QTest::newRow("label again after the first") << QStringLiteral("peso: 1 kg xxxxx peso: 2 kg");
    }
    void labelSearchFollowsTheTail() {
        QFETCH(QString, text);
        // The plain answer to compare with: clean the whole tail, then look for both words. Tab,
        // line feed, vertical tab and carriage return are kept, so they do split a word; the other
        // control codes and 0x7F vanish.
        const auto wholeSearch = [](const QString& tail) {
            QString cleaned;
            for (const QChar c : tail) {
                const char16_t u = c.unicode();
                if (u <= 0x08 || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0x7F) continue;
                cleaned += c.toLower();
            }
            return cleaned.contains(QLatin1String("peso:")) && cleaned.contains(QLatin1String("kg"));
        };
        // Each text is fed in pieces of 1 to 5 characters, so the words are split at different
        // places. A cut of 0 never trims; 1 to 3 trim that many chunks at a time.
        for (int chunk = 1; chunk <= 5; ++chunk) {
            for (int cut = 0; cut <= 3; ++cut) {
                BalancaLiveReader::BuscaRotulo search;
                QString tail;
                for (qsizetype at = 0; at < text.size(); at += chunk) {
                    tail += text.mid(at, chunk);
                    // Gets the whole tail each time, not just the new piece; the search itself
                    // remembers how far it has read.
                    search.avancar(tail);
                    QCOMPARE(search.achou(), wholeSearch(tail));
                    // Every third chunk loses its start, as a tail over its bound does.
                    if (cut > 0 && (at / chunk) % 3 == 2) {
                        // With chunks of 2 and a cut of 1, the six characters held after the third
                        // chunk lose their first two; with a cut of 3 they are all lost. The
                        // minimum keeps the count within the tail.
                        const qsizetype lost = std::min<qsizetype>(cut * chunk, tail.size());
                        tail.remove(0, lost);
                        // The search is told the same number that was removed from the tail,
                        // counted in raw characters including the control bytes it skips. The tail
                        // is trimmed first, so the next avancar() sees text that agrees with the
                        // search's position.
                        search.descartarInicio(lost);
                        search.avancar(tail);
                        QCOMPARE(search.achou(), wholeSearch(tail));
                    }
                }
            }
        }
    }

    // A label pushed out of the tail by its bound is not read when its unit arrives.
    void labelCutOffByTheBoundIsNotRead() {
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(test::closedLoopbackPort())));
        reader.receberBytes("Peso: 1");
        // As many dashes as the whole bound, on top of the seven characters of the label, so the
        // cut must drop the label.
        reader.receberBytes(QByteArray(BalancaLiveReader::kLimiteBuffer, '-'));
        reader.receberBytes(" kg");
        QVERIFY(r.pesos.isEmpty());
        // A complete new label still reads, so losing the first one leaves the search in working
        // order.
        reader.receberBytes("Peso: 2 kg");
        QCOMPARE(r.pesos, (QList<test_balanca_live_reader_detail::Peso>{{2.0, -1}}));
        test_balanca_live_reader_detail::now(reader.parar());
    }

    // A frame the line does not end (led by STX alone, or a bare label) is read once the line
    // has been silent for the setting's time, not when the next frame starts; bytes arriving
    // meanwhile put the end off.
    void frameWithoutEndIsReadAfterSilence() {
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        // A serial scale: its port stays open while the clock moves.
        PtyPair scale;
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::serialScale(scale.slavePath())));
        const int silence = BalancaLiveReader::kSilencioFimQuadroMs;
        reader.receberBytes("\x02ST,GS,+001.2");
        // Stops 10 ms short of the silence, then the rest of the frame arrives and the wait starts
        // again. Had it not, the frame would be read 10 ms into the next step, and the check after
        // silence - 1 would fail.
        clock.advance(silence - 10);
        reader.receberBytes("34kg");
        clock.advance(silence - 1);
        QVERIFY(r.pesos.isEmpty());
        // The last millisecond ends the frame: the joined pieces give 1.234, and ST makes it
        // stable.
        clock.advance(1);
        QCOMPARE(r.pesos, (QList<test_balanca_live_reader_detail::Peso>{{1.234, 1}}));
        QVERIFY(reader.bufferPendente().isEmpty());
        // A second frame, fed after the first was taken by silence, shows that the wait is set up
        // anew for each frame.
        reader.receberBytes("\x02US,GS,+001.250kg");
        clock.advance(silence);
        QCOMPARE(r.pesos.last(), test_balanca_live_reader_detail::Peso(1.25, 0));
        test_balanca_live_reader_detail::now(reader.parar());
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // A label with no delimiter at all: every reading is shown, not the first one again.
    void bareLabelsAreEachShown() {
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        PtyPair scale;
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::serialScale(scale.slavePath())));
        QList<double> shown;
        for (int i = 0; i < 50; ++i) {
            const double kg = 12.0 + i / 100.0;
            // Portuguese formatting gives the decimal comma of a real label: for i = 1 the text is
            // "Peso: 12,010 kg".
            reader.receberBytes(QStringLiteral("Peso: %1 kg")
                                    .arg(QLocale(QLocale::Portuguese).toString(kg, 'f', 3))
                                    .toLatin1());
            clock.advance(100);
            // Takes the latest reading after each label. If an old label were read again, the
            // second entry would be 12.0 where 12.01 is expected.
            shown << r.pesos.last().first;
        }
        for (int i = 0; i < 50; ++i) QCOMPARE(shown[i], 12.0 + i / 100.0);
        test_balanca_live_reader_detail::now(reader.parar());
    }

    // The silence is a setting.
    void silenceIsASetting() {
        test::TempHome home;
        PreferenceStore::resetForTests();
        // The setting is reached through a static accessor and so is shared between tests.
        // Unloading it here and again at the end keeps the 100 from reaching others.
        BalancaLiveReader::silencioFimQuadroSetting().unload();
        // Stored before the reader is built, so the reader works with 100 ms from its first frame.
        QVERIFY(test::await(BalancaLiveReader::silencioFimQuadroSetting().set(100)));
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        PtyPair scale;
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::serialScale(scale.slavePath())));
        reader.receberBytes("\x02ST,GS,+002.000kg");
        // With the setting at 100, nothing is read at 99 ms and the weight comes at 100, which
        // ties the wait to the stored value and not to the constant.
        clock.advance(99);
        QVERIFY(r.pesos.isEmpty());
        clock.advance(1);
        QCOMPARE(r.pesos.size(), 1);
        test_balanca_live_reader_detail::now(reader.parar());
        BalancaLiveReader::silencioFimQuadroSetting().unload();
        PreferenceStore::resetForTests();
    }

    void linesCutAnywhere() {
        FakeClock clock;
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(test::closedLoopbackPort())));
        // One finished line and the start of another: the first is reported at once, and the rest
        // stays in the buffer for later.
        reader.receberBytes("ST,GS,+001.000kg\r\nST,GS,+002.");
        QCOMPARE(r.pesos, (QList<test_balanca_live_reader_detail::Peso>{{1.0, 1}}));
        QCOMPARE(reader.bufferPendente(), QStringLiteral("ST,GS,+002."));
        // Neither a delimiter nor a whole unit yet, so the count stays at one.
        reader.receberBytes("000k");
        QCOMPARE(r.pesos.size(), 1);
        // Three boundaries in one chunk: ETX ends the second frame, STX opens the third, and a
        // line feed without a carriage return ends that one.
        reader.receberBytes("g\x03\x02US,GS,+003.000kg\n");
        QCOMPARE(r.pesos, (QList<test_balanca_live_reader_detail::Peso>{{1.0, 1}, {2.0, 1}, {3.0, 0}}));
        // Bytes above 0x7F are one character each and do not break a line.
        reader.receberBytes("\xb0\xc3\xa9");
        // The last two bytes would be a single character in UTF-8; three characters here show that
        // each byte is taken alone.
        QCOMPARE(reader.bufferPendente().size(), 3);
        QCOMPARE(reader.bufferPendente().at(0), QChar(0xb0));
        // Joins the three odd characters still in the buffer, so the frame has stray bytes on both
        // sides and must still read as a stable 4.
        reader.receberBytes("ST,GS,+004.000kg\xff\r\n");
        QCOMPARE(r.pesos.last(), test_balanca_live_reader_detail::Peso(4.0, 1));
        // Empty and blank lines are not readings: the count stays at the four weights seen so far.
        reader.receberBytes("\r\n\r\n  \r\n");
        QCOMPARE(r.pesos.size(), 4);
        test_balanca_live_reader_detail::now(reader.parar());
    }

    void floodingPeerIsReadInFull() {
        FakeClock clock;
        QList<QByteArray> chunks;
        // Each round sends one whole line plus the start of the next, then its remainder. That
        // makes two readings a round and 800 in all, half of them joined across a chunk boundary.
        for (int i = 0; i < 400; ++i)
            chunks << QByteArray("ST,GS,+001.250kg\r\nST,GS,+001.") << QByteArray("250kg\r\n");
        TcpPeer scale(Mode::Stream, chunks);
        test_balanca_live_reader_detail::Reports r;
        BalancaLiveReader reader(r.onPeso(), r.onStatus());
        test_balanca_live_reader_detail::now(
            reader.iniciar(test_balanca_live_reader_detail::tcpScale(scale.port())));
        QTRY_COMPARE(r.pesos.size(), 800);
        QVERIFY(reader.bufferPendente().isEmpty());
        test_balanca_live_reader_detail::now(reader.parar());
    }

    // The owner may stop the reader from inside its own report.
    void stopFromInsideAReport() {
        FakeClock clock;
        TcpPeer scale(Mode::Stream, {"ST,GS,+001.000kg\r\nST,GS,+002.000kg\r\n"});
        QList<double> pesos;
        // Declared before it is built so that the callback can refer to it. The callback uses the
        // pointer only when a weight arrives, by which time it is set.
        std::unique_ptr<BalancaLiveReader> reader;
        reader = std::make_unique<BalancaLiveReader>(
            [&](double peso, std::optional<bool>) {
                pesos << peso;
                // Runs while the reader is still delivering its data, so parar() must finish
                // without suspending, which now() checks, and must leave the reader fit to return
                // into.
                test_balanca_live_reader_detail::now(reader->parar());
            },
            [](bool, std::optional<QString>) {});
        test_balanca_live_reader_detail::now(
            reader->iniciar(test_balanca_live_reader_detail::tcpScale(scale.port())));
        // The peer sends two weights together, but the stop in the first report must keep the
        // second from being delivered. The short real wait then gives a late one time to show.
        QTRY_COMPARE(pesos.size(), 1);
        QTest::qWait(20);
        QCOMPARE(pesos.size(), 1);
        QCOMPARE(clock.pendingTimers(), 0);
    }
};

VK_TEST_CLASS(BalancaLiveReaderTest)
#include "test_balanca_live_reader.moc"
