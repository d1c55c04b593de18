#pragma once

#include "domain/usecases/client_credit_cycles.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QVariantMap>

namespace vk {

// An open credit operation of a payment lookup's client account ("movementId", "tipo",
// "label" else "tipo", "startDate" else `now` when it does not parse, "daysOpen" and the three
// amounts as Brazilians type them). The cashier never deletes from here: `canDelete` is false.
ClientOpenCreditOperation caixaOpenCreditOperation(const QVariantMap& raw, const QDateTime& now);
// The account's "openOperations" when it is a list: each map entry in order; anything else none.
QList<ClientOpenCreditOperation> caixaOpenCreditOperations(const QVariant& openOperations,
                                                           const QDateTime& now);

}  // namespace vk
