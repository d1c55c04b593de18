#pragma once

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// What the purchase tab keeps of its own; the lines, the supplier and the tables are the
// trading state's.
struct PurchaseSectionState {
    // Finalizing has begun (the finalize flow holds it) and the purchase is being sent.
    bool finalizeInProgress = false;
    bool submitting = false;
    // The line being edited; its row is highlighted.
    std::optional<QString> highlightedLineId;
    // Lines whose pending photos stay when their edit is saved.
    QSet<QString> keptPhotoLines;
    // A copy of the desk's conference checklist setting.
    bool checklistEnabled = false;
    // Whether the summary shows the total (else it is masked).
    bool moneyVisible = true;
    // The weigher-station operation linked to this purchase.
    std::optional<QString> linkedWeigherCode;
    // Line id -> fingerprint of the lines already checked in the conference checklist; kept in
    // memory for the life of the tab.
    QMap<QString, QString> checklistProgress;

    bool operator==(const PurchaseSectionState&) const = default;
};

// What the summary panel of the tab shows.
struct PurchaseSummary {
    QString orderText;
    QString supplierText;
    double totalWeight = 0.0;
    int itemCount = 0;
    QString totalText;
    // Absent in the restricted mode (no total, no eye).
    bool showTotal = true;
    bool moneyVisible = true;

    bool operator==(const PurchaseSummary&) const = default;
};

}  // namespace vk
