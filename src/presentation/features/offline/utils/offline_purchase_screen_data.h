#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

class OfflinePurchaseSectionController;

// One entry of the offline purchase's lines list, as it is shown.
struct OfflineLineRowData {
    int position = 0;
    QString material;
    QString quantityText;
    QString unitPriceText;
    QString totalText;
    std::function<void()> onRemove;
    std::function<void()> onEdit;
    bool isEditing = false;
    bool restricted = false;
};

// The rows of the section's lines, in list order; the actions run the section's edit and
// removal questions.
QList<OfflineLineRowData> buildOfflineLineRows(OfflinePurchaseSectionController& section);

// The active table's name when it is not a default one ("", "Padrão", "padrao"); else none.
std::optional<QString> priceTableDisplayName(const std::optional<QString>& activePriceTable);

// The summary's compact look below this width.
inline constexpr int kOfflineSummaryCompactWidth = 980;
inline bool offlineSummaryIsCompact(int width) {
    return width < kOfflineSummaryCompactWidth;
}

// "1.000,00 KG": the total weight, always with two decimals.
QString formatOfflineTotalWeight(double weight);

}  // namespace vk
