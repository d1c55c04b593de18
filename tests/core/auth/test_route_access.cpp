/*
 * Checks which pages AccessControl opens to a user, by putting rights into PermissionService and
 * then asking isRouteAllowed or firstOpenRoute. The account passed to those calls carries the
 * role, while the menu codes reach them through PermissionService's static state, so the login
 * must come before the question. That state outlives a test function, which is why cleanup resets
 * it after each data row. everyRoute crosses a table of paths with the list from profiles(); the
 * other tests take single rules with hand-picked codes.
 */
#include "core/auth/access_control.h"
#include "core/auth/permission_service.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {

// One kind of user and one column of the route table. listGiven is separate from codes because an
// empty list differs from no list: "gerente defaults" opens /sales/materials and "gerente, empty
// list" does not, though neither has a code.
struct Profile {
    const char* name;
    const char* role;
    const char* perfilCodigo;  // nullptr: none
    bool master;
    bool listGiven;
    QStringList codes;
};

// The columns of the route table, in this order.
const QList<Profile>& profiles() {
    // A profile's index here is its index in the expected strings, so adding or moving one means
    // editing the string of each row in everyRoute_data.
    static const QList<Profile> all = {
        {"master", "master", nullptr, true, false, {}},
        {"gerente defaults", "gerente", nullptr, false, false, {}},
        {"usuario defaults", "usuario", nullptr, false, false, {}},
        {"balanceiro defaults", "balanceiro", nullptr, false, false, {}},
        {"collections", "motorista", "coletas", false, false, {}},
        {"gerente, empty list", "gerente", nullptr, false, true, {}},
        // Weigher-only, with menu codes the drawer still hides from a weigher.
        {"weigher with extras",
         "balanceiro",
         nullptr,
         false,
         true,
         {"nav.balanceiro", "nav.dashboard", "nav.caixa", "nav.financeiro", "nav.administracao",
          "nav.produtos_recuperados", "nav.coletas"}},
        // Order-taker (orders without materials), with back-office menu codes.
        {"order-taker with extras",
         "usuario",
         nullptr,
         false,
         true,
         {"nav.pedidos", "nav.financeiro", "nav.administracao", "nav.configuracoes", "nav.dashboard",
          "nav.caixa", "pedidos.termo_digital"}},
    };
    return all;
}

