/*
 * Runs the network receipt send against a local sink, with a fake clock in place of real timers so
 * that pauses and deadlines are crossed by advancing it instead of waiting. startSend launches the
 * coroutine and hands back its outcome, while the tests pump the Qt event loop with qWaitFor until
 * the expected state shows up. A replaceable socket factory brings in sockets that record their
 * writes or stay stuck while connecting. The factory, the clock and the stored deadline are shared
 * state, which init and cleanup put back around each test. Failures are judged by the socket error
 * kind and by the text shown to the user.
 */
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/printer_sink.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/coupon_escpos_io.h"
#include "utils/preference_store.h"

#include <QTcpSocket>
#include <QTest>

#include <exception>
#include <memory>

using namespace vk;

namespace test_escpos_network_send_detail {

// Records each write the send makes, and how much was still unsent when it came.
class RecordingSocket : public QTcpSocket {
  public:
    // Held by shared_ptr on both sides: the factory gives the socket away to the send, which may
    // destroy it before the test reads what was recorded.
    struct Log {
        QList<qint64> writes;
        QList<qint64> pendingAtWrite;
    };
    explicit RecordingSocket(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

  protected:
    // bytesToWrite is read before the base class queues the data, so the figure leaves out this
    // chunk. A 0 means that all earlier chunks had already left the socket's own buffer.
    qint64 writeData(const char* data, qint64 size) override {
        m_log->writes.append(size);
        m_log->pendingAtWrite.append(bytesToWrite());
        return QTcpSocket::writeData(data, size);
    }

  private:
    std::shared_ptr<Log> m_log;
};

// A host that never answers: the connection attempt simply never completes.
class NeverConnects : public QTcpSocket {
  public:
    using QTcpSocket::connectToHost;
    // Only the state changes here. No connected or error signal follows, so the send's own timeout
    // is what has to end the wait. The using line above keeps visible the base overloads that this
    // override would otherwise hide.
    void connectToHost(const QString&, quint16, OpenMode = ReadWrite,
                       NetworkLayerProtocol = AnyIPProtocol) override {
        setSocketState(QAbstractSocket::ConnectingState);
    }
};

// A send started now and looked at while the fake clock moves.
struct RunningSend {
    // Set last, after success and failure alike, so once it is true the error field is final.
    bool done = false;
    // Stays null when the send succeeds.
    std::exception_ptr error;
    QCoro::Task<void> runner;
};

// The coroutine reports through a raw pointer to the RunningSend, so the object lives on the heap
// at a fixed address, and the caller has to keep it until done is true.
std::unique_ptr<RunningSend> startSend(QString host, QByteArray bytes, int port) {
    auto running = std::make_unique<RunningSend>();
    // The inputs are by-value parameters because those are copied into the coroutine frame.
    // Captures would live in the temporary closure, which is gone after this statement while the
    // send may still be suspended. QCoro::Task starts eagerly, so the code up to the first
    // suspension has run by the time startSend returns.
    running->runner = [](RunningSend* r, QString h, QByteArray b, int p) -> QCoro::Task<void> {
        try {
            co_await printEscPosBytesNetwork(h, b, p);
        } catch (...) {
            // No test awaits runner, so the exception is kept here for messageOf and kindOf to
            // look into.
            r->error = std::current_exception();
        }
        r->done = true;
    }(running.get(), std::move(host), std::move(bytes), port);
    return running;
}

// An exception_ptr can be inspected only by throwing it again, and rethrow_exception requires it
// to be non-null. An exception not derived from std::exception goes on to the caller.
QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Any other exception type also yields UnknownSocketError, so a match with a specific kind proves
// at the same time that an EscPosSocketError was thrown.
QAbstractSocket::SocketError kindOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EscPosSocketError& e) {
        return e.kind();
    } catch (...) {
    }
    return QAbstractSocket::UnknownSocketError;
}

// 251 does not divide the 1024-byte chunk size, so chunks start on different values: offset 1024
// holds 20 and offset 2048 holds 40. A lost, repeated or swapped chunk therefore shows up when the
// bytes are compared.
QByteArray pattern(qsizetype n) {
    QByteArray out(n, '\0');
    for (qsizetype i = 0; i < n; ++i) out[i] = static_cast<char>(i % 251);
    return out;
}

}  // namespace test_escpos_network_send_detail

class EscPosNetworkSendTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::FakeClock> m_clock;

  private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a deadline stored by one
    // row does not carry over into the next.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
        escPosSendTimeoutSetting().unload();
        m_clock = std::make_unique<test::FakeClock>();
    }
    // Takes init apart in reverse order. The factory goes first, as its lambda may still hold the
    // log of the test that just ended.
    void cleanup() {
        setEscPosSocketFactoryForTests({});
        m_clock.reset();
        escPosSendTimeoutSetting().unload();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void sendsInFlushedChunksThenPausesAndCloses() {
        using namespace test_escpos_network_send_detail;
        auto log = std::make_shared<RecordingSocket::Log>();
        setEscPosSocketFactoryForTests([log] { return std::make_unique<RecordingSocket>(log); });
        test::PrinterSink sink;
        const QByteArray bytes = pattern(2500);
        auto send = startSend(QStringLiteral("127.0.0.1"), bytes, sink.port());

        // Both conditions matter: the sink receives in real time, and the pending timer shows that
        // the send has reached its pause. Advancing the clock before that timer exists would leave
        // it to run its full length afterwards.
        QVERIFY(
            QTest::qWaitFor([&] { return sink.received().size() == 2500 && m_clock->pendingTimers() == 1; }));
        // Every byte is out, and the send now waits its pause before closing.
        QVERIFY(!send->done);
        QCOMPARE(sink.closedBySender(), 0);
        // 299 ms must not be enough and 1 ms more must be, which pins the pause at exactly 300 ms.
        m_clock->advance(299);
        QVERIFY(!send->done);
        m_clock->advance(1);
        QVERIFY(QTest::qWaitFor([&] { return send->done; }));
        QVERIFY(!send->error);
        QCOMPARE(sink.received(), bytes);
        QCOMPARE(log->writes, (QList<qint64>{1024, 1024, 452}));
        // Each chunk left the socket before the next one was written.
        QCOMPARE(log->pendingAtWrite, (QList<qint64>{0, 0, 0}));
        QVERIFY(sink.waitForClosedBySender(1));
        QCOMPARE(sink.connections(), 1);
    }

    void emptySendStillConnectsAndCloses() {
        using namespace test_escpos_network_send_detail;
        test::PrinterSink sink;
        auto send = startSend(QStringLiteral("127.0.0.1"), QByteArray(), sink.port());
        // With no payload there are no received bytes to wait for, so the connection count stands
        // in for them. The 300 ms pause applies to 0 bytes too.
        QVERIFY(QTest::qWaitFor([&] { return sink.connections() == 1 && m_clock->pendingTimers() == 1; }));
        m_clock->advance(300);
        QVERIFY(QTest::qWaitFor([&] { return send->done; }));
        QVERIFY(!send->error);
        QVERIFY(sink.waitForClosedBySender(1));
        QVERIFY(sink.received().isEmpty());
    }

    void refusedConnectionIsTheSocketsError() {
        using namespace test_escpos_network_send_detail;
        // The port is kept because the expected message quotes it. The clock is not moved in this
        // test, so the refusal itself has to end the send, not a timeout.
        const quint16 port = QUrl(test::closedAddress()).port();
        auto send = startSend(QStringLiteral("127.0.0.1"), pattern(10), port);
        QVERIFY(QTest::qWaitFor([&] { return send->done; }));
        QVERIFY(send->error);
        QCOMPARE(kindOf(send->error), QAbstractSocket::ConnectionRefusedError);
        // The printer is named; nothing speaks of the internet.
        QCOMPARE(messageOf(send->error), QStringLiteral("Não foi possível conectar à impressora 127.0.0.1:") +
                                             QString::number(port) +
                                             QStringLiteral(". Verifique se está ligada e conectada."));
    }

    // A printer that takes the connection and never reads: the bytes the system accepted are no
    // receipt printed. The send fails when its deadline passes (10 s, or the setting), in
    // Portuguese, for a receipt the system buffers could hold as for one they could not.
    void printerThatNeverReadsFailsAtTheDeadline_data() {
        QTest::addColumn<int>("size");
        // 0 leaves the setting alone, and the test then expects kEscPosSendTimeoutMs.
        QTest::addColumn<int>("timeoutMs");
        QTest::newRow("20 KiB, default deadline") << 20 * 1024 << 0;
        QTest::newRow("4 MiB, default deadline") << 4 * 1024 * 1024 << 0;
        QTest::newRow("64 KiB, deadline set to 3 s") << 64 * 1024 << 3000;
    }
    void printerThatNeverReadsFailsAtTheDeadline() {
        using namespace test_escpos_network_send_detail;
        QFETCH(int, size);
        QFETCH(int, timeoutMs);
        if (timeoutMs > 0) QVERIFY(test::await(escPosSendTimeoutSetting().set(timeoutMs)));
        const int limit = timeoutMs > 0 ? timeoutMs : kEscPosSendTimeoutMs;
        // The recorder serves here as a signal that writing has begun; the chunk sizes are not
        // checked.
        auto log = std::make_shared<RecordingSocket::Log>();
        setEscPosSocketFactoryForTests([log] { return std::make_unique<RecordingSocket>(log); });
        test::PrinterSink sink;
        sink.stopReading();
        auto send = startSend(QStringLiteral("127.0.0.1"), pattern(size), sink.port());
        // Writing has begun: the deadline runs from the connection.
        QVERIFY(QTest::qWaitFor([&] { return !log->writes.isEmpty(); }));
        m_clock->advance(limit - 1);
        // Runs the event loop for three poll intervals of real time, so a send that gave up too
        // early gets the chance to set done before the check. For the 3000 ms row the clock stands
        // at 2999 here.
        QTest::qWait(3 * kEscPosPollMs);
        QVERIFY(!send->done);
        m_clock->advance(1);
        QVERIFY(QTest::qWaitFor([&] { return send->done; }));
        QVERIFY(send->error);
        QCOMPARE(kindOf(send->error), QAbstractSocket::SocketTimeoutError);
        QCOMPARE(messageOf(send->error), kEscPosNotReceivedMessage);
        QVERIFY(sink.received().isEmpty());
    }

    void silentHostTimesOutAfterSixSeconds() {
        using namespace test_escpos_network_send_detail;
        setEscPosSocketFactoryForTests([] { return std::make_unique<NeverConnects>(); });
        auto send = startSend(QStringLiteral("192.0.2.10"), pattern(10), 9100);
        // No event loop runs between startSend and this line, so the timeout must already be armed
        // when startSend returns. 5999 + 1 puts the limit at 6000 ms.
        m_clock->advance(5999);
        QVERIFY(!send->done);
        m_clock->advance(1);
        QVERIFY(QTest::qWaitFor([&] { return send->done; }));
        QCOMPARE(kindOf(send->error), QAbstractSocket::SocketTimeoutError);
        // The timeout must leave no timer behind once the send is over.
        QCOMPARE(m_clock->pendingTimers(), 0);
    }

    void printerHangingUpMidStreamFailsTheSend() {
        using namespace test_escpos_network_send_detail;
        test::PrinterSink sink;
        sink.setHangUpAfter(1024);
        // Far more than the socket buffers hold, so the send is still writing when the reset comes.
        auto send = startSend(QStringLiteral("127.0.0.1"), pattern(32 * 1024 * 1024), sink.port());
        // The send may fail by itself or come to rest on a timer, depending on when the reset is
        // noticed. In the second case the next line moves the clock 10 s on. The wait allows 60 s
        // of real time because 32 MiB makes 32768 chunks of 1024 bytes.
        QVERIFY(QTest::qWaitFor([&] { return send->done || m_clock->pendingTimers() > 0; }, 60000));
        if (!send->done) m_clock->advance(10000);
        QVERIFY(QTest::qWaitFor([&] { return send->done; }));
        QVERIFY(send->error);
        // The exact kind depends on which of those endings came first, so the check asks just for
        // a known one. The message is the same for both.
        QVERIFY(kindOf(send->error) != QAbstractSocket::UnknownSocketError);
        QCOMPARE(messageOf(send->error), kEscPosNotReceivedMessage);
    }
};

VK_TEST_CLASS(EscPosNetworkSendTest)
#include "test_escpos_network_send.moc"
