/*
 * Resolves a location to the route that will be shown and gives route names their titles.
 * matchRoute takes the route from RouteTable, while titles come from a separate list here, joined
 * only by name; a route added to the table alone is titled with its bare name.
 */
#include "core/routing/route_match.h"

#include "core/routing/route_table.h"

namespace vk {

namespace {

struct RouteTitle {
    const char* name;
    const char* title;
};

// The placeholder titles, one per route name.
const RouteTitle kTitles[] = {
    {"splash", "Iniciando"},
    {"login", "Entrar"},
    {"esqueci-senha", "Esqueci minha senha"},
    {"redefinir-senha", "Redefinir senha"},
    {"offline", "Modo offline"},
    {"point-setup", "Servidor do ponto"},
    {"sales", "Operações"},
    {"sales_dashboard", "Painel"},
    {"sales_materials", "Materiais"},
    {"sales_clients", "Clientes"},
    {"sales_inventory", "Estoque"},
    {"sales_employees", "Funcionários"},
    {"sales_finance", "Financeiro"},
    {"sales_cacambas", "Caçambas"},
    {"sales_settings", "Configurações"},
    {"sales_balanceiro", "Balanceiro"},
    {"sales_pesagem_veicular", "Pesagem veicular"},
    {"sales_administracao", "Administração"},
    {"coletas-erp", "Coletas"},
    {"assinaturas-remotas", "Assinaturas remotas"},
    {"fiscalNfeHub", "NF-e"},
    {"sales_orders", "Pedidos"},
    {"sales_order_details", "Pedido"},
    {"GestaoSuprimentos", "Gestão de suprimentos"},
    {"ProdutosRecuperados", "Produtos recuperados"},
    {"caixa", "Caixa"},
};

}  // namespace

RouteMatch matchRoute(const QString& location) {
    RouteMatch match;
    match.location = RouteLocation(location);
    const RouteDef* route = RouteTable::match(match.location.path());
    // A path under the trading desk that names none of its views shows the desk, which opens
    // its operations.
    if (!route && match.location.path().startsWith(QLatin1String("/sales/")))
        route = RouteTable::match(QStringLiteral("/sales"));
    // Unknown and redirect-only routes end at "/", which the table must contain, as the result is
    // used without a check. So "/nowhere" gives the "/" route, and "/sales/nowhere" the "/sales"
    // one unless that only redirects.
    if (!route || route->redirectOnly) route = RouteTable::match(QStringLiteral("/"));
    // The path is that of the route found, while match.location keeps what was asked for, with its
    // query; after a fallback the two differ.
    match.path = route->path;
    match.name = route->name;
    match.salesView = route->salesView;
    match.inShell = route->inShell;
    return match;
}

QString routeTitle(const QString& routeName) {
    // Titles are read as UTF-8 for their accents. The comparison is case-sensitive, and a name
    // without an entry is returned unchanged.
    for (const RouteTitle& entry : kTitles)
        if (routeName == QLatin1String(entry.name)) return QString::fromUtf8(entry.title);
    return routeName;
}

QStringList routeNamesWithTitles() {
    QStringList names;
    for (const RouteTitle& entry : kTitles) names << QString::fromLatin1(entry.name);
    return names;
}

}  // namespace vk
