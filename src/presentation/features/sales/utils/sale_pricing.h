#pragma once

#include "domain/errors/read_result.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

struct SalesState;
struct MaterialItem;
class SalesMaterialsOps;

// Where a sale line's unit price comes from: the client's price table by name (the entry form
// asks the server with it), or the tables held in the trading state (batch insert, weigher
// import). Pure lookups over the state; none of them fails.
class SalePricing {
  public:
    // The entry form's table: the client's exact assignment (loaded or not), else the first
    // assignment whose key contains or is contained in the client's name (an empty table name
    // there ends the search), else "Padrão".
    static QString resolveSalePriceTableFromState(const SalesState& state);
    // Batch insert and weigher import: the counterparty's exact assignment to a loaded table,
    // else the first near match (not digits only, loaded table), else the table in force,
    // else "Padrão".
    static QString resolveCounterpartyPriceTableName(const SalesState& state,
                                                     const std::optional<QString>& counterparty);
    // The material's price in the preferred table (else the one in force, else "Padrão"), then
    // in "Padrão": by id, catalogue id, code and name, exact keys first, then keys compared
    // trimmed and lower-cased. The stored value as it is, 0 included; none when not priced.
    static std::optional<double> resolveTableUnitPriceForMaterial(
        const SalesState& state, const QString& material, std::optional<qint64> materialId,
        const std::optional<QString>& preferredTableName = std::nullopt);
    // The server's price of the material in the table; priceType "sale" or "purchase". None
    // for a material without id or that the server does not price; the failure when it could
    // not be asked (no line is priced from it).
    static QCoro::Task<ReadResult<std::optional<double>>> fetchMaterialPriceFromDb(
        SalesMaterialsOps& dataSource, MaterialItem material, QString priceType, QString tableName);
};

}  // namespace vk
