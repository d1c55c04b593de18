#pragma once

// "Compra": from the lines on the purchase tab to a registered order and its receipt. Each step
// can end the run; every end leaves the lines as they were, says why, and releases the
// finalize lock.
#include "core/async/owned_task.h"
#include "core/auth/user_account.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/pix_cadastro_gate_rules.h"
#include "presentation/features/sales/utils/purchase_finalize_rules.h"
#include "utils/coupon_shared.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class PurchasePaymentPreselection;
class PurchaseSection;

// The parts the flow talks to; an empty member takes the real one.
struct PurchaseFinalizeFlowServices {
    std::function<bool()> restricted;
    std::function<std::optional<UserAccount>()> currentUser;
    std::function<QCoro::Task<bool>(QWidget* context, QString message)> confirmMix;
    std::function<QCoro::Task<bool>(QWidget* context, SalesState snapshot)> confirmDivergence;
    std::function<QCoro::Task<bool>(PurchaseSection& tab)> checklist;
    std::function<QCoro::Task<std::optional<FinalizePurchaseResult>>(
        PurchaseSection& tab, SalesState snapshot, std::optional<PixInfo> preselected)>
        dialog;
    std::function<QCoro::Task<PixCadastroGateOutcome>(PurchaseSection& tab, FinalizePurchaseResult result)>
        gate;
    std::function<QCoro::Task<OrderSubmissionResult>(FinalizePurchaseInput input)> submit;
    std::function<QCoro::Task<CouponExtras>(qint64 orderNumber)> extras;
    std::function<QCoro::Task<void>(CupomRequest request)> print;
    std::function<QCoro::Task<std::optional<PreviewReceiptChoice>>(QWidget* context)> askPreview;
    std::function<QCoro::Task<void>(QWidget* context, CupomRequest request)> shareText;
    // Shows the receipt in the on-screen receipt preview (80 mm first); completes when it is
    // closed.
    std::function<QCoro::Task<void>(QWidget* context, CupomRequest request, QString title)> previewA4;
};

// One run of the flow over the tab, owned by the tab. The preselection is the tab's payee (none
// when the tab has no payee pieces). Once the purchase is sent, its answer and the weigher
// link's end finish on the write follow-ups even when the tab closes meanwhile.
OwnedTask<void> finalizePurchase(QPointer<PurchaseSection> tab,
                                 QPointer<PurchasePaymentPreselection> preselection,
                                 PurchaseFinalizeFlowServices services = {});

// The tab's finalize hook: runs the flow with the tab's payee pieces, when it has them.
std::function<void(PurchaseSection&)> purchaseFinalizeHook(PurchaseFinalizeFlowServices services = {});

}  // namespace vk
