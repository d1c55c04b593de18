/*
 * Checks how a starting program finds out whether it is the only one, over a local TCP port or
 * over a socket in a runtime folder. A guard that can bind goes on and listens; one that cannot
 * hands "focus", with an order link if it has one, to the instance that holds the endpoint and
 * reports false. On the port, a tasklist lookup first tells an instance of the program from a
 * stranger, while the folder cases expect no system command at all. Real sockets carry the
 * messages, so results are polled through the event loop, whereas commands and timeouts come from
 * fakes.
 */
#include "core/startup/single_instance_guard.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/fake_system_commands.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "utils/order_deep_link.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcoroiodevice.h>

using namespace vk;
using vk::test::await;
using vk::test::FakeClock;
using vk::test::FakeSystemCommands;

namespace {
// Binding port 0 lets the system choose a free port. The probe closes when it leaves scope, so the
// guard under test can bind the same number afterwards. 0 comes back when the probe itself cannot
// listen.
quint16 freePort() {
    // Never the real port: a running program on this machine must not see the tests.
    for (;;) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
        const quint16 port = probe.serverPort();
        if (port != SingleInstanceGuard::kDefaultPort) return port;
    }
}

// The file name of the running test binary, which is the first image name the guard looks for.
QString ownImage() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// What the fake tasklist prints when the filter matches nothing. It names no image, so the guard
// must take it as "not running".
const QByteArray kNoTasks = "INFO: No tasks are running which match the specified criteria.\r\n";

// A row as tasklist prints it without headings, the image name in front; the other columns are
// only filler.
QByteArray taskLine(const QString& image) {
    return (image + QStringLiteral("                 4242 Console                    1     81.220 K\r\n"))
        .toUtf8();
}

// Connects, sends the chunks one after the other and closes, as a peer program would.
QCoro::Task<void> sendRaw(quint16 port, QList<QByteArray> chunks) {
    // The port and the chunks are taken by value, so the coroutine's frame keeps them alive across
    // each co_await, even when the caller passed temporaries.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = co_await qCoro(socket).waitForConnected(3000);
    if (!connected) co_return;
    for (const QByteArray& chunk : chunks) {
        socket.write(chunk);
        // Each chunk is written out before the next is queued, which keeps "fo" and "cus" two
        // separate writes.
        co_await qCoro(socket).waitForBytesWritten(3000);
    }
    socket.disconnectFromHost();
    // With nothing left to write, the socket may already be closed here, and then there is no
    // disconnect to wait for.
    if (socket.state() != QAbstractSocket::UnconnectedState) co_await qCoro(socket).waitForDisconnected(3000);
}

// Holds a port like some other program would, and keeps what it receives.
class Stranger : public QObject {
  public:
    // Whether the port could be had is kept in listening, and a test has to check it before
    // relying on the port being taken. The stranger reads but sends no reply.
    explicit Stranger(quint16 port) {
        listening = server.listen(QHostAddress::LocalHost, port);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { received += s->readAll(); });
        });
    }
    QTcpServer server;
    bool listening = false;
    QByteArray received;
};
}  // namespace

class SingleInstanceGuardTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void firstInstanceBinds() {
        // The fake is not handed to the guard, yet it records the guard's commands and answers
        // them from its script, so it has to exist before the guard starts.
        FakeSystemCommands commands;
        SingleInstanceGuard guard(freePort());
        // True means this instance is the one that runs; false means the start should end because
        // the endpoint belongs to somebody else.
        QVERIFY(await(guard.ensureSingleInstanceOrExit()));
        QVERIFY(guard.isListening());
        QVERIFY(commands.calls.isEmpty());
    }

    void secondCallAnswersAtOnce() {
        FakeSystemCommands commands;
        SingleInstanceGuard guard(freePort());
        QVERIFY(await(guard.ensureSingleInstanceOrExit()));
        // The guard already holds the port by now. A second attempt to bind it would fail and look
        // like another instance, so the call has to answer from the guard's own state.
        QVERIFY(await(guard.ensureSingleInstanceOrExit()));
        QVERIFY(commands.calls.isEmpty());
        // Still the one listener: nobody else can take the port.
        QTcpServer other;
        QVERIFY(!other.listen(QHostAddress::LocalHost, guard.port()));
    }

    void imageNamesInOrder() {
        SingleInstanceGuard guard(freePort());
        // The order matters to the later cases: tasklist is asked in this order and stops at the
        // first match, and the kills of a ghost follow it too, leaving out the own image.
        QCOMPARE(guard.imageNames(), QStringList({ownImage(), QStringLiteral("Varkendal_.exe"),
                                                  QStringLiteral("Varkendal.exe")}));
    }

    void secondInstanceSendsFocus_data() {
        QTest::addColumn<QString>("listed");  // the image tasklist finds
        QTest::addColumn<int>("listings");    // tasklist runs until the first match
        QTest::newRow("own image") << ownImage() << 1;
        QTest::newRow("Varkendal_.exe") << "Varkendal_.exe" << 2;
        QTest::newRow("VARKENDAL.EXE upper case") << "VARKENDAL.EXE" << 3;
    }
    void secondInstanceSendsFocus() {
        QFETCH(QString, listed);
        QFETCH(int, listings);
        FakeSystemCommands commands;
        commands.script = [&](const FakeSystemCommands::Call& call) {
            CommandResult r;
            // The arguments are /FI, the filter and /NH, so index 1 holds "IMAGENAME eq " and the
            // name asked for. For "VARKENDAL.EXE" the first two filters do not end with it and the
            // third, "Varkendal.exe", does when case is ignored: three listings.
            const QString filter = call.arguments.value(1);
            r.standardOutput = filter.endsWith(listed, Qt::CaseInsensitive) ? taskLine(listed) : kNoTasks;
            return r;
        };
        SingleInstanceGuard first(freePort());
        int handled = 0;
        first.setFocusHandler([&handled]() -> QCoro::Task<void> {
            ++handled;
            co_return;
        });
        QSignalSpy focus(&first, &SingleInstanceGuard::focusRequested);
        QVERIFY(await(first.ensureSingleInstanceOrExit()));

        SingleInstanceGuard second(first.port());
        // The port is taken and tasklist shows a known image, so the second instance sends its
        // message and gives up; it must not kill anything, as the exact number of calls below
        // shows.
        QVERIFY(!await(second.ensureSingleInstanceOrExit()));
        QVERIFY(!second.isListening());

        QCOMPARE(commands.calls.size(), listings);
        const QStringList images = second.imageNames();
        for (int i = 0; i < listings; ++i) {
            QCOMPARE(commands.calls.at(i).program, QStringLiteral("tasklist"));
            QCOMPARE(commands.calls.at(i).arguments,
                     QStringList({QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq ") + images.at(i),
                                  QStringLiteral("/NH")}));
            QVERIFY(!commands.calls.at(i).runInShell);
        }
        // The message arrives through the event loop, which QTRY_COMPARE keeps running while it
        // waits. The signal and the handler are both expected, once each, for the one message.
        QTRY_COMPARE(focus.count(), 1);
        QCOMPARE(handled, 1);
    }

    void focusMessages_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<bool>("counts");
        using L = QList<QByteArray>;
        QTest::newRow("focus") << L{"focus"} << true;
        QTest::newRow("FOCUS") << L{"FOCUS"} << true;
        // Blanks around the message are trimmed and case is ignored; after that only the start has
        // to be "focus", so "focusXYZ" counts and "please focus" does not.
        QTest::newRow("blanks and line break") << L{"  focus\n"} << true;
        QTest::newRow("prefix") << L{"focusXYZ"} << true;
        // A message ends when the peer closes, not with a read: judged on its own, "fo" would be
        // refused.
        QTest::newRow("split across writes") << L{"fo", "cus"} << true;
        QTest::newRow("accented after the word") << L{"focus \xc3\xa9"} << true;
        QTest::newRow("hello") << L{"hello"} << false;
        QTest::newRow("word inside") << L{"please focus"} << false;
        // The peer connects and closes without sending a byte; an empty message must not count as
        // a request.
        QTest::newRow("nothing sent") << L{} << false;
        // The byte 0xFF occurs nowhere in valid UTF-8. The message is refused as a whole, although
        // the word in front of the byte is intact.
        QTest::newRow("invalid UTF-8") << L{"focus\xff"} << false;
        // 0xE2 opens a sequence of three bytes and only two are there, so the text ends in the
        // middle of a character.
        QTest::newRow("cut UTF-8 sequence") << L{"focus\xe2\x82"} << false;
        // A lenient decoder would read C1 A6 as (1 << 6) + 0x26 = 0x66, the letter "f", and so
        // find "focus". UTF-8 forbids two bytes for a character that fits in one.
        QTest::newRow("overlong encoding") << L{"\xc1\xa6ocus"} << false;
    }
    void focusMessages() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(bool, counts);
        SingleInstanceGuard guard(freePort());
        QSignalSpy focus(&guard, &SingleInstanceGuard::focusRequested);
        QVERIFY(guard.tryBindSingleInstanceServer());

        await(sendRaw(guard.port(), chunks));
        // A plain "focus" afterwards shows the earlier connection has been dealt with.
        await(sendFocusMessageTo(guard.port()));
        // One signal belongs to the plain message sent last; the second is there only if the
        // chunks were accepted.
        QTRY_COMPARE(focus.count(), counts ? 2 : 1);
        // QTRY_COMPARE stops as soon as the count fits, so another round of events gives a surplus
        // signal the chance to show.
        QCoreApplication::processEvents();
        QCOMPARE(focus.count(), counts ? 2 : 1);
    }

    // A later instance started for a link sends it after "focus"; only the program's order
    // links are taken, and the message still asks for focus in an instance that knows no links.
    void forwardedLinks_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("link");
        QTest::newRow("app link") << QByteArray("focus\nvarkendal://pedido/123") << "varkendal://pedido/123";
        QTest::newRow("web link, blanks around")
            << QByteArray("focus\n  varkendal://app/pedido?id=77&authCode=X9 \n")
            << "varkendal://app/pedido?id=77&authCode=X9";
        QTest::newRow("plain focus") << QByteArray("focus") << QString();
        QTest::newRow("another scheme") << QByteArray("focus\nfile:///etc/passwd") << QString();
        QTest::newRow("an order path of another site")
            << QByteArray("focus\nhttps://exemplo.com/x") << QString();
        // Two links make the message ambiguous, and neither is taken; on the command line, by
        // contrast, the first link wins.
        QTest::newRow("two links") << QByteArray("focus\nvarkendal://pedido/1\nvarkendal://pedido/2")
                                   << QString();
        QTest::newRow("not a focus message") << QByteArray("hello\nvarkendal://pedido/1") << QString();
    }
    void forwardedLinks() {
        QFETCH(QByteArray, message);
        QFETCH(QString, link);
        // value_or turns "no link" into the empty string the rows use for it. The predicate passed
        // in decides what counts as an order link, so the message parser itself needs no knowledge
        // of the scheme.
        QCOMPARE(forwardedOrderLink(message, &OrderDeepLink::isOrderLinkText).value_or(QString()), link);
        if (!link.isEmpty()) QVERIFY(isFocusMessage(message));
    }

    void orderLinkArgumentIsTheFirstLink() {
        const QString program = QStringLiteral("/usr/bin/varkendal");
        QCOMPARE(orderLinkArgument({program}, &OrderDeepLink::isOrderLinkText), QString());
        // Arguments the predicate refuses, such as the option, are passed over, and the search
        // ends at the first link: 9 is returned and 10 is ignored.
        QCOMPARE(
            orderLinkArgument({program, QStringLiteral("--verbose"), QStringLiteral("varkendal://pedido/9"),
                               QStringLiteral("varkendal://pedido/10")},
                              &OrderDeepLink::isOrderLinkText),
            QStringLiteral("varkendal://pedido/9"));
        QCOMPARE(orderLinkArgument({program, QStringLiteral("https://exemplo.com/")},
                                   &OrderDeepLink::isOrderLinkText),
                 QString());
    }

    // The second instance hands its link to the first, which comes forward and opens it.
    void secondInstanceForwardsItsLink() {
        FakeSystemCommands commands;
        // Every listing shows the own image, so a later instance takes the holder of the port for
        // the program and not for a stranger at the first query.
        commands.script = [](const FakeSystemCommands::Call&) {
            CommandResult r;
            r.standardOutput = taskLine(ownImage());
            return r;
        };
        SingleInstanceGuard first(freePort());
        QStringList opened;
        int focused = 0;
        first.setFocusHandler([&focused]() -> QCoro::Task<void> {
            ++focused;
            co_return;
        });
        // The predicate comes with the handler because the receiver checks the link again itself;
        // what a peer sends is not taken as an order link just because it follows "focus".
        first.setLinkHandler(&OrderDeepLink::isOrderLinkText,
                             [&opened](const QString& link) { opened << link; });
        QVERIFY(await(first.ensureSingleInstanceOrExit()));

        SingleInstanceGuard second(first.port());
        QVERIFY(!await(second.ensureSingleInstanceOrExit(QStringLiteral("varkendal://pedido/4512"))));
        QTRY_COMPARE(opened, QStringList{QStringLiteral("varkendal://pedido/4512")});
        QCOMPARE(focused, 1);
        // Without a link, only focus.
        SingleInstanceGuard third(first.port());
        QVERIFY(!await(third.ensureSingleInstanceOrExit()));
        QTRY_COMPARE(focused, 2);
        QCOMPARE(opened.size(), 1);
    }

    void twoQuickMessagesEachCount() {
        SingleInstanceGuard guard(freePort());
        QSignalSpy focus(&guard, &SingleInstanceGuard::focusRequested);
        QVERIFY(guard.tryBindSingleInstanceServer());
        // A QCoro task starts running when it is called, so both sends are under way before either
        // is awaited. Each connection has to keep a buffer of its own, and the two requests must
        // not be merged into one.
        auto a = sendFocusMessageTo(guard.port());
        auto b = sendFocusMessageTo(guard.port());
        await(std::move(a));
        await(std::move(b));
        QTRY_COMPARE(focus.count(), 2);
    }

    void peerThatNeverClosesIsDropped() {
        FakeClock clock;
        SingleInstanceGuard guard(freePort());
        QSignalSpy focus(&guard, &SingleInstanceGuard::focusRequested);
        QVERIFY(guard.tryBindSingleInstanceServer());
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, guard.port());
        QVERIFY(peer.waitForConnected(3000));
        // The text is complete but the connection stays open, so the guard cannot know that
        // nothing more will follow.
        peer.write("focus");
        QVERIFY(peer.waitForBytesWritten(3000));
        // The clock may only be advanced once the timer exists. A timer set after the jump would
        // count from the later time and would still be waiting.
        QTRY_COMPARE(clock.pendingTimers(), 1);  // the accepted connection's limit
        clock.advance(5000);
        QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(focus.count(), 0);  // an unfinished message asks for nothing
    }

    // Two accounts of one machine: each has its own runtime folder, so each starts a program of
    // its own, and neither hears of the other's start or link. A third start by the first
    // account, a plain "focus", is the first message its program gets.
    void eachUserRunsAProgramOfItsOwn() {
        FakeSystemCommands commands;
        QTemporaryDir firstUser;
        QTemporaryDir secondUser;
        // The endpoint is a socket inside the given folder in place of a port, so two temporary
        // folders play the runtime folders of two accounts.
        SingleInstanceGuard first(InstanceEndpoint::inFolder(firstUser.path()));
        QStringList opened;
        first.setLinkHandler(&OrderDeepLink::isOrderLinkText,
                             [&opened](const QString& link) { opened << link; });
        QSignalSpy focus(&first, &SingleInstanceGuard::focusRequested);
        QVERIFY(await(first.ensureSingleInstanceOrExit()));

        SingleInstanceGuard second(InstanceEndpoint::inFolder(secondUser.path()));
        QSignalSpy secondFocus(&second, &SingleInstanceGuard::focusRequested);
        // The link belongs to the second user's own start. That start is the first one in its
        // folder, so it gets true and sends nothing.
        QVERIFY(await(
            second.ensureSingleInstanceOrExit(QStringLiteral("varkendal://pedido/77?authCode=ZZ99-1"))));
        QVERIFY(second.isListening());

        SingleInstanceGuard again(InstanceEndpoint::inFolder(firstUser.path()));
        QVERIFY(!await(again.ensureSingleInstanceOrExit()));
        QTRY_COMPARE(focus.count(), 1);
        // The single focus message could have come from the wrong start; that no link was opened
        // shows it was not the second user's.
        QVERIFY(opened.isEmpty());
        QCOMPARE(secondFocus.count(), 0);
        // The socket is the user's alone, and no program list was asked for.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The mask keeps only the group and other bits, and none of them may be set; the owner's
        // own bits are left out of the comparison.
        QCOMPARE(QFileInfo(first.endpoint().socketPath).permissions() & others, QFileDevice::Permissions());
        QVERIFY(commands.calls.isEmpty());
    }

    // A later start by the same account hands its link to the program that runs.
    void aSameUserStartHandsItsLinkToTheFirst() {
        FakeSystemCommands commands;
        QTemporaryDir runtime;
        SingleInstanceGuard first(InstanceEndpoint::inFolder(runtime.path()));
        QStringList opened;
        int focused = 0;
        first.setFocusHandler([&focused]() -> QCoro::Task<void> {
            ++focused;
            co_return;
        });
        first.setLinkHandler(&OrderDeepLink::isOrderLinkText,
                             [&opened](const QString& link) { opened << link; });
        QVERIFY(await(first.ensureSingleInstanceOrExit()));

        SingleInstanceGuard second(InstanceEndpoint::inFolder(runtime.path()));
        // In a folder, an answering socket is enough to know the program runs, so the link goes
        // over without a look at the process list.
        QVERIFY(!await(second.ensureSingleInstanceOrExit(QStringLiteral("varkendal://pedido/4512"))));
        QVERIFY(!second.isListening());
        QTRY_COMPARE(opened, QStringList{QStringLiteral("varkendal://pedido/4512")});
        QCOMPARE(focused, 1);
        QVERIFY(commands.calls.isEmpty());
    }

    // A socket left by a program that ended without closing it answers nobody: the next start
    // takes its place.
    void aSocketLeftBehindIsTakenOver() {
        FakeSystemCommands commands;
        QTemporaryDir runtime;
        const InstanceEndpoint endpoint = InstanceEndpoint::inFolder(runtime.path());
        {
            // An ordinary file stands in for the dead socket: the name is taken, so a plain bind
            // fails, but nobody answers a connection. The block closes the file before the guard
            // starts.
            QFile left(endpoint.socketPath);
            QVERIFY(left.open(QIODevice::WriteOnly));
        }
        SingleInstanceGuard guard(endpoint);
        QVERIFY(await(guard.ensureSingleInstanceOrExit()));
        QVERIFY(guard.isListening());
        QSignalSpy focus(&guard, &SingleInstanceGuard::focusRequested);
        // Sending to the endpoint and not to the guard shows that the path now leads to the new
        // listener.
        await(sendFocusMessageTo(endpoint));
        QTRY_COMPARE(focus.count(), 1);
    }

    // A symbolic link at the socket's name, leading nowhere or to a file of its own: the link
    // itself goes (whatever it leads to stays as it was), the log says what was found, and the
    // start goes on as the only one.
    void aLinkAtTheSocketsNameIsRemovedAndTold_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("leading nowhere") << true;
        QTest::newRow("to a file of its own") << false;
    }
    void aLinkAtTheSocketsNameIsRemovedAndTold() {
        QFETCH(bool, dangling);
        FakeSystemCommands commands;
        QTemporaryDir runtime;
        QTemporaryDir elsewhere;
        const InstanceEndpoint endpoint = InstanceEndpoint::inFolder(runtime.path());
        const QString target = elsewhere.filePath(QStringLiteral("alvo"));
        // For the dangling row the target is never created; only its folder exists.
        if (!dangling) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("conteudo");
        }
        // The link is made at the socket's path and points to target; on Unix this works even when
        // the target does not exist.
        QVERIFY(QFile::link(target, endpoint.socketPath));
        // The capture has to be in place before the start, because the message is logged while the
        // guard clears the path.
        test::LogCapture log;
        SingleInstanceGuard guard(endpoint);
        QVERIFY(await(guard.ensureSingleInstanceOrExit()));
        QVERIFY(guard.isListening());
        QVERIFY2(log.contains(QStringLiteral("symbolic link to \"") + target),
                 qPrintable(log.lines().join('\n')));
        QVERIFY(!QFileInfo(endpoint.socketPath).isSymLink());
        // Nothing may have appeared at the target if it was missing, and it must still be there if
        // it existed; the contents are compared below.
        QCOMPARE(QFileInfo::exists(target), !dangling);
        if (!dangling) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("conteudo"));
        }
        QSignalSpy focus(&guard, &SingleInstanceGuard::focusRequested);
        await(sendFocusMessageTo(endpoint));
        QTRY_COMPARE(focus.count(), 1);
        QVERIFY(commands.calls.isEmpty());
    }

    // The kernel's word on a peer: a socket of this program's own user is this user's.
    void aLocalPeerOfThisUserIsKnownAsSuch() {
        int pair[2] = {-1, -1};
        // Both ends of the pair are made by this process, so the user the kernel reports for the
        // peer is the process's own.
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        QVERIFY(localPeerIsSameUser(pair[0]));
        ::close(pair[0]);
        ::close(pair[1]);
        // An invalid descriptor has no peer to ask about, and the answer is then "not this user".
        QVERIFY(!localPeerIsSameUser(-1));
    }

    void portHeldByStranger_data() {
        QTest::addColumn<bool>("strangerLeaves");
        QTest::newRow("ghost killed, port free again") << true;
        QTest::newRow("port still held") << false;
    }
    void portHeldByStranger() {
        QFETCH(bool, strangerLeaves);
        FakeClock clock;
        const quint16 port = freePort();
        // The stranger takes the port before the guard starts, so the first bind is bound to fail.
        Stranger stranger(port);
        QVERIFY(stranger.listening);
        FakeSystemCommands commands;
        commands.script = [&](const FakeSystemCommands::Call& call) {
            CommandResult r;
            if (call.program == QLatin1String("tasklist")) r.standardOutput = kNoTasks;
            if (call.program == QLatin1String("taskkill")) {
                // A failing taskkill must not end the start: the row where the port comes free
                // still has to reach a listening guard.
                r.exitCode = 128;
                // The port is released only with the last kill, so the row succeeds only if the
                // guard goes through both names before it tries again.
                if (strangerLeaves && call.arguments.value(1) == QLatin1String("Varkendal.exe"))
                    stranger.server.close();
            }
            return r;
        };
        SingleInstanceGuard guard(port);

        // The task is kept and not awaited: it runs through its commands and then waits on the
        // fake clock, which only this test moves. Awaiting it here would never end.
        auto task = guard.ensureSingleInstanceOrExit();

        // Three listings without a match, then two kills. The own image gets no taskkill, since
        // killing by that name would end the starting program as well.
        QCOMPARE(commands.calls.size(), 5);
        for (int i = 0; i < 3; ++i) QCOMPARE(commands.calls.at(i).program, QStringLiteral("tasklist"));
        QCOMPARE(commands.calls.at(3).program, QStringLiteral("taskkill"));
        QCOMPARE(
            commands.calls.at(3).arguments,
            QStringList({QStringLiteral("/IM"), QStringLiteral("Varkendal_.exe"), QStringLiteral("/F")}));
        QCOMPARE(commands.calls.at(4).arguments,
                 QStringList({QStringLiteral("/IM"), QStringLiteral("Varkendal.exe"), QStringLiteral("/F")}));
        QVERIFY(!commands.calls.at(4).runInShell);

        // The second bind comes 350 ms after the kills: at 349 the task is still waiting, even in
        // the row where the port is already free, and one more millisecond releases it.
        clock.advance(349);
        QVERIFY(!task.isReady());
        QVERIFY(!guard.isListening());
        clock.advance(1);

        const bool runs = await(std::move(task));
        QCOMPARE(runs, strangerLeaves);
        QCOMPARE(guard.isListening(), strangerLeaves);
        // After the wait there is one more try at the port, not another round of listings and
        // kills.
        QCOMPARE(commands.calls.size(), 5);
        // When the port stays taken, its holder is still asked to come forward before the guard
        // gives up. No link was passed, so the message is "focus" alone.
        if (!strangerLeaves) QTRY_COMPARE(stranger.received, QByteArray("focus"));
    }
};

VK_TEST_CLASS(SingleInstanceGuardTest)
#include "test_single_instance_guard.moc"
