#pragma once

#include "core/routing/route_location.h"

#include <QString>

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

}  // namespace vk
