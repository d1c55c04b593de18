/*
 * Edits the notice list through update(): a push prepends and then trims from the tail, so the
 * oldest go; dismissing an unknown id removes nothing.
 */
#include "services/notifications/in_app_notification_center.h"

namespace vk {

void InAppNotificationCenter::push(const InAppNotificationItem& item) {
    update([&item](InAppNotificationList& list) {
        list.items.prepend(item);
        while (list.items.size() > kMaxItems) list.items.removeLast();
    });
}

void InAppNotificationCenter::dismiss(const QString& id) {
    update([&id](InAppNotificationList& list) {
        list.items.removeIf([&id](const InAppNotificationItem& item) { return item.id == id; });
    });
}

}  // namespace vk
