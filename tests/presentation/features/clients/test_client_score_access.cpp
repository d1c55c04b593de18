/*
 * Tests who may see a client's confidence score, row by row, from the signed-in account, the role
 * and the loaded rights. gate loads the rights into PermissionService when the row says so, builds
 * the account and compares the answer. The rights are static state shared by the process, so init
 * and cleanup reset them around each row.
 */
#include "core/auth/permission_service.h"
#include "presentation/features/clients/utils/client_score_access.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class ClientScoreAccessTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() { PermissionService::resetForTests(); }
    void cleanup() { PermissionService::resetForTests(); }

    void gate_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("nobody signed in, manager role passed")
            << false << "gerente" << false << QStringList{} << false;
        // The service still holds the right, but without an account the answer is no.
        QTest::newRow("nobody signed in, right still loaded")
            << false << "master" << true << QStringList{"clientes.score"} << false;
        // Until the rights are loaded the role alone decides, and padding or capitals in it do not
        // matter.
        QTest::newRow("manager before the rights load")
            << true << " Gerente " << false << QStringList{} << true;
        QTest::newRow("administrator before the rights load")
            << true << "administrador" << false << QStringList{} << true;
        QTest::newRow("master before the rights load") << true << "MASTER" << false << QStringList{} << true;
        QTest::newRow("user before the rights load") << true << "user" << false << QStringList{} << false;
        QTest::newRow("the right granted") << true << "user" << true << QStringList{"clientes.score"} << true;
        // Once rights are loaded the role no longer helps: clientes.score has to be among the
        // codes.
        QTest::newRow("a manager without the right")
            << true << "gerente" << true << QStringList{"clientes.ver"} << false;
    }
    void gate() {
        QFETCH(bool, signedIn);
        QFETCH(QString, privilege);
        QFETCH(bool, loaded);
        QFETCH(QStringList, codes);
        if (loaded) PermissionService::setFromLogin(false, codes, true, privilege);
        std::optional<UserAccount> account;
        if (signedIn) {
            UserAccount a;
            a.usuarioLogin = QStringLiteral("rita");
            a.privilegio = privilege;
            a.permissoes = codes;
            account = a;
        }
        QTEST(canAccessClientConfidenceScore(privilege, account), "allowed");
    }
};

VK_TEST_CLASS(ClientScoreAccessTest)
#include "test_client_score_access.moc"
