/*
 * Checks the serial search for scales at three levels: listing the ports, probing one port at one
 * rate with sondar, and going through ports and rates with descobrir. ScriptedPorts takes the
 * place of the system's port source while it lives, decides which names are listed and records
 * what gets created, and PtyPair plays the device. Listen windows run on the FakeClock but bytes
 * travel in real time, so the tests wait for an effect with QTRY macros before they move the
 * clock.
 */
#include "platform/serial_port.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QHash>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeClock;
using vk::test::PtyPair;
using vk::test::startTask;

namespace {

// A port the system lists but another program holds: the open is refused with the library's
// message.
class HeldPort : public SerialPort {
  public:
    explicit HeldPort(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    // Ignores the rate and sets the message only now, so lastError is empty until an open has been
    // tried.
    bool open(int) override {
        m_error = QStringLiteral("Permission denied");
        return false;
    }
    bool isOpen() const override { return false; }
    bool write(const QByteArray&) override { return false; }
    QString lastError() const override { return m_error; }
    void close() override {}

  private:
    QString m_name;
    QString m_error;
};

// The listed names are the test's; pseudo-terminals open through the real implementation.
class ScriptedPorts : public SerialPorts {
  public:
    // The instance is global, and the destructor clears it rather than bringing back an earlier
    // one, so two of these must not overlap. Tests declare it before the running task, which is
    // therefore destroyed first.
    ScriptedPorts() { SerialPorts::setInstance(this); }
    ~ScriptedPorts() override { SerialPorts::setInstance(nullptr); }

    // An empty list means there are no ports; nullopt means the listing itself failed.
    std::optional<QStringList> names = QStringList{};
    QStringList held;
    // One entry per create call, in order. In these tests that is one per port and rate tried,
    // which is how they count the attempts.
    QStringList created;
    // Listed under one name, opened through another (a pseudo-terminal's own link).
    QHash<QString, QString> opensAs;

    std::optional<QStringList> listNames() override { return names; }
    std::unique_ptr<SerialPort> create(const QString& name) override {
        // Recorded before the check for held names, so refused attempts are counted as well.
        created << name;
        if (held.contains(name)) return std::make_unique<HeldPort>(name);
        // A name without an entry in opensAs opens as itself.
        return m_real.create(opensAs.value(name, name));
    }

  private:
    LibSerialPorts m_real;
};

}  // namespace

class BalancaSerialServiceTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void listingSortsAndFilters_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("kept");
        // COM ports sort by number and not as text, which would put COM10 before COM2. Case is
        // ignored for matching but kept in the result, and LPT1 is dropped.
        QTest::newRow("windows") << QStringList{"COM10", "COM2", "com3", "LPT1"}
                                 << QStringList{"COM2", "com3", "COM10"};
        // Device paths sort as text. The pseudo-terminal is kept, while /dev/lp0 and /dev/tty0 are
        // left out.
        QTest::newRow("linux") << QStringList{"/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyS0", "/dev/lp0",
                                              "/dev/ttyACM0", "/dev/pts/3", "/dev/tty0"}
                               << QStringList{"/dev/pts/3", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1",
                                              "/dev/ttyUSB0"};
        // The padded " COM1 " is trimmed and then merges with the second COM1. Device paths come
        // before COM names, and COMX, having no number, goes last.
        QTest::newRow("mixed") << QStringList{"COM11", " COM1 ", "/dev/ttyS0", "COMX", "COM1"}
                               << QStringList{"/dev/ttyS0", "COM1", "COM11", "COMX"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void listingSortsAndFilters() {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, kept);
        ScriptedPorts ports;
        ports.names = listed;
        QCOMPARE(BalancaSerialService::listarPortasCom(), kept);
    }

    void listingFailureGivesNoPorts() {
        ScriptedPorts ports;
        // A failed listing is reported as an empty list, so callers get no separate error.
        ports.names = std::nullopt;
        QCOMPARE(BalancaSerialService::listarPortasCom(), QStringList{});
    }

