#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "domain/entities/cashier_payment.h"
#include "presentation/features/caixa/state/caixa_financial_confirm_payload.h"
#include "presentation/features/caixa/state/caixa_recebimentos_tab_state.h"
#include "presentation/features/caixa/utils/caixa_payment_receipt.h"

#include <QDate>
#include <QVariantMap>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// What the financial confirmation dialog is opened with for one receivable.
struct CaixaReceiveDialogRequest {
    CashPaymentLookup lookup;
    QString orderNumber;
    bool caixaAberto = false;
    bool canReviewRestrictedPurchase = false;
    std::function<QCoro::Task<CashPurchaseReviewResult>(QList<CashPurchaseItem>, QString, double)>
        onReviewPurchase;
};

// The receivables of sales at the cash desk: one load at a time with at most one queued
// after it, the status, client-or-number and period filters, the summary of what can still be
// received, the receive flow of a row or of the route's payment, and the details action.
class CaixaRecebimentosController : public StateController<CaixaRecebimentosTabState> {
    Q_OBJECT
  public:
    // What the cash desk hands the tab at each build.
    struct Inputs {
        std::optional<int> initialPaymentId;
        std::optional<QString> initialAuthCode;
        std::optional<int> pixTenant;
        bool hasOpenSession = false;
        // Why the desk's session status is not known (it could not be read); no payment is
        // taken against it.
        std::optional<QString> sessionStatusError;
        bool caixaActive = true;
        bool operator==(const Inputs&) const = default;
    };

    // The screen's side of the flows; the tab fills every member.
    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        std::function<void(const QString&)> snack;
        std::function<QCoro::Task<void>()> ensureTenantLoaded;
        std::function<std::optional<int>()> localTenant;
        std::function<void()> bumpRefresh;
        // Reloads the whole cash desk.
        std::function<void()> onCaixaChanged;
        // The route's payment was taken: the screen stops handing it over.
        std::function<void()> onInitialOpenHandled;
        std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)> pickDate;
        std::function<QCoro::Task<void>(QString message, QVariantMap lookup)> showAlreadyPaid;
        // Shows the price-divergence notice of a purchase when its prices diverge.
        std::function<QCoro::Task<void>(QVariantMap lookup)> showPriceDivergenceIfAny;
        std::function<QCoro::Task<std::optional<CaixaFinancialConfirmPayload>>(CaixaReceiveDialogRequest)>
            showFinancialDialog;
        std::function<QCoro::Task<void>(CaixaPaymentReceiptInputs)> offerReceipt;
        std::function<QCoro::Task<void>(qint64 paymentId, QString saleNumber)> openDetails;
    };

    static constexpr int kFirstPickableYear = 2020;

    CaixaRecebimentosController(Services services, QObject* parent = nullptr);

    const Inputs& inputs() const { return m_inputs; }
    // A new build of the tab; answers whether the route's payment changed (the view then runs
    // the initial open once the frame is drawn).
    bool setInputs(const Inputs& inputs);

    void setSearchText(const QString& text);
    // A chip: ignored while busy or when it is the current filter; else loads.
    OwnedTask<void> chooseStatusFilter(QString key);
    OwnedTask<void> pickDate(bool isStart);

    OwnedTask<void> loadItems();
    QCoro::Task<void> reload() { return loadItems(); }

    OwnedTask<void> receive(CashReceivable row);
    OwnedTask<void> receiveByPaymentId(qint64 id);
    OwnedTask<void> receiveByAuthCode(QString code);
    // One lookup (by id or by code), its failure told as "Recebimento nao encontrado", then
    // the receive dialog.
    OwnedTask<void> receiveLookedUp(
        std::function<QCoro::Task<CashPaymentLookup>(SalesLocalDataSource&)> lookUp);
    OwnedTask<void> openReceiveDialog(CashPaymentLookup lookup);
    OwnedTask<void> handleInitialOpen();
    OwnedTask<void> openDetalhes(CashReceivable row);

    bool initialOpenHandled() const { return m_initialOpenHandled; }
    bool loadInFlight() const { return m_loadInFlight; }
    // How many loads went to the server (both requests of one load count once).
    int loadsStarted() const { return m_loadsStarted; }

  Q_SIGNALS:
    // A load finished, well or not.
    void loadFinished();

  private:
    void setBusy(bool busy);
    void snack(const QString& message);
    QDate today() const;

    Services m_services;
    Inputs m_inputs;
    bool m_loadInFlight = false;
    bool m_reloadQueued = false;
    bool m_initialOpenHandled = false;
    int m_loadsStarted = 0;
};

}  // namespace vk
