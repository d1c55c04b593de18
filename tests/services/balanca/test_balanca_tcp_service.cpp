/*
 * Checks the network search for scales against TcpPeer servers on the loopback, each with its own
 * way of answering. sondar tries one host and port, while descobrir goes through several hosts for
 * each port given in OpcoesBusca and returns a sorted list. The listen window follows the
 * FakeClock, but connections and data use real sockets, so results are awaited with QTRY macros
 * and the clock moves only where a window has to run out.
 */
#include "services/balanca/balanca_tcp_service.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/tcp_peer.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeClock;
using vk::test::startTask;
using vk::test::TcpPeer;
using Mode = vk::test::TcpPeer::Mode;

namespace {

// Stands for a machine whose own address cannot be determined, which leaves the search with the
// loopback names and any host it is given.
QCoro::Task<std::optional<QString>> noMachineAddress() {
    co_return std::nullopt;
}

QList<BalancaDescoberta> bothNames(quint16 port) {
    return {{QStringLiteral("127.0.0.1"), port}, {QStringLiteral("localhost"), port}};
}

// The search over those ports only, on a machine without a network address of its own.
BalancaTcpService::OpcoesBusca onPorts(QList<int> portas) {
    // Keeps the search away from other ports and from the real network address, so the outcome
    // depends on the test's peers alone.
    return BalancaTcpService::OpcoesBusca{std::move(portas), noMachineAddress};
}

}  // namespace

class BalancaTcpServiceTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void answeringScaleIsFoundUnderBothLocalNames() {
        FakeClock clock;
        TcpPeer scale(Mode::Answer, {"ST,GS,+001.234kg\r\n"});
        const BalancaTcpService::OpcoesBusca busca = onPorts({scale.port()});
        // The host given is trimmed and then matches a name the search tries anyway. It must not
        // be probed twice, which the two requests counted below confirm: one for each name.
        auto run = startTask(
            BalancaTcpService::descobrir(QStringLiteral(" 127.0.0.1 "), BalancaProtocolo::automatico, busca));
        QTRY_VERIFY(run->done);
        QCOMPARE(*run->result, bothNames(scale.port()));
        QCOMPARE(scale.received(), QByteArray("W\r\nW\r\n"));
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void findsAreSortedByHostThenPort() {
        FakeClock clock;
        TcpPeer first(Mode::Stream, {"Peso: 10 kg\r\n"});
        TcpPeer second(Mode::Answer, {"+01500\r\n"});
        TcpPeer closing(Mode::CloseAtOnce);
        // The ports are known only at run time, so the expected order has to be worked out here.
        const quint16 low = std::min(first.port(), second.port());
        const quint16 high = std::max(first.port(), second.port());
        // The higher port is given first, to show that the result is sorted. The peer that hangs
        // up and the closed port stand among the good ones, to show that their failure does not
        // stop the search.
        const BalancaTcpService::OpcoesBusca busca =
            onPorts({high, closing.port(), low, test::closedLoopbackPort()});
        auto run = startTask(BalancaTcpService::descobrir(QString(), BalancaProtocolo::automatico, busca));
        QTRY_VERIFY(run->done);
        const QList<BalancaDescoberta> expected{{QStringLiteral("127.0.0.1"), low},
                                                {QStringLiteral("127.0.0.1"), high},
                                                {QStringLiteral("localhost"), low},
                                                {QStringLiteral("localhost"), high}};
        QCOMPARE(*run->result, expected);
    }

