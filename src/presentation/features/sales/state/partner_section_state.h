#pragma once

#include "presentation/features/sales/utils/partner_simulation.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One line as the partner entry form hands it to the partner tab: the material as typed and
// the three numbers as read (text that is no number reads 0).
struct PartnerLineSubmission {
    QString material;
    double quantity = 0.0;
    double purchaseUnitPrice = 0.0;
    double saleUnitPrice = 0.0;
    std::optional<QString> lineId;

    bool operator==(const PartnerLineSubmission&) const = default;
};

// What the partner tab holds besides the trading state, only while its view lives (never in a
// draft): the operation's expenses in entry order, whether a finalize runs, and the line
// loaded in the entry form.
struct PartnerSectionState {
    QList<PartnerExpenseEntry> expenses;
    bool submitting = false;
    std::optional<QString> editingLineId;

    bool operator==(const PartnerSectionState&) const = default;
};

}  // namespace vk
