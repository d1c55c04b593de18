#include "core/auth/access_control.h"

#include "core/auth/coletas_access.h"
#include "core/auth/permission_service.h"
#include "core/feature_switch.h"

#include <vector>

namespace vk {

namespace {

using Account = AccessControl::Account;

bool has(const char* code) {
    return PermissionService::has(QString::fromLatin1(code));
}

bool loaded() {
    return PermissionService::isLoaded();
}

bool roleIs(const Account& account, const char* role) {
    return AccessControl::roleKey(account) == QLatin1String(role);
}

bool managerLike(const Account& account) {
    const QString key = AccessControl::roleKey(account);
    return key == QLatin1String("gerente") || key == QLatin1String("administrador") ||
           key == QLatin1String("master");
}

bool masterOr(const Account& account, const char* code) {
    return AccessControl::isMaster(account) || has(code);
}

bool permissionElseManager(const Account& account, const char* code) {
    return loaded() ? has(code) : managerLike(account);
}

bool storeAction(const Account& account, const char* code) {
    return loaded() ? (has("recuperados.gerenciar") || has(code)) : managerLike(account);
}

// Neither weigher-only nor order-taker: the users to whom the drawer lists the back-office
// modules.
bool backOffice(const Account& account) {
    return !AccessControl::isBalanceiroLike(account) && !AccessControl::isUsuarioLike(account);
}

// A module's menu code ("Exibir menu ..."): once the permissions are loaded the profile decides
// whether the module shows; before that the role rules alone do.
bool menuCode(const char* code) {
    return !loaded() || has(code);
}

bool backOfficeMenu(const Account& account, const char* code) {
    return backOffice(account) && menuCode(code);
}

struct RoutePage {
    const char* path;
    bool (*allowed)(const Account&);
};

// Every page of the router with the condition under which the drawer lists its entry. The
// fragment rules below miss most of these paths, so each page is also held to what the drawer
// shows. "/fiscal/nfe" has no entry of its own: it is reached from the settings hub.
const std::vector<RoutePage>& routePages() {
    static const std::vector<RoutePage> pages = {
        {"/sales/dashboard",
         [](const Account& a) {
             return !AccessControl::isBalanceiroLike(a) && AccessControl::canAccessDashboard(a);
         }},
        {"/sales/orders", [](const Account& a) { return !AccessControl::isBalanceiroLike(a); }},
        {"/orders", [](const Account& a) { return !AccessControl::isBalanceiroLike(a); }},
        {"/sales/finance",
         [](const Account& a) { return backOffice(a) && AccessControl::canAccessFinance(a); }},
        {"/sales/materials", [](const Account& a) { return backOfficeMenu(a, "nav.materiais"); }},
        {"/sales/clients", [](const Account& a) { return backOfficeMenu(a, "nav.clientes"); }},
        {"/sales/inventory", [](const Account& a) { return backOfficeMenu(a, "nav.estoque"); }},
        {"/caixa",
         [](const Account& a) {
             return !AccessControl::isBalanceiroLike(a) && AccessControl::canAccessCaixa(a);
         }},
        {"/supplies", [](const Account& a) { return backOffice(a) && AccessControl::canAccessSupplies(a); }},
        {"/produtos-recuperados", [](const Account& a) { return AccessControl::canShowLojaMenu(a); }},
        {"/sales/balanceiro",
         [](const Account&) {
             return has("nav.balanceiro") && !FeatureSwitch::isUnderDevelopment(AppFeature::balanceiro);
         }},
        {"/sales/pesagem-veicular",
         [](const Account&) { return !FeatureSwitch::isUnderDevelopment(AppFeature::pesagemVeicular); }},
        {"/sales/cacambas",
         [](const Account& a) {
             return backOfficeMenu(a, "nav.cacambas") &&
                    !FeatureSwitch::isUnderDevelopment(AppFeature::cacamba);
         }},
        {"/sales/employees", [](const Account& a) { return backOfficeMenu(a, "nav.funcionarios"); }},
        {"/coletas-erp",
         [](const Account& a) {
             return backOffice(a) && (has("nav.coletas") || AccessControl::isMasterOrGerente(a));
         }},
        {"/assinaturas-remotas",
         [](const Account& a) {
             return backOffice(a) &&
                    (AccessControl::canGenerateOrderTermo(a) || AccessControl::isMasterOrGerente(a));
         }},
        {"/sales/administracao",
         [](const Account& a) { return backOffice(a) && AccessControl::canAdministration(a); }},
        {"/sales/settings", backOffice},
        {"/fiscal/nfe", backOffice},
    };
    return pages;
}

// The page a path opens, whatever its case and trailing slashes, or deeper paths below a page.
const RoutePage* routePageOf(const QString& path) {
    QString p = path.trimmed().toLower();
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    for (const RoutePage& page : routePages()) {
        const QLatin1String base(page.path);
        if (p == base || (p.startsWith(base) && p.at(base.size()) == QLatin1Char('/'))) return &page;
    }
    return nullptr;
}

struct FragmentRule {
    const char* fragment;
    bool prefix;
    bool (*allowed)(const Account&);
};

const std::vector<FragmentRule>& fragmentRules() {
    static const std::vector<FragmentRule> rules = {
        {"balanceiro", false, [](const Account&) { return has("nav.balanceiro"); }},
        {"pesagem", false, [](const Account&) { return has("nav.pesagem_veicular"); }},
        {"/dashboard", false, [](const Account& a) { return AccessControl::canAccessDashboard(a); }},
        {"/materiais", false, [](const Account&) { return has("nav.materiais"); }},
        {"/clientes", false, [](const Account&) { return has("nav.clientes"); }},
        {"/funcionarios", false, [](const Account&) { return has("nav.funcionarios"); }},
        {"/estoque", false, [](const Account&) { return has("nav.estoque"); }},
        {"/financeiro", false, [](const Account&) { return has("nav.financeiro"); }},
        {"/cacambas", false,
         [](const Account&) {
             return has("nav.cacambas") && !FeatureSwitch::isUnderDevelopment(AppFeature::cacamba);
         }},
        {"/pedidos", false, [](const Account&) { return has("nav.pedidos"); }},
        {"/orders", false, [](const Account&) { return has("nav.pedidos"); }},
        {"/caixa", false, [](const Account& a) { return AccessControl::canAccessCaixa(a); }},
        {"/produtos-recuperados", true, [](const Account& a) { return AccessControl::canAccessLoja(a); }},
        {"/suprimentos", false, [](const Account&) { return has("nav.suprimentos"); }},
        {"/coletas-erp", false,
         [](const Account& a) {
             return has("nav.coletas") || AccessControl::isMaster(a) || AccessControl::isMasterOrGerente(a);
         }},
        {"/configuracoes", false, [](const Account&) { return has("nav.configuracoes"); }},
    };
    return rules;
}

}  // namespace

QString AccessControl::roleKey(const Account& account) {
    return account ? account->privilegio.trimmed().toLower() : QString();
}

// ---- Roles

bool AccessControl::isMaster(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return PermissionService::isMaster() || roleIs(account, "master");
}

bool AccessControl::isMasterOrGerente(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return isMaster(account) || roleIs(account, "gerente");
}

bool AccessControl::isBalanceiroLike(const Account& account) {
    if (loaded()) return has("nav.balanceiro") && !has("nav.pedidos");
    return roleIs(account, "balanceiro");
}

bool AccessControl::isUsuarioLike(const Account& account) {
    if (loaded()) return has("nav.pedidos") && !has("nav.materiais");
    return roleIs(account, "usuario");
}

bool AccessControl::isRestrictedOperator(const Account& account) {
    return isBalanceiroLike(account) || isUsuarioLike(account);
}

bool AccessControl::onlyOwnOrders(const Account& account) {
    if (loaded()) return has("pedidos.ver_outros_usuarios") ? false : has("pedidos.listar");
    return roleIs(account, "usuario");
}

// ---- Modules and screens

bool AccessControl::canAccessCaixa(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isMaster(account)) return true;
    if (!loaded()) return !roleIs(account, "balanceiro");
    // "caixa.confirmar_pagamento" alone pays from the order list but does not open the cash desk.
    return has("nav.caixa") || has("caixa.acessar") || has("caixa.abrir") || has("caixa.fechar") ||
           has("caixa.estornar") || has("caixa.revisar_compra_restrita");
}

