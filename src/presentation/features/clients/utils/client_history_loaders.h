#pragma once

#include "domain/entities/contact_summary.h"
#include "domain/usecases/client_score_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

namespace client_history_loaders {

// The client's orders of one kind ("purchase" or "sale") between start and end: a pass
// searching by the client's name, and when it finds none a pass without it. Every order is
// tested locally for the client, the kind and the range; a number seen earlier in the pass is
// dropped, orders without a number are kept.
QCoro::Task<QList<ScoreOrder>> loadOrdersByStatus(SalesLocalDataSource& dataSource, ContactSummary client,
                                                  QString status, QDateTime start, QDateTime end);

QCoro::Task<QList<ScoreOrder>> loadWithQuery(SalesLocalDataSource& dataSource, ContactSummary client,
                                             QString status, std::optional<QString> q, QDateTime start,
                                             QDateTime end);

}  // namespace client_history_loaders

}  // namespace vk