// Puts the rights of p into PermissionService and returns the matching account. The role and the
// master flag go to both places, so that the two describe the same user.
UserAccount login(const Profile& p) {
    // everyRoute signs in as eight profiles within one data row, and cleanup runs only after the
    // row, so the previous profile's state is cleared here.
    PermissionService::clear();
    PermissionService::setFromLogin(p.master, p.codes, p.listGiven, QString::fromUtf8(p.role));
    UserAccount a;
    a.usuarioLogin = QStringLiteral("op");
    a.privilegio = QString::fromUtf8(p.role);
    a.isMaster = p.master;
    if (p.perfilCodigo) a.perfilCodigo = QString::fromUtf8(p.perfilCodigo);
    return a;
}

}  // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end of the file; without it the
// meta-object code would be missing at link time.
class RouteAccessTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { PermissionService::resetForTests(); }

    // One column per profile above: 1 allowed, 0 refused.
    void everyRoute_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The path is also the row's tag, so a failure names the page. The string is read from the
        // left: "11000101" for /sales/dashboard means M, G, E and O may open it. W holds
        // nav.dashboard just as O does and is still refused.
        auto row = [](const char* path, const char* expected) {
            QTest::newRow(path) << QString::fromUtf8(path) << QString::fromUtf8(expected);
        };
        //                           M G U B C E W O
        row("/", "11110111");
        // C is refused on the general pages too, even this one; its 1s are on the /coletas rows.
        row("/login", "11110111");
        row("/esqueci-senha", "11110111");
        row("/redefinir-senha", "11110111");
        row("/resetar-senha", "11110111");
        row("/offline", "11110111");
        row("/point-setup", "11110111");
        row("/pedido", "11110111");
        row("/sales", "11110111");
        row("/sales/dashboard", "11000101");
        row("/sales/materials", "11000000");
        row("/sales/clients", "11000000");
        row("/sales/inventory", "11000000");
        row("/sales/employees", "11000000");
        row("/sales/finance", "11000100");
        row("/sales/cacambas", "11000000");
        row("/sales/settings", "11000100");
        row("/sales/balanceiro", "11010010");
        // Refused to master as well, so no menu code or role in the table opens this page.
        row("/sales/pesagem-veicular", "00000000");
        // W and O both hold nav.administracao and are refused, so for these two the code is not
        // enough.
        row("/sales/administracao", "11000000");
        row("/coletas-erp", "11000100");
        row("/assinaturas-remotas", "11000100");
        row("/fiscal/nfe", "11000100");
        row("/sales/orders", "11100001");
        row("/orders", "11100001");
        // Supplies follow their own menu right once the rights are loaded.
        row("/supplies", "11000000");
        row("/produtos-recuperados", "11000010");
        row("/caixa", "11100001");
        // The reverse of the other rows: master is refused, and nav.coletas does not help W.
        row("/coletas", "00001000");
        row("/coletas/nova", "00001000");
        row("/coletas/login", "00001000");
        // Other spellings of a page are held to the same rule.
        row("/Sales/Finance", "11000100");
        row("/sales/finance/", "11000100");
        row("/SUPPLIES//", "11000000");
        row("/nao-existe", "11110111");
    }
    void everyRoute() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Must come before the loop: a string shorter than the profile list would make
        // expected.at(i) read out of range.
        QCOMPARE(expected.size(), profiles().size());
        for (int i = 0; i < profiles().size(); ++i) {
            const Profile& p = profiles().at(i);
            const UserAccount account = login(p);
            const bool allowed = AccessControl::isRouteAllowed(path, account);
            // A mismatch ends the row here, so later profiles are not tried. The message adds the
            // profile's name because the row's tag holds just the path.
            QVERIFY2(allowed == (expected.at(i) == QLatin1Char('1')),
                     qPrintable(QStringLiteral("%1 for %2: %3")
                                    .arg(path, QString::fromUtf8(p.name), allowed ? "allowed" : "refused")));
        }
    }

    void fragmentRules_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("administration decides alone")
            << "/sales/administracao" << QStringList{"nav.administracao"} << true;
        // The path also contains "balanceiro", whose code is not held. It passes all the same, so
        // that rule is not asked once the administration rule has matched.
        QTest::newRow("administration anywhere in the path")
            << "/x/administracao/balanceiro" << QStringList{"nav.administracao"} << true;
        QTest::newRow("administration refused") << "/administracao" << QStringList{"nav.balanceiro"} << false;
        QTest::newRow("weigher fragment") << "/x/balanceiro" << QStringList{} << false;
        QTest::newRow("materials fragment")
            << "/materiais" << QStringList{"nav.pedidos", "nav.clientes"} << false;
        QTest::newRow("materials fragment granted") << "/materiais" << QStringList{"nav.materiais"} << true;
        // Two rules match this path. With nav.clientes alone the stock rule refuses it; the next
        // row adds nav.estoque and it opens.
        QTest::newRow("every applying rule must pass")
            << "/clientes/estoque" << QStringList{"nav.clientes"} << false;
        QTest::newRow("every applying rule passes")
            << "/clientes/estoque" << QStringList{"nav.clientes", "nav.estoque"} << true;
        // Opens without a code because /x comes first and the store rule does not apply. In
        // everyRoute the same word at the start of the path is refused to the profile with an
        // empty list.
        QTest::newRow("store rule is a prefix") << "/x/produtos-recuperados" << QStringList{} << true;
        QTest::newRow("supplies fragment") << "/suprimentos" << QStringList{"nav.materiais"} << false;
        QTest::newRow("settings fragment") << "/configuracoes" << QStringList{"nav.configuracoes"} << true;
    }
    void fragmentRules() {
        QFETCH(QString, path);
        QFETCH(QStringList, codes);
        QFETCH(bool, allowed);
        // The list counts as given even when it is empty, so the rows without codes test loaded
        // rights and not the defaults of the role.
        PermissionService::setFromLogin(false, codes, true, QStringLiteral("gerente"));
        UserAccount a;
        a.privilegio = QStringLiteral("administrador");
        QCOMPARE(AccessControl::isRouteAllowed(path, a), allowed);
    }

    // A module page needs its menu code once the permissions are loaded, as its drawer entry.
    void modulePagesNeedTheirMenuCode_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("code");
        QTest::newRow("materials") << "/sales/materials"
                                   << "nav.materiais";
        QTest::newRow("clients") << "/sales/clients"
                                 << "nav.clientes";
        QTest::newRow("inventory") << "/sales/inventory"
                                   << "nav.estoque";
        QTest::newRow("employees") << "/sales/employees"
                                   << "nav.funcionarios";
        QTest::newRow("skips") << "/sales/cacambas"
                               << "nav.cacambas";
    }
    void modulePagesNeedTheirMenuCode() {
        QFETCH(QString, path);
        QFETCH(QString, code);
        UserAccount a;
        a.privilegio = QStringLiteral("operador");
        // A near miss on purpose: the list is not empty, and its one code merely begins with
        // nav.estoque. The inventory row would fail here if codes were matched by prefix.
        PermissionService::setFromLogin(false, {QStringLiteral("nav.estoque.x")}, true, a.privilegio);
        QVERIFY(!AccessControl::isRouteAllowed(path, a));
        PermissionService::setFromLogin(false, {code}, true, a.privilegio);
        QVERIFY(AccessControl::isRouteAllowed(path, a));
    }

    // The first screen the rights open: the purchase desk when they open it, then the cash
    // desk, the orders, the weigher station and the other modules.
    void firstOpenRoute_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("codes");  // "off": not loaded; "-": loaded, none
        QTest::addColumn<QString>("route");
        auto row = [](const char* name, const char* role, const char* codes, const char* route) {
            QTest::newRow(name) << QString::fromUtf8(role) << QString::fromUtf8(codes)
                                << QString::fromUtf8(route);
        };
        row("before the permissions load", "usuario", "off", "/sales");
        row("the purchase desk", "usuario", "nav.operacoes nav.caixa nav.pedidos", "/sales");
        row("the purchase screen's own right", "usuario", "operacoes.compra.acessar nav.caixa", "/sales");
        row("cashier with the orders", "caixa", "nav.caixa caixa.acessar nav.pedidos", "/caixa");
        row("a cash-desk action alone", "caixa", "caixa.fechar", "/caixa");
        // caixa.confirmar_pagamento starts like caixa.fechar in the row before but does not open
        // the cash desk. Matching on "caixa." alone would wrongly give /caixa.
        row("paying from the orders is not the cash desk", "caixa", "caixa.confirmar_pagamento nav.pedidos",
            "/sales/orders");
        // The orders are tried before the weigher station, so the station is the answer in the
        // next row, where nav.balanceiro stands alone.
        row("weigher station", "operador", "nav.balanceiro nav.pedidos", "/sales/orders");
        row("weigher station alone", "balanceiro", "nav.balanceiro", "/sales/balanceiro");
        // The list holds no nav.dashboard: the dashboard comes from the manager's role, and it is
        // tried before the materials page.
        row("manager's dashboard", "gerente", "nav.materiais", "/sales/dashboard");
        row("stock", "operador", "nav.estoque", "/sales/inventory");
        row("nothing but the settings", "operador", "-", "/sales/settings");
        row("master", "master", "master", "/sales");
    }
    void firstOpenRoute() {
        QFETCH(QString, role);
        QFETCH(QString, codes);
        QFETCH(QString, route);
        UserAccount a;
        a.privilegio = role;
        // With "off" neither branch runs, and the row depends on the reset state that cleanup
        // left. "-" needs its own case because splitting an empty string gives a list with one
        // empty code, not an empty list. Codes are parted by exactly one blank, for the same
        // reason.
        if (codes == QLatin1String("master"))
            PermissionService::setFromLogin(true, {}, false, role);
        else if (codes != QLatin1String("off"))
            PermissionService::setFromLogin(
                false, codes == QLatin1String("-") ? QStringList{} : codes.split(QLatin1Char(' ')), true,
                role);
        QCOMPARE(AccessControl::firstOpenRoute(a), route);
        // The two functions must agree: a first screen that the access check refuses would send
        // the user to a page that does not open.
        QVERIFY(AccessControl::isRouteAllowed(route, a));
    }

    // Not the same as a login without a code list. Column G of everyRoute opens /sales/orders
    // through the role's defaults, while here, with no login at all, the same role is refused.
    void notLoadedRefusesPermissionPages() {
        // Signed in but with no permission state: only the pages without a permission test open.
        UserAccount a;
        a.privilegio = QStringLiteral("gerente");
        QVERIFY(AccessControl::isRouteAllowed(QStringLiteral("/sales"), a));
        QVERIFY(AccessControl::isRouteAllowed(QStringLiteral("/sales/dashboard"), a));
        QVERIFY(AccessControl::isRouteAllowed(QStringLiteral("/sales/finance"), a));
        QVERIFY(!AccessControl::isRouteAllowed(QStringLiteral("/sales/orders"), a));
        QVERIFY(!AccessControl::isRouteAllowed(QStringLiteral("/sales/balanceiro"), a));
        QVERIFY(AccessControl::isRouteAllowed(QStringLiteral("/coletas-erp"), a));
        QVERIFY(!AccessControl::isRouteAllowed(QStringLiteral("/coletas"), a));
        QVERIFY(AccessControl::isRouteAllowed(QStringLiteral("/"), std::nullopt));
    }
};

VK_TEST_CLASS(RouteAccessTest)
#include "test_route_access.moc"
