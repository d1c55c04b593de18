/*
 * Writes the text of a chosen material and finds the suggestions for a typed one, where the search
 * also uses that written text to tell a finished choice from a new query.
 */
#include "presentation/features/inventory/utils/producao_material_search_rules.h"

#include "core/formatting/br_format.h"

namespace vk {

// What this writes is also what filtered compares the field with, so both need the same showStock.
QString ProducaoMaterialSearchRules::format(const InventoryItem& item, bool showStock) {
    QString text = item.name + QStringLiteral(" (") + item.code + QLatin1Char(')');
    if (showStock) text += QStringLiteral(" — est: ") + fmt::number(item.quantity, 2);
    return text;
}

QString ProducaoMaterialSearchRules::suggestionDetail(const InventoryItem& item, bool showStock) {
    if (!showStock) return item.code;
    return item.code + QStringLiteral(" · est ") + fmt::number(item.quantity, 2) +
           QStringLiteral(" · médio ") + fmt::number(item.averageCost, 2);
}

QList<InventoryItem> ProducaoMaterialSearchRules::filtered(const QList<InventoryItem>& items,
                                                           const QString& text,
                                                           const std::optional<InventoryItem>& selected,
                                                           bool showStock) {
    QList<InventoryItem> out;
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) return out;
    // Once a material is chosen the field holds its full text, which should open no suggestions;
    // editing a single character starts the search again.
    if (selected && text.trimmed() == format(*selected, showStock).trimmed()) return out;
    for (const InventoryItem& item : items) {
        // Case-insensitive matching without lower-casing every row: this runs on each keystroke.
        if (!item.name.contains(query, Qt::CaseInsensitive) &&
            !item.code.contains(query, Qt::CaseInsensitive))
            continue;
        out.append(item);
        // Checked after adding, so the list stops at exactly the limit and the remaining rows are
        // not searched.
        if (out.size() >= kMaxSuggestions) break;
    }
    return out;
}

}  // namespace vk
