#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/material_item.h"
#include "presentation/features/sales/utils/sale_line_rules.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace vk {

// Asks before a sale line goes below the material's cost; true (without asking) when the price
// covers it. Closing the question without an answer counts as "Corrigir preço" (false).
OwnedTask<bool> confirmSaleBelowCostIfNeeded(QWidget* context, MaterialItem material, double unitPrice);

// For a line being edited that already has camera images: true to capture new ones, false to
// keep them, none when the question was closed without a choice.
OwnedTask<std::optional<bool>> perguntarCapturaNovaImagemDvr(QWidget* context);

// Draws the finalize dialogs' outline (rounded corners, the operation's border) on a dialog.
void applyOperationFinalizeDialogShape(QDialog* dialog, const OperationFinalizeDialogShape& shape);

}  // namespace vk
