#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/port_reservation.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::PortReservation;
using vk::test::RecordedRequest;
using vk::test::reservedFreePort;

namespace test_intelbras_dvr_network_detail {

DvrDetectorIpLocal localIs(std::optional<QString> ip) {
    return [ip]() -> QCoro::Task<std::optional<QString>> { co_return ip; };
}

// Listens on one loopback address of 127/8 at the given port (0: any free one) and counts
// the connections it accepted.
class Listener : public QObject {
  public:
    Listener(const QString& address, quint16 port) {
        m_server.listen(QHostAddress(address), port);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++accepted;
                socket->deleteLater();
            }
        });
    }
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    int accepted = 0;

  private:
    QTcpServer m_server;
};

// An HTTP peer that answers headers and then keeps sending, never ending the body.
class EndlessPeer : public QObject {
  public:
    explicit EndlessPeer(QByteArray start) : m_start(std::move(start)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QPointer<QTcpSocket> s(socket);
                connect(socket, &QTcpSocket::readyRead, socket, [this, s] {
                    if (!s || s->property("answered").toBool()) return;
                    s->setProperty("answered", true);
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
                    s->write(m_start);
                    pump(s);
                });
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, s] {
                    if (s && s->bytesToWrite() == 0) pump(s);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    qint64 sent = 0;

  private:
    void pump(QTcpSocket* s) {
        if (!s || s->state() != QAbstractSocket::ConnectedState || sent > 8 * 1024 * 1024) return;
        const QByteArray chunk(16 * 1024, 'x');
        sent += chunk.size();
        s->write(chunk);
    }
    QTcpServer m_server;
    QByteArray m_start;
};

}  // namespace test_intelbras_dvr_network_detail

class IntelbrasDvrNetworkTest : public QObject {
    Q_OBJECT

