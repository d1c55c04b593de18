#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/cashier_payment.h"
#include "presentation/features/caixa/controller/caixa_financial_confirmation_prompts.h"
#include "presentation/features/caixa/state/caixa_financial_confirm_payload.h"
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"
#include "presentation/features/caixa/utils/caixa_financial_model.h"
#include "utils/cupom_wedge_detector.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesCurrentAccountOps;
class SalesOrderSubmitOps;
class SalesPayeesOps;

// The financial confirmation of one order's payment: holds what the cashier entered, keeps
// the payment parts in line with the amounts, and runs "Confirmar" (validation, the credit
// check of a barter or advance, the final question, the proofs of a sale) up to the payload.
// The scanners stay paused while it lives; the value found is put back once it closes.
class CaixaFinancialConfirmationController : public StateController<CaixaFinancialConfirmationState> {
    Q_OBJECT
  public:
    struct Services {
        // The credit-grant step; without it a barter or advance goes on without a request.
        SalesCurrentAccountOps* creditOps = nullptr;
        // CouponPreferences::getPixQrIncludeOrderTxid unless given.
        std::function<QCoro::Task<bool>()> loadPixQrIncludeOrderTxid;
        // The payee register and the order's payment data; without them a payee change stays
        // in the dialog.
        SalesPayeesOps* payeeOps = nullptr;
        SalesOrderSubmitOps* orderOps = nullptr;
        // The user may correct a purchase's materials; the review is sent through reviewPurchase
        // (items, reason, expected total).
        bool canReviewRestrictedPurchase = false;
        std::function<QCoro::Task<CashPurchaseReviewResult>(QList<CashPurchaseItem>, QString, double)>
            reviewPurchase;
    };

    static constexpr int kSnackMs = 4000;

    CaixaFinancialConfirmationController(CashPaymentLookup payment, bool caixaAberto,
                                         CaixaFinancialLookupExtras extras,
                                         CaixaFinancialConfirmationPrompts& prompts, Services services,
                                         QObject* parent = nullptr);
    ~CaixaFinancialConfirmationController() override;

    const CashPaymentLookup& payment() const { return m_payment; }
    // The start-up steps that wait: the PIX transaction-id preference.
    void start();

    void setDescontoText(const QString& text);
    void setMotivoDesconto(const QString& text);
    void setAbatimentoText(const QString& text);
    void setCreditoText(const QString& text);
    void setUsarAbatimento(bool on);
    void setUsarCredito(bool on);
    void setPartValue(int index, const QString& text);
    void setPartMethod(int index, const QString& method);
    void setPartSender(int index, const QString& text);
    void setPartNote(int index, const QString& text);
    void addPaymentPart();

    // A sale's "Data/hora do recebimento": a day, then a time.
    OwnedTask<void> pickPaymentDateTime();
    // "Confirmar". A press while an earlier run waits does nothing. Ends by emitting confirmed,
    // or by leaving the dialog open with what the cashier entered.
    OwnedTask<void> confirm();
    bool confirmRunning() const { return m_confirmRunning; }

    // ---- The purchase's payee (payment section) ----
    // "Exibir dados..." and "Ocultar".
    void setShowPaymentData(bool shown);
    // "Trocar recebedor": another payee and one of its keys or accounts, written to the order.
    OwnedTask<void> trocarRecebedor();
    // "Trocar chave ou conta": another key or account of the current payee.
    OwnedTask<void> trocarChaveOuContaRecebedor();
    // The PIX "copia e cola" and the key, to the clipboard with their messages.
    void copyPixPayload();
    void copyPixKey();
    void copyText(const QString& text, const QString& message);

    // ---- Who brought the material (parties section) ----
    // "Trocar" on "Quem trouxe (termo)": another payee, written to the order at once.
    OwnedTask<void> trocarTrouxe();

    // ---- The purchase's materials (review) ----
    void setItemQtyText(int index, const QString& text);
    void setItemPriceText(int index, const QString& text);
    void toggleEditItem(int index);
    // The sheet closed: no tile stays in edit mode.
    void clearEditingItem();
    void setReviewReason(const QString& text);
    // The trash of a tile: asks, then takes the material out of the review.
    OwnedTask<void> removeMaterial(int index);
    // "Aplicar revisão": checks, asks, sends, and rebuilds the model from the answer.
    OwnedTask<void> applyReview();
    // "Conferir pedido" and "Consultar itens".
    OwnedTask<void> conferirPedido();
    OwnedTask<void> consultarItens();

    // The dialog was closed without a result: later steps of a running confirmation stop.
    void markClosed();
    bool isClosed() const { return m_closed; }

  Q_SIGNALS:
    void confirmed(const vk::CaixaFinancialConfirmPayload& payload);
    // "Confirmar" found unapplied item edits: the materials sheet is offered.
    void materialsSheetRequested();

  private:
    OwnedTask<void> runConfirm();
    OwnedTask<void> runPayeeChange(std::optional<qint64> keepPayeeId);
    void applyRecebedorLocal(const QVariantMap& row);
    OwnedTask<void> persistBeneficiaryRow(QVariantMap row, bool kindSwitched);
    OwnedTask<void> persistTrouxeId(std::optional<qint64> id);

    CashPaymentLookup m_payment;
    CaixaFinancialConfirmationPrompts& m_prompts;
    Services m_services;
    ScopedScannerPause m_scannerPause;
    bool m_closed = false;
    bool m_confirmRunning = false;
    bool m_started = false;
};

}  // namespace vk
