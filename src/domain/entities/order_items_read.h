#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vk {

// The item lines of many orders, read at once: each order whose lines were read is a key of
// `items` (an order without lines holds an empty list); the orders whose lines could not be
// read are kept apart in `unread`, in the order asked, and are never a key of `items`.
struct OrderItemsRead {
    QMap<QString, QList<JsonObject>> items;
    QStringList unread;
};

}  // namespace vk
