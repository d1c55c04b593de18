#include "presentation/routing/route_pages.h"

#include "presentation/widgets/placeholder_page.h"
#include "presentation/routing/shell_host.h"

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

QWidget* placeholder(const RouteMatch& match) {
    return new PlaceholderPage(RoutePages::titleFor(match.name), match);
}

// The built-in factory of each route. A module's real screen takes the place of its
// placeholder here.
QHash<QString, RoutePages::PageFactory> builtInFactories() {
    QHash<QString, RoutePages::PageFactory> factories;
    for (const RouteTitle& entry : kTitles) factories.insert(QString::fromLatin1(entry.name), &placeholder);
    return factories;
}

}  // namespace

QString RoutePages::titleFor(const QString& routeName) {
    for (const RouteTitle& entry : kTitles)
        if (routeName == QLatin1String(entry.name)) return QString::fromUtf8(entry.title);
    return routeName;
}

RoutePages::RoutePages() : m_factories(builtInFactories()) {}

RoutePages::PageFactory RoutePages::factoryFor(const QString& routeName) const {
    const auto it = m_factories.constFind(routeName);
    if (it != m_factories.constEnd() && *it) return *it;
    return m_factories.value(QStringLiteral("splash"), &placeholder);
}

QWidget* RoutePages::create(const RouteMatch& match) const {
    const PageFactory factory = factoryFor(match.name);
    QWidget* page = factory(match);
    return page ? page : placeholder(match);
}

void RoutePages::setFactory(const QString& routeName, PageFactory factory) {
    m_factories.insert(routeName, std::move(factory));
    m_registered.insert(routeName);
}

QStringList RoutePages::missingFactories() const {
    QStringList missing;
    for (const RouteTitle& entry : kTitles) {
        const QString name = QString::fromLatin1(entry.name);
        if (!m_registered.contains(name)) missing.append(QStringLiteral("rota ") + name);
    }
    return missing;
}

ShellHost* RoutePages::createShell() const {
    if (m_shell) {
        if (ShellHost* shell = m_shell()) return shell;
    }
    return new PlainShellHost;
}

void RoutePages::setShellFactory(ShellFactory factory) {
    m_shell = std::move(factory);
}

}  // namespace vk
