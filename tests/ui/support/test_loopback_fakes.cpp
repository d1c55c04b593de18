/*
 * Exercises three test helpers: how the fake API server picks a route, which hosts the loopback
 * guard refuses, and how virtual time moves while a request is pending. Route and guard tests
 * fetch through answerTo, which sends an HttpClient request to the server's own base URL. The
 * guard's list of refusals is shared by the whole class, so the counts a test expects hold because
 * cleanup empties it after each slot and data row.
 */
#include "core/http/http_client.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/loopback_guard.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace vk;
using namespace vk::test;

namespace test_loopback_fakes_detail {

// The text of what the server answered for a GET of path.
QByteArray answerTo(FakeApiServer& server, const QString& path) {
    http::HttpClient client(http::ClientOptions{server.baseUrl()});
    // A failed request comes back as text too, the error's body or "no answer", so a route that
    // does not match shows up as a difference in the caller's QCOMPARE instead of an exception
    // leaving the slot.
    try {
        return test::await(client.get(path)).body;
    } catch (const http::HttpError& e) {
        return e.response() ? e.response()->body : QByteArray("no answer");
    }
}

}  // namespace test_loopback_fakes_detail

// The shared fakes every test leans on: the fake server's routes and the guard that keeps the
// tests on this machine.
class LoopbackFakesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { LoopbackGuard::clear(); }

    // The most specific route answers, whatever the order the test registered them in.
    void mostSpecificRouteWins_data() {
        QTest::addColumn<QString>("path");
        // Rows must wrap this column's value in QByteArray: QtTest stores a bare literal as a
        // QString, which does not fit the column's type.
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("exact beats a later wildcard") << "/api/clients/next-code" << QByteArray("exact");
        QTest::newRow("longer prefix beats a shorter one")
            << "/api/clients/7/account-current" << QByteArray("account");
        QTest::newRow("the wildcard for the rest") << "/api/clients/7" << QByteArray("clients");
        QTest::newRow("named method beats any method") << "/api/ping" << QByteArray("get ping");
        QTest::newRow("the latest of equals") << "/api/twice" << QByteArray("second");
    }
    void mostSpecificRouteWins() {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        FakeApiServer server;
        server.onJson("GET", "/api/clients/next-code", 200, "exact");
        server.onJson("GET", "/api/clients/7/account*", 200, "account");
        server.onJson("GET", "/api/clients/*", 200, "clients");
        server.onJson("GET", "/api/ping", 200, "get ping");
        server.onJson("*", "/api/ping", 200, "any ping");
        server.onJson("GET", "/api/twice", 200, "first");
        server.onJson("GET", "/api/twice", 200, "second");
        QCOMPARE(test_loopback_fakes_detail::answerTo(server, path), answer);
    }

    // A request to the world fails at once, on this machine, and is recorded for the runner;
    // loopback passes.
    void worldIsRefusedLoopbackPasses() {
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> away(
            nam.get(QNetworkRequest(QUrl(QStringLiteral("http://api.exemplo.invalid/company/profile")))));
        QVERIFY(QTest::qWaitFor([&] { return away->isFinished(); }, 10000));
        QVERIFY(away->error() != QNetworkReply::NoError);
        // The .invalid domain is reserved and should not resolve anyway, so an error alone proves
        // little; the entry in refused() shows that the guard stopped the request.
        QCOMPARE(LoopbackGuard::refused().size(), 1);
        QVERIFY(LoopbackGuard::refused().first().startsWith(QStringLiteral("api.exemplo.invalid:80")));

        // A bare socket does not pass through QNetworkAccessManager, so the second entry shows
        // that the guard covers plain TCP connections as well.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("10.1.2.3"), 9100);
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
        QCOMPARE(LoopbackGuard::refused().size(), 2);

        FakeApiServer server;
        server.onJson("GET", "/ok", 200, "{}");
        QCOMPARE(test_loopback_fakes_detail::answerTo(server, QStringLiteral("/ok")), QByteArray("{}"));
        QCOMPARE(LoopbackGuard::refused().size(), 2);
        LoopbackGuard::clear();
    }

    void loopbackNames_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("loopback");
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::newRow("127.0.0.2") << "127.0.0.2" << true;
        QTest::newRow("localhost") << "LocalHost" << true;
        QTest::newRow("::1") << "::1" << true;
        QTest::newRow("[::1]") << "[::1]" << true;
        QTest::newRow("lan address") << "192.168.0.10" << false;
        QTest::newRow("public name") << "api.varkendal.com.br" << false;
        // The name holds "localhost" without being it, so a substring match would let it through.
        QTest::newRow("a name ending like localhost") << "notlocalhost.com" << false;
    }
    void loopbackNames() {
        QFETCH(QString, host);
        QFETCH(bool, loopback);
        QCOMPARE(LoopbackGuard::isLoopbackHost(host), loopback);
    }

    // With a fake clock, waiting moves virtual time at the pace of real time while a request is
    // on the wire: a 1-second receive limit does not overtake an answer that takes 300 ms.
    void waitingPacesTheClockWhileARequestIsOnTheWire() {
        FakeClock clock;
        FakeApiServer server;
        server.on("GET", "/slow", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, R"({"ok":true})");
            r.held = true;
            return r;
        });
        http::ClientOptions options{server.baseUrl()};
        options.receiveTimeoutMs = 1000;
        http::HttpClient client(options);
        bool done = false;
        QString outcome;
        // The pointers are parameters, not captures: the lambda is a temporary that is gone after
        // this statement, while parameters are copied into the coroutine's frame and last across
        // co_await.
        auto running = [](http::HttpClient* client, QString* outcome, bool* done) -> QCoro::Task<void> {
            try {
                *outcome = QString::fromUtf8((co_await client->get(QStringLiteral("/slow"))).body);
            } catch (const http::HttpError& e) {
                *outcome = http::httpErrorKindName(e.kind());
            }
            *done = true;
        }(&client, &outcome, &done);
        // The 300 ms below start only once the server holds the request.
        QVERIFY(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
        QTimer::singleShot(300, &server, [&server] { server.releaseHeld(0); });
        // If virtual time ran ahead of real time, the 1000 ms limit would expire before the answer
        // released at 300 ms, and outcome would hold an error kind's name instead of the body.
        QVERIFY(waitFor([&] { return done; }, &clock));
        QCOMPARE(outcome, QStringLiteral(R"({"ok":true})"));
    }
};

VK_TEST_CLASS(LoopbackFakesTest)
#include "test_loopback_fakes.moc"
