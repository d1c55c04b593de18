/*
 * Tests the access rules as a table: each row names a role, a permission state, a predicate and
 * the expected answer. predicate() puts the state into the process-wide PermissionService, builds
 * an account with the role and calls the predicate looked up by name. The rows contrast answers
 * given before permissions are loaded, where the role text counts, with answers after loading,
 * where the granted codes mostly decide. Because the service is shared, cleanup() resets it after
 * each test row. Separate tests cover logout and the recognition of coletas users and routes.
 */
#include "core/auth/access_control.h"
#include "core/auth/coletas_access.h"
#include "core/auth/permission_service.h"
#include "support/test_registry.h"

#include <QTest>

#include <functional>

using namespace vk;

namespace {

using Account = AccessControl::Account;
using Predicate = std::function<bool(const Account&)>;

// Maps the names used in the table to the functions, so a row can hold plain text. Functions that
// take no account are wrapped in lambdas that ignore it, and canClientScore, which takes a plain
// UserAccount, is wrapped so that an absent account answers false and is not dereferenced.
const QHash<QString, Predicate>& predicates() {
    static const QHash<QString, Predicate> all = {
        {"isMaster", AccessControl::isMaster},
        {"isMasterOrGerente", AccessControl::isMasterOrGerente},
        {"isBalanceiroLike", AccessControl::isBalanceiroLike},
        {"isUsuarioLike", AccessControl::isUsuarioLike},
        {"isRestrictedOperator", AccessControl::isRestrictedOperator},
        {"onlyOwnOrders", AccessControl::onlyOwnOrders},
        {"canAccessCaixa", AccessControl::canAccessCaixa},
        {"canAccessDashboard", AccessControl::canAccessDashboard},
        {"canAccessFinance", AccessControl::canAccessFinance},
        {"canAccessPedidosScreen", AccessControl::canAccessPedidosScreen},
        {"canAccessCompraScreen", AccessControl::canAccessCompraScreen},
        {"canAccessLoja", AccessControl::canAccessLoja},
        {"canShowLojaMenu", AccessControl::canShowLojaMenu},
        {"isPurchaseRestrictedMode", AccessControl::isPurchaseRestrictedMode},
        {"canEditPurchasePrice", AccessControl::canEditPurchasePrice},
        {"canShowPurchaseMaterialSuggestionPrice", AccessControl::canShowPurchaseMaterialSuggestionPrice},
        {"canFilteredQuantity", AccessControl::canFilteredQuantity},
        {"canShowNotificationBell", [](const Account&) { return AccessControl::canShowNotificationBell(); }},
        {"canViewPagamentoDocumentos", AccessControl::canViewPagamentoDocumentos},
        {"canAdministration", AccessControl::canAdministration},
        {"canViewAudit", AccessControl::canViewAudit},
        {"canManageProfiles", AccessControl::canManageProfiles},
        {"canCreateUsers", AccessControl::canCreateUsers},
        {"canEditUsers", AccessControl::canEditUsers},
        {"canDeleteUsers", AccessControl::canDeleteUsers},
        {"canResetUserPassword", AccessControl::canResetUserPassword},
        {"canGenerateOrderTermo", AccessControl::canGenerateOrderTermo},
        {"canConfirmOrderPayment", AccessControl::canConfirmOrderPayment},
        {"canReviewRestrictedPurchase", AccessControl::canReviewRestrictedPurchase},
        {"canViewOrderProfit", AccessControl::canViewOrderProfit},
        {"canCreateClient", AccessControl::canCreateClient},
        {"canEditClient", AccessControl::canEditClient},
        {"canViewClientAccount", AccessControl::canViewClientAccount},
        {"canClientAccountEntry", AccessControl::canClientAccountEntry},
        {"canClientScore", [](const Account& a) { return a && AccessControl::canClientScore(*a); }},
        {"canViewStockValues", AccessControl::canViewStockValues},
        {"canRecuperadosVenda", AccessControl::canRecuperadosVenda},
        {"canRecuperadosVendaCancelar", AccessControl::canRecuperadosVendaCancelar},
        {"canRecuperadosCatalogoImagem", AccessControl::canRecuperadosCatalogoImagem},
        {"canEditOrder", [](const Account&) { return AccessControl::canEditOrder(); }},
        {"canDeleteOrder", [](const Account&) { return AccessControl::canDeleteOrder(); }},
        {"canOrderAttachments", [](const Account&) { return AccessControl::canOrderAttachments(); }},
        {"canAddOrderAttachments", [](const Account&) { return AccessControl::canAddOrderAttachments(); }},
        {"canDeleteOrderAttachments",
         [](const Account&) { return AccessControl::canDeleteOrderAttachments(); }},
    };
    return all;
}

Account accountWithRole(const QString& role) {
    if (role == QLatin1String("<none>")) return std::nullopt;
    UserAccount a;
    a.usuarioLogin = QStringLiteral("op");
    a.privilegio = role;
    return a;
}

// "off": nothing loaded; "master": the login's master mark; otherwise the granted codes,
// separated by blanks ("-" for an explicit empty list).
void applyPermissions(const QString& state) {
    // Starts from nothing loaded, so "off" needs no further step and no codes remain from an
    // earlier state.
    PermissionService::clear();
    if (state == QLatin1String("off")) return;
    if (state == QLatin1String("master")) {
        // The master mark comes with no codes and with the third argument false, so rows in this
        // state show what the mark alone grants.
        PermissionService::setFromLogin(true, {}, false, QString());
        return;
    }
    // "-" becomes an empty list that still counts as loaded, which is not the same as "off". For
    // example, gerente may view payee documents under "off" but not under "-".
    const QStringList codes =
        state == QLatin1String("-") ? QStringList{} : state.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    PermissionService::setFromLogin(false, codes, true, QString());
}

}  // namespace

class AccessControlTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // QtTest calls this after each data row, so permissions set for one row cannot change the
    // answer of the next.
    void cleanup() { PermissionService::resetForTests(); }

    void predicate_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("predicate");
        QTest::addColumn<bool>("expected");
        // Turns the literals into QString, because the values streamed into a row must have the
        // types declared by addColumn.
        auto row = [](const char* name, const char* role, const char* perms, const char* pred,
                      bool expected) {
            QTest::newRow(name) << QString::fromUtf8(role) << QString::fromUtf8(perms)
                                << QString::fromUtf8(pred) << expected;
        };
        // Roles
        row("gerente with blanks: dashboard, not loaded", "  Gerente ", "off", "canAccessDashboard", true);
        // The list is loaded and empty, so it is the role that opens the dashboard here. For
        // gerente and administrador the dashboard does not depend on a granted code.
        row("gerente with blanks: dashboard, loaded", "  Gerente ", "-", "canAccessDashboard", true);
        row("administrador: dashboard", "administrador", "-", "canAccessDashboard", true);
        // A loaded list without nav.dashboard refuses usuario, even though it grants another menu.
        row("usuario: dashboard needs the menu", "usuario", "nav.pedidos", "canAccessDashboard", false);
        row("usuario with the dashboard menu", "usuario", "nav.dashboard", "canAccessDashboard", true);
        row("not loaded: no dashboard for usuario", "usuario", "off", "canAccessDashboard", false);
        // The master mark outranks the role text: the account says usuario, yet it is master and
        // is not treated as an order-taker or limited to its own orders.
        row("master mark, usuario text: isMaster", "usuario", "master", "isMaster", true);
        row("master mark, usuario text: not weigher", "usuario", "master", "isBalanceiroLike", false);
        row("master mark, usuario text: not order-taker", "usuario", "master", "isUsuarioLike", false);
        row("master mark, usuario text: all orders", "usuario", "master", "onlyOwnOrders", false);
        // Nobody signed in: every right is refused, whatever the process-wide permissions say.
        row("master mark without account", "<none>", "master", "isMaster", false);
        row("no account: master mark gives no dashboard", "<none>", "master", "canAccessDashboard", false);
        row("no account: master mark gives no cash desk", "<none>", "master", "canAccessCaixa", false);
        row("no account: master mark gives no administration", "<none>", "master", "canAdministration",
            false);
        // The code that would open the client account is loaded, so this refusal comes from the
        // missing account alone.
        row("no account: granted code gives no client account", "<none>", "clientes.extrato",
            "canViewClientAccount", false);
        row("no account: no price edit", "<none>", "off", "canEditPurchasePrice", false);
        // Without the mark, the role text itself makes a master, in any letter case.
        row("master text, not loaded", "MASTER", "off", "isMaster", true);
        row("no account, not loaded", "<none>", "off", "isMaster", false);
        row("gerente is master-or-gerente", "gerente", "off", "isMasterOrGerente", true);
        row("administrador is not master-or-gerente", "administrador", "off", "isMasterOrGerente", false);
        // Once permissions are loaded the codes decide: nav.balanceiro makes a weigher even of a
        // gerente.
        row("weigher by permissions", "gerente", "nav.balanceiro", "isBalanceiroLike", true);
        // Adding nav.pedidos to nav.balanceiro ends the weigher-only state, even though the role
        // text still says balanceiro.
        row("weigher with orders is not weigher-only", "balanceiro", "nav.balanceiro nav.pedidos",
            "isBalanceiroLike", false);
        row("weigher by role, not loaded", " Balanceiro", "off", "isBalanceiroLike", true);
        // The same role as in the row before, but with an empty list loaded, so the role text no
        // longer counts.
        row("weigher role ignored once loaded", "balanceiro", "-", "isBalanceiroLike", false);
        row("order-taker by permissions", "gerente", "nav.pedidos", "isUsuarioLike", true);
        // nav.pedidos alone makes an order-taker; nav.materiais beside it shows a wider job, so
        // the answer turns false.
        row("orders and materials: not order-taker", "usuario", "nav.pedidos nav.materiais", "isUsuarioLike",
            false);
        row("order-taker by role, not loaded", "usuario", "off", "isUsuarioLike", true);
        // The role "x" matches no known role, so this answer and the next come from the codes
        // alone.
        row("restricted operator: weigher", "x", "nav.balanceiro", "isRestrictedOperator", true);
        row("restricted operator: neither", "x", "nav.pedidos nav.materiais", "isRestrictedOperator", false);
        // Being allowed to list orders without pedidos.ver_outros_usuarios limits the account to
        // its own, whatever the role.
        row("own orders: list only", "gerente", "pedidos.listar", "onlyOwnOrders", true);
        row("own orders: others too", "usuario", "pedidos.listar pedidos.ver_outros_usuarios",
            "onlyOwnOrders", false);
        // False does not mean that this account sees everybody's orders: it may not list orders in
        // the first place, so there is nothing to narrow.
        row("own orders: no list", "usuario", "-", "onlyOwnOrders", false);
        row("own orders: usuario, not loaded", "usuario", "off", "onlyOwnOrders", true);
        row("own orders: gerente, not loaded", "gerente", "off", "onlyOwnOrders", false);
        // Cash desk
        row("cash: payment alone does not open it", "usuario", "caixa.confirmar_pagamento", "canAccessCaixa",
            false);
        row("cash: payment alone confirms payments", "usuario", "caixa.confirmar_pagamento",
            "canConfirmOrderPayment", true);
        row("cash: reversal opens it", "usuario", "caixa.estornar", "canAccessCaixa", true);
        row("cash: review opens it", "usuario", "caixa.revisar_compra_restrita", "canAccessCaixa", true);
        row("cash: menu opens it", "usuario", "nav.caixa", "canAccessCaixa", true);
        row("cash: not loaded gerente", "gerente", "off", "canAccessCaixa", true);
        // Before loading, a signed-in account with a blank role is let in, while balanceiro and an
        // absent account are refused.
        row("cash: not loaded empty role", "", "off", "canAccessCaixa", true);
        row("cash: not loaded no account", "<none>", "off", "canAccessCaixa", false);
        row("cash: not loaded balanceiro", "balanceiro", "off", "canAccessCaixa", false);
        // The role text master opens the desk even though the loaded list is empty.
        row("cash: master text beats loaded", "master", "-", "canAccessCaixa", true);
        // Screens
        row("orders screen: not loaded weigher", "balanceiro", "off", "canAccessPedidosScreen", false);
        row("orders screen: not loaded usuario", "usuario", "off", "canAccessPedidosScreen", true);
        // Loading replaces the role's answer in both directions: gerente loses the orders screen
        // without the menu code, and balanceiro gains it with the code.
        row("orders screen: loaded without menu", "gerente", "-", "canAccessPedidosScreen", false);
        row("orders screen: loaded with menu", "balanceiro", "nav.pedidos", "canAccessPedidosScreen", true);
        // Before loading, balanceiro reaches the purchase screen although the orders screen is
        // closed to the same role.
        row("purchase screen: not loaded", "balanceiro", "off", "canAccessCompraScreen", true);
        row("purchase screen: loaded without", "gerente", "nav.pedidos", "canAccessCompraScreen", false);
        // Either code is enough by itself: the operations menu here, or the purchase access code
        // in the next row.
        row("purchase screen: operations menu", "usuario", "nav.operacoes", "canAccessCompraScreen", true);
        row("purchase screen: purchase access", "usuario", "operacoes.compra.acessar",
            "canAccessCompraScreen", true);
        // Store
        row("store: nothing", "gerente", "-", "canAccessLoja", false);
        row("store: menu", "usuario", "nav.produtos_recuperados", "canAccessLoja", true);
        row("store: history action", "usuario", "recuperados.historico.visualizar", "canAccessLoja", true);
        // Not every store code opens the store: viewing the history does, printing alone does not.
        row("store: print action alone", "usuario", "recuperados.venda.imprimir", "canAccessLoja", false);
        row("store: not loaded manager", "administrador", "off", "canShowLojaMenu", true);
        row("store: not loaded usuario", "usuario", "off", "canShowLojaMenu", false);
        // recuperados.gerenciar covers the single store actions, so the sale and the cancellation
        // are granted without their own codes.
        row("store: full access grants sale", "usuario", "recuperados.gerenciar", "canRecuperadosVenda",
            true);
        row("store: full access grants cancel", "usuario", "recuperados.gerenciar",
            "canRecuperadosVendaCancelar", true);
        row("store: own code", "usuario", "recuperados.catalogo.imagem", "canRecuperadosCatalogoImagem",
            true);
        // An action code opens its own action and no other, and the gerente role does not make up
        // for the missing one once a list is loaded.
        row("store: other code", "gerente", "recuperados.catalogo.imagem", "canRecuperadosVendaCancelar",
            false);
        row("store: not loaded gerente", "gerente", "off", "canRecuperadosCatalogoImagem", true);
        // Restricted purchase
        row("restricted: master never", "gerente", "master", "isPurchaseRestrictedMode", false);
        row("restricted: master text never", "master", "operacoes.compra.modo_restrito",
            "isPurchaseRestrictedMode", false);
        row("restricted: granted", "usuario", "operacoes.compra.modo_restrito", "isPurchaseRestrictedMode",
            true);
        row("restricted: not loaded", "usuario", "off", "isPurchaseRestrictedMode", false);
        // Both codes are granted and the restriction prevails, so the edit code has no effect in
        // restricted mode.
        row("price edit: restricted wins", "usuario",
            "operacoes.compra.modo_restrito operacoes.compra.editar_preco", "canEditPurchasePrice", false);
        row("price edit: granted", "usuario", "operacoes.compra.editar_preco", "canEditPurchasePrice", true);
        // Once loaded, even gerente needs the code. Before loading, the role decides: usuario may
        // edit the price and balanceiro may not.
        row("price edit: loaded without", "gerente", "-", "canEditPurchasePrice", false);
        row("price edit: not loaded balanceiro", "balanceiro", "off", "canEditPurchasePrice", false);
        row("price edit: not loaded usuario", "usuario", "off", "canEditPurchasePrice", true);
        // Restricted mode hides the suggested price unless operacoes.compra.exibir_preco_sugestao
        // is granted too. Outside that mode it shows even with an empty list, as the third row of
        // this group expects.
        row("suggestion price: restricted without", "usuario", "operacoes.compra.modo_restrito",
            "canShowPurchaseMaterialSuggestionPrice", false);
        row("suggestion price: restricted with", "usuario",
            "operacoes.compra.modo_restrito operacoes.compra.exibir_preco_sugestao",
            "canShowPurchaseMaterialSuggestionPrice", true);
        row("suggestion price: unrestricted", "usuario", "-", "canShowPurchaseMaterialSuggestionPrice", true);
        // Orders
        row("filtered quantity: granted", "usuario", "pedidos.quantidade_filtrada", "canFilteredQuantity",
            true);
        row("filtered quantity: loaded without", "gerente", "-", "canFilteredQuantity", false);
        row("filtered quantity: not loaded gerente", "gerente", "off", "canFilteredQuantity", true);
        // Before loading, gerente has this right but administrador does not, so the two roles are
        // not interchangeable here.
        row("filtered quantity: not loaded administrador", "administrador", "off", "canFilteredQuantity",
            false);
        row("edit order: granted", "usuario", "pedidos.editar", "canEditOrder", true);
        // canEditOrder takes no account, so a master role text cannot reach it. It answers from
        // the loaded permissions, and with none loaded it refuses.
        row("edit order: master text, not loaded", "master", "off", "canEditOrder", false);
        // The master mark is part of the loaded state, so it does count for the predicates without
        // an account.
        row("delete order: master mark", "usuario", "master", "canDeleteOrder", true);
        row("attachments: granted", "usuario", "pedidos.anexos.visualizar", "canOrderAttachments", true);
        // Viewing attachments does not include adding them: each attachment action has its own
        // code.
        row("add attachments: other code", "usuario", "pedidos.anexos.visualizar", "canAddOrderAttachments",
            false);
        row("delete attachments: granted", "usuario", "pedidos.anexos.excluir", "canDeleteOrderAttachments",
            true);
        // Notification bell
        row("bell: not loaded", "master", "off", "canShowNotificationBell", false);
        row("bell: master mark", "usuario", "master", "canShowNotificationBell", true);
        row("bell: granted", "usuario", "sistema.icone_notificacoes", "canShowNotificationBell", true);
        row("bell: loaded without", "master", "-", "canShowNotificationBell", false);
        // Payee documents
        row("payee docs: not loaded manager", "gerente", "off", "canViewPagamentoDocumentos", true);
        row("payee docs: not loaded usuario", "usuario", "off", "canViewPagamentoDocumentos", false);
        // The same gerente who is let in before loading is refused once a list without the code
        // arrives.
        row("payee docs: loaded without", "gerente", "-", "canViewPagamentoDocumentos", false);
        row("payee docs: granted", "usuario", "pagamentos.documentos.visualizar",
            "canViewPagamentoDocumentos", true);
        // Master or the permission
        row("administration: master text, not loaded", "master", "off", "canAdministration", true);
        // Unlike the rules that fall back on managers before loading, this one admits no gerente
        // without the code.
        row("administration: gerente, not loaded", "gerente", "off", "canAdministration", false);
        row("administration: granted", "usuario", "nav.administracao", "canAdministration", true);
        row("audit: granted", "usuario", "admin.auditoria", "canViewAudit", true);
        row("profiles: gerente without the code", "gerente", "-", "canManageProfiles", false);
        row("create users: granted", "usuario", "admin.usuarios.criar", "canCreateUsers", true);
        // For this group the role text master is enough even when the loaded list is empty.
        row("edit users: master text", "master", "-", "canEditUsers", true);
        // The administration menu does not carry the rights on users; deleting them needs its own
        // code.
        row("delete users: without", "gerente", "nav.administracao", "canDeleteUsers", false);
        row("reset password: granted", "usuario", "admin.usuarios.resetar_senha", "canResetUserPassword",
            true);
        row("termo: granted", "usuario", "pedidos.termo_digital", "canGenerateOrderTermo", true);
        // The mark confirms nothing when nobody is signed in, the same rule as for the cash desk
        // itself.
        row("confirm payment: no account, master mark", "<none>", "master", "canConfirmOrderPayment", false);
        row("confirm payment: no account, not loaded", "<none>", "off", "canConfirmOrderPayment", false);
        // The permission once loaded; before that, managers
        row("review purchase: not loaded administrador", "administrador", "off",
            "canReviewRestrictedPurchase", true);
        row("review purchase: not loaded usuario", "usuario", "off", "canReviewRestrictedPurchase", false);
        // The empty list takes precedence over the manager role, so gerente sees no profit.
        row("profit: loaded without, gerente", "gerente", "-", "canViewOrderProfit", false);
        row("profit: granted", "usuario", "pedidos.ver_lucro", "canViewOrderProfit", true);
        row("create client: not loaded master", "master", "off", "canCreateClient", true);
        // The code alone is enough, even for balanceiro.
        row("edit client: granted", "balanceiro", "clientes.editar", "canEditClient", true);
        row("client account: no account, not loaded", "<none>", "off", "canViewClientAccount", false);
        row("account entry: granted", "usuario", "clientes.extrato.lancamento", "canClientAccountEntry",
            true);
        row("score: not loaded gerente", "gerente", "off", "canClientScore", true);
        row("score: loaded granted", "usuario", "clientes.score", "canClientScore", true);
        // Here the role text master does not beat a loaded list, in contrast to the edit users
        // row. Before loading, the same role is let in.
        row("stock values: loaded without", "master", "-", "canViewStockValues", false);
        row("stock values: not loaded master", "master", "off", "canViewStockValues", true);
        // The finance area
        row("finance: master mark", "operador", "master", "canAccessFinance", true);
        row("finance: gerente before the rights load", "gerente", "off", "canAccessFinance", true);
        // Finance keeps the manager's role as sufficient after loading, unlike profit or payee
        // documents, where an empty list refuses gerente.
        row("finance: administrador with an empty list", "administrador", "-", "canAccessFinance", true);
        row("finance: the menu right", "operador", "nav.financeiro", "canAccessFinance", true);
        row("finance: the access right", "operador", "financeiro.acessar", "canAccessFinance", true);
        // The fiscal report right does not open the finance area by itself; the menu right or the
        // access right does.
        row("finance: only the fiscal report right", "operador", "financeiro.relatorio_fiscal",
            "canAccessFinance", false);
        row("finance: other rights", "operador", "nav.pedidos nav.materiais", "canAccessFinance", false);
        row("finance: usuario before the rights load", "usuario", "off", "canAccessFinance", false);
        // Both rows without an account are refused, so the master mark cannot open finance when
        // nobody is signed in.
        row("finance: nobody", "<none>", "off", "canAccessFinance", false);
        row("finance: nobody, master mark", "<none>", "master", "canAccessFinance", false);
    }
    void predicate() {
        QFETCH(QString, role);
        QFETCH(QString, permissions);
        QFETCH(QString, predicate);
        QFETCH(bool, expected);
        // Catches a name in the table that is missing from the map. Looking it up would give an
        // empty std::function, and calling that throws std::bad_function_call without saying which
        // name was wrong.
        QVERIFY2(predicates().contains(predicate), qPrintable(predicate));
        applyPermissions(permissions);
        QCOMPARE(predicates().value(predicate)(accountWithRole(role)), expected);
    }

    // The account object never changes here; the answers differ because the predicates read the
    // shared service at each call. With nav.dashboard loaded, usuario may open the dashboard.
    // After clear() the code is gone and the role's own answers return: no dashboard, but an
    // order-taker again.
    void answersFollowLogout() {
        const Account manager = accountWithRole(QStringLiteral("usuario"));
        PermissionService::setFromLogin(false, {QStringLiteral("nav.dashboard")}, true,
                                        QStringLiteral("usuario"));
        QVERIFY(AccessControl::canAccessDashboard(manager));
        PermissionService::clear();
        QVERIFY(!AccessControl::canAccessDashboard(manager));
        QVERIFY(AccessControl::isUsuarioLike(manager));  // back to the role's answer
    }

    void coletasUser_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("expected");
        // The profile code is compared without regard to surrounding blanks or capitals, as the
        // role is in the rows below.
        QTest::newRow("profile coletas") << " Coletas "
                                         << "usuario" << true;
        QTest::newRow("profile coleta") << "coleta"
                                        << "gerente" << true;
        QTest::newRow("role motorista") << "<none>"
                                        << " MOTORISTA" << true;
        QTest::newRow("role coleta") << ""
                                     << "coleta" << true;
        // A profile that does not match must not stop the role from being looked at.
        QTest::newRow("role coletas") << "vendas"
                                      << "Coletas" << true;
        QTest::newRow("neither") << "vendas"
                                 << "gerente" << false;
        QTest::newRow("no profile") << "<none>"
                                    << "master" << false;
        // The words are not shared evenly: coleta and coletas count in the profile or in the role,
        // while motorista in the profile alone is refused.
        QTest::newRow("motorista only counts as a role") << "motorista"
                                                         << "user" << false;
    }
    void coletasUser() {
        QFETCH(QString, profile);
        QFETCH(QString, role);
        QFETCH(bool, expected);
        UserAccount a;
        a.privilegio = role;
        if (profile != QLatin1String("<none>")) a.perfilCodigo = profile;
        QCOMPARE(ColetasAccess::isColetasUser(a), expected);
        // Independent of the row's data: with nobody signed in the answer is no.
        QVERIFY(!ColetasAccess::isColetasUser(std::nullopt));
    }

    void coletasRoute_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("root") << "/coletas" << true;
        QTest::newRow("below") << "/coletas/nova" << true;
        QTest::newRow("login") << "/coletas/login" << true;
        // A query after the root still belongs to the route, so the match cannot be on the exact
        // text "/coletas".
        QTest::newRow("query") << "/coletas?x=1" << true;
        QTest::newRow("blanks") << "  /coletas/nova  " << true;
        // A plain prefix test would accept "/coletas-erp" and "/coletasx". The word must end there
        // or be followed by a slash or a query, as in the accepted rows.
        QTest::newRow("erp page") << "/coletas-erp" << false;
        QTest::newRow("longer word") << "/coletasx" << false;
        QTest::newRow("sales") << "/sales" << false;
        QTest::newRow("empty") << "" << false;
    }
    void coletasRoute() {
        QFETCH(QString, path);
        QFETCH(bool, expected);
        QCOMPARE(ColetasAccess::isColetasRoute(path), expected);
    }
};

VK_TEST_CLASS(AccessControlTest)
#include "test_access_control.moc"
