/*
 * Coroutine layer between the supplies screens and m_dataSource: each method awaits one data
 * source call and hands back its answer, keeping no state of its own here between calls. Category,
 * item, variation and movement-list reads turn an exception into a failed ReadResult with a
 * readable message, and the writes turn it into false. The balance and expense reads forward
 * without a try, so an exception there reaches whoever awaits them.
 */
#include "presentation/features/supplies/controller/supplies_controller.h"

#include "infrastructure/sales/sales_local_data_source.h"

namespace vk {

// The data source answers every failure with its neutral value; the guarded reads also catch
// what could still escape (a failure while building the request), as the list screens and the
// load dispatch rely on never seeing an error.

QCoro::Task<std::optional<QList<JsonObject>>> SuppliesController::tryFetchCategories() {
    // Goes through the guarded read, so an exception in the data source also ends as nullopt here.
    // The failure message is dropped; callers that must show it need fetchCategoriesResult.
    ReadResult<QList<JsonObject>> lidas = co_await fetchCategoriesResult();
    if (!lidas) co_return std::nullopt;
    // An answered but empty register gives an optional holding an empty list, not nullopt, so
    // callers must test the optional before the list's size.
    co_return std::move(lidas).value();
}

QCoro::Task<ReadResult<QList<JsonObject>>> SuppliesController::fetchCategoriesResult() {
    try {
        // The co_await has to stay inside the try: a task's exception is rethrown where it is
        // awaited, so handing the task on unawaited would bypass the catch.
        co_return co_await m_dataSource.fetchSupplyCategoriesResult();
    } catch (...) {
        co_return ReadResult<QList<JsonObject>>::failed(readFailedMessage(QStringLiteral("as categorias")));
    }
}

QCoro::Task<ReadResult<QList<JsonObject>>> SuppliesController::fetchItemsResult(
    std::optional<qint64> categoriaId) {
    try {
        co_return co_await m_dataSource.fetchSupplyItemsResult(categoriaId);
    } catch (...) {
        co_return ReadResult<QList<JsonObject>>::failed(readFailedMessage(QStringLiteral("os itens")));
    }
}

QCoro::Task<ReadResult<QList<JsonObject>>> SuppliesController::fetchVariationsResult(qint64 itemId) {
    try {
        co_return co_await m_dataSource.fetchItemVariationsResult(itemId);
    } catch (...) {
        co_return ReadResult<QList<JsonObject>>::failed(
            readFailedMessage(QStringLiteral("as variações do item")));
    }
}

QCoro::Task<bool> SuppliesController::upsertItem(JsonObject item) {
    try {
        // The record is taken by value, so it lives in the coroutine frame across suspension and
        // can be moved on without touching the caller's copy.
        co_return co_await m_dataSource.upsertSupplyItem(std::move(item));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<ReadResult<QList<JsonObject>>> SuppliesController::fetchStockMovementsResult() {
    try {
        co_return co_await m_dataSource.fetchStockMovementsResult();
    } catch (...) {
        co_return ReadResult<QList<JsonObject>>::failed(
            readFailedMessage(QStringLiteral("as movimentações")));
    }
}

QCoro::Task<ReadResult<double>> SuppliesController::fetchStockSaldoResult(qint64 itemId,
                                                                          std::optional<qint64> variacaoId) {
    co_return co_await m_dataSource.fetchStockSaldoResult(itemId, variacaoId);
}

QCoro::Task<ReadResult<QMap<qint64, double>>> SuppliesController::fetchStockSaldosBatchResult(
    QList<qint64> itemIds) {
    co_return co_await m_dataSource.fetchStockSaldosBatchResult(std::move(itemIds));
}

QCoro::Task<bool> SuppliesController::createStockMovement(JsonObject movement) {
    try {
        co_return co_await m_dataSource.createStockMovement(std::move(movement));
    } catch (...) {
        // False covers both a data source that answered false and an exception at whatever point,
        // so by itself it does not prove that nothing was written.
        co_return false;
    }
}

QCoro::Task<bool> SuppliesController::updateStockMovement(JsonObject movement, qint64 movementId) {
    try {
        co_return co_await m_dataSource.updateStockMovement(std::move(movement), movementId);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> SuppliesController::deleteStockMovement(qint64 movementId) {
    try {
        co_return co_await m_dataSource.deleteStockMovement(movementId);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<ReadResult<QList<JsonObject>>> SuppliesController::fetchExpensesResult(QString firstDay,
                                                                                   QString lastDay) {
    // The day strings go on as given: neither their format nor their order is checked here.
    co_return co_await m_dataSource.fetchExpensesResult(std::move(firstDay), std::move(lastDay));
}

QCoro::Task<bool> SuppliesController::upsertCategory(JsonObject category) {
    try {
        co_return co_await m_dataSource.upsertSupplyCategory(std::move(category));
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> SuppliesController::createExpense(JsonObject expense) {
    try {
        co_return co_await m_dataSource.createExpense(std::move(expense));
    } catch (...) {
        co_return false;
    }
}

}  // namespace vk
