/*
 * Turns text typed in the offline line form into numbers and catalogue materials, and builds the
 * texts shown back for them. The searches are plain scans that keep no state, so the order of the
 * list passed in decides between equal matches.
 */
#include "presentation/features/offline/utils/offline_material_matching.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"

#include <QStringList>

namespace vk {

double parseOfflineDecimal(const QString& text) {
    return json::parseTypedDecimal(text).value_or(0.0);
}

QString formatOfflinePrice(double value) {
    return num::editableMoney(value);
}

QList<OfflineMaterialRow> filterOfflineMaterials(const QList<OfflineMaterialRow>& materials,
                                                 const QString& text) {
    QList<OfflineMaterialRow> out;
    const QString q = text.trimmed().toLower();
    if (q.isEmpty()) return out;
    for (const OfflineMaterialRow& m : materials) {
        if (m.name.toLower().contains(q) || m.code.toLower().contains(q)) out.append(m);
    }
    return out;
}

std::optional<OfflineMaterialRow> resolveOfflineMaterialText(const QList<OfflineMaterialRow>& materials,
                                                             const QString& text) {
    const QString q = text.trimmed().toLower();
    if (q.isEmpty()) return std::nullopt;
    for (const OfflineMaterialRow& m : materials) {
        if (m.name.toLower() == q || m.code.toLower() == q) return m;
    }
    // The exact pass covers the whole list before this looser one, so "cobre" gives "Cobre" even
    // when "Cobre mel" comes first. A partial code finds nothing here, unlike in the suggestion
    // filter.
    for (const OfflineMaterialRow& m : materials) {
        if (m.name.toLower().contains(q)) return m;
    }
    return std::nullopt;
}

QString materialOptionSubtitle(const OfflineMaterialRow& row,
                               const std::function<double(const OfflineMaterialRow&)>& resolveUnitPrice,
                               const std::function<QString(double)>& currency, bool showSuggestedPrice) {
    QStringList parts;
    if (!row.code.isEmpty()) parts << QStringLiteral("COD: ") + row.code;
    if (!row.unit.isEmpty()) parts << row.unit;
    // Calling an empty std::function throws, so the price is left out unless both callbacks are
    // set.
    if (showSuggestedPrice && resolveUnitPrice && currency)
        parts << QStringLiteral("Preco: ") + currency(resolveUnitPrice(row));
    return parts.join(QStringLiteral(" • "));
}

}  // namespace vk
