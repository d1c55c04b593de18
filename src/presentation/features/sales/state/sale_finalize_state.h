#pragma once

#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/price_divergence.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vk {

// The answer of "Confirmar venda".
struct SaleConfirmResult {
    QDateTime saleDate;
    bool isPermuta = false;
    CouponAction couponAction = CouponAction::preview;
    std::optional<QDateTime> dueDate;  // only for a sale "a prazo"
    std::optional<int> prazoDias;      // only for a barter
    bool operator==(const SaleConfirmResult&) const = default;
};

// What the operator decides when the server reports stock short.
enum class InsufficientStockAction { cancel, addEntryBeforeSale, continueWithNegativeStock };

// A line whose unit price differs from its material's sale price.
using SalePriceDivergence = PriceDivergence;

// One material the server reports short.
struct SaleStockShortage {
    QString material;
    double missing = 0;
    std::optional<qint64> materialId;
    bool operator==(const SaleStockShortage&) const = default;
};

// What "Confirmar venda" holds while it is open.
struct SaleConfirmState {
    QDateTime saleDate;
    bool isPermuta = false;
    bool aPrazo = false;
    std::optional<QDateTime> dueDate;
    CouponAction couponAction = CouponAction::preview;
    int prazoDias = 30;
    std::optional<QString> permutaError;
    std::optional<QString> dueDateError;
    bool operator==(const SaleConfirmState&) const = default;
};

}  // namespace vk
