#pragma once

#include "domain/entities/contact_summary.h"
#include "domain/usecases/client_confidence_score.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

namespace client_score_loaders {

// Orders per page and the page bound of one pass (36,000 orders at most).
inline constexpr int kOrdersPageSize = 300;
inline constexpr int kOrdersMaxPages = 120;

// The client's purchase orders between start and end: a pass searching by the client's name,
// and when it finds none a pass without the name. Every order is tested locally with
// matchesClient whatever the server filtered; a number seen earlier in the pass is dropped,
// orders without a number are kept. A failed page ends its pass with what it had.
QCoro::Task<QList<ScoreOrder>> loadClientOrders(SalesLocalDataSource& dataSource, ContactSummary client,
                                                QDateTime end, QDateTime start);

// One pass: q is the name searched, or none.
QCoro::Task<QList<ScoreOrder>> loadWithQuery(SalesLocalDataSource& dataSource, ContactSummary client,
                                             std::optional<QString> q, QDateTime end, QDateTime start);

// Item lines by order number: one batch request (which already reads on its own each order it
// left out or empty). Throws ApiError when the lines of any order could not be read: a figure
// computed from them would count that order as empty.
QCoro::Task<ScoreItemsByOrder> loadItemsByOrder(SalesLocalDataSource& dataSource, QStringList numbers);

}  // namespace client_score_loaders

}  // namespace vk
