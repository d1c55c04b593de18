/*
 * Checks how PermissionService turns login data into the granted codes that has() answers from.
 * The service is called through static functions and keeps its state between calls, so the tests
 * reset it around each run. setFromLogin picks between full access, the given codes and the
 * privilege defaults of PermissionCatalog; clear() returns to the unloaded state.
 */
#include "core/auth/permission_catalog.h"
#include "core/auth/permission_service.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class PermissionServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function and each data row, so no
    // login carries over, even to whatever runs after this class.
    void init() { PermissionService::resetForTests(); }
    void cleanup() { PermissionService::resetForTests(); }

    void startsEmpty() {
        QVERIFY(!PermissionService::isLoaded());
        QVERIFY(!PermissionService::isMaster());
        QVERIFY(PermissionService::granted().isEmpty());
        QVERIFY(!PermissionService::has(QStringLiteral("nav.pedidos")));
    }

    void setFromLogin_data() {
        QTest::addColumn<bool>("master");
        QTest::addColumn<QStringList>("codes");
        // Tells an empty list that was sent from one that was absent: the first grants nothing,
        // the second falls back to the privilege defaults.
        QTest::addColumn<bool>("listGiven");
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<QStringList>("granted");
        const QStringList all = PermissionCatalog::allCodes();
        QTest::newRow("explicit empty list grants nothing")
            << false << QStringList{} << true << "gerente" << QStringList{};
        QTest::newRow("no list: privilege defaults") << false << QStringList{} << false << "gerente"
                                                     << PermissionCatalog::permissionsForPrivilege("gerente");
        QTest::newRow("codes trimmed, empty dropped") << false << QStringList{" pedidos.listar ", "", "  "}
                                                      << true << "usuario" << QStringList{"pedidos.listar"};
        // Defaults apply only when the list is both empty and unmarked; a non-empty list wins over
        // the privilege.
        QTest::newRow("codes without the given mark still count")
            << false << QStringList{"nav.caixa"} << false << "gerente" << QStringList{"nav.caixa"};
        // Blanks are trimmed before repeats are looked for, so the third entry matches the first
        // and is dropped.
        QTest::newRow("repeats kept once, order kept")
            << false << QStringList{"nav.pedidos", "nav.caixa", "nav.pedidos "} << true << "usuario"
            << QStringList{"nav.pedidos", "nav.caixa"};
        // The privilege name yields the full list but does not set the master mark: isMaster() is
        // still expected to be false.
        QTest::newRow("no list, master privilege") << false << QStringList{} << false << " Master " << all;
        QTest::newRow("no list, unknown privilege")
            << false << QStringList{} << false << "" << PermissionCatalog::permissionsForPrivilege("usuario");
        QTest::newRow("master mark overrides the list")
            << true << QStringList{"nav.caixa"} << true << "usuario" << all;
    }
    void setFromLogin() {
        QFETCH(bool, master);
        QFETCH(QStringList, codes);
        QFETCH(bool, listGiven);
        QFETCH(QString, privilege);
        QFETCH(QStringList, granted);
        PermissionService::setFromLogin(master, codes, listGiven, privilege);
        QVERIFY(PermissionService::isLoaded());
        QCOMPARE(PermissionService::isMaster(), master);
        QCOMPARE(PermissionService::granted(), granted);
        // Going through the whole catalogue also proves that codes outside the grant are refused.
        for (const QString& code : PermissionCatalog::allCodes())
            QCOMPARE(PermissionService::has(code), master || granted.contains(code));
    }

    void masterHasEverythingUntilCleared() {
        PermissionService::setFromLogin(true, {}, false, QStringLiteral("usuario"));
        // A master skips the lookup, so even an unknown or null code is accepted.
        QVERIFY(PermissionService::has(QStringLiteral("nao.existe.no.catalogo")));
        QVERIFY(PermissionService::has(QString()));
        PermissionService::clear();
        QVERIFY(!PermissionService::isLoaded());
        QVERIFY(!PermissionService::isMaster());
        QVERIFY(PermissionService::granted().isEmpty());
        QVERIFY(!PermissionService::has(QStringLiteral("nao.existe.no.catalogo")));
        QVERIFY(!PermissionService::has(QStringLiteral("nav.pedidos")));
    }

    void emptyCodeNeverGranted() {
        PermissionService::setFromLogin(false, {QStringLiteral("nav.pedidos")}, true,
                                        QStringLiteral("usuario"));
        QVERIFY(PermissionService::has(QStringLiteral("nav.pedidos")));
        QVERIFY(!PermissionService::has(QString()));
        // Codes are trimmed when stored but not when asked for, so callers must pass the exact
        // code.
        QVERIFY(!PermissionService::has(QStringLiteral(" nav.pedidos")));
    }

    void newLoginReplacesTheSet() {
        PermissionService::setFromLogin(true, {}, false, QStringLiteral("master"));
        PermissionService::setFromLogin(false, {QStringLiteral("nav.caixa")}, true,
                                        QStringLiteral("usuario"));
        // The second login must replace both the master mark and the codes; a leftover mark would
        // still grant nav.pedidos.
        QVERIFY(!PermissionService::isMaster());
        QCOMPARE(PermissionService::granted(), QStringList{QStringLiteral("nav.caixa")});
        QVERIFY(!PermissionService::has(QStringLiteral("nav.pedidos")));
    }
};

VK_TEST_CLASS(PermissionServiceTest)
#include "test_permission_service.moc"
