/*
 * Finds the price table that applies to a client and the price a material has in it. The two table
 * lookups yield a name, which is then used either to search the tables held in the state or to ask
 * the data source. Names and keys are trimmed and lower-cased before near comparison, because
 * assignments and tables may be written differently from the catalogue.
 */
#include "presentation/features/sales/utils/sale_pricing.h"

#include "domain/entities/material_item.h"
#include "infrastructure/sales/ops/materials_ops.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QStringList>

namespace vk {

namespace sale_pricing_detail {

QString normalized(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed().toLower();
}

QString activeOrDefault(const SalesState& state) {
    const QString active = state.activePurchasePriceTable.trimmed();
    return active.isEmpty() ? kDefaultPriceTableName : active;
}

}  // namespace sale_pricing_detail

QString SalePricing::resolveSalePriceTableFromState(const SalesState& state) {
    const QString name = state.selectedClient.value_or(QString()).trimmed();
    if (name.isEmpty()) return kDefaultPriceTableName;
    const QString key = name.toLower();
    // The direct lookup uses the lower-cased name and comes first, so an exact assignment wins
    // over a partial one that happens to be stored earlier. A blank table name here does not end
    // the search; the loop below still runs.
    if (const QString* exact = state.clientPriceTableAssignments.find(key)) {
        const QString table = exact->trimmed();
        if (!table.isEmpty()) return table;
    }
    for (const auto& [rawKey, rawTable] : state.clientPriceTableAssignments) {
        const QString entryKey = rawKey.trimmed().toLower();
        // An empty key is contained in every name, so without this skip it would match any client.
        if (entryKey.isEmpty()) continue;
        // Containment works both ways: the key "silva" serves the client "Silva Metais", and the
        // key "silva metais ltda" serves it too. The first match in stored order decides.
        if (entryKey == key || key.contains(entryKey) || entryKey.contains(key)) {
            const QString table = rawTable.trimmed();
            if (!table.isEmpty()) return table;
            break;
        }
    }
    return kDefaultPriceTableName;
}

QString SalePricing::resolveCounterpartyPriceTableName(const SalesState& state,
                                                       const std::optional<QString>& counterparty) {
    return state.assignedLoadedTable(sale_pricing_detail::normalized(counterparty))
        .value_or(sale_pricing_detail::activeOrDefault(state));
}

std::optional<double> SalePricing::resolveTableUnitPriceForMaterial(
    const SalesState& state, const QString& material, std::optional<qint64> materialId,
    const std::optional<QString>& preferredTableName) {
    QString tableName = preferredTableName.value_or(QString()).trimmed();
    if (tableName.isEmpty()) tableName = sale_pricing_detail::activeOrDefault(state);

    // Static, so the pointers put in the list stay valid, and a missing table can be searched like
    // an empty one without null checks.
    static const PriceTablePrices kEmpty;
    QList<const PriceTablePrices*> tables;
    const PriceTablePrices* preferred = state.priceTables.find(tableName);
    tables.append(preferred ? preferred : &kEmpty);
    if (tableName != kDefaultPriceTableName) {
        const PriceTablePrices* fallback = state.priceTables.find(kDefaultPriceTableName);
        tables.append(fallback ? fallback : &kEmpty);
    }

    const QString text = material.trimmed().toLower();
    const QString idText = materialId ? QString::number(*materialId) : QString();

    const MaterialItem* found = nullptr;
    // With an id, the catalogue is searched by id alone. If no entry has it, found stays null and
    // only the id and the given text remain as keys.
    if (!idText.isEmpty()) {
        for (const MaterialItem& m : state.materials) {
            if (m.id.trimmed() == idText) {
                found = &m;
                break;
            }
        }
    } else {
        for (const MaterialItem& m : state.materials) {
            if (m.name.trimmed().toLower() == text || m.code.trimmed().toLower() == text) {
                found = &m;
                break;
            }
        }
    }

    // The order is the priority of the exact lookup: id, then the catalogue's id, code and name,
    // then the text as given. Repeated keys do no harm, since the first hit returns.
    QStringList keys;
    if (!idText.isEmpty()) keys.append(idText);
    if (found) {
        for (const QString& k : {found->id.trimmed(), found->code.trimmed(), found->name.trimmed()})
            if (!k.isEmpty()) keys.append(k);
    }
    keys.append(material.trimmed());

    QStringList loweredKeys;
    for (const QString& k : keys) {
        const QString l = k.trimmed().toLower();
        if (!l.isEmpty()) loweredKeys.append(l);
    }

    // Each table goes through both passes before the next is opened, so a loosely matching key in
    // the preferred table wins over an exact key in the default one.
    for (const PriceTablePrices* table : tables) {
        if (table->isEmpty()) continue;
        for (const QString& k : keys)
            if (const double* price = table->find(k)) return *price;
        for (const auto& [entryKey, price] : *table) {
            const QString l = entryKey.trimmed().toLower();
            if (l == text || loweredKeys.contains(l)) return price;
        }
    }
    return std::nullopt;
}

// The material and the texts are taken by value so that they live in the coroutine's frame across
// the suspension; dataSource is a reference and must outlive the task.
QCoro::Task<ReadResult<std::optional<double>>> SalePricing::fetchMaterialPriceFromDb(
    SalesMaterialsOps& dataSource, MaterialItem material, QString priceType, QString tableName) {
    co_return co_await dataSource.fetchMaterialPriceFromDb(material.id, std::move(priceType),
                                                           std::move(tableName));
}

}  // namespace vk
