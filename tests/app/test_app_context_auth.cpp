#include "app/app_context.h"
#include "core/auth/permission_service.h"
#include "domain/errors/user_management_exception.h"
#include "domain/usecases/authenticate_user.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"

#include <QTest>

using namespace vk;

namespace {
// The message of the failure a task raised, or "" when it went through.
QString failureOf(QCoro::Task<void>&& task) {
    try {
        vk::test::await(std::move(task));
    } catch (const UserManagementException& e) {
        return e.message();
    }
    return {};
}
}  // namespace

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

    // The user management client the program builds holds deletions and changes of a user
    // until the typed code is given; a declined code sends nothing.
    void userManagementWritesAskForTheTypedCode() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        vk::test::ScopedConfirmation declined(false);
        const std::shared_ptr<UserManagementDataSource> source =
            AppContext::instance().createUserManagementDataSource();
        const QString refused = QStringLiteral("Gravação cancelada pelo usuário.");
        QCOMPARE(failureOf(source->deleteUser(7, QStringLiteral("senha"))), refused);
        QCOMPARE(declined.context->asked, 1);
        QCOMPARE(failureOf(source->updateUser(7, QStringLiteral("ana"), QStringLiteral("Gerente"))), refused);
        QCOMPARE(declined.context->asked, 2);
        // The gate is the sales client's own step, attached once.
        QVERIFY(!WriteConfirmationGate::attachTo(source->client()));
    }

    void expiredSessionOfTheDataSourceLogsOut() {
        vk::test::DataSourceFixture fx;
        fx.signIn();
        PermissionService::setFromLogin(false, QStringList{QStringLiteral("nav.pedidos")}, true, QString());
        AppContext& context = AppContext::instance();
        context.connectDataSourceCallbacks();
        QVERIFY(context.salesLocalDataSource().connectionEvents() == &context.connectionEvents());

        Q_EMIT context.connectionEvents().sessionExpired();
        QTRY_COMPARE(context.authController().state().status, AuthStatus::unauthenticated);
        QCOMPARE(context.authController().state().errorMessage,
                 std::optional<QString>(QStringLiteral("Sessão expirada. Por favor faça login novamente.")));
        QVERIFY(!PermissionService::isLoaded());
        QCOMPARE(vk::test::await(AuthPreferences::getSessionToken()), std::nullopt);
    }
};

VK_TEST_CLASS(AppContextAuthTest)
#include "test_app_context_auth.moc"
