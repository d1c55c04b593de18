#pragma once

// The receipt of a registered purchase. How much of the payee's payment data it carries depends
// on whether it is printed (a printed receipt is the supplier's proof of payment data; a preview
// may be shared and so leaves it off) and on the restricted mode. Pure computation: the flow
// reads the settings and the order's header first and hands them in.
#include "domain/entities/order_submission.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/purchase_pix_info.h"
#include "utils/coupon_shared.h"

#include <QString>

#include <functional>
#include <optional>

namespace vk {

struct SalesState;

// The receipt settings in force when the purchase was registered.
struct PurchaseReceiptSettings {
    bool printing = false;  // the receipt goes to the printer
    bool restricted = false;
    bool pixQrIncludeAmount = false;
    bool pixQrIncludeOrderTxid = true;
    bool showTaraImpureza = false;
    bool restrictedPrintEssentials = false;  // only read in the restricted mode
    bool printAuthQrOnly = false;
};

// What the finalize dialog chose: who is paid and, when someone else brought the material, who
// brought it.
struct PurchaseReceiptPeople {
    std::optional<PixInfo> payee;
    std::optional<PixInfo> bringer;
};

// The trading state is the snapshot taken when the finalize began: the tab is already empty
// when the receipt is built.
CouponData buildPurchaseCouponData(const SalesState& snapshot, const OrderSubmissionResult& result,
                                   const std::function<QString(double)>& money,
                                   const std::optional<QString>& authenticationCode,
                                   const std::optional<QString>& counterpartyName,
                                   const std::optional<QString>& operatorName,
                                   const CouponCompanySide& company, const PurchaseReceiptSettings& settings,
                                   const PurchaseReceiptPeople& people);

}  // namespace vk
