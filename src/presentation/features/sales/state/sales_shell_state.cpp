/*
 * Ties each sales view to its texts through one constant table and turns names and paths back into
 * views. The view getters all read their column through rowOf, while path lookup normalizes the
 * path first and then tries the table's paths as prefixes. Submenus have no table: switches and
 * string comparisons convert them, with purchase as the fallback.
 */
#include "presentation/features/sales/state/sales_shell_state.h"

#include "core/routing/route_table.h"

namespace vk {

namespace sales_shell_state_detail {

// Only title is decoded as UTF-8; the other texts are read as Latin-1, so accented letters belong
// in title alone.
struct ViewRow {
    SalesView view;
    const char* name;
    const char* path;
    const char* routeName;
    const char* title;
    const char* permission;
    const char* storagePrefix;
};

// Row order is the order allSalesViews returns, and operations must stay at index 1 because rowOf
// falls back to it by position. Empty titles are handed to callers as they are.
const ViewRow kRows[] = {
    {SalesView::dashboard, "dashboard", "/sales/dashboard", "sales_dashboard", "Dashboard", "nav.dashboard",
     "dashboard_"},
    {SalesView::operations, "operations", "/sales", "sales", "", "nav.operacoes", "operations_"},
    {SalesView::orders, "orders", "/sales/orders", "sales_orders", "Pedidos", "nav.pedidos", "orders_"},
    {SalesView::materials, "materials", "/sales/materials", "sales_materials", "Materiais", "nav.materiais",
     "materials_"},
    {SalesView::clients, "clients", "/sales/clients", "sales_clients", "Clientes", "nav.clientes",
     "clients_"},
    {SalesView::employees, "employees", "/sales/employees", "sales_employees", "", "nav.funcionarios",
     "employees_"},
    {SalesView::inventory, "inventory", "/sales/inventory", "sales_inventory", "Estoque", "nav.estoque",
     "inventory_"},
    {SalesView::finance, "finance", "/sales/finance", "sales_finance", "Financeiro", "nav.financeiro",
     "finance_"},
    {SalesView::cacambas, "cacambas", "/sales/cacambas", "sales_cacambas", "Caçambas", "nav.cacambas",
     "cacambas_"},
    {SalesView::settings, "settings", "/sales/settings", "sales_settings", "Configurações",
     "nav.configuracoes", "settings_"},
    {SalesView::balanceiro, "balanceiro", "/sales/balanceiro", "sales_balanceiro", "Balanceiro",
     "nav.balanceiro", "balanceiro_"},
    {SalesView::pesagemVeicular, "pesagemVeicular", "/sales/pesagem-veicular", "sales_pesagem_veicular",
     "Pesagem veículos", "nav.pesagem_veicular", "pesagem_veicular_"},
    {SalesView::administracao, "administracao", "/sales/administracao", "sales_administracao",
     "Administração", "nav.administracao", "administracao_"},
};

const ViewRow& rowOf(SalesView view) {
    for (const ViewRow& row : kRows)
        if (row.view == view) return row;
    // Reached only by a view that has no row, which then borrows every text of operations.
    return kRows[1];
}

}  // namespace sales_shell_state_detail

const QList<SalesView>& allSalesViews() {
    // Built once, on the first call; the returned reference stays valid afterwards.
    static const QList<SalesView> views = [] {
        QList<SalesView> all;
        for (const auto& row : sales_shell_state_detail::kRows) all.append(row.view);
        return all;
    }();
    return views;
}

QString salesViewName(SalesView view) {
    return QString::fromLatin1(sales_shell_state_detail::rowOf(view).name);
}

// The match is exact and case-sensitive: "orders" gives the orders view, "Orders" gives none.
std::optional<SalesView> salesViewFromName(const QString& name) {
    for (const auto& row : sales_shell_state_detail::kRows)
        if (name == QLatin1String(row.name)) return row.view;
    return std::nullopt;
}

QString salesViewPath(SalesView view) {
    return QString::fromLatin1(sales_shell_state_detail::rowOf(view).path);
}

QString salesViewRouteName(SalesView view) {
    return QString::fromLatin1(sales_shell_state_detail::rowOf(view).routeName);
}

QString salesViewTitle(SalesView view) {
    return QString::fromUtf8(sales_shell_state_detail::rowOf(view).title);
}

QString salesViewPermission(SalesView view) {
    return QString::fromLatin1(sales_shell_state_detail::rowOf(view).permission);
}

QString salesViewStoragePrefix(SalesView view) {
    return QString::fromLatin1(sales_shell_state_detail::rowOf(view).storagePrefix);
}

SalesView salesViewForPath(const QString& rawPath) {
    const QString path = RouteTable::normalizedPath(rawPath);
    // Compared whole, since "/sales" begins every other view's path; as a prefix it would claim
    // them all, which is also why operations is missing from the list below.
    if (path == QLatin1String("/sales")) return SalesView::operations;
    // The order in which prefixes are tried.
    static const SalesView kPrefixOrder[] = {
        SalesView::dashboard,  SalesView::materials,       SalesView::clients,       SalesView::employees,
        SalesView::inventory,  SalesView::finance,         SalesView::cacambas,      SalesView::settings,
        SalesView::balanceiro, SalesView::pesagemVeicular, SalesView::administracao, SalesView::orders,
    };
    // A normalized "/sales/orders/12" fails the other prefixes and matches "/sales/orders", giving
    // orders. None of the listed paths begins another, so their order does not change the result
    // today. A new view needs an entry in this list as well as a table row, or its path opens
    // operations.
    for (SalesView view : kPrefixOrder)
        if (path.startsWith(salesViewPath(view))) return view;
    return SalesView::operations;
}

QString salesSubmenuLabel(SalesSubmenu submenu) {
    switch (submenu) {
        case SalesSubmenu::purchase:
            return QStringLiteral("Compra");
        case SalesSubmenu::sale:
            return QStringLiteral("Venda");
        case SalesSubmenu::partner:
            return QStringLiteral("Sócio");
    }
    return QStringLiteral("Compra");
}

// What this writes must stay among the words submenuFromQueryParam compares with, or a stored
// submenu comes back as purchase.
QString submenuToQueryParam(SalesSubmenu submenu) {
    return salesSubmenuName(submenu);
}

// Empty, unknown or differently cased text gives purchase.
SalesSubmenu submenuFromQueryParam(const QString& value) {
    if (value == QLatin1String("sale")) return SalesSubmenu::sale;
    if (value == QLatin1String("partner")) return SalesSubmenu::partner;
    return SalesSubmenu::purchase;
}

// Positions are spelled out, so reordering the enumerators does not move them.
int salesSubmenuIndex(SalesSubmenu submenu) {
    switch (submenu) {
        case SalesSubmenu::purchase:
            return 0;
        case SalesSubmenu::sale:
            return 1;
        case SalesSubmenu::partner:
            return 2;
    }
    return 0;
}

}  // namespace vk