    static void waitForIo() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 20000); }

  private Q_SLOTS:
    void cleanup() {
        waitForIo();
        Clock::setInstance(nullptr);
    }

    void scanOrder_data() {
        QTest::addColumn<std::optional<QString>>("local");
        QTest::addColumn<QList<int>>("start");
        QTest::newRow("middle") << std::optional<QString>(QStringLiteral("192.168.0.15"))
                                << QList<int>{1, 254, 15, 14, 16, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};
        QTest::newRow("ends in 1") << std::optional<QString>(QStringLiteral("10.0.0.1"))
                                   << QList<int>{1, 254, 2, 3, 4};
        QTest::newRow("ends in 254") << std::optional<QString>(QStringLiteral("10.0.0.254"))
                                     << QList<int>{1, 254, 253, 2, 3};
        QTest::newRow("ends in 2") << std::optional<QString>(QStringLiteral("10.0.0.2"))
                                   << QList<int>{1, 254, 2, 3, 4, 5};
        QTest::newRow("not a number")
            << std::optional<QString>(QStringLiteral("10.0.0.x")) << QList<int>{1, 254, 2, 3};
        QTest::newRow("out of range")
            << std::optional<QString>(QStringLiteral("10.0.0.255")) << QList<int>{1, 254, 2, 3};
        QTest::newRow("none") << std::optional<QString>() << QList<int>{1, 254, 2, 3};
    }
    void scanOrder() {
        QFETCH(std::optional<QString>, local);
        QFETCH(QList<int>, start);
        const QList<int> order = IntelbrasDvrService::ordemHosts(local);
        QCOMPARE(order.mid(0, start.size()), start);
        QCOMPARE(order.size(), 254);
        QList<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 254; ++i) QCOMPARE(sorted.at(i), i + 1);
    }

    // A recorder on 127.0.0.77 of the loopback /24 is found, with a typed prefix in blanks.
    void theListeningHostIsFound() {
        using namespace test_intelbras_dvr_network_detail;
        // The listener's port is also held on 127.0.0.1, where other tests' servers listen, so the
        // scan finds this listener only.
        std::unique_ptr<Listener> dvr;
        std::unique_ptr<PortReservation> onLocalHost;
        for (int attempt = 0; attempt < 50 && !onLocalHost; ++attempt) {
            dvr = std::make_unique<Listener>(QStringLiteral("127.0.0.77"), 0);
            QVERIFY(dvr->listening());
            auto reservation = std::make_unique<PortReservation>(dvr->port());
            if (reservation->held()) onLocalHost = std::move(reservation);
        }
        QVERIFY(onLocalHost);
        DvrVarreduraOpcoes opcoes;
        opcoes.detectorIpLocal = localIs(QStringLiteral("127.0.0.20"));
        opcoes.porta = dvr->port();
        const QList<DvrDispositivoDescoberto> found =
            await(IntelbrasDvrService::descobrirDispositivos(QStringLiteral("  127.0.0  "), opcoes));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().ip, QStringLiteral("127.0.0.77"));
        QCOMPARE(found.first().portas, QList<int>{dvr->port()});
        QVERIFY(!found.first().provavelIntelbras());
        QVERIFY(DvrDispositivoDescoberto({QStringLiteral("x"), {37777}}).provavelIntelbras());
    }

    // Two acceptors: the first that completes wins and the list still holds one device.
    void theFirstAcceptorWins() {
        using namespace test_intelbras_dvr_network_detail;
        Listener a(QStringLiteral("127.0.0.1"), 0);
        Listener b(QStringLiteral("127.0.0.254"), a.port());
        QVERIFY(a.listening() && b.listening());
        DvrVarreduraOpcoes opcoes;
        opcoes.detectorIpLocal = localIs(std::nullopt);
        opcoes.porta = a.port();
        const QList<DvrDispositivoDescoberto> found =
            await(IntelbrasDvrService::descobrirDispositivos(QStringLiteral("127.0.0"), opcoes));
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first().ip == QStringLiteral("127.0.0.1") ||
                found.first().ip == QStringLiteral("127.0.0.254"));
    }

    // Nothing listening: every probe is refused and the search ends with nothing.
    void nothingListeningGivesAnEmptyList() {
        using namespace test_intelbras_dvr_network_detail;
        DvrVarreduraOpcoes opcoes;
        opcoes.detectorIpLocal = localIs(std::nullopt);
        const std::unique_ptr<PortReservation> free = reservedFreePort();
        QVERIFY(free);
        opcoes.porta = free->port();
        QVERIFY(
            await(IntelbrasDvrService::descobrirDispositivos(QStringLiteral("127.0.0"), opcoes)).isEmpty());
    }

    // Neither a typed nor a detected prefix: nothing is probed at all.
    void withoutAPrefixNothingIsProbed() {
        using namespace test_intelbras_dvr_network_detail;
        int probes = 0;
        DvrVarreduraOpcoes opcoes;
        opcoes.detectorIpLocal = localIs(std::nullopt);
        opcoes.sonda = [&probes](QString) -> QCoro::Task<bool> {
            ++probes;
            co_return true;
        };
        QVERIFY(await(IntelbrasDvrService::descobrirDispositivos(QStringLiteral("   "), opcoes)).isEmpty());
        QVERIFY(await(IntelbrasDvrService::descobrirDispositivos(std::nullopt, opcoes)).isEmpty());
        QCOMPARE(probes, 0);
        // A detected address without any "." (an IPv6 one) gives no prefix either.
        opcoes.detectorIpLocal = localIs(QStringLiteral("fe80::1"));
        QVERIFY(await(IntelbrasDvrService::descobrirDispositivos(std::nullopt, opcoes)).isEmpty());
        QCOMPARE(probes, 0);
    }

    // A blank typed prefix falls back to the detected one.
    void aBlankPrefixUsesTheDetectedOne() {
        using namespace test_intelbras_dvr_network_detail;
        QStringList hosts;
        DvrVarreduraOpcoes opcoes;
        opcoes.detectorIpLocal = localIs(QStringLiteral("127.0.0.9"));
        opcoes.sonda = [&hosts](QString host) -> QCoro::Task<bool> {
            hosts.append(host);
            co_return host == QStringLiteral("127.0.0.8");
        };
        const QList<DvrDispositivoDescoberto> found =
            await(IntelbrasDvrService::descobrirDispositivos(QStringLiteral(""), opcoes));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().ip, QStringLiteral("127.0.0.8"));
        QCOMPARE(hosts.mid(0, 4), (QStringList{"127.0.0.1", "127.0.0.254", "127.0.0.9", "127.0.0.8"}));
    }

    // Probes that never end: the search gives up at the cap, and late probes are ignored.
    void theSearchNeverPassesTheCap() {
        test::FakeClock clock;
        Clock::setInstance(&clock);
        int started = 0;
        DvrVarreduraOpcoes opcoes;
        opcoes.sonda = [&started](QString) -> QCoro::Task<bool> {
            ++started;
            co_await Clock::instance().sleep(20000);
            co_return true;
        };
        bool done = false;
        std::optional<QString> result = QStringLiteral("unset");
        auto runner = [&]() -> QCoro::Task<void> {
            result = co_await IntelbrasDvrService::varreduraParalela37777(IntelbrasDvrService::ordemHosts({}),
                                                                          QStringLiteral("127.0.0"), opcoes);
            done = true;
        };
        auto running = runner();
        QCOMPARE(started, 254);
        clock.advance(5999);
        QVERIFY(!done);
        clock.advance(1);
        QTRY_VERIFY(done);
        QVERIFY(!result);
        clock.advance(20000);  // the probes end on their own, into a filled slot
        QCoreApplication::processEvents();
    }

    void rtspAddress_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("leve");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("rtsp:") + QStringLiteral("/") + QStringLiteral("/");
        QTest::newRow("plain") << "admin"
                               << "abc123" << false
                               << base + "admin:abc123@10.0.0.5:554/cam/realmonitor?channel=3&subtype=0";
        QTest::newRow("at in password, light")
            << " admin "
            << "p@ss" << true << base + "admin:p%40ss@10.0.0.5:554/cam/realmonitor?channel=3&subtype=1";
        QTest::newRow("reserved in password")
            << "admin"
            << "a:b/c d" << false
            << base + "admin:a%3Ab%2Fc%20d@10.0.0.5:554/cam/realmonitor?channel=3&subtype=0";
        QTest::newRow("accents and marks kept")
            << "admin" << QStringLiteral("sé!*'()~") << false
            << base + "admin:s%C3%A9!*'()~@10.0.0.5:554/cam/realmonitor?channel=3&subtype=0";
        QTest::newRow("password blanks kept")
            << "admin"
            << " x " << false << base + "admin:%20x%20@10.0.0.5:554/cam/realmonitor?channel=3&subtype=0";
        QTest::newRow("user with space")
            << "op dvr"
            << "x" << false << base + "op%20dvr:x@10.0.0.5:554/cam/realmonitor?channel=3&subtype=0";
        QTest::newRow("user with at")
            << "op@dvr"
            << "x" << false << base + "op%40dvr:x@10.0.0.5:554/cam/realmonitor?channel=3&subtype=0";
        QTest::newRow("user with safe marks")
            << "op.dvr_1~-"
            << "x" << false << base + "op.dvr_1~-:x@10.0.0.5:554/cam/realmonitor?channel=3&subtype=0";
    }
    void rtspAddress() {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(bool, leve);
        QFETCH(QString, expected);
        QCOMPARE(IntelbrasDvrService::montarUrlRtsp(3, QStringLiteral(" 10.0.0.5 "), senha, leve, usuario),
                 expected);
    }

    void clockParser_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime when(QDate(2025, 3, 7), QTime(8, 9, 10), Qt::LocalTime);
        QTest::newRow("result") << "result=2025-03-07 08:09:10" << when;
        QTest::newRow("capitals and blanks") << "  RESULT =  2025-03-07 08:09:10\r\n" << when;
        QTest::newRow("inside other text") << "hora: 2025-03-07 08:09:10 (local)" << when;
        QTest::newRow("result preferred") << "build 1999-01-01 00:00:00\nresult=2025-03-07 08:09:10" << when;
        QTest::newRow("one-digit fields") << "result=2025-3-7 8:09:10" << QDateTime();
        QTest::newRow("html error") << "<html><body>401 Unauthorized</body></html>" << QDateTime();
        QTest::newRow("blank") << "   " << QDateTime();
        QTest::newRow("impossible date") << "result=2025-13-40 25:61:61" << QDateTime();
    }
    void clockParser() {
        QFETCH(QString, body);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = IntelbrasDvrService::parseDataHoraDvr(body);
        if (!expected.isValid()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        QCOMPARE(parsed->timeSpec(), Qt::LocalTime);
    }

    // The first path gives an error page, the second the time; both with the Basic header.
    void theClockFallsBackToTheSecondPath() {
        FakeApiServer server;
        QList<RecordedRequest> asked;
        const QByteArray auth = "Basic " + QByteArray("admin:p@ss:é ").toBase64();
        server.on("GET", "/cgi-bin/global.cgi", [&](const RecordedRequest& r) {
            asked.append(r);
            return FakeResponse::guessed(500, "<html>erro interno</html>");
        });
        server.on("GET", "/cgi-bin/magicBox.cgi", [&](const RecordedRequest& r) {
            asked.append(r);
            if (r.header("authorization") != auth) return FakeResponse::guessed(401, "no");
            return FakeResponse::guessed(200, "result=2025-03-07 08:09:10\r\n");
        });
        const std::optional<QDateTime> when = await(IntelbrasDvrService::obterDataHoraDvr(
            QStringLiteral(" 127.0.0.1:") + QString::number(server.port()), QStringLiteral("p@ss:é "),
            QStringLiteral(" admin ")));
        QVERIFY(when);
        QCOMPARE(*when, QDateTime(QDate(2025, 3, 7), QTime(8, 9, 10), Qt::LocalTime));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).header("authorization"), auth);
        QCOMPARE(asked.at(0).query.queryItemValue("action"), QStringLiteral("getCurrentTime"));
        QCOMPARE(asked.at(1).query.queryItemValue("action"), QStringLiteral("getSystemTime"));
    }

    // A time in an error status still counts; bad UTF-8 does not.
    void statusIsIgnoredAndBadUtf8Refused() {
        FakeApiServer server;
        server.on("GET", "/cgi-bin/global.cgi", [](const RecordedRequest&) {
            return FakeResponse::guessed(200, QByteArray("result=2025-03-07 08:09:10 \xff\xfe"));
        });
        server.on("GET", "/cgi-bin/magicBox.cgi", [](const RecordedRequest&) {
            return FakeResponse::guessed(404, "result=2024-12-31 23:59:58");
        });
        const std::optional<QDateTime> when = await(IntelbrasDvrService::obterDataHoraDvr(
            QStringLiteral("127.0.0.1:") + QString::number(server.port()), QStringLiteral("x"),
            QStringLiteral("admin")));
        QVERIFY(when);
        QCOMPARE(*when, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58), Qt::LocalTime));
    }

    // A device that never ends its answer: at most the bound is read, the time at its start
    // is still read, and a body with no time gives none, well before the time limit.
    void anEndlessBodyIsCutAtTheBound() {
        using namespace test_intelbras_dvr_network_detail;
        EndlessPeer withTime("result=2025-03-07 08:09:10\n");
        const std::optional<QDateTime> when = await(IntelbrasDvrService::obterDataHoraDvr(
            QStringLiteral("127.0.0.1:") + QString::number(withTime.port()), QStringLiteral("x"),
            QStringLiteral("admin")));
        QVERIFY(when);
        EndlessPeer garbage("no clock here");
        QVERIFY(!await(IntelbrasDvrService::obterDataHoraDvr(
            QStringLiteral("127.0.0.1:") + QString::number(garbage.port()), QStringLiteral("x"),
            QStringLiteral("admin"))));
    }

    // A recorder that never answers: each attempt ends at its limit.
    void aSilentRecorderGivesNone() {
        FakeApiServer server;
        server.on("GET", "/cgi-bin/*", [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        QVERIFY(!await(IntelbrasDvrService::obterDataHoraDvr(
            QStringLiteral("127.0.0.1:") + QString::number(server.port()), QStringLiteral("x"),
            QStringLiteral("admin"), DvrRelogioLimites{300, 64 * 1024})));
        QCOMPARE(server.requests.size(), 2);
    }

    void aBlankAddressAsksNothing() {
        QVERIFY(!await(IntelbrasDvrService::obterDataHoraDvr(QStringLiteral("   "), QStringLiteral("x"),
                                                             QStringLiteral("admin"))));
    }
};

VK_TEST_CLASS(IntelbrasDvrNetworkTest)
#include "test_intelbras_dvr_network.moc"
