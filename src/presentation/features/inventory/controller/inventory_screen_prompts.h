#pragma once

#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/utils/inventory_rules.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The questions the stock screen asks its user. The screen answers them with the standard
// dialogs; tests answer them directly or drive the dialogs.
class InventoryScreenPrompts {
  public:
    virtual ~InventoryScreenPrompts() = default;

    // The quantity dialog of an adjustment ("Continuar" checks the text with
    // checkTargetQuantity); the target quantity, none after "Cancelar".
    virtual QCoro::Task<std::optional<double>> askTargetQuantity(InventoryItem item,
                                                                 InventoryAction action) = 0;
    // A yes/no question with "Continuar" and "Cancelar"; true only for "Continuar".
    virtual QCoro::Task<bool> confirmWarning(QString title, QString message, bool destructive) = 0;
    // The typed material code ("Confirmar" checks it with materialCodeMatches); true when typed.
    virtual QCoro::Task<bool> confirmMaterialCode(InventoryItem item, QString title) = 0;

    virtual void showMessage(const QString& text) = 0;
};

}  // namespace vk
