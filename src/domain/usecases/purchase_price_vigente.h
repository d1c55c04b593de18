#pragma once

#include "domain/entities/price_tables.h"

#include <QString>

#include <optional>

namespace vk {

// The purchase price in force for a material: the named table's price when it gives one above
// zero, else the material's base purchase price. The default table never reads a price map, so
// it always means the base price. isTabelaPrecoPadrao (price_tables.h) tells the default name.

// The map of the table of that name: an exact key first; for a default name the map under
// "Padrão", else the first table named in any default spelling; for any other name the first
// table whose name matches it trimmed and without regard to case. None otherwise.
const PriceTablePrices* priceTableMapForName(const OrderedMap<PriceTablePrices>& tables,
                                             const std::optional<QString>& name);

// The map's price for the material, looked up by id, code and name (each trimmed, blanks
// skipped): an exact key first, whatever its value (0 included); then the first key that
// matches a candidate trimmed and without regard to case. None for an empty map or no match.
std::optional<double> lookupPriceInTable(const PriceTablePrices& map, const std::optional<QString>& code,
                                         const std::optional<QString>& id,
                                         const std::optional<QString>& name);

// The table's price when the table is not the default one and gives more than 0; else the
// base price when above 0; else 0.
double resolvePurchasePriceVigente(const std::optional<QString>& code, const std::optional<QString>& id,
                                   const std::optional<QString>& name, const PriceTablePrices* map,
                                   const std::optional<QString>& tableName, double basePurchasePrice);

}  // namespace vk
