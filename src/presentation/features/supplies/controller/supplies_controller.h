#pragma once

#include "core/json/json_object.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The supplies stock as other screens read it: categories, items (of one category when
// given) and an item's balance. Never throws: failures read as an empty list or 0.
class SuppliesController {
  public:
    explicit SuppliesController(SalesLocalDataSource& dataSource) : m_dataSource(dataSource) {}

    QCoro::Task<QList<JsonObject>> fetchCategories();
    QCoro::Task<QList<JsonObject>> fetchItems(std::optional<qint64> categoriaId = std::nullopt);
    QCoro::Task<double> fetchStockSaldo(qint64 itemId);

  private:
    SalesLocalDataSource& m_dataSource;
};

}  // namespace vk
