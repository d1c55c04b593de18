/*
 * Turns locations into pages and keeps them on a stack whose first entry is the base page and
 * whose further entries are pushed pages. go resolves a location and hands it to showBase, which
 * keeps or replaces the base; push adds a page above and pop takes it off. While a page is being
 * built, m_navigating makes further requests wait in m_queued and session changes wait in
 * m_refreshPending, so the stack is not changed halfway through. announce reports the result once
 * stack and host agree.
 */
#include "presentation/routing/router.h"

#include "core/routing/route_table.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/utils/caixa_route_params.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/shell_host.h"
#include "services/telemetry/app_error_reporter.h"

#include <QDebug>

namespace vk {

Router::Router(AuthController& auth, const RoutePages& pages, QObject* parent)
    : Router(erpProduct(auth, pages), parent) {
    // Connected after the delegated constructor has already shown the first page, so a session
    // change from here on finds a filled stack.
    connect(&auth, &AuthController::stateChanged, this, &Router::refresh);
}

// The product must supply match and createPage, which are called without a check; resolve, pageKey
// and createShell may be empty.
Router::Router(RouterProduct product, QObject* parent)
    : QObject(parent), m_product(std::move(product)), m_host(new QStackedWidget) {
    m_host->setObjectName(QStringLiteral("routerHost"));
    go(QStringLiteral("/"));
}

// The functions keep plain pointers to the session controller and the page table, so both must
// outlive the router. The session state is read again at each call and is never stored.
RouterProduct Router::erpProduct(AuthController& auth, const RoutePages& pages) {
    RouterProduct product;
    product.match = &Router::matchLocation;
    AuthController* session = &auth;
    product.resolve = [session](const QString& location) {
        return RouteRedirect::resolve(location, RedirectContext::from(session->state()));
    };
    const RoutePages* table = &pages;
    product.createPage = [table](const RouteMatch& match) { return table->create(match); };
    product.createShell = [table] { return table->createShell(); };
    product.pageKey = [](const RouteMatch& match) {
        // A cash desk page is identified by its own key instead of the full text. For other routes
        // a different query gives a different key and so a new page, unless the route group keeps
        // the old one.
        if (match.name == QLatin1String("caixa"))
            return CaixaRouteParams::fromLocation(match.location).identityKey();
        return QString(match.name + QLatin1Char('|') + match.location.text());
    };
    return product;
}

Router::~Router() {
    if (Navigator::instance() == this) Navigator::setInstance(nullptr);
    // A host nobody took over is ours to delete.
    if (m_host && !m_host->parent()) delete m_host.data();
}

void Router::watchLocation(QObject* receiver, std::function<void()> changed) {
    // The receiver is the context of the connection, so the callback stops when the receiver is
    // destroyed.
    connect(this, &Router::locationChanged, receiver, std::move(changed));
}

RouteMatch Router::matchLocation(const QString& location) {
    return matchRoute(location);
}

QString Router::pageKeyOf(const RouteMatch& match) const {
    if (m_product.pageKey) return m_product.pageKey(match);
    return QString(match.name + QLatin1Char('|') + match.location.text());
}

QString Router::routeGroupOf(const RouteMatch& match) {
    return match.salesView.isEmpty() ? QString() : QStringLiteral("sales");
}

QString Router::resolve(const QString& location) const {
    return m_product.resolve ? m_product.resolve(location) : location;
}

QString Router::currentLocation() const {
    return m_stack.empty() ? QString() : m_stack.back().match.location.text();
}

// The reference points into the stack, so it must not be kept across a navigation.
const RouteMatch& Router::currentMatch() const {
    static const RouteMatch none;
    return m_stack.empty() ? none : m_stack.back().match;
}

QWidget* Router::currentPage() const {
    if (m_stack.empty()) return nullptr;
    QWidget* widget = m_stack.back().widget;
    if (auto* shell = qobject_cast<ShellHost*>(widget)) return shell->page();
    return widget;
}

void Router::go(const QString& location) {
    // A page built during a navigation may navigate again; that runs once this one is done.
    if (m_navigating) {
        // There is one slot and the latest request wins: a page that asks for "/a" and then "/b"
        // while it is being built leads to "/b" only.
        m_queued = location;
        return;
    }
    m_navigating = true;
    showBase(resolve(location));
    while (!m_queued.isNull()) {
        const QString next = m_queued;
        // Emptied before showBase, because the page built there may queue another location, which
        // the loop then picks up.
        m_queued = QString();
        showBase(resolve(next));
    }
    m_navigating = false;
    // Must come after the flag is lowered, or refresh would only postpone itself again.
    runPendingRefresh();
}

void Router::runPendingRefresh() {
    if (!m_refreshPending) return;
    // Cleared first, so that a session change during this refresh can ask for another one.
    m_refreshPending = false;
    refresh();
}

void Router::push(const QString& location) {
    if (m_navigating) {
        m_queued = location;
        return;
    }
    const QString resolved = resolve(location);
    Entry entry;
    entry.match = m_product.match(resolved);
    entry.pageKey = pageKeyOf(entry.match);
    // Raised only while the page is built, so that a navigation from its constructor is queued
    // until the page is on the stack.
    m_navigating = true;
    QWidget* page = m_product.createPage(entry.match);
    m_navigating = false;
    ++m_pagesBuilt;
    entry.widget = page;
    m_host->addWidget(page);
    m_host->setCurrentWidget(page);
    m_stack.push_back(entry);
    announce();
    if (!m_queued.isNull()) {
        // The queued go drops the page just pushed and runs the pending refresh at its end, hence
        // the return.
        const QString next = m_queued;
        m_queued = QString();
        go(next);
        return;
    }
    runPendingRefresh();
}

void Router::pop() {
    // With at least two entries the stack cannot become empty below, so reading its new top is
    // valid.
    if (!canPop()) return;
    QWidget* top = m_stack.back().widget;
    m_stack.pop_back();
    discard(top);
    if (QWidget* below = m_stack.back().widget) m_host->setCurrentWidget(below);
    announce();
}

void Router::refresh() {
    if (m_stack.empty()) return;
    // The session changed while a page was being built: check again once it is shown.
    if (m_navigating) {
        m_refreshPending = true;
        return;
    }
    const QString here = currentLocation();
    const QString target = resolve(here);
    // When the session ends on a protected page, for instance, the rules answer with "/login" and
    // go replaces the whole stack. An unchanged answer leaves the page alone.
    if (target != here) go(target);
}

void Router::dropPushedPages() {
    while (m_stack.size() > 1) {
        QWidget* top = m_stack.back().widget;
        m_stack.pop_back();
        discard(top);
    }
}

void Router::discard(QWidget* widget) {
    if (!widget) return;
    // Removing a widget from the stacked widget neither deletes it nor changes its parent, so it
    // is hidden until the deferred deletion runs.
    m_host->removeWidget(widget);
    widget->hide();
    // The page may be the one whose button started this navigation.
    widget->deleteLater();
}

void Router::showBase(const QString& location) {
    dropPushedPages();
    Entry entry;
    entry.match = m_product.match(location);
    entry.pageKey = pageKeyOf(entry.match);

    // True when the next route, the current route and the property on the page itself all name the
    // same non-empty group. A page without the property is replaced even inside the group.
    const auto followsIntoGroup = [this, &entry] {
        const QWidget* page = currentPage();
        const QString group = routeGroupOf(entry.match);
        return page && !group.isEmpty() && page->property(kRouteGroupProperty).toString() == group &&
               routeGroupOf(m_stack.back().match) == group;
    };
    if (!m_stack.empty() && m_stack.back().widget &&
        (m_stack.back().pageKey == entry.pageKey || followsIntoGroup())) {
        // The same page: keep it (a cash desk on the same code stays as it is; the trading
        // desk follows the new location itself).
        m_stack.back().pageKey = entry.pageKey;
        m_stack.back().match = entry.match;
        announce();
        return;
    }

    // Either the old plain page or the shell. It stays on the stack while the new page is built,
    // so currentPage still answers with the old one.
    QWidget* previous = m_stack.empty() ? nullptr : m_stack.back().widget.data();
    QWidget* page = m_product.createPage(entry.match);
    ++m_pagesBuilt;

    if (entry.match.inShell) {
        // The frame is made for the first shell page and reused for the next ones, which only
        // exchange the page inside it; it is not discarded then, because previous is the shell
        // itself.
        if (!m_shell) {
            m_shell = m_product.createShell ? m_product.createShell() : nullptr;
            if (!m_shell) m_shell = new PlainShellHost;
            m_host->addWidget(m_shell);
        }
        m_shell->setPage(page);
        entry.widget = m_shell.data();
        m_host->setCurrentWidget(m_shell);
        if (previous && previous != m_shell) discard(previous);
    } else {
        m_host->addWidget(page);
        m_host->setCurrentWidget(page);
        entry.widget = page;
        // Deletion is deferred, so m_shell would still look alive after this. Clearing it stops a
        // shell page opened before the event loop runs from being placed in a frame about to
        // disappear.
        if (previous) discard(previous);
        // Leaving the shell closes it; the next shell page opens a fresh one.
        if (m_shell && previous == m_shell) m_shell.clear();
    }
    // Replaced only now that the widget is in the host, so listeners told by announce find the new
    // location and page together.
    m_stack.clear();
    m_stack.push_back(entry);
    announce();
}

void Router::announce() {
    const RouteMatch& match = currentMatch();
    // The route name, never the query: a location may carry a reset token.
    AppErrorReporter::setCurrentScreen(match.name.isEmpty() ? match.location.path() : match.name);
    Q_EMIT locationChanged(currentLocation());
}

}  // namespace vk