bool AccessControl::canAccessDashboard(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isMaster(account)) return true;
    if (roleIs(account, "gerente") || roleIs(account, "administrador")) return true;
    return loaded() && has("nav.dashboard");
}

bool AccessControl::canAccessFinance(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isMaster(account)) return true;
    if (roleIs(account, "gerente") || roleIs(account, "administrador")) return true;
    return has("nav.financeiro") || has("financeiro.acessar");
}

bool AccessControl::canAccessSupplies(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isMaster(account)) return true;
    if (loaded()) return has("nav.suprimentos") || has("suprimentos.gerenciar");
    return backOffice(account);
}

bool AccessControl::canManageSupplies(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return isMaster(account) || permissionElseManager(account, "suprimentos.gerenciar");
}

bool AccessControl::canAccessPedidosScreen(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isMaster(account)) return true;
    return loaded() ? has("nav.pedidos") : !isBalanceiroLike(account);
}

bool AccessControl::canAccessCompraScreen(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isMaster(account) || !loaded()) return true;
    return has("nav.operacoes") || has("operacoes.compra.acessar");
}

bool AccessControl::canEditCompanyProfile(const Account& account) {
    const QString role = roleKey(account);
    return role == QLatin1String("master") || role == QLatin1String("admin");
}

bool AccessControl::canAccessLoja(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (FeatureSwitch::isUnderDevelopment(AppFeature::produtosRecuperados)) return false;
    return isMaster(account) || has("nav.produtos_recuperados") || canRecuperadosAlgumaAcao(account);
}

