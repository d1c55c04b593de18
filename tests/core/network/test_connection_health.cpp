/*
 * Feeds made-up request failures to ConnectionHealth under a fake clock and checks which alerts
 * come out and when. The failure counts live in static state shared by all the tests, so a log
 * object clears them before and after each one and writes down the signals as short words. How
 * severe a failure is depends on its method and path, on how many came before it and on the time
 * between them. The last slots check the diagnosis texts and the reachability check against a
 * local fake server.
 */
#include "core/network/connection_events.h"
#include "core/network/connection_health.h"
#include "core/network/connectivity_diagnostic.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTcpServer>
#include <QTest>

using namespace vk;
using http::HttpError;
using http::HttpErrorKind;

namespace {
// The default kind is one that counts as a lost connection, so most tests choose only the method
// and path, which decide how heavily the failure weighs.
HttpError failure(const QString& method, const QString& path,
                  HttpErrorKind kind = HttpErrorKind::connectionError) {
    http::RequestOptions o;
    o.method = method;
    o.path = path;
    return HttpError(kind, o, QStringLiteral("x"));
}

// The events a data source would be given, and what they told.
struct AlertLog {
    QStringList events;
    ConnectionEvents told;
    // Kept so that a test can cut just the alert listener and leave the recovered one in place.
    QMetaObject::Connection alerts;
    AlertLog() {
        // Clears what an earlier test may have left before anything is listened to. The lambdas
        // below hold this object's address, so a log must stay where it was made.
        ConnectionHealth::resetForTests();
        alerts = QObject::connect(&told, &ConnectionEvents::alert, &told, [this](ConnectionAlertSeverity s) {
            events << (s == ConnectionAlertSeverity::hard ? QStringLiteral("hard") : QStringLiteral("soft"));
        });
        QObject::connect(&told, &ConnectionEvents::recovered, &told,
                         [this] { events << QStringLiteral("recovered"); });
    }
    // Tests declare the fake clock before the log, so this runs first at the end of a test, while
    // the fake clock still exists.
    ~AlertLog() { ConnectionHealth::resetForTests(); }
};
}  // namespace

class ConnectionHealthTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The kind travels through the table as an int and is cast back in the test. The cause text is
    // filled in only for the unknown kind, where it alone decides.
    void connectionErrorKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("counts");
        QTest::newRow("connect timeout") << int(HttpErrorKind::connectionTimeout) << "" << true;
        QTest::newRow("receive timeout") << int(HttpErrorKind::receiveTimeout) << "" << true;
        QTest::newRow("connection error") << int(HttpErrorKind::connectionError) << "" << true;
        QTest::newRow("bad response") << int(HttpErrorKind::badResponse) << "" << false;
        QTest::newRow("cancel") << int(HttpErrorKind::cancel) << "" << false;
        QTest::newRow("bad certificate") << int(HttpErrorKind::badCertificate) << "" << false;
        // An unknown error counts when its cause speaks of a socket or a failed host lookup;
        // "FormatException" does not.
        QTest::newRow("unknown with socket text")
            << int(HttpErrorKind::unknown) << "SocketException: reset" << true;
        QTest::newRow("unknown with host lookup")
            << int(HttpErrorKind::unknown) << "Failed host lookup" << true;
        QTest::newRow("unknown other") << int(HttpErrorKind::unknown) << "FormatException" << false;
    }
    void connectionErrorKinds() {
        QFETCH(int, kind);
        QFETCH(QString, cause);
        QFETCH(bool, counts);
        HttpError e(HttpErrorKind(kind), http::RequestOptions{}, QStringLiteral("falhou"), std::nullopt, {},
                    cause);
        QCOMPARE(ConnectionHealth::isConnectionError(e), counts);
    }

    void alertsGrowWithFailures() {
        vk::test::FakeClock clock;
        AlertLog log;
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/clients"), &log.told);
        QVERIFY(log.events.isEmpty());  // first of the window
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/clients"), &log.told);
        QCOMPARE(log.events, QStringList{"soft"});
        // Adds failures three to five, at 1, 2 and 3 seconds. The exact list checked afterwards
        // also shows that the third and fourth bring no second soft alert.
        for (int i = 0; i < 3; ++i) {
            clock.advance(1000);
            ConnectionHealth::registerConnectionFailure(failure("GET", "/api/clients"), &log.told);
        }
        QCOMPARE(log.events, (QStringList{"soft", "hard"}));  // fifth non-soft failure
    }

    // Six failures fall at 0, 2, 4, 6, 8 and 10 seconds without a hard alert, though five were
    // enough for /api/clients. The seventh, at 12 seconds, brings it.
    void softOnlyPathsNeedSeven() {
        vk::test::FakeClock clock;
        AlertLog log;
        for (int i = 0; i < 6; ++i) {
            ConnectionHealth::registerConnectionFailure(failure("GET", "/api/materials"), &log.told);
            clock.advance(2000);
        }
        // Failures on this path are left out of the non-soft count, which is why the shorter limit
        // of five does not apply.
        QCOMPARE(ConnectionHealth::nonSoftFailureCount(), 0);
        QVERIFY(!log.events.contains("hard"));
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/materials"), &log.told);
        QCOMPARE(log.events.last(), QStringLiteral("hard"));
    }

    // A failed POST to an order needs no history: the very first failure gives a hard alert, with
    // no soft one before it.
    void criticalWriteIsHardAtOnce() {
        vk::test::FakeClock clock;
        AlertLog log;
        ConnectionHealth::registerConnectionFailure(failure("POST", "/api/orders"), &log.told);
        QCOMPARE(log.events, QStringList{"hard"});
    }

    void hardAlertRateLimit_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("alerts");
        QTest::newRow("5 s apart") << 5000 << 1;
        QTest::newRow("9 s apart") << 9000 << 2;
    }
    // Both PUT failures are severe enough for a hard alert by themselves, so only the time between
    // them decides whether the second is told.
    void hardAlertRateLimit() {
        QFETCH(int, gapMs);
        QFETCH(int, alerts);
        vk::test::FakeClock clock;
        AlertLog log;
        ConnectionHealth::registerConnectionFailure(failure("PUT", "/api/orders/7"), &log.told);
        clock.advance(gapMs);
        ConnectionHealth::registerConnectionFailure(failure("PUT", "/api/orders/7"), &log.told);
        QCOMPARE(log.events.count("hard"), alerts);
    }

    // The edge belongs to the window: a failure exactly 60 seconds after the first makes the count
    // 2, while one at 61 seconds opens a new window and counts as its first.
    void windowBoundary_data() {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("count");
        QTest::newRow("60 s stays") << 60000 << 2;
        QTest::newRow("61 s starts anew") << 61000 << 1;
    }
    void windowBoundary() {
        QFETCH(int, afterMs);
        QFETCH(int, count);
        vk::test::FakeClock clock;
        AlertLog log;
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/x"), &log.told);
        clock.advance(afterMs);
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/x"), &log.told);
        QCOMPARE(ConnectionHealth::connectionFailureCount(), count);
    }

    void resets() {
        vk::test::FakeClock clock;
        AlertLog log;
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/x"), &log.told);
        // Another kind of error clears the count silently; it takes no listener and no event is
        // written down.
        ConnectionHealth::resetOnOtherError();
        QCOMPARE(ConnectionHealth::connectionFailureCount(), 0);
        QVERIFY(log.events.isEmpty());
        ConnectionHealth::resetOnSuccess(&log.told);
        QVERIFY(log.events.isEmpty());  // no alert yet, nothing to recover from
        ConnectionHealth::registerConnectionFailure(failure("POST", "/api/orders"), &log.told);
        ConnectionHealth::resetOnSuccess(&log.told);
        // Success is reported a second time too: once an alert has been given, each of the two
        // calls tells "recovered".
        ConnectionHealth::resetOnSuccess(&log.told);
        QCOMPARE(log.events, (QStringList{"hard", "recovered", "recovered"}));
    }

    void withoutAlertCallback() {
        vk::test::FakeClock clock;
        AlertLog log;
        // With nobody connected to alert, the lost signal is told in its place; the rest of this
        // test counts those.
        QObject::disconnect(log.alerts);
        int lost = 0;
        QObject::connect(&log.told, &ConnectionEvents::lost, &log.told, [&] { ++lost; });
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/materials"), &log.told);
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/materials"),
                                                    &log.told);  // soft, count 2
        QCOMPARE(lost, 0);
        // Brings the count to five with the clock standing still.
        for (int i = 0; i < 3; ++i)
            ConnectionHealth::registerConnectionFailure(failure("GET", "/api/materials"), &log.told);
        // Thirteen seconds are still within the 60-second window, so the next failure is the sixth
        // and not a new first.
        clock.advance(13000);
        ConnectionHealth::registerConnectionFailure(failure("GET", "/api/materials"),
                                                    &log.told);  // soft at count 6
        QCOMPARE(lost, 1);
        clock.advance(1000);
        // Only a second after the last lost signal, yet the hard failure is told as well, so the
        // count goes to 2.
        ConnectionHealth::registerConnectionFailure(failure("POST", "/api/orders"), &log.told);  // hard
        QCOMPARE(lost, 2);
    }

    void diagnosisResults() {
        const auto noNet = ConnectivityDiagnostic::resultFor(ConnectivityKind::noInternet);
        QCOMPARE(noNet.title, QStringLiteral("Sem internet"));
        QVERIFY(!noNet.hasInternet);
        const auto down = ConnectivityDiagnostic::resultFor(
            ConnectivityKind::serverUnavailable, QStringLiteral("https://api.exemplo.com.br:5050"));
        // The message names the bare host: the scheme and the port 5050 of the given address are
        // gone.
        QCOMPARE(down.message,
                 QStringLiteral("Sua internet esta funcionando, mas o servidor Varkendal "
                                "(api.exemplo.com.br) nao esta respondendo. Aguarde a normalizacao ou "
                                "use o modo offline."));
        // An empty address falls back to a general word, so a message never has a gap where the
        // host belongs.
        QCOMPARE(ConnectivityDiagnostic::apiHostLabel(""), QStringLiteral("API"));
        // Outer spaces, scheme, port and closing slash are all dropped.
        QCOMPARE(ConnectivityDiagnostic::apiHostLabel(" https://h.x:1/ "), QStringLiteral("h.x"));
    }

    void serverReachable_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reachable");
        // The status word is taken in capitals too, so its case does not matter.
        QTest::newRow("OK upper") << 200 << QByteArray(R"({"status":"OK"})") << true;
        QTest::newRow("other status text") << 200 << QByteArray(R"({"status":"degraded"})") << false;
        // Valid JSON with a good status code, but a list has no "status" member to read.
        QTest::newRow("list body") << 200 << QByteArray(R"(["ok"])") << false;
        // The body alone is not enough: the same word under a 500 code means not reachable.
        QTest::newRow("500") << 500 << QByteArray(R"({"status":"ok"})") << false;
    }
    void serverReachable() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, reachable);
        vk::test::FakeApiServer server;
        server.onJson("GET", "/api/ping", status, body);
        // await gives the result once the asynchronous check has answered; the fake server is a
        // local made before it and so stays up for the whole call.
        QCOMPARE(vk::test::await(ConnectivityDiagnostic::isConfiguredServerReachable(server.baseUrl())),
                 reachable);
    }
};

VK_TEST_CLASS(ConnectionHealthTest)
#include "test_connection_health.moc"
