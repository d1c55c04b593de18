#pragma once

// What the sale tab's files share (include from them only): the money text and a line's unit.
#include "presentation/features/sales/state/sales_state.h"

#include <QString>

namespace vk::sale_section_detail {

QString money(double value);
// The line's unit as the material catalogue of the trading state gives it.
QString unitOf(const SalesState& state, const SaleLine& line);

}  // namespace vk::sale_section_detail