bool AccessControl::canShowLojaMenu(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return canAccessLoja(account);
}

bool AccessControl::canRecuperadosAlgumaAcao(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return canRecuperadosVenda(account) || canRecuperadosHistorico(account) ||
           canRecuperadosCatalogoVer(account);
}

bool AccessControl::isPurchaseRestrictedMode(const Account& account) {
    return !isMaster(account) && loaded() && has("operacoes.compra.modo_restrito");
}

bool AccessControl::canEditPurchasePrice(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isPurchaseRestrictedMode(account)) return false;
    return loaded() ? has("operacoes.compra.editar_preco") : !roleIs(account, "balanceiro");
}

bool AccessControl::canShowPurchaseMaterialSuggestionPrice(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return isPurchaseRestrictedMode(account) ? has("operacoes.compra.exibir_preco_sugestao") : true;
}

bool AccessControl::canFilteredQuantity(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (has("pedidos.quantidade_filtrada")) return true;
    if (loaded()) return false;
    return roleIs(account, "master") || roleIs(account, "gerente");
}

bool AccessControl::canShowNotificationBell() {
    if (PermissionService::isMaster()) return true;
    return loaded() && has("sistema.icone_notificacoes");
}

bool AccessControl::canViewPagamentoDocumentos(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    if (isMaster(account)) return true;
    return loaded() ? has("pagamentos.documentos.visualizar") : managerLike(account);
}

// ---- Master or the permission

bool AccessControl::canAdministration(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "nav.administracao");
}
bool AccessControl::canViewAudit(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "admin.auditoria");
}
bool AccessControl::canManageProfiles(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "admin.perfis.gerenciar");
}
bool AccessControl::canCreateUsers(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "admin.usuarios.criar");
}
bool AccessControl::canEditUsers(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "admin.usuarios.editar");
}
bool AccessControl::canDeleteUsers(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "admin.usuarios.excluir");
}
bool AccessControl::canResetUserPassword(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "admin.usuarios.resetar_senha");
}
bool AccessControl::canGenerateOrderTermo(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "pedidos.termo_digital");
}
bool AccessControl::canConfirmOrderPayment(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return masterOr(account, "caixa.confirmar_pagamento");
}

bool AccessControl::canExportFiscalReport(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return isMasterOrGerente(account) || has("financeiro.relatorio_fiscal");
}

// ---- The permission once loaded; before that, managers

