#pragma once

#include "presentation/features/orders/controller/order_receipt_actions.h"

#include <QList>

class QWidget;

namespace vk {

class OrdersDetailsScreen;

// The order details' receipt buttons for the top bar, in this order: share through WhatsApp
// and preview (both absent while the order is shown in the restricted purchase view), then
// print. The actions belong to the screen and go with it.
QList<QWidget*> orderReceiptTopBarActions(OrdersDetailsScreen& screen,
                                          OrderReceiptActions::Services services = {});

}  // namespace vk
