#include "infrastructure/sales/sales_data_source_core.h"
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
    void cleanup() {
        SalesDataSourceCore::resetCallbacksForTests();
        UpdateHooks::resetForTests();
    }

    void alertsReachTheSessionAndTheOfflineMark() {
        AuthHarness h;
        installDataSourceCallbacks(*h.controller);
        vk::test::fakeConnectivity().kind = ConnectivityKind::serverUnavailable;

        SalesDataSourceCore::onConnectionAlert()(ConnectionAlertSeverity::soft);
        QVERIFY(h.state().isConnectionUnstable);
        QVERIFY(!UpdateHooks::serverOffline());

        SalesDataSourceCore::onConnectionAlert()(ConnectionAlertSeverity::hard);
        QVERIFY(h.state().isConnectionDegraded);
        QVERIFY(UpdateHooks::serverOffline());

        SalesDataSourceCore::onConnectionRecovered()();
        QVERIFY(!h.state().isConnectionDegraded);
        QVERIFY(!h.state().isConnectionUnstable);
        QVERIFY(!UpdateHooks::serverOffline());

        SalesDataSourceCore::onConnectionLost()();
        QVERIFY(h.state().isConnectionDegraded);
        QVERIFY(UpdateHooks::serverOffline());
    }

    void expiredSessionLogsOut() {
        AuthHarness h;
        installDataSourceCallbacks(*h.controller);
        vk::test::await(h.controller->bootstrap());
        vk::test::await(h.startLogin(false));
        QVERIFY(h.state().isAuthenticated());
        SalesDataSourceCore::onSessionExpired()();
        QCOMPARE(h.state().status, AuthStatus::unauthenticated);
    }

    void aControllerGoneIsIgnored() {
        AuthHarness h;
        installDataSourceCallbacks(*h.controller);
        h.controller.reset();
        SalesDataSourceCore::onSessionExpired()();
        SalesDataSourceCore::onConnectionAlert()(ConnectionAlertSeverity::soft);
        SalesDataSourceCore::onConnectionRecovered()();
        QVERIFY(!UpdateHooks::serverOffline());
    }
};

VK_TEST_CLASS(DataSourceCallbacksTest)
#include "test_data_source_callbacks.moc"
