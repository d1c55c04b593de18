/*
 * Prepares the offline purchase screen's display data: ready-formatted line rows with their edit
 * and remove actions, the price table's name and the total weight. Rows are snapshots of the
 * section's state, so they must be built again after a change, while their actions call back into
 * the live controller.
 */
#include "presentation/features/offline/utils/offline_purchase_screen_data.h"

#include "core/async/spawn.h"
#include "core/formatting/br_format.h"
#include "domain/entities/price_tables.h"
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

#include <QPointer>

namespace vk {

QList<OfflineLineRowData> buildOfflineLineRows(OfflinePurchaseSectionController& section) {
    QList<OfflineLineRowData> rows;
    const OfflinePurchaseSectionState& s = section.state();
    rows.reserve(s.lines.size());
    // The actions can outlive the section; the QPointer turns null when it is destroyed, and they
    // then do nothing.
    QPointer<OfflinePurchaseSectionController> guarded(&section);
    int position = 0;
    for (const PurchaseLine& line : s.lines) {
        OfflineLineRowData row;
        row.position = ++position;
        row.material = line.material;
        QString quantity = formatOfflineQuantity(line.quantity);
        if (const std::optional<OfflineMaterialRow> m = section.materialForLine(line))
            quantity += QLatin1Char(' ') + m->unit;
        // Trimming removes the blank left behind when the material's unit is empty.
        row.quantityText = quantity.trimmed();
        row.unitPriceText = fmt::money(line.unitPrice);
        row.totalText = fmt::money(line.quantity * line.unitPrice);
        const QString id = line.id;
        row.onRemove = [guarded, id] {
            if (guarded) spawn(guarded->removeLine(id));
        };
        // The line is captured by value, so the action stays valid after the state's list changes,
        // but it hands over the line as it was when the row was built.
        row.onEdit = [guarded, line] {
            if (guarded) spawn(guarded->handleEdit(line));
        };
        row.isEditing = s.editingLineId == line.id;
        row.restricted = s.restricted;
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<QString> priceTableDisplayName(const std::optional<QString>& activePriceTable) {
    if (!activePriceTable) return std::nullopt;
    const QString name = activePriceTable->trimmed();
    if (name.isEmpty() || isTabelaPrecoPadrao(name)) return std::nullopt;
    return name;
}

QString formatOfflineTotalWeight(double weight) {
    // Two decimals are fixed here, even when the desk's setting gives quantities three.
    return fmt::number(weight, 2) + QStringLiteral(" KG");
}

}  // namespace vk
