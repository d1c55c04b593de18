#pragma once

#include <QList>
#include <QString>

namespace vk {

// One location of the desktop product. Pages inside the shell are shown within the app shell
// (drawer, top bar); the others fill the window. A route whose page is empty only redirects.
struct RouteDef {
    QString path;
    QString name;  // empty for the redirect-only routes without a name
    bool inShell = false;
    QString salesView;  // the view the trading desk shell opens on; empty for other pages
    bool redirectOnly = false;
};

class RouteTable {
  public:
    RouteTable() = delete;

    // Every route, top-level ones first, in matching order.
    static const QList<RouteDef>& desktop();
    // The route of a path (no query); a trailing slash is ignored. Null when none matches: the
    // router then shows the splash page.
    static const RouteDef* match(const QString& path);
    // The pages open without a session.
    static bool isPublicPath(const QString& path);
    // The path with a trailing slash removed ("/" stays).
    static QString normalizedPath(const QString& path);
};

}  // namespace vk
