/*
 * Checks how connection events change the session state and the static offline mark in
 * UpdateHooks. The tests build a harness and an event source, wire them with
 * installDataSourceCallbacks, emit signals and read the results right after the emit, so the
 * callbacks have to run synchronously. The mark outlives a test, so cleanup resets it.
 */
#include "core/network/connection_events.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/routing/data_source_callbacks.h"
#include "services/update/update_hooks.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::AuthHarness;

class DataSourceCallbacksTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { UpdateHooks::resetForTests(); }

    void alertsReachTheSessionAndTheOfflineMark() {
        AuthHarness h;
        ConnectionEvents events;
        installDataSourceCallbacks(events, *h.controller);
        // Even with the server reported unavailable, a soft alert must leave the offline mark
        // down; the hard alert raises it.
        vk::test::fakeConnectivity().kind = ConnectivityKind::serverUnavailable;

        Q_EMIT events.alert(ConnectionAlertSeverity::soft);
        QVERIFY(h.state().isConnectionUnstable);
        QVERIFY(!UpdateHooks::serverOffline());

        Q_EMIT events.alert(ConnectionAlertSeverity::hard);
        QVERIFY(h.state().isConnectionDegraded);
        QVERIFY(UpdateHooks::serverOffline());

        Q_EMIT events.recovered();
        QVERIFY(!h.state().isConnectionDegraded);
        QVERIFY(!h.state().isConnectionUnstable);
        QVERIFY(!UpdateHooks::serverOffline());

        // Starts from the recovered state, so both values come from lost() and are not left over
        // from the hard alert.
        Q_EMIT events.lost();
        QVERIFY(h.state().isConnectionDegraded);
        QVERIFY(UpdateHooks::serverOffline());
    }

    void expiredSessionLogsOut() {
        AuthHarness h;
        ConnectionEvents events;
        installDataSourceCallbacks(events, *h.controller);
        // Start-up and login must finish first, or the final unauthenticated status would not show
        // a change.
        vk::test::await(h.controller->bootstrap());
        vk::test::await(h.startLogin(false));
        QVERIFY(h.state().isAuthenticated());
        Q_EMIT events.sessionExpired();
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
    }

    void aControllerGoneIsIgnored() {
        AuthHarness h;
        ConnectionEvents events;
        installDataSourceCallbacks(events, *h.controller);
        // The callbacks stay connected after the controller is destroyed; the emits below must do
        // nothing.
        h.controller.reset();
        Q_EMIT events.sessionExpired();
        Q_EMIT events.alert(ConnectionAlertSeverity::soft);
        Q_EMIT events.recovered();
        QVERIFY(!UpdateHooks::serverOffline());
    }
};

VK_TEST_CLASS(DataSourceCallbacksTest)
#include "test_data_source_callbacks.moc"
