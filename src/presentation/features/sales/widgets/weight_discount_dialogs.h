#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesController;

// Which deduction to take off a line: tara, impureza, or none when cancelled.
OwnedTask<std::optional<ItemPesoDescontoTipo>> perguntarTipoDescontoPeso(QWidget* context, QString material,
                                                                         QString unitLabel,
                                                                         double currentQuantity);
// How much: the typed amount as read by lerValorDescontoPeso, or none when cancelled or unreadable.
OwnedTask<std::optional<double>> perguntarValorDescontoPeso(QWidget* context, QString material,
                                                            QString unitLabel, ItemPesoDescontoTipo tipo,
                                                            double currentQuantity);

enum class WeightDiscountResult { cancelled, refused, applied };

// The whole sequence of a line's "Tara (descontar peso)" action, for the purchase and the sale
// tabs: both questions, the checks, the line's update through the trading controller and the
// message. The line is read again after the questions; a line gone meanwhile is left alone.
OwnedTask<WeightDiscountResult> aplicarDescontoPesoNaLinha(QWidget* context, SalesController& controller,
                                                           SaleFlowType flow, QString lineId);

}  // namespace vk
