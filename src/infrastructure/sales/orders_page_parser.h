#pragma once

#include "domain/entities/order_summary.h"

#include <QByteArray>

namespace vk {

// Turns the answer of one order-list page into rows (newest first) and paging meta. Pure and
// self-contained, so it runs on a worker thread: it touches no data source, setting or screen.
// limit is the page size asked for (the full-page rule of "has_more" and the "pageSize"
// default). A body that is empty, not JSON or JSON null gives an empty page.
OrdersPage buildOrdersPage(const QByteArray& body, int limit);

}  // namespace vk
