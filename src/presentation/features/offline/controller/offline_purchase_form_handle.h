#pragma once

#include "offline/models/offline_rows.h"

#include <QString>

#include <optional>

namespace vk {

// What the purchase tab asks of its line form: the form's own operations, reached through this
// so the tab's rules run without a form on screen.
class OfflinePurchaseFormHandle {
  public:
    virtual ~OfflinePurchaseFormHandle() = default;

    virtual void clearForm() = 0;
    virtual void focusMaterialField() = 0;
    virtual double currentUnitPriceValue() const = 0;
    virtual std::optional<OfflineMaterialRow> resolveMaterial() const = 0;
    virtual void refreshUnitPriceFromTable() = 0;
    virtual void populateForEdit(const QString& lineId, const OfflineMaterialRow& material, double quantity,
                                 double unitPrice) = 0;
};

}  // namespace vk
