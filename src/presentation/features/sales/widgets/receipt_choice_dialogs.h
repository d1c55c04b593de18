#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/utils/operation_receipt.h"

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// "Gerar comprovante": the receipt action on a wheel, always starting on "Visualizar"; none when
// cancelled. It neither reads nor stores the remembered action.
OwnedTask<std::optional<CouponAction>> askCouponAction(QWidget* context);
// "Antes de visualizar": the A4 PDF or the WhatsApp text; none when cancelled.
OwnedTask<std::optional<PreviewReceiptChoice>> askPreviewReceiptChoice(QWidget* context);

}  // namespace vk
