#pragma once

#include "core/routing/route_location.h"

#include <QString>

#include <optional>

namespace vk {

// What the cash desk page takes from its location: "authCode" and "tab" (trimmed, none when
// empty), "paymentId" (none when absent or not a number), "pixTenant" and "_scan" as given.
// A "pixTenant" that is present but is not a company number this program can hold (letters, a
// number past the integer range, zero or less) is kUnreadablePixTenant: it names some company,
// so the receipt is treated as another company's and refused, never as one without a company.
struct CaixaRouteParams {
    static constexpr int kUnreadablePixTenant = -1;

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
