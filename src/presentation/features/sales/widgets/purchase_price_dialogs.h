#pragma once

#include "core/async/owned_task.h"
#include "domain/entities/material_item.h"
#include "presentation/features/sales/utils/purchase_pricing.h"

#include <QList>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

struct SalesState;
class VarkenDialog;

// The purchase tab's two price checks on screen: the refusal of a price above the sale price,
// and the confirmation of lines whose price differs from the supplier's table.
class PurchasePriceDialogs {
  public:
    using MoneyFormat = std::function<QString(double)>;  // fmt::money when empty

    // Answers at once; a refused price opens the conflict dialog without waiting for it, and the
    // caller stops adding the line.
    static bool validatePurchaseLinePricing(QWidget* context, const MaterialItem& material,
                                            double purchaseUnitPrice, const MoneyFormat& money = {});
    // "Preço de compra inválido" with its one button "Entendi"; Escape does not close it. Shown,
    // not waited for; it deletes itself once closed.
    static VarkenDialog* showPurchasePriceConflictDialog(QWidget* context, const MaterialItem& material,
                                                         double purchasePrice, double saleReference,
                                                         const MoneyFormat& money = {});
    // True at once for no divergences; otherwise only when "Confirmar e continuar" was chosen.
    static OwnedTask<bool> confirmPurchasePriceDivergence(QWidget* context, const SalesState& state,
                                                          QList<PurchasePriceDivergence> divergences,
                                                          MoneyFormat money = {});
};

}  // namespace vk
