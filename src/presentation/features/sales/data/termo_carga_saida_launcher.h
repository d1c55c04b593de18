#pragma once

#include "domain/entities/termo_digital_item.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// The driver's load-exit term, signed on the yard's tablet: true only once signed and accepted.
// The composition root hands it to the screens that offer the term; a screen given none does
// not offer it.
using TermoCargaSaidaLauncher = std::function<QCoro::Task<bool>(TermoCargaSaidaPedido)>;

}  // namespace vk
