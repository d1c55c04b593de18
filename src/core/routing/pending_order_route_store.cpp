#include "core/routing/pending_order_route_store.h"

namespace vk {

namespace {
std::optional<QString>& slot() {
    static std::optional<QString> value;
    return value;
}
}  // namespace

void PendingOrderRouteStore::set(const QString& location) {
    const QString trimmed = location.trimmed();
    if (trimmed.isEmpty()) return;
    slot() = trimmed;
}

std::optional<QString> PendingOrderRouteStore::peek() {
    return slot();
}

std::optional<QString> PendingOrderRouteStore::take() {
    std::optional<QString> value = slot();
    slot().reset();
    return value;
}

void PendingOrderRouteStore::clear() {
    slot().reset();
}

}  // namespace vk
