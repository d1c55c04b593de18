/*
 * Holds the desktop's routes in one constant list and answers questions about a path. A lookup
 * first normalizes the path, then compares it whole against each entry, so a longer path under a
 * known one is not found through its parent. The list is built on first use and shared by all
 * callers. The public-path test keeps a list of its own, apart from the table, so a new route that
 * needs no session has to be entered in both.
 */
#include "core/routing/route_table.h"

namespace vk {

namespace {

RouteDef page(const char* path, const char* name) {
    return RouteDef{QString::fromLatin1(path), QString::fromLatin1(name), false, QString(), false};
}
RouteDef redirect(const char* path, const char* name) {
    return RouteDef{QString::fromLatin1(path), QString::fromLatin1(name), false, QString(), true};
}
RouteDef shell(const char* path, const char* name, const char* salesView = "") {
    return RouteDef{QString::fromLatin1(path), QString::fromLatin1(name), true,
                    QString::fromLatin1(salesView), false};
}

}  // namespace

const QList<RouteDef>& RouteTable::desktop() {
    // Built once and constant from then on, which keeps the pointers that match() hands out valid
    // while the program runs.
    static const QList<RouteDef> routes = {
        page("/", "splash"),
        page("/login", "login"),
        page("/esqueci-senha", "esqueci-senha"),
        page("/redefinir-senha", "redefinir-senha"),
        redirect("/resetar-senha", ""),
        page("/offline", "offline"),
        page("/point-setup", "point-setup"),
        redirect("/pedido", "pedido-deep-link"),
        shell("/sales", "sales", "operations"),
        shell("/sales/dashboard", "sales_dashboard", "dashboard"),
        shell("/sales/materials", "sales_materials", "materials"),
        shell("/sales/clients", "sales_clients", "clients"),
        shell("/sales/inventory", "sales_inventory", "inventory"),
        shell("/sales/employees", "sales_employees", "employees"),
        shell("/sales/finance", "sales_finance", "finance"),
        shell("/sales/cacambas", "sales_cacambas", "cacambas"),
        shell("/sales/settings", "sales_settings", "settings"),
        shell("/sales/balanceiro", "sales_balanceiro", "balanceiro"),
        shell("/sales/pesagem-veicular", "sales_pesagem_veicular", "pesagemVeicular"),
        shell("/sales/administracao", "sales_administracao", "administracao"),
        shell("/coletas-erp", "coletas-erp"),
        shell("/assinaturas-remotas", "assinaturas-remotas"),
        shell("/fiscal/nfe", "fiscalNfeHub"),
        shell("/sales/orders", "sales_orders", "orders"),
        // One order in full, pushed above the list: it fills the window with its own app bar.
        page("/sales/orders/pedido", "sales_order_details"),
        RouteDef{QStringLiteral("/orders"), QStringLiteral("orders"), true, QString(), true},
        shell("/supplies", "GestaoSuprimentos"),
        shell("/produtos-recuperados", "ProdutosRecuperados"),
        shell("/caixa", "caixa"),
    };
    return routes;
}

QString RouteTable::normalizedPath(const QString& path) {
    // An empty path counts as the root. The size check stops the loop at one character: "/sales//"
    // becomes "/sales", and "//" becomes "/" instead of an empty text.
    QString p = path.isEmpty() ? QStringLiteral("/") : path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}

const RouteDef* RouteTable::match(const QString& path) {
    const QString p = normalizedPath(path);
    // Iterates the shared list by reference, since the returned pointer must lead to an entry of
    // that list and not to a copy.
    for (const RouteDef& route : desktop())
        if (route.path == p) return &route;
    return nullptr;
}

bool RouteTable::isPublicPath(const QString& path) {
    // Compared as given, without normalizedPath(): "/login" is in the list, "/login/" is not.
    static const QStringList publicPaths = {QStringLiteral("/"),
                                            QStringLiteral("/login"),
                                            QStringLiteral("/esqueci-senha"),
                                            QStringLiteral("/redefinir-senha"),
                                            QStringLiteral("/resetar-senha"),
                                            QStringLiteral("/point-setup"),
                                            QStringLiteral("/offline")};
    return publicPaths.contains(path);
}

}  // namespace vk
