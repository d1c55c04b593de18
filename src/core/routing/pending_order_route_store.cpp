/*
 * Remembers a single location in a function-local static, created at first use; a later set
 * replaces an earlier one.
 */
#include "core/routing/pending_order_route_store.h"

namespace vk {

namespace pending_order_route_store_detail {
std::optional<QString>& slot() {
    static std::optional<QString> value;
    return value;
}
}  // namespace pending_order_route_store_detail

void PendingOrderRouteStore::set(const QString& location) {
    const QString trimmed = location.trimmed();
    if (trimmed.isEmpty()) return;
    pending_order_route_store_detail::slot() = trimmed;
}

std::optional<QString> PendingOrderRouteStore::peek() {
    return pending_order_route_store_detail::slot();
}

std::optional<QString> PendingOrderRouteStore::take() {
    // Copied before the slot is emptied, so a page is handed out once and a second take gives
    // none.
    std::optional<QString> value = pending_order_route_store_detail::slot();
    pending_order_route_store_detail::slot().reset();
    return value;
}

void PendingOrderRouteStore::clear() {
    pending_order_route_store_detail::slot().reset();
}

}  // namespace vk
