#pragma once

#include "core/async/owned_task.h"
#include "core/auth/user_account.h"
#include "presentation/features/caixa/state/caixa_financial_confirm_payload.h"
#include "presentation/features/caixa/utils/caixa_payment_code.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/view/caixa_payment_receipt_offer.h"
#include "utils/coupon_preferences.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesLocalDataSource;

// What the payment road reads: the signed-in user, the data source, the order list and the
// seams of the program around it. Built once by the program and handed to the screens that pay
// by code, or by a caller for itself; the defaults are the program's own services.
struct CaixaPaymentByCodeContainer {
    std::function<std::optional<UserAccount>()> currentUser;
    SalesLocalDataSource* dataSource = nullptr;
    // Makes the order list forget the paid mark it keeps for an order (all orders with none).
    std::function<void(std::optional<QString> orderNumber)> invalidateOrderPaidCache;
    // CouponPreferences::getCashLocalConfig unless given.
    std::function<QCoro::Task<CashLocalConfig>()> loadCashConfig;
    // PixTxidCache unless given.
    std::function<QCoro::Task<void>()> ensureTenantLoaded;
    std::function<std::optional<int>()> localTenant;
    // bumpAppDataRefresh unless given.
    std::function<void()> bumpRefresh;
    // SnackBar::show unless given.
    std::function<void(QWidget* context, const QString& message)> snack;
    // showCaixaFinancialConfirmationDialog unless given.
    std::function<QCoro::Task<std::optional<CaixaFinancialConfirmPayload>>(QWidget*, CashPaymentLookup,
                                                                           CaixaFinancialDialogArgs)>
        showFinancialDialog;
    // The photo gallery of an order; none leaves the dialog without the action.
    std::function<QCoro::Task<void>(QWidget* context, QString orderNumber)> showOrderImages;
    CaixaReceiptOfferServices receipt;
    // The payee register whose PIX key form a change of payee opens; none opens no form.
    PayeeRegisterUi* payees = nullptr;
};

struct CaixaPaymentByCodeOptions {
    // The caller's own services, else the container given; one of the two is needed.
    std::shared_ptr<const CaixaPaymentByCodeContainer> ref;
    std::shared_ptr<const CaixaPaymentByCodeContainer> container;
    // The company the caller knows the code belongs to (a route's "pixTenant").
    std::optional<int> expectedPixTenant;
    // Called once at the very end of a confirmed payment.
    std::function<void()> onAfterConfirmed;
};

// The whole road of a receipt code: rights, company, codes already settled in this run, the
// lookup, the notices, the financial confirmation dialog, the confirmation, the credit link,
// the proofs, the receipt and the refresh of the rest of the program. Shows every message
// itself. A newer call closes the older call's dialog, which then ends cancelled. Without
// ref or container it fails with std::logic_error. Owned by the context: once it goes the road
// ends where it waits, but a confirmation already sent finishes on the program's follow-ups
// (the credit link, the proofs, the paid mark, the refresh) and tells its outcome through the bell.
OwnedTask<CaixaPaymentByCodeResult> openCaixaPaymentByCode(QWidget* context, QString code,
                                                           CaixaPaymentByCodeOptions options = {});

// Closes the confirmation dialog of an older call (then waits 80 ms on the clock).
QCoro::Task<void> dismissActiveCaixaPaymentDialog();

namespace caixa_payment_by_code {
inline constexpr int kDismissWaitMs = 80;
// The message for a failure nobody expected.
QString mensagemErroCaixaPagamento(std::exception_ptr error);
// Whether a confirmed sale leaves nothing pending (purchases always settle).
bool settlesOrder(const CashPaymentLookup& lookup, const CaixaFinancialConfirmPayload& payload);
// The open counter, for tests that check supersession.
int openCounter();
}  // namespace caixa_payment_by_code

}  // namespace vk
