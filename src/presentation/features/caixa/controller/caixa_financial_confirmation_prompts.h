#pragma once

#include "domain/entities/credit_records.h"
#include "presentation/features/caixa/controller/payee_option_chooser.h"
#include "presentation/features/caixa/utils/caixa_financial_model.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "utils/order_comprovante_picker.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The questions the financial confirmation dialog asks the cashier. The dialog answers them
// with the standard dialogs; tests answer them directly.
class CaixaFinancialConfirmationPrompts : public PayeeOptionPrompts {
  public:
    virtual ~CaixaFinancialConfirmationPrompts() = default;

    // "Confirmação de pagamento" over the dialog; true only for "Confirmar".
    virtual QCoro::Task<bool> askFinalPaymentConfirmation(QString orderNumber,
                                                          QList<CaixaTextLine> lines) = 0;
    // "Comprovante de pagamento" before a part's file is picked; true only for "Sim, anexar".
    virtual QCoro::Task<bool> askWantComprovante(QString methodLabel, QString amountText) = 0;
    // One proof file; none when nothing usable was chosen.
    virtual QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante() = 0;
    // The credit model's simulation: yes, no, or nothing when closed otherwise.
    virtual QCoro::Task<std::optional<bool>> askCreditDecision(CreditoConcessaoSimulacao simulation) = 0;
    virtual QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last) = 0;
    virtual QCoro::Task<std::optional<QTime>> pickTime(QTime initial) = 0;
    // A snack message of that many milliseconds.
    void showSnack(const QString& message, int durationMs) override = 0;

    // The payee picker titled so; in option mode it gives one of the chosen payee's keys or
    // accounts as an option row, else the payee alone. None when cancelled.
    virtual QCoro::Task<std::optional<QVariantMap>> pickPayee(bool optionMode, QString title) {
        Q_UNUSED(optionMode);
        Q_UNUSED(title);
        co_return std::nullopt;
    }
    // "Excluir material" with that message; true only for "Excluir material".
    virtual QCoro::Task<bool> askRemoveMaterial(QString message) {
        Q_UNUSED(message);
        co_return false;
    }
    // "Confirmar revisão": true for "Confirmar", false for "Cancelar", none when dismissed.
    virtual QCoro::Task<std::optional<bool>> askReviewConfirmation(CaixaReviewSummary summary) {
        Q_UNUSED(summary);
        co_return std::nullopt;
    }
    // The conference checklist of the order's items; true when it was concluded.
    virtual QCoro::Task<bool> runConferenceChecklist(QList<CaixaItemEntry> entries) {
        Q_UNUSED(entries);
        co_return false;
    }
    // The read-only consult of the items.
    virtual QCoro::Task<void> showItemsConsult(QList<CaixaItemEntry> entries, QString contextChip,
                                               QString totalText) {
        Q_UNUSED(entries);
        Q_UNUSED(contextChip);
        Q_UNUSED(totalText);
        co_return;
    }
    QCoro::Task<PayeeOptionAnswer> askPaymentOption(QString title, QList<QVariantMap> options,
                                                    bool canAdd) override {
        Q_UNUSED(title);
        Q_UNUSED(options);
        Q_UNUSED(canAdd);
        co_return PayeeOptionAnswer{};
    }
    QCoro::Task<std::optional<QVariantMap>> showPixForm(PayeeRegisterUi::PixFormRequest request) override {
        Q_UNUSED(request);
        co_return std::nullopt;
    }
};

}  // namespace vk
