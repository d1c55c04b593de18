/*
 * Keeps a table from route name to page factory and builds pages and the shell frame from it. The
 * table starts full of placeholders, setFactory replaces them one by one, and create falls back
 * step by step so that its caller gets a widget even for an unknown name or a factory that returns
 * null.
 */
#include "presentation/routing/route_pages.h"

#include "presentation/routing/shell_host.h"
#include "presentation/widgets/placeholder_page.h"

namespace vk {

namespace {

QWidget* placeholder(const RouteMatch& match) {
    return new PlaceholderPage(RoutePages::titleFor(match.name), match);
}

// The built-in factory of each route. A module's real screen takes the place of its
// placeholder here.
QHash<QString, RoutePages::PageFactory> builtInFactories() {
    QHash<QString, RoutePages::PageFactory> factories;
    for (const QString& name : routeNamesWithTitles()) factories.insert(name, &placeholder);
    return factories;
}

}  // namespace

QString RoutePages::titleFor(const QString& routeName) {
    return routeTitle(routeName);
}

RoutePages::RoutePages() : m_factories(builtInFactories()) {}

RoutePages::PageFactory RoutePages::factoryFor(const QString& routeName) const {
    const auto it = m_factories.constFind(routeName);
    // An entry holding an empty function counts as absent, since calling it would throw.
    if (it != m_factories.constEnd() && *it) return *it;
    return m_factories.value(QStringLiteral("splash"), &placeholder);
}

QWidget* RoutePages::create(const RouteMatch& match) const {
    const PageFactory factory = factoryFor(match.name);
    QWidget* page = factory(match);
    // The splash factory, when it stands in, still receives the match of the route that was asked
    // for.
    return page ? page : placeholder(match);
}

void RoutePages::setFactory(const QString& routeName, PageFactory factory) {
    m_factories.insert(routeName, std::move(factory));
    // Recorded separately because the table holds an entry for each titled route from the start,
    // so its keys cannot tell a real screen from a placeholder.
    m_registered.insert(routeName);
}

QStringList RoutePages::missingFactories() const {
    QStringList missing;
    for (const QString& name : routeNamesWithTitles())
        if (!m_registered.contains(name)) missing.append(QStringLiteral("rota ") + name);
    return missing;
}

ShellHost* RoutePages::createShell() const {
    if (m_shell) {
        // A shell factory may return null; the plain frame then takes its place.
        if (ShellHost* shell = m_shell()) return shell;
    }
    return new PlainShellHost;
}

void RoutePages::setShellFactory(ShellFactory factory) {
    m_shell = std::move(factory);
}

}  // namespace vk
