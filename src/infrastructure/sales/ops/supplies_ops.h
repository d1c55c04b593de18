#pragma once

#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vk {

class JsonObject;

// Supplies, supply stock and expenses. Categories, items, variations, movements and expenses
// are the server's JSON objects, handed on as copies. Nothing here throws: reads answer what the
// server gave or why it could not be read, writes give false.
class SalesSuppliesOps : public virtual SalesDataSourceCore {
  public:
    // Categories whose "id" is null or blank are left out; a failure unless the server answered
    // 200 with a category list, so a caller tells "no categories yet" from "could not read them".
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchSupplyCategoriesResult();
    // Sends only "nome", "descricao" and "ativo" (true when not given); never asks for the
    // typed confirmation code.
    QCoro::Task<bool> upsertSupplyCategory(JsonObject category);

    // The items (of a category), telling a failed read from no items.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchSupplyItemsResult(
        std::optional<qint64> categoryId = std::nullopt);
    // Always registers a new item: only "nome", "categoria_id", "unidade", "controla_estoque" and
    // "ativo" are sent.
    QCoro::Task<bool> upsertSupplyItem(JsonObject item);
    // An item's variations, telling variations the server could not give from an item without any.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchItemVariationsResult(qint64 itemId);

    // A balance, telling a balance the server could not give from a zero balance.
    QCoro::Task<ReadResult<double>> fetchStockSaldoResult(qint64 itemId,
                                                          std::optional<qint64> variacaoId = std::nullopt);
    // One request for all ids above 0; when the batch endpoint fails, one request per item.
    // Every asked id is in the result; a failure when any balance could not be read.
    QCoro::Task<ReadResult<QMap<qint64, double>>> fetchStockSaldosBatchResult(QList<qint64> itemIds);

    // The stock movements, or why they could not be read (never an empty history then). A list
    // element that is not an object comes back as an empty object in its place.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchStockMovementsResult();
    // Never asks for the typed confirmation code (the screens confirm first).
    QCoro::Task<bool> createStockMovement(JsonObject movement);
    QCoro::Task<bool> updateStockMovement(JsonObject movement, qint64 movementId);
    QCoro::Task<bool> deleteStockMovement(qint64 movementId);

    // The period's expenses (dates as "yyyy-MM-dd"), or why they could not be read (never an
    // empty period then).
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchExpensesResult(QString dateFrom, QString dateTo);
    QCoro::Task<bool> createExpense(JsonObject expense);

  private:
    // The balances from the batch endpoint, or nothing when it is missing or failed.
    QCoro::Task<std::optional<QMap<qint64, double>>> fetchStockSaldosAtOnce(QList<qint64> ids);
};

}  // namespace vk