    void comNumbers() {
        // Spaces around the name and its case do not matter. Without digits, or with a letter
        // after them, the answer is nullopt and not a partial number such as 1 for "COM1a".
        QCOMPARE(BalancaSerialService::numeroCom(QStringLiteral(" com12 ")), std::optional(12));
        QCOMPARE(BalancaSerialService::numeroCom(QStringLiteral("COM")), std::nullopt);
        QCOMPARE(BalancaSerialService::numeroCom(QStringLiteral("COM1a")), std::nullopt);
    }

    void noPortsFindsNothingAtOnce() {
        FakeClock clock;
        ScriptedPorts ports;
        auto run = startTask(BalancaSerialService::descobrir(BalancaProtocolo::automatico));
        // Nothing has pumped events or moved the clock yet, so the search must have ended within
        // startTask itself, leaving no timer behind.
        QVERIFY(run->done);
        QVERIFY(run->result->isEmpty());
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // The scale answers only at its own speed; the search finds it at the first rate that
    // yields a line and tries no further rate there.
    void foundAtTheFirstRateThatYieldsALine() {
        FakeClock clock;
        PtyPair scale;
        QVERIFY(scale.isValid());
        ScriptedPorts ports;
        ports.names = QStringList{scale.slavePath()};
        // The rates are out of numeric order on purpose: they are tried as given, so 9600 goes
        // first and 4800 second.
        auto run = startTask(
            BalancaSerialService::descobrir(BalancaProtocolo::toledoPrix, QList<int>{9600, 4800, 19200}));
        QCOMPARE(scale.slaveBaudRate(), 9600);
        // Nobody has written anything, so the first rate uses up its whole listen window before
        // the search moves on.
        clock.advance(BalancaSerialService::kEscutaMs);
        // The line is written only once the port is open at 4800, so that it counts for that rate.
        QTRY_COMPARE(scale.slaveBaudRate(), 4800);
        QVERIFY(!run->done);
        QVERIFY(scale.write("US,GS,+000.900kg\r\nST,GS,+000.000kg\r\n"));
        QTRY_VERIFY(run->done);
        QCOMPARE(run->result->size(), 1);
        const BalancaSerialDescoberta& find = run->result->first();
        QCOMPARE(find.porta, scale.slavePath());
        // Two lines were sent together and the first one decides, so the find reports 0.9 kg and
        // not the zero that follows.
        QCOMPARE(find.linha, QStringLiteral("US,GS,+000.900kg"));
        QCOMPARE(find.pesoKg, 0.9);
        QCOMPARE(find.baudRate, 4800);
        // One open at 9600 and one at 4800; the third rate was not tried.
        QCOMPARE(ports.created.size(), 2);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void zeroWeightIsAFindButZeroNumbersAreNot() {
        FakeClock clock;
        PtyPair labelled, numeric;
        ScriptedPorts ports;
        ports.names = QStringList{labelled.slavePath(), numeric.slavePath()};
        auto run = startTask(BalancaSerialService::descobrir(BalancaProtocolo::automatico, QList<int>{9600}));
        // A zero inside a labelled frame proves that a scale is talking, so this port is found
        // although nothing lies on it.
        QVERIFY(labelled.write("ST,GS,+000.000kg\r\n"));
        // The second create shows that the first port is finished, since ports are probed one
        // after the other.
        QTRY_COMPARE(ports.created.size(), 2);
        // Bare zeros, even repeated, are not accepted as a weight, so this port has to wait out
        // its window.
        QVERIFY(numeric.write("0.000\r\n0.000\r\n0.000\r\n"));
        QTest::qWait(0);
        clock.advance(BalancaSerialService::kEscutaMs);
        QTRY_VERIFY(run->done);
        QCOMPARE(run->result->size(), 1);
        QCOMPARE(run->result->first().porta, labelled.slavePath());
        QCOMPARE(run->result->first().pesoKg, 0.0);
        QCOMPARE(run->result->first().baudRate, 9600);
    }

    // One find per port, in port order, even though the first scale would answer at any rate.
    void onePortOneFindAndSilentPortsCostOneListenPerRate() {
        FakeClock clock;
        PtyPair talking, silent;
        ScriptedPorts ports;
        ports.names = QStringList{talking.slavePath(), silent.slavePath()};
        auto run = startTask(
            BalancaSerialService::descobrir(BalancaProtocolo::automatico, QList<int>{9600, 4800, 2400}));
        QVERIFY(talking.write("Peso: 12,35 kg\r\n"));
        QTRY_COMPARE(ports.created.size(), 2);
        QCOMPARE(talking.slaveBaudRate(), 9600);
        // The talking port needed one create and the silent one has its first. Each full window
        // leads to the next rate, so the count goes to 3 and then 4. Waiting for the new create
        // ensures that the next listen has begun before the clock moves again.
        for (int listen = 0; listen < 2; ++listen) {
            clock.advance(BalancaSerialService::kEscutaMs);
            QTRY_COMPARE(ports.created.size(), 3 + listen);
            QVERIFY(!run->done);
        }
        // Pins the end of the last window to the millisecond: one short of kEscutaMs the search is
        // still running.
        clock.advance(BalancaSerialService::kEscutaMs - 1);
        QVERIFY(!run->done);
        clock.advance(1);
        QTRY_VERIFY(run->done);
        QCOMPARE(ports.created, (QStringList{talking.slavePath(), silent.slavePath(), silent.slavePath(),
                                             silent.slavePath()}));
        QCOMPARE(run->result->size(), 1);
        QCOMPARE(run->result->first().pesoKg, 12.35);
        QCOMPARE(run->result->first().linha, QStringLiteral("Peso: 12,35 kg"));
    }

    void streamWithoutTerminatorsIsFoundFromItsTail() {
        FakeClock clock;
        PtyPair scale;
        ScriptedPorts ports;
        ports.names = QStringList{scale.slavePath()};
        auto run =
            startTask(BalancaSerialService::sondar(9600, scale.slavePath(), BalancaProtocolo::toledoPrix));
        QVERIFY(scale.write("  ST,GS,+001.234kg"));
        // The clock has not moved, so the unterminated text was enough and the listen window did
        // not have to run out. The leading spaces are gone from the reported line.
        QTRY_VERIFY(run->done);
        QVERIFY(run->result->has_value());
        QCOMPARE((*run->result)->linha, QStringLiteral("ST,GS,+001.234kg"));
        QCOMPARE((*run->result)->pesoKg, 1.234);
    }

    // A port flooding text without delimiters: the probe keeps a bounded tail and reads a
    // weight from its newest characters, whatever came before.
    void floodWithoutDelimitersKeepsABoundedTail() {
        FakeClock clock;
        PtyPair scale;
        ScriptedPorts ports;
        auto run =
            startTask(BalancaSerialService::sondar(9600, scale.slavePath(), BalancaProtocolo::toledoPrix));
        // Sends 64 times 4096, or 262144, characters without a line break, far more than should be
        // kept.
        for (int i = 0; i < 64; ++i) QVERIFY(scale.write(QByteArray(4096, 'x')));
        QVERIFY(scale.write("PB: 1500"));
        QTRY_VERIFY(run->done);
        QVERIFY(run->result->has_value());
        QCOMPARE((*run->result)->pesoKg, 1500.0);
        // The reported line is a cut of the flood that still ends with the newest text and stays
        // within kTamanhoLinhaParcial.
        QVERIFY((*run->result)->linha.endsWith(QLatin1String("PB: 1500")));
        QVERIFY((*run->result)->linha.size() <= BalancaSerialService::kTamanhoLinhaParcial);
    }

    void shortTailIsNotAFind() {
        FakeClock clock;
        PtyPair scale;
        ScriptedPorts ports;
        auto run =
            startTask(BalancaSerialService::sondar(9600, scale.slavePath(), BalancaProtocolo::linhaNumerica));
        // The literal is split because a hex escape takes in every hex digit after it: "\x0250"
        // would be read as one escape instead of a control byte followed by 50.
        QVERIFY(
            scale.write("\r\n\x02"
                        "50"));
        QTest::qWait(50);  // lets the bytes arrive; the verdict is the clock's
        QVERIFY(!run->done);
        clock.advance(BalancaSerialService::kEscutaMs);
        QTRY_VERIFY(run->done);
        QCOMPARE(*run->result, std::nullopt);
    }

    void heldOrVanishingPortsYieldNothing() {
        FakeClock clock;
        PtyPair vanishing;
        ScriptedPorts ports;
        ports.names = QStringList{QStringLiteral("COM4"), vanishing.slavePath()};
        // COM4 is listed like a usable port, but each attempt to open it is refused.
        ports.held = QStringList{QStringLiteral("COM4")};
        // The second rate must not find the next pseudo-terminal given the freed number.
        ports.opensAs.insert(vanishing.slavePath(), vanishing.linkPath());
        auto run =
            startTask(BalancaSerialService::descobrir(BalancaProtocolo::automatico, QList<int>{9600, 4800}));
        QCOMPARE(ports.created, QStringList{vanishing.slavePath()});  // device paths sort first
        // The device goes away while its first listen is running. No clock is moved from here on,
        // so neither the loss nor a refused open may wait out a window.
        vanishing.closeMaster();
        vanishing.releaseSlave();
        QTRY_VERIFY(run->done);
        QVERIFY(run->result->isEmpty());
        // A lost or refused port is still tried at the second rate, which gives two creates for
        // each of the two ports.
        QCOMPARE(ports.created, (QStringList{vanishing.slavePath(), vanishing.slavePath(),
                                             QStringLiteral("COM4"), QStringLiteral("COM4")}));
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void refusedOpenReportsTheLibraryMessage() {
        ScriptedPorts ports;
        ports.held = QStringList{QStringLiteral("COM9")};
        std::unique_ptr<SerialPort> port = ports.create(QStringLiteral("COM9"));
        QVERIFY(!port->open(9600));
        QCOMPARE(port->lastError(), QStringLiteral("Permission denied"));
        // The probe turns the refusal into nullopt, so the library's message can be read only from
        // the port itself.
        QCOMPARE(
            await(BalancaSerialService::sondar(9600, QStringLiteral("COM9"), BalancaProtocolo::automatico)),
            std::nullopt);
    }

    void realPortOpensEightNoneOneAndSends() {
        // Uses LibSerialPorts directly, without ScriptedPorts, to check what really reaches the
        // terminal.
        PtyPair scale;
        LibSerialPorts real;
        std::unique_ptr<SerialPort> port = real.create(scale.slavePath());
        QVERIFY2(port->open(19200), qPrintable(port->lastError()));
        QCOMPARE(scale.slaveBaudRate(), 19200);
        QVERIFY(port->write("W\r\n"));
        QByteArray sent;
        // The bytes may arrive in pieces, so each retry adds what it read to what came before.
        QTRY_COMPARE(sent += scale.readAvailable(), QByteArray("W\r\n"));
        QByteArray got;
        connect(port.get(), &SerialPort::dataReceived, this, [&](const QByteArray& chunk) { got += chunk; });
        // The length is given because the data holds a zero byte, at which a plain literal would
        // end. Both that byte and 0xff have to arrive unchanged.
        QVERIFY(scale.write(QByteArray("a\0b\xff", 4)));
        QTRY_COMPARE(got, QByteArray("a\0b\xff", 4));
        port->close();
        // Closing a port that is already closed must do no harm.
        port->close();
        QVERIFY(!port->isOpen());

        std::unique_ptr<SerialPort> missing = real.create(QStringLiteral("/dev/ttyUSB_nao_existe"));
        QVERIFY(!missing->open(9600));
        QVERIFY(!missing->lastError().isEmpty());
    }
};

VK_TEST_CLASS(BalancaSerialServiceTest)
#include "test_balanca_serial_service.moc"
