#pragma once

#include "core/navigation/navigator.h"
#include "core/routing/route_match.h"
#include "presentation/routing/route_redirect.h"

#include <QObject>
#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <vector>

namespace vk {

class AuthController;
class RoutePages;
class ShellHost;

// What makes a product's router: how a location finds its route, where the redirect sends a
// location (followed until it is stable), and how a route's page is built. Both products share
// the Router below; each hands over its own table and rules.
struct RouterProduct {
    std::function<RouteMatch(const QString& location)> match;
    std::function<QString(const QString& location)> resolve;
    std::function<QWidget*(const RouteMatch&)> createPage;
    // Which pages are one and the same (a repeated navigation keeps it); the route name and the
    // location when not given.
    std::function<QString(const RouteMatch&)> pageKey;
    // The frame around the pages inside the shell; a plain frame when not given.
    std::function<ShellHost*()> createShell;
};

// Owns every location of the desktop product: matches a location to its route, runs the
// redirect rules at every navigation and at every change of the session, and shows the page
// in its host (a stacked widget the root view places). Pages inside the shell share one shell
// frame; pushed pages lie above the current one until popped. Everything runs on the UI
// thread; a navigation is synchronous.
class Router : public QObject, public Navigator {
    Q_OBJECT
  public:
    // The desktop ERP's router, building its pages from that table (kept by the caller for the
    // router's lifetime); it runs the redirect again at every change of the session. The
    // initial location is "/".
    Router(AuthController& auth, const RoutePages& pages, QObject* parent = nullptr);
    // A product's router; whoever builds it calls refresh() when the session changes. The
    // initial location is "/".
    explicit Router(RouterProduct product, QObject* parent = nullptr);
    ~Router() override;

    void go(const QString& location) override;
    void push(const QString& location) override;
    void pop() override;
    QString currentLocation() const override;
    void watchLocation(QObject* receiver, std::function<void()> changed) override;
    bool canPop() const { return m_stack.size() > 1; }

    // The widget that shows the pages; the root view takes it over.
    QStackedWidget* host() const { return m_host; }
    // The page on top (the shell's page for a shell route); null before the first one.
    QWidget* currentPage() const;
    const RouteMatch& currentMatch() const;
    // How many pages were built; a page kept on a repeated navigation is not counted.
    int pagesBuilt() const { return m_pagesBuilt; }

    // A page with this dynamic property follows the location itself: while the next location's
    // route is in the same group, the router keeps it instead of building a new page (the
    // trading desk stays mounted across its views, group "sales").
    static constexpr const char* kRouteGroupProperty = vk::kRouteGroupProperty;
    // The group of a route: "sales" for every trading desk path, else empty.
    static QString routeGroupOf(const RouteMatch& match);

    // Runs the redirect again for the current location (the session changed).
    void refresh();

    // The route a location shows in the ERP: its own, or the splash page when none matches.
    static RouteMatch matchLocation(const QString& location);
    // The ERP's routes and rules over that session, its pages from that table.
    static RouterProduct erpProduct(AuthController& auth, const RoutePages& pages);

  Q_SIGNALS:
    void locationChanged(const QString& location);

  private:
    struct Entry {
        RouteMatch match;
        QString pageKey;
        QPointer<QWidget> widget;  // the page, or the shell around it
    };

    QString resolve(const QString& location) const;
    void showBase(const QString& location);
    void dropPushedPages();
    void discard(QWidget* widget);
    void announce();
    void runPendingRefresh();
    QString pageKeyOf(const RouteMatch& match) const;

    RouterProduct m_product;
    QPointer<QStackedWidget> m_host;
    QPointer<ShellHost> m_shell;
    std::vector<Entry> m_stack;
    int m_pagesBuilt = 0;
    bool m_navigating = false;
    bool m_refreshPending = false;
    QString m_queued;
};

}  // namespace vk
