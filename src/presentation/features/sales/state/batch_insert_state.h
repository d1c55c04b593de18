#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One weight collected by the batch insert dialog, at its unit price (both above 0).
struct BatchInsertLine {
    double quantity = 0;
    double unitPrice = 0;
    bool operator==(const BatchInsertLine&) const = default;
};

// The batch insert dialog while it is open.
struct BatchInsertState {
    QString quantityText;
    QString unitPriceText;
    QList<BatchInsertLine> lines;         // in order of entry
    std::optional<int> editingIndex;      // the entry under correction
    std::optional<QString> errorMessage;  // under the fields
    bool operator==(const BatchInsertState&) const = default;
};

}  // namespace vk
