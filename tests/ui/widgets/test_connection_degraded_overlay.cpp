/*
 * Qt tests that drive the connection overlay through a real AuthController whose connectivity
 * diagnosis is faked, so each test decides what the next check reports. The controller's
 * connectionUnstable() and connectionLost() change its state, the overlay reacts with a banner or
 * a blocking card, and the tests read the result back through object names and button texts.
 * Automatic retries hang on a fake clock and move when a test advances it. The overlay keeps a
 * reference to the controller, so it has to be destroyed before it. The last test swaps the faked
 * diagnosis for the real one, run against a loopback server.
 */
#include "core/config/local_app_config_store.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/routing/data_source_callbacks.h"
#include "presentation/widgets/connection_degraded_overlay.h"
#include "presentation/widgets/connectivity_icon.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/fake_clock.h"
#include "support/share_counts.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/offline_password_dialog_driver.h"
#include "ui/support/recording_navigator.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::fakeConnectivity;

namespace test_connection_degraded_overlay_detail {

// Matches the exact label and skips hidden buttons, so a null result means "not on screen" rather
// than "not created". The overlay must already be shown, because isVisible() is false under a
// hidden parent. Tool buttons, such as the banner's dismiss button, are not found here.
QPushButton* buttonWithText(QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible()) return button;
    return nullptr;
}

}  // namespace test_connection_degraded_overlay_detail

class ConnectionDegradedOverlayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Holds the controller that the overlay refers to, so it must outlive m_overlay.
    std::unique_ptr<test::AuthHarness> m_auth;
    std::unique_ptr<test::RecordingNavigator> m_nav;
    std::unique_ptr<ConnectionDegradedOverlay> m_overlay;
    // Handed to the overlay's constructor and never deleted here. It belongs to the overlay built
    // in init(), so a test that replaces that overlay must not read it afterwards.
    QWidget* m_page = nullptr;

    // Returns null when no child has that name and type. The banner and card are built on demand,
    // so text() may be used only after the alert that creates its label; it dereferences the
    // result unchecked.
    template <typename T>
    T* child(const char* name) {
        return m_overlay->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* name) { return child<QLabel>(name)->text(); }
    // The offline entry the shell gives the overlay.
    static ConnectionDegradedOverlay::Services overlayServices() {
        ConnectionDegradedOverlay::Services services;
        services.enterOffline = promptOfflineEntry;
        return services;
    }
    // The kind is set first because connectionLost() runs a diagnosis that reads it. Awaiting the
    // call means the outcome is settled on return, and it accounts for the first counted call in
    // the retry tests.
    void loseConnection(ConnectivityKind kind) {
        fakeConnectivity().kind = kind;
        vk::test::await(m_auth->controller->connectionLost());
    }

  private Q_SLOTS:
    void init() {
        // The clock comes before the harness and the overlay, so that the timers they start are
        // counted and moved by it.
        m_clock = std::make_unique<test::FakeClock>();
        m_auth = std::make_unique<test::AuthHarness>();
        m_nav = std::make_unique<test::RecordingNavigator>();
        m_page = new QWidget;
        m_overlay =
            std::make_unique<ConnectionDegradedOverlay>(*m_auth->controller, overlayServices(), m_page);
        // A fixed size before show() gives the geometry checks known bounds, wide enough for the
        // card's 380 pixel limit to mean something.
        m_overlay->resize(1000, 700);
        m_overlay->show();
    }
    void cleanup() {
        // The reverse of init(): the overlay goes while its controller still exists, and the clock
        // goes last, after whatever may hold a timer on it.
        m_overlay.reset();
        m_nav.reset();
        m_auth.reset();
        m_clock.reset();
    }

    void nothingOverAHealthyConnection() {
        // Nothing is even made while the connection holds, as it does nearly all day.
        QVERIFY(!m_overlay->findChild<QWidget*>(QStringLiteral("connectionBanner")));
        // Both lookups by name come before the banner() and card() calls below, so they see the
        // overlay untouched by those accessors.
        QVERIFY(!m_overlay->findChild<QWidget*>(QStringLiteral("connectionScrim")));
        QVERIFY(m_page->isVisible());
        QCOMPARE(m_page->geometry(), m_overlay->rect());
        QVERIFY(!m_overlay->banner()->isVisible());
        QVERIFY(!m_overlay->card()->isVisible());
        QVERIFY(!m_overlay->autoRetryActive());
        // No timer at all is pending, so a healthy connection costs no polling.
        QCOMPARE(m_clock->pendingTimers(), 0);
    }

    void unstableShowsTheBannerUntilDismissed() {
        m_auth->controller->connectionUnstable();
        QVERIFY(m_overlay->findChild<QWidget*>(QStringLiteral("connectionBanner")));
        // A soft alert must not even build the blocking layer; the page stays visible and usable
        // below the banner.
        QVERIFY(!m_overlay->findChild<QWidget*>(QStringLiteral("connectionScrim")));
        QVERIFY(m_overlay->banner()->isVisible());
        QVERIFY(!m_overlay->card()->isVisible());
        QVERIFY(m_page->isVisible());
        QCOMPARE(text("connectionBannerMessage"),
                 QStringLiteral(
                     "A internet oscilou. Voce pode continuar a operacao; algumas buscas podem demorar."));
        QVERIFY(test_connection_degraded_overlay_detail::buttonWithText(m_overlay.get(),
                                                                        QStringLiteral("Testar")));
        auto* dismiss = child<QToolButton>("connectionBannerDismiss");
        QCOMPARE(dismiss->toolTip(), QStringLiteral("Dispensar"));
        test::grabToPng(m_overlay.get(), QStringLiteral("connection_banner"));
        // The banner has automatic retry too, not just the card, so a connection that recovers can
        // clear it without a click.
        QVERIFY(m_overlay->autoRetryActive());
        QTest::mouseClick(dismiss, Qt::LeftButton);
        QVERIFY(!m_overlay->banner()->isVisible());
        // Dismissing goes through to the controller's state instead of merely hiding the widget.
        // If the flag stayed set, the retry would have a reason to go on.
        QVERIFY(!m_auth->state().isConnectionUnstable);
        QVERIFY(!m_overlay->autoRetryActive());
        // Until the next soft alert.
        m_auth->controller->connectionUnstable();
        QVERIFY(m_overlay->banner()->isVisible());
    }

    // Requests that cannot reach the server raise the alerts by their own thresholds, through the
    // wiring the program installs: the first failure says nothing, the second shows the banner,
    // the fifth on paths that are not soft-only the blocking card.
    void failingRequestsRaiseTheAlertsByTheirThresholds() {
        // Declared before the data source that keeps a pointer to it, so it is destroyed after
        // that source.
        ConnectionEvents events;
        installDataSourceCallbacks(events, *m_auth->controller);
        m_auth->fx.signIn();
        // The requests below really fail, but the diagnosis that follows them is still the fake
        // one, so its answer has to agree with a dead server.
        fakeConnectivity().kind = ConnectivityKind::serverUnavailable;
        SalesLocalDataSource down(test::closedAddress(), &events);
        QVERIFY(!vk::test::await(down.fetchMaterialsResult()));
        QVERIFY(!m_overlay->banner()->isVisible());
        QVERIFY(!vk::test::await(down.fetchMaterialsResult()));
        // Polled, not checked at once: the alert travels from the failed request through the
        // installed callbacks and may arrive after the await has returned.
        QVERIFY(test::waitFor([this] { return m_overlay->banner()->isVisible(); }));
        QVERIFY(!m_overlay->card()->isVisible());
        // The internet probe answers, the server does not: the first notice names the server.
        const QString message = text("connectionBannerMessage");
        QVERIFY2(message.startsWith(QStringLiteral("O servidor Varkendal (")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("internet")), qPrintable(message));
        // The banner takes its own strip: the page's top (its menu and title) is not under it.
        QCOMPARE(m_page->geometry().top(), m_overlay->banner()->geometry().bottom() + 1);
        // QRect::bottom() is top + height - 1. A banner 40 pixels high at the top has bottom 39,
        // so the page starts at 40, while its own bottom still equals the overlay's: the page
        // shrinks and is not pushed out of view.
        QCOMPARE(m_page->geometry().bottom(), m_overlay->rect().bottom());
        // Five failures on this path reach the card's threshold by themselves, whether or not the
        // two material requests above count towards it.
        for (int i = 0; i < 5; ++i) QVERIFY(!vk::test::await(down.fetchClientsResult()));
        QVERIFY(test::waitFor([this] { return m_overlay->card()->isVisible(); }));
        QCOMPARE(text("connectionCardTitle"), QStringLiteral("Servidor indisponivel"));
    }

    // Enum values travel as int columns and are cast back in the test body. The offline column
    // says whether the offline button must be present.
    void lostConnectionShowsTheBlockingCard_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("symbol");
        QTest::newRow("no internet") << int(ConnectivityKind::noInternet) << "Sem internet"
                                     << "Verifique Wi-Fi ou dados moveis e tente novamente." << true
                                     << int(ConnectivityIcon::Symbol::wifiOff);
        QTest::newRow("server down") << int(ConnectivityKind::serverUnavailable) << "Servidor indisponivel"
                                     << "Sua internet parece ok; aguardando o servidor voltar..." << true
                                     << int(ConnectivityIcon::Symbol::cloudOff);
        // The odd case: the connection was reported lost, yet the diagnosis finds the server
        // answering. The card still appears, but without the offline entry.
        QTest::newRow("server answered") << int(ConnectivityKind::ok) << "Conectado"
                                         << "Sua internet parece ok; aguardando o servidor voltar..." << false
                                         << int(ConnectivityIcon::Symbol::cloudOff);
    }
    void lostConnectionShowsTheBlockingCard() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QFETCH(bool, offline);
        QFETCH(int, symbol);
        loseConnection(ConnectivityKind(kind));
        QVERIFY(m_overlay->card()->isVisible());
        // card() is the full layer over the page, whereas the child named "connectionCard" is the
        // panel inside it, whose width is limited below.
        QCOMPARE(m_overlay->card()->geometry(), m_overlay->rect());
        // The kind's number goes into the picture's name so that the data rows do not overwrite
        // one another.
        test::grabToPng(m_overlay.get(), QStringLiteral("connection_card_%1").arg(kind));
        QVERIFY(!m_overlay->banner()->isVisible());
        QVERIFY(child<QWidget>("connectionCard")->width() <= 380);
        QCOMPARE(text("connectionCardTitle"), title);
        QCOMPARE(text("connectionCardMessage"),
                 ConnectivityDiagnostic::resultFor(ConnectivityKind(kind)).message);
        QCOMPARE(text("connectionCardHint"), hint);
        // Searched inside the panel, not the whole overlay, so an icon elsewhere in the overlay
        // cannot be picked up by mistake.
        auto* icon = child<QWidget>("connectionCard")->findChild<ConnectivityIcon*>();
        QCOMPARE(int(icon->symbol()), symbol);
        // Comparing two booleans checks both directions: orange when there is no internet, and not
        // orange in the other rows.
        QCOMPARE(icon->color() == ConnectivityIcon::warningOrange(),
                 kind == int(ConnectivityKind::noInternet));
        QVERIFY(test_connection_degraded_overlay_detail::buttonWithText(m_overlay.get(),
                                                                        QStringLiteral("Tentar novamente")));
        // Also fails when the button is there but should not be, which is what the "server
        // answered" row needs.
        QCOMPARE(test_connection_degraded_overlay_detail::buttonWithText(
                     m_overlay.get(), QStringLiteral("Usar modo offline")) != nullptr,
                 offline);
    }

    void retriesEvery10SecondsUntilTheServerAnswers() {
        loseConnection(ConnectivityKind::serverUnavailable);
        // This one call is the diagnosis made by connectionLost() itself; the counts below build
        // on it.
        QCOMPARE(fakeConnectivity().calls, 1);
        QVERIFY(m_overlay->autoRetryActive());
        // One millisecond short of the interval nothing may happen, and the next millisecond
        // triggers the second call. Together the two steps pin the exact length of the interval.
        m_clock->advance(ConnectionDegradedOverlay::kAutoRetryMs - 1);
        QCOMPARE(fakeConnectivity().calls, 1);
        m_clock->advance(1);
        QCOMPARE(fakeConnectivity().calls, 2);
        QVERIFY(m_overlay->card()->isVisible());
        // A failed retry must arm the next one, otherwise the count would stay at 2.
        m_clock->advance(ConnectionDegradedOverlay::kAutoRetryMs);
        QCOMPARE(fakeConnectivity().calls, 3);

        fakeConnectivity().kind = ConnectivityKind::ok;
        // The faked diagnosis finishes inside advance(), so the outcome can be checked directly,
        // without waiting on the event loop.
        m_clock->advance(ConnectionDegradedOverlay::kAutoRetryMs);
        QCOMPARE(fakeConnectivity().calls, 4);
        QVERIFY(!m_overlay->card()->isVisible());
        QVERIFY(!m_auth->state().isConnectionDegraded);
        QVERIFY(!m_overlay->autoRetryActive());
        // Three more intervals leave the count at 4, which proves that the timer stopped and that
        // autoRetryActive() does not merely report so.
        m_clock->advance(ConnectionDegradedOverlay::kAutoRetryMs * 3);
        QCOMPARE(fakeConnectivity().calls, 4);
    }

    void manualRetry() {
        loseConnection(ConnectivityKind::noInternet);
        QTest::mouseClick(test_connection_degraded_overlay_detail::buttonWithText(
                              m_overlay.get(), QStringLiteral("Tentar novamente")),
                          Qt::LeftButton);
        // The click starts the retry asynchronously. Waiting for the busy state to end matters
        // before the next click, which needs the button back under its normal label.
        QTRY_VERIFY(!m_overlay->isBusy());
        QCOMPARE(fakeConnectivity().calls, 2);
        QVERIFY(m_overlay->card()->isVisible());  // still no internet
        fakeConnectivity().kind = ConnectivityKind::ok;
        QTest::mouseClick(test_connection_degraded_overlay_detail::buttonWithText(
                              m_overlay.get(), QStringLiteral("Tentar novamente")),
                          Qt::LeftButton);
        QTRY_VERIFY(!m_overlay->card()->isVisible());

        // The banner's "Testar" button goes through the same kind of check: with an ok result it
        // clears the soft alert.
        m_auth->controller->connectionUnstable();
        QTest::mouseClick(test_connection_degraded_overlay_detail::buttonWithText(m_overlay.get(),
                                                                                  QStringLiteral("Testar")),
                          Qt::LeftButton);
        QTRY_VERIFY(!m_overlay->banner()->isVisible());
        // One call from losing the connection, two from the card's button and one from the
        // banner's make 4. So connectionUnstable() runs no diagnosis of its own, and with the
        // clock standing still no automatic retry adds to the count.
        QCOMPARE(fakeConnectivity().calls, 4);
    }

    void offlineEntryLogsOutFirst() {
        vk::test::await(m_auth->startLogin(false));
        // Without a live session the logout count checked below would prove nothing.
        QVERIFY(m_auth->state().isAuthenticated());
        loseConnection(ConnectivityKind::serverUnavailable);
        // Watched here too, so that a guard let go once too often shows as one guard less rather
        // than as a freed block.
        const QPointer<QWidget> watched(m_overlay.get());
        // Counted while the QPointer above is alive, so its own reference is part of both the
        // earlier and the later count.
        const int guards = test::guardsOn(m_overlay.get());
        QTest::mouseClick(test_connection_degraded_overlay_detail::buttonWithText(
                              m_overlay.get(), QStringLiteral("Usar modo offline")),
                          Qt::LeftButton);
        // Cancelling is enough for this test: the session has already ended by the time the
        // password is asked for, and no navigation follows.
        QVERIFY(vk::test::cancelOfflinePasswordDialog());
        QVERIFY(m_nav->gone.isEmpty());
        QCOMPARE(m_auth->state().status, AuthStatus::unauthenticated);
        // Exactly one logout: neither the prompt nor its cancelling may end the session a second
        // time.
        QCOMPARE(m_auth->scripted->logouts, 1);
        // The window the entry sat in is watched as before it, no less: a guard let go once too
        // often frees the window's tracking block while the window still uses it.
        QVERIFY(test::waitFor([&] { return test::guardsOn(m_overlay.get()) == guards; }));
    }

    // Against a server that goes away and comes back, diagnosed for real over loopback.
    void serverComingBackClearsTheCard() {
        test::FakeApiServer& server = m_auth->fx.server;
        bool up = true;
        // The internet probe succeeds throughout, so the ping alone decides between "server
        // unavailable" and "ok".
        server.on("GET", "/generate_204", [](const test::RecordedRequest&) {
            return test::FakeResponse{204, {}};
        });
        // The flag is captured by reference and read at each request, so flipping it changes the
        // next ping without registering the route again.
        server.on("GET", "/api/ping", [&up](const test::RecordedRequest&) {
            return test::FakeResponse::json(up ? 200 : 503,
                                            up ? R"({"status":"ok"})" : R"({"status":"down"})");
        });
        // Points the internet probe at the loopback server, so that the result does not depend on
        // the network of the machine running the test.
        vk::test::await(LocalAppConfigStore::writeString(QStringLiteral("network_probe_204_url"),
                                                         server.baseUrl() + QStringLiteral("/generate_204")));
        const QString url = server.baseUrl();
        // A second controller, because the harness's own one uses the faked diagnosis. The address
        // is captured by value, so the check needs nothing from the harness when it runs.
        AuthController auth(std::make_shared<AuthenticateUser>(m_auth->scripted), m_auth->scripted,
                            m_auth->telemetry, [url] { return ConnectivityDiagnostic::check(url); });
        // The overlay is bound to its controller at construction, so it has to be rebuilt for the
        // new one, with a page of its own.
        m_overlay.reset();
        m_overlay = std::make_unique<ConnectionDegradedOverlay>(auth, overlayServices(), new QWidget);
        m_overlay->resize(1000, 700);
        m_overlay->show();

        up = false;
        vk::test::await(auth.connectionLost());
        QVERIFY(m_overlay->card()->isVisible());
        QCOMPARE(text("connectionCardTitle"), QStringLiteral("Servidor indisponivel"));

        // A manual retry shows its progress while the diagnosis runs.
        QTest::mouseClick(test_connection_degraded_overlay_detail::buttonWithText(
                              m_overlay.get(), QStringLiteral("Tentar novamente")),
                          Qt::LeftButton);
        // The real check needs network round trips, so the busy state can be seen right after the
        // click. The button's usual label is gone meanwhile.
        QVERIFY(m_overlay->isBusy());
        QVERIFY(!test_connection_degraded_overlay_detail::buttonWithText(m_overlay.get(),
                                                                         QStringLiteral("Tentar novamente")));
        QTRY_VERIFY(!m_overlay->isBusy());
        QVERIFY(m_overlay->card()->isVisible());
        QVERIFY(test_connection_degraded_overlay_detail::buttonWithText(m_overlay.get(),
                                                                        QStringLiteral("Tentar novamente")));

        up = true;
        // Taken as a baseline because the earlier checks have already pinged. One elapsed interval
        // must add exactly one ping.
        const int pings = server.requestsTo("GET", "/api/ping").size();
        m_clock->advance(ConnectionDegradedOverlay::kAutoRetryMs);
        // Polled although the clock is fake: advancing it starts the retry at once, but the answer
        // comes over a real socket.
        QTRY_VERIFY(!m_overlay->card()->isVisible());
        QCOMPARE(server.requestsTo("GET", "/api/ping").size(), pings + 1);
        QVERIFY(!auth.state().isConnectionDegraded);
        QVERIFY(!m_overlay->autoRetryActive());
        // The local controller dies at the end of this function, before cleanup() runs, so the
        // overlay referring to it must go now.
        m_overlay.reset();
    }
};

// A class with Q_OBJECT declared in a .cpp needs its generated .moc included after it, as below.
VK_TEST_CLASS(ConnectionDegradedOverlayTest)
#include "test_connection_degraded_overlay.moc"
