#include "presentation/features/supplies/controller/supplies_controller.h"

#include "infrastructure/sales/sales_local_data_source.h"

namespace vk {

QCoro::Task<QList<JsonObject>> SuppliesController::fetchCategories() {
    try {
        co_return co_await m_dataSource.fetchSupplyCategories();
    } catch (...) {
        co_return QList<JsonObject>{};
    }
}

QCoro::Task<QList<JsonObject>> SuppliesController::fetchItems(std::optional<qint64> categoriaId) {
    try {
        co_return co_await m_dataSource.fetchSupplyItems(categoriaId);
    } catch (...) {
        co_return QList<JsonObject>{};
    }
}

QCoro::Task<double> SuppliesController::fetchStockSaldo(qint64 itemId) {
    try {
        co_return co_await m_dataSource.fetchStockSaldo(itemId);
    } catch (...) {
        co_return 0.0;
    }
}

}  // namespace vk
