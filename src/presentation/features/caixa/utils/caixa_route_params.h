#pragma once

#include "core/routing/route_location.h"

#include <QString>

#include <optional>

namespace vk {

// What the cash desk page takes from its location: "authCode" and "tab" (trimmed, none when
// empty), "paymentId" and "pixTenant" (none when absent or not a number) and "_scan" as given.
struct CaixaRouteParams {
    std::optional<QString> authCode;
    std::optional<QString> tab;
    std::optional<int> paymentId;
    std::optional<int> pixTenant;
    QString scan;

    static CaixaRouteParams fromLocation(const RouteLocation& location);
    // A new key makes a new cash desk screen: a fresh "_scan" restarts it on the same location.
    QString identityKey() const;
};

}  // namespace vk
