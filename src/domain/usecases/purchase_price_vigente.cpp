#include "domain/usecases/purchase_price_vigente.h"

#include <QStringList>

namespace vk {

const PriceTablePrices* priceTableMapForName(const OrderedMap<PriceTablePrices>& tables,
                                             const std::optional<QString>& name) {
    const QString trimmed = name.value_or(QString()).trimmed();
    if (!trimmed.isEmpty())
        if (const PriceTablePrices* exact = tables.find(trimmed)) return exact;
    if (isTabelaPrecoPadrao(trimmed)) {
        if (const PriceTablePrices* standard = tables.find(kDefaultPriceTableName)) return standard;
        for (const auto& [tableName, prices] : tables)
            if (isTabelaPrecoPadrao(tableName)) return &prices;
        return nullptr;
    }
    const QString wanted = trimmed.toLower();
    for (const auto& [tableName, prices] : tables)
        if (tableName.trimmed().toLower() == wanted) return &prices;
    return nullptr;
}

std::optional<double> lookupPriceInTable(const PriceTablePrices& map, const std::optional<QString>& code,
                                         const std::optional<QString>& id,
                                         const std::optional<QString>& name) {
    if (map.isEmpty()) return std::nullopt;
    QStringList candidates;
    for (const std::optional<QString>& key : {id, code, name}) {
        const QString k = key.value_or(QString()).trimmed();
        if (!k.isEmpty()) candidates.append(k);
    }
    for (const QString& k : candidates)
        if (const double* price = map.find(k)) return *price;
    for (const auto& [key, price] : map) {
        const QString lowered = key.trimmed().toLower();
        for (const QString& k : candidates)
            if (lowered == k.toLower()) return price;
    }
    return std::nullopt;
}

double resolvePurchasePriceVigente(const std::optional<QString>& code, const std::optional<QString>& id,
                                   const std::optional<QString>& name, const PriceTablePrices* map,
                                   const std::optional<QString>& tableName, double basePurchasePrice) {
    if (!isTabelaPrecoPadrao(tableName) && map) {
        const std::optional<double> price = lookupPriceInTable(*map, code, id, name);
        if (price && *price > 0) return *price;
    }
    if (basePurchasePrice > 0) return basePurchasePrice;
    return 0.0;
}

}  // namespace vk
