#pragma once

#include "domain/entities/material_item.h"

#include <QString>

#include <optional>

namespace vk {

// What the purchase entry form remembers besides its texts: the material chosen for the line
// and the line being edited (none for a new line). Both live only in the form.
struct PurchaseFormState {
    std::optional<MaterialItem> selectedMaterial;
    std::optional<QString> editingLineId;
    bool operator==(const PurchaseFormState&) const = default;
};

// One line as the form hands it to the purchase tab.
struct PurchaseLineSubmission {
    QString material;
    double quantity = 0.0;
    double unitPrice = 0.0;
    std::optional<QString> lineId;
    bool quantidadeManualSemBalanca = false;
    bool operator==(const PurchaseLineSubmission&) const = default;
};

}  // namespace vk