    void silentPeerYieldsNothingAfterTheListenWindow() {
        FakeClock clock;
        TcpPeer silent(Mode::Silent);
        const BalancaTcpService::OpcoesBusca busca = onPorts({silent.port()});
        auto run = startTask(BalancaTcpService::descobrir(QString(), BalancaProtocolo::automatico, busca));
        // Both requests have to be seen before the clock moves, so that both probes are already
        // listening.
        QTRY_COMPARE(silent.received(), QByteArray("W\r\nW\r\n"));
        // One window ends the whole search although two hosts were tried, so the probes wait side
        // by side and not in turn. One millisecond earlier the search is still running.
        clock.advance(BalancaTcpService::kEscutaMs - 1);
        QVERIFY(!run->done);
        clock.advance(1);
        QTRY_VERIFY(run->done);
        QVERIFY(run->result->isEmpty());
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void peerThatClosesAtOnceYieldsNothing() {
        FakeClock clock;
        TcpPeer closing(Mode::CloseAtOnce);
        auto run = startTask(BalancaTcpService::sondar(QStringLiteral("127.0.0.1"), closing.port(),
                                                       BalancaProtocolo::automatico));
        // The clock stands still, so the hang-up itself has to end the probe and not the listen
        // window.
        QTRY_VERIFY(run->done);
        QCOMPARE(*run->result, std::nullopt);
        // A peer that hangs up is not tried a second time.
        QCOMPARE(closing.connections(), 1);
    }

    void nothingListeningYieldsNothing() {
        FakeClock clock;
        // The refused connection also has to end the probe without any movement of the clock.
        auto run = startTask(BalancaTcpService::sondar(
            QStringLiteral("127.0.0.1"), test::closedLoopbackPort(), BalancaProtocolo::automatico));
        QTRY_VERIFY(run->done);
        QCOMPARE(*run->result, std::nullopt);
    }

    // Neither "ST,GS," nor "+001.234" weighs alone; the whole buffer across the break does.
    void lineSplitAcrossWritesIsFoundThroughTheWholeBuffer() {
        FakeClock clock;
        TcpPeer scale(Mode::Answer, {"ST,GS,", "\r\n", "+001.234"});
        auto run = startTask(BalancaTcpService::sondar(QStringLiteral("127.0.0.1"), scale.port(),
                                                       BalancaProtocolo::toledoPrix));
        QTRY_VERIFY(run->done);
        // A find names only the host and port that were probed; unlike the serial search, it
        // carries no weight or line.
        QCOMPARE(*run->result, std::optional(BalancaDescoberta{QStringLiteral("127.0.0.1"), scale.port()}));
    }

    void tailIsReadWhenThePeerHangsUp() {
        FakeClock clock;
        // The text has no line ending and no more data follows, so only the hang-up set below
        // marks it as complete.
        TcpPeer scale(Mode::Answer, {"PB: 15"});
        scale.setCloseAfterReply(true);
        auto run = startTask(BalancaTcpService::sondar(QStringLiteral("127.0.0.1"), scale.port(),
                                                       BalancaProtocolo::toledoPrix));
        QTRY_VERIFY(run->done);
        QCOMPARE(*run->result, std::optional(BalancaDescoberta{QStringLiteral("127.0.0.1"), scale.port()}));
    }

    void invalidUtf8IsTolerated() {
        FakeClock clock;
        // The length is given because the bytes include a zero. None of them form valid text, and
        // the good frame sent after them still has to be recognised.
        TcpPeer scale(Mode::Stream, {QByteArray("\xff\xfe\xc3(\0", 5), "ST,GS,+002.500kg\r\n"});
        auto run = startTask(BalancaTcpService::sondar(QStringLiteral("127.0.0.1"), scale.port(),
                                                       BalancaProtocolo::automatico));
        QTRY_VERIFY(run->done);
        QVERIFY(run->result->has_value());
    }

    void machineAddressAndNamedHostJoinTheSearch() {
        FakeClock clock;
        TcpPeer scale(Mode::Answer, {"ST,GS,+001.234kg\r\n"});
        // Adds a machine address to the search by replacing the detector that onPorts had put in.
        BalancaTcpService::OpcoesBusca busca = onPorts({scale.port()});
        busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("127.0.0.2");
        };
        auto run = startTask(
            BalancaTcpService::descobrir(QStringLiteral("localhost"), BalancaProtocolo::automatico, busca));
        QTRY_VERIFY(run->done);
        // 127.0.0.2 is probed too; whether it reaches the peer depends on the loopback setup.
        QVERIFY(scale.connections() >= 2);
        QVERIFY(run->result->contains(BalancaDescoberta{QStringLiteral("localhost"), scale.port()}));
    }
};

VK_TEST_CLASS(BalancaTcpServiceTest)
#include "test_balanca_tcp_service.moc"
