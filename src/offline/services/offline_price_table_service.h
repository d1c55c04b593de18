#pragma once

#include "domain/entities/price_tables.h"
#include "domain/errors/read_result.h"
#include "offline/models/offline_rows.h"
#include "utils/ordered_map.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;
class SalesLocalDataSource;

// The purchase price tables as offline mode keeps them: a copy of every table and of the
// supplier-to-table assignments in the offline store, the choice of the table for a supplier,
// and the unit price of a material under the table in force ("Padrão" is the material's own
// price). The purchase screen keeps one object; each catalogue refresh makes its own.
class OfflinePriceTableService {
  public:
    // Without a data source one of its own is made when the server is first asked; without a
    // store the process-wide one is used.
    explicit OfflinePriceTableService(SalesLocalDataSource* dataSource = nullptr,
                                      OfflineDatabase* store = nullptr);
    ~OfflinePriceTableService();
    OfflinePriceTableService(const OfflinePriceTableService&) = delete;
    OfflinePriceTableService& operator=(const OfflinePriceTableService&) = delete;

    // Loads tables and assignments from the server and stores both. When the server gave no
    // readable tables, or the assignments could not be read, the copy already stored stays and
    // is loaded instead: a failed read never stands for "no assignments" (every supplier would
    // be priced at "Padrão"). Store errors reach the caller.
    QCoro::Task<void> refreshFromServer();
    // The two halves of refreshFromServer, for a caller that must finish every read before it
    // writes anything: the server's tables into memory (the stored copy when the server gave
    // none), then the store written, only when the server answered.
    QCoro::Task<void> loadFromServer();
    QCoro::Task<void> storeServerCopy();
    // Reads the stored copy once per object; a missing or malformed value keeps what is in
    // memory. Never fails.
    QCoro::Task<void> ensureLoaded();

    // The table for a counterparty: a stored name that still exists, else an exact assignment
    // of its id, code or name, else the first assignment whose key and the name contain one
    // another, else "Padrão". Never empty.
    QString resolveTableForKeys(const std::optional<QString>& code, qint64 id, const QString& name,
                                const std::optional<QString>& storedTableName = std::nullopt) const;
    QString resolveTableForSupplier(const OfflineSupplierRow& supplier) const;
    // The table's price when above 0, else the material's purchase price (its sale price when
    // the purchase price is not above 0), else 0.
    double resolvePurchaseUnitPrice(const OfflineMaterialRow& material,
                                    const std::optional<QString>& tableName) const;

    // Each pair trimmed, blank keys or tables skipped, stored under the key and its lower case.
    static OrderedMap<QString> normalizeAssignments(const OrderedMap<QString>& raw);

    const OrderedMap<PriceTablePrices>& tables() const { return m_tables; }
    const OrderedMap<QString>& assignments() const { return m_assignments; }
    bool isLoaded() const { return m_loaded; }
    // Why the last loadFromServer kept the stored copy because the assignments could not be
    // read; none when they were read.
    const std::optional<ReadFailure>& assignmentsReadFailure() const { return m_assignmentsFailure; }

  private:
    OfflineDatabase& store() const;
    SalesLocalDataSource& dataSource();
    void ensureDefaultTable();
    // Reads the meta values into memory; what cannot be read keeps the value in memory.
    QCoro::Task<void> readStored();

    // What the choice needs of the tables and assignments, worked out once: the exact keys with
    // the table each gives, and the name-match keys indexed both ways. Built on the first
    // choice; every change of the tables or the assignments drops it.
    struct KeyIndex;
    const KeyIndex& keyIndex() const;
    void invalidateKeyIndex();

    SalesLocalDataSource* m_dataSource;
    std::unique_ptr<SalesLocalDataSource> m_ownDataSource;
    OfflineDatabase* m_store;
    OrderedMap<PriceTablePrices> m_tables;
    OrderedMap<QString> m_assignments;
    bool m_loaded = false;
    bool m_fromServer = false;
    std::optional<ReadFailure> m_assignmentsFailure;
    mutable std::unique_ptr<const KeyIndex> m_keyIndex;
    // The screen that owns this object can close while one of its reads waits on the store or
    // the server: each coroutine holds a weak copy and stops before touching a member again.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace vk
