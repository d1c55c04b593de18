#include "app/app_context.h"
#include "core/auth/permission_service.h"
#include "domain/usecases/authenticate_user.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;

// The composition root's wiring of the session to the server data source.
class AppContextAuthTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void sharedInstances() {
        AppContext& context = AppContext::instance();
        QCOMPARE(&context.authController(), &context.authController());
        QCOMPARE(context.authRepository(), context.authRepository());
        QCOMPARE(context.authenticateUser()->repository(), context.authRepository());
        QVERIFY(context.createUserManagementDataSource() != context.createUserManagementDataSource());
    }

    void expiredSessionOfTheDataSourceLogsOut() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        PermissionService::setFromLogin(false, QStringList{QStringLiteral("nav.pedidos")}, true, QString());
        AppContext& context = AppContext::instance();
        context.connectDataSourceCallbacks();
        QVERIFY(SalesDataSourceCore::onSessionExpired());

        SalesDataSourceCore::onSessionExpired()();
        QTRY_COMPARE(context.authController().state().status, AuthStatus::unauthenticated);
        QCOMPARE(context.authController().state().errorMessage,
                 std::optional<QString>(QStringLiteral("Sessão expirada. Por favor faça login novamente.")));
        QVERIFY(!PermissionService::isLoaded());
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()), std::nullopt);
    }
};

VK_TEST_CLASS(AppContextAuthTest)
#include "test_app_context_auth.moc"
