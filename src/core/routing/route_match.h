#pragma once

#include "core/routing/route_location.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// A location matched to its route, as the page factories receive it.
struct RouteMatch {
    RouteLocation location;
    QString path;       // the route's path ("/" for the splash page shown on an unknown location)
    QString name;       // the route's name; "splash" for an unknown location
    QString salesView;  // the trading desk view of the route, when it is one
    bool inShell = false;

    std::optional<QString> queryValue(const QString& key) const { return location.queryValue(key); }
};

// The desktop route of a location: an unknown path under the trading desk is the desk itself,
// any other unknown path (or a route that only redirects) the splash page.
RouteMatch matchRoute(const QString& location);
// The name a route's page goes by until its module's screen is there ("Pedidos"); the route's
// own name when none is set.
QString routeTitle(const QString& routeName);
// The routes that have such a name, in the table's order.
QStringList routeNamesWithTitles();
// The property a page sets to the group of routes it serves as one page (the router keeps it
// while the location stays in the group): "sales" for the trading desk.
inline constexpr const char* kRouteGroupProperty = "vkRouteGroup";

}  // namespace vk
