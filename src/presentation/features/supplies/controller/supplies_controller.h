#pragma once

#include "core/json/json_object.h"
#include "domain/errors/read_result.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The one way the supplies screens (and the load dispatch) reach the server's supplies: each
// operation makes exactly one call of the data source and hands its answer on unchanged. It
// keeps nothing and shows nothing; none of its operations throws. Its reads tell a failure apart
// from an empty answer (…Result, or none from tryFetchCategories), so no screen takes a list it
// could not read for an empty one. Writes that fail give false, and each screen words that.
class SuppliesController {
  public:
    explicit SuppliesController(SalesLocalDataSource& dataSource) : m_dataSource(dataSource) {}

    SalesLocalDataSource& dataSource() const { return m_dataSource; }

    // Nothing when the server did not answer with a category list: seeding must not take a
    // failed read for an empty register.
    QCoro::Task<std::optional<QList<JsonObject>>> tryFetchCategories();
    // The categories, or why they could not be read, for a caller that shows or acts on them.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchCategoriesResult();
    // The items, or why they could not be read (never an empty register then).
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchItemsResult(
        std::optional<qint64> categoriaId = std::nullopt);
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchVariationsResult(qint64 itemId);
    QCoro::Task<bool> upsertItem(JsonObject item);
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchStockMovementsResult();
    // The balance forms a withdrawal is decided on: a balance that could not be read is no zero.
    QCoro::Task<ReadResult<double>> fetchStockSaldoResult(qint64 itemId,
                                                          std::optional<qint64> variacaoId = std::nullopt);
    QCoro::Task<ReadResult<QMap<qint64, double>>> fetchStockSaldosBatchResult(QList<qint64> itemIds);
    QCoro::Task<bool> createStockMovement(JsonObject movement);
    QCoro::Task<bool> updateStockMovement(JsonObject movement, qint64 movementId);
    QCoro::Task<bool> deleteStockMovement(qint64 movementId);
    // Days as "yyyy-MM-dd".
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchExpensesResult(QString firstDay, QString lastDay);
    QCoro::Task<bool> upsertCategory(JsonObject category);
    QCoro::Task<bool> createExpense(JsonObject expense);

  private:
    SalesLocalDataSource& m_dataSource;
};

}  // namespace vk
