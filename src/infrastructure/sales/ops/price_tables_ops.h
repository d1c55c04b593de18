#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"
#include "utils/ordered_map.h"

#include <QList>

#include <optional>

namespace vk {

struct PriceTablesLoadResult;
struct PriceTableSaveResult;
struct PriceTableAssignmentsSaveResult;
struct PriceTableCatalogueEntry;
struct PriceTableSaveItem;

// Price tables and their assignment to counterparties (entities in
// domain/entities/price_tables.h). Needs the material catalogue and the client register of the
// same data source (SalesLocalDataSource joins them).
// None of these throws: a read that fails answers its failure, a save a result whose ok is
// false (with the reason or the keys that failed).
class SalesPriceTablesOps : public virtual SalesDataSourceCore {
  public:
    // Every table with its prices, catalogue prices filling the gaps; the default table holds
    // the catalogue prices and comes last. A failure ("as tabelas de preço") when the tables or
    // the catalogue cannot be read: tables without the catalogue would read as unpriced.
    QCoro::Task<ReadResult<PriceTablesLoadResult>> loadPriceTables();
    // Counterparty key (id, code or name) -> table name: the map the server answered (empty
    // when it lists none), or a failure for anything but a 200 with an object.
    QCoro::Task<ReadResult<OrderedMap<QString>>> loadCounterpartyPriceTableAssignmentsResult();
    // One request per counterparty; tells which of the given keys did not get their table.
    QCoro::Task<PriceTableAssignmentsSaveResult> saveCounterpartyPriceTableAssignments(
        OrderedMap<QString> assignments, OrderedMap<qint64> tableIds);
    // Replaces the whole table on the server: every catalogue material, at the given price where
    // one is given (keyed by material id, code or name) and at its catalogue price otherwise.
    // Refused without asking the server when the catalogue cannot be read.
    QCoro::Task<PriceTableSaveResult> upsertPriceTable(QString tableName, OrderedMap<double> prices,
                                                       std::optional<qint64> tableId = std::nullopt);

    // The named tables completed with the catalogue prices, then the default table (the
    // catalogue prices) last.
    static PriceTablesLoadResult mergeWithCatalogue(OrderedMap<OrderedMap<double>> namedTables,
                                                    OrderedMap<qint64> tableIds,
                                                    const QList<PriceTableCatalogueEntry>& catalogue);
    // The lines a saved table sends: every catalogue material (given price, else catalogue
    // price), given keys resolved to ids by id, code or name (exact, then lower-cased), and the
    // keys that match no material last, by code.
    static QList<PriceTableSaveItem> itemsForSave(const QList<PriceTableCatalogueEntry>& catalogue,
                                                  const OrderedMap<double>& prices);
};

}  // namespace vk
