#pragma once

#include "domain/entities/termo_digital_item.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// The driver's load-exit term, signed on the yard's tablet: true only once signed and accepted.
// The digital-terms feature registers it at start-up; while none is registered the load tab
// does not offer the term.
using TermoCargaSaidaLauncher = std::function<QCoro::Task<bool>(TermoCargaSaidaPedido)>;

void setTermoCargaSaidaLauncher(TermoCargaSaidaLauncher launcher);
const TermoCargaSaidaLauncher& termoCargaSaidaLauncher();

}  // namespace vk
