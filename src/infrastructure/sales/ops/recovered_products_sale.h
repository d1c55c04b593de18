#pragma once

#include "core/json/json_object.h"
#include "infrastructure/sales/ops/recovered_products_ops.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The store's sale as one attempt of a sale the caller may send again: the request carries
// attemptKey as its "Idempotency-Key", so the server records the sale once however often the
// unchanged cart is sent. A blank key leaves the request its own fresh key. Answers, refusals
// and failures as venderProdutoRecuperado.
QCoro::Task<std::optional<JsonObject>> venderProdutoRecuperadoComChave(SalesRecoveredProductsOps& ops,
                                                                       JsonObject sale, QString attemptKey);

}  // namespace vk