bool AccessControl::canReviewRestrictedPurchase(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "caixa.revisar_compra_restrita");
}
bool AccessControl::canViewOrderProfit(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "pedidos.ver_lucro");
}
bool AccessControl::canCreateClient(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "clientes.cadastrar");
}
bool AccessControl::canEditClient(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "clientes.editar");
}
bool AccessControl::canDeleteClient(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "clientes.excluir");
}
bool AccessControl::canViewClientAccount(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "clientes.extrato");
}
bool AccessControl::canClientAccountEntry(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "clientes.extrato.lancamento");
}
bool AccessControl::canClientScore(const UserAccount& account) {
    return permissionElseManager(account, "clientes.score");
}
bool AccessControl::canViewStockValues(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return permissionElseManager(account, "estoque.ver_valores");
}

// ---- Recovered-products store actions

bool AccessControl::canRecuperadosVenda(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.venda.acessar");
}
bool AccessControl::canRecuperadosVendaRegistrar(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.venda.registrar");
}
bool AccessControl::canRecuperadosVendaImprimir(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.venda.imprimir");
}
bool AccessControl::canRecuperadosVendaCancelar(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.venda.cancelar");
}
bool AccessControl::canRecuperadosHistorico(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.historico.visualizar");
}
bool AccessControl::canRecuperadosCatalogoVer(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.catalogo.visualizar");
}
bool AccessControl::canRecuperadosCatalogoCadastrar(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.catalogo.cadastrar");
}
bool AccessControl::canRecuperadosCatalogoEditar(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.catalogo.editar");
}
bool AccessControl::canRecuperadosCatalogoEstoque(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.catalogo.estoque_entrada");
}
bool AccessControl::canRecuperadosCatalogoImagem(const Account& account) {
    if (!account) return false;  // nobody signed in: no right
    return storeAction(account, "recuperados.catalogo.imagem");
}

// ---- The permission alone

bool AccessControl::canEditOrder() {
    return has("pedidos.editar");
}
bool AccessControl::canDeleteOrder() {
    return has("pedidos.excluir");
}
bool AccessControl::canOrderAttachments() {
    return has("pedidos.anexos.visualizar");
}
bool AccessControl::canAddOrderAttachments() {
    return has("pedidos.anexos.adicionar");
}
bool AccessControl::canDeleteOrderAttachments() {
    return has("pedidos.anexos.excluir");
}

// ---- Routes

QString AccessControl::firstOpenRoute(const Account& account) {
    const QString sales = QStringLiteral("/sales");
    if (!account || canAccessCompraScreen(account)) return sales;
    // The desks a day is spent at first, then the modules in the drawer's order.
    static const char* const kCandidates[] = {
        "/caixa",         "/sales/orders",         "/sales/balanceiro",    "/sales/dashboard",
        "/sales/finance", "/sales/materials",      "/sales/clients",       "/sales/inventory",
        "/supplies",      "/produtos-recuperados", "/sales/cacambas",      "/sales/employees",
        "/coletas-erp",   "/assinaturas-remotas",  "/sales/administracao", "/sales/settings",
    };
    for (const char* candidate : kCandidates) {
        const QString path = QString::fromLatin1(candidate);
        if (isRouteAllowed(path, account)) return path;
    }
    return sales;
}

bool AccessControl::isRouteAllowed(const QString& path, const Account& account) {
    // Collections users live in the collections app only, and nobody else goes there.
    if (ColetasAccess::isColetasUser(account)) return ColetasAccess::isColetasRoute(path);
    if (ColetasAccess::isColetasRoute(path)) return false;

    if (const RoutePage* page = routePageOf(path); page && !page->allowed(account)) return false;

    if (path.startsWith(QLatin1String("/administracao")) || path.contains(QLatin1String("administracao")))
        return canAdministration(account);

    for (const FragmentRule& rule : fragmentRules()) {
        const QLatin1String fragment(rule.fragment);
        const bool applies = rule.prefix ? path.startsWith(fragment) : path.contains(fragment);
        if (applies && !rule.allowed(account)) return false;
    }
    return true;
}

}  // namespace vk
