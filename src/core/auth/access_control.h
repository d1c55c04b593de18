#pragma once

#include "core/auth/user_account.h"

#include <QString>

#include <optional>

namespace vk {

// What the logged-in user may see and do. Stateless: every answer is computed afresh from the
// account, the process-wide permissions and (for routes) the path, so a login, logout or
// session expiry takes effect on the next call. Screens ask here or PermissionService::has and
// never compare role texts of their own.
//
// The account is the signed-in user's. Without one (nobody signed in) every right that takes an
// account is refused, whatever the process-wide permissions still say; the role predicates that
// describe a restriction (weigher-only, order-taker, own orders, restricted purchase) answer by
// the permissions alone.
class AccessControl {
  public:
    AccessControl() = delete;
    using Account = std::optional<UserAccount>;

    // The account's privilege, trimmed and lower-cased; empty without an account.
    static QString roleKey(const Account& account);

    // Roles
    static bool isMaster(const Account& account = std::nullopt);
    static bool isMasterOrGerente(const Account& account = std::nullopt);
    static bool isBalanceiroLike(const Account& account = std::nullopt);
    static bool isUsuarioLike(const Account& account = std::nullopt);
    static bool isRestrictedOperator(const Account& account = std::nullopt);
    static bool onlyOwnOrders(const Account& account = std::nullopt);

    // Modules and screens
    static bool canAccessCaixa(const Account& account = std::nullopt);
    static bool canAccessDashboard(const Account& account = std::nullopt);
    // The finance area: master, a manager ("gerente", "administrador"), "nav.financeiro" or
    // "financeiro.acessar". Its route and drawer entries also keep the back-office rule.
    static bool canAccessFinance(const Account& account = std::nullopt);
    // The supplies area: master; once the permissions are loaded "nav.suprimentos" or
    // "suprimentos.gerenciar"; before that, the back-office users.
    static bool canAccessSupplies(const Account& account = std::nullopt);
    // Every supplies write: master or "suprimentos.gerenciar"; before the permissions load,
    // managers. The server checks as well.
    static bool canManageSupplies(const Account& account = std::nullopt);
    static bool canAccessPedidosScreen(const Account& account = std::nullopt);
    static bool canAccessCompraScreen(const Account& account = std::nullopt);
    static bool canAccessLoja(const Account& account = std::nullopt);
    // Company-wide data (the profile, the receipt logo, the footer message the server keeps):
    // the privilege exactly Master or Admin. A privilege that merely contains either word does
    // not count.
    static bool canEditCompanyProfile(const Account& account = std::nullopt);
    static bool canShowLojaMenu(const Account& account = std::nullopt);
    static bool canRecuperadosAlgumaAcao(const Account& account = std::nullopt);
    static bool isPurchaseRestrictedMode(const Account& account = std::nullopt);
    static bool canEditPurchasePrice(const Account& account = std::nullopt);
    static bool canShowPurchaseMaterialSuggestionPrice(const Account& account = std::nullopt);
    static bool canFilteredQuantity(const Account& account = std::nullopt);
    static bool canShowNotificationBell();
    static bool canViewPagamentoDocumentos(const Account& account = std::nullopt);

    // Master or the permission
    static bool canAdministration(const Account& account = std::nullopt);
    static bool canViewAudit(const Account& account = std::nullopt);
    static bool canManageProfiles(const Account& account = std::nullopt);
    static bool canCreateUsers(const Account& account = std::nullopt);
    static bool canEditUsers(const Account& account = std::nullopt);
    static bool canDeleteUsers(const Account& account = std::nullopt);
    static bool canResetUserPassword(const Account& account = std::nullopt);
    static bool canGenerateOrderTermo(const Account& account = std::nullopt);
    static bool canConfirmOrderPayment(const Account& account = std::nullopt);
    // Saving or printing the day's fiscal report: master, a manager or
    // "financeiro.relatorio_fiscal".
    static bool canExportFiscalReport(const Account& account = std::nullopt);

    // The permission once loaded; before that, managers
    static bool canReviewRestrictedPurchase(const Account& account = std::nullopt);
    static bool canViewOrderProfit(const Account& account = std::nullopt);
    static bool canCreateClient(const Account& account = std::nullopt);
    static bool canEditClient(const Account& account = std::nullopt);
    static bool canDeleteClient(const Account& account = std::nullopt);
    static bool canViewClientAccount(const Account& account = std::nullopt);
    static bool canClientAccountEntry(const Account& account = std::nullopt);
    static bool canClientScore(const UserAccount& account);
    static bool canViewStockValues(const Account& account = std::nullopt);

    // Recovered-products store actions ("recuperados.gerenciar" grants them all)
    static bool canRecuperadosVenda(const Account& account = std::nullopt);
    static bool canRecuperadosVendaRegistrar(const Account& account = std::nullopt);
    static bool canRecuperadosVendaImprimir(const Account& account = std::nullopt);
    static bool canRecuperadosVendaCancelar(const Account& account = std::nullopt);
    static bool canRecuperadosHistorico(const Account& account = std::nullopt);
    static bool canRecuperadosCatalogoVer(const Account& account = std::nullopt);
    static bool canRecuperadosCatalogoCadastrar(const Account& account = std::nullopt);
    static bool canRecuperadosCatalogoEditar(const Account& account = std::nullopt);
    static bool canRecuperadosCatalogoEstoque(const Account& account = std::nullopt);
    static bool canRecuperadosCatalogoImagem(const Account& account = std::nullopt);

    // The permission alone
    static bool canEditOrder();
    static bool canDeleteOrder();
    static bool canOrderAttachments();
    static bool canAddOrderAttachments();
    static bool canDeleteOrderAttachments();

    // Whether the user may open the location's path (no query string). On top of the rules on
    // path fragments, each page of the router is refused whenever the drawer would hide its
    // entry; "/sales", the last place a refused navigation can land, stays open to every
    // desktop user.
    static bool isRouteAllowed(const QString& path, const Account& account = std::nullopt);
    // The first screen the user's rights open: the purchase desk ("/sales") when they open it,
    // else the cash desk, the orders, the weigher station, then the other modules in the
    // drawer's order; "/sales" when none opens.
    static QString firstOpenRoute(const Account& account = std::nullopt);
};

}  // namespace vk
