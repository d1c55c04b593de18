#pragma once

#include "domain/entities/cashier_payment.h"
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"
#include "presentation/features/caixa/utils/caixa_amount.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

struct CaixaPaymentMethodOption {
    QString key;
    QString label;

    bool operator==(const CaixaPaymentMethodOption&) const = default;
};

// Keys of a payment lookup that the server does not send yet; each rule that reads them is
// built, so they are handed in here until it does.
struct CaixaFinancialLookupExtras {
    // The text form of "maxPaymentParts" (12 and 12.0 differ).
    std::optional<QString> maxPaymentParts;
    std::optional<QVariant> paymentEvents;
    std::optional<QVariant> pagamentosEventos;
};

// One line of a text block the dialog shows (the summary box, the final question's card).
struct CaixaTextLine {
    enum class Weight { normal, semibold, bold, extraBold };
    QString label;
    QString amount;  // shown after the label; may be empty
    Weight weight = Weight::normal;
    bool divider = false;  // a divider line instead of text
    bool gap = false;      // an empty line

    bool operator==(const CaixaTextLine&) const = default;
};

// The value rules, payment parts, validation and payload of the financial confirmation
// dialog, over its plain state. Nothing here shows anything.
class CaixaFinancialModel {
  public:
    CaixaFinancialModel() = delete;

    static constexpr int kInitialSlots = 4;
    static constexpr int kMostPartsOfAPurchase = 4;
    static constexpr int kMostPartsOfASale = 50;

    // The methods a part may use, in the order offered; "pix" first.
    static QList<CaixaPaymentMethodOption> offeredMethods(bool caixaAberto);
    // The method's label, or the key itself when it has none.
    static QString methodLabel(const QString& key);
    static int maxPaymentParts(bool isCompra, const std::optional<QString>& maxPaymentPartsText);
    static QList<CaixaPaymentEvent> paymentEvents(const CaixaFinancialLookupExtras& extras);
    // A number of the lookup's free-form maps: numbers as they are, texts as Brazilians type them.
    static CaixaAmount readAmount(const QVariant& value);

    // The state the dialog opens with.
    static CaixaFinancialConfirmationState start(const CashPaymentLookup& payment, bool caixaAberto,
                                                 const CaixaFinancialLookupExtras& extras,
                                                 const QDateTime& now);

    static CaixaAmount descontoComercial(const CaixaFinancialConfirmationState& s);
    static CaixaAmount abatimentoDivida(const CaixaFinancialConfirmationState& s);
    static CaixaAmount valorCreditoUtilizado(const CaixaFinancialConfirmationState& s);
    static CaixaAmount valorFinal(const CaixaFinancialConfirmationState& s);
    static CaixaAmount valorRecebidoAnterior(const CaixaFinancialConfirmationState& s);
    static CaixaAmount saldoPendenteAtual(const CaixaFinancialConfirmationState& s);
    static CaixaAmount limiteRecebimentoNestaConfirmacao(const CaixaFinancialConfirmationState& s);
    static CaixaAmount partsTotal(const CaixaFinancialConfirmationState& s);
    static CaixaAmount valorPendente(const CaixaFinancialConfirmationState& s);
    static CaixaAmount slotValue(const CaixaFinancialConfirmationState& s, int index);
    // The original value less the discount, at least 0: what a debt offset or credit may reach.
    static CaixaAmount deductionLimit(const CaixaFinancialConfirmationState& s);

    static void ensurePartSlots(CaixaFinancialConfirmationState& s, int count);
    static void addPaymentPart(CaixaFinancialConfirmationState& s);
    static void enforcePaymentPartsWithinLimit(CaixaFinancialConfirmationState& s,
                                               std::optional<int> focusIndex);
    static void clearHiddenPaymentPartValues(CaixaFinancialConfirmationState& s);
    static void redistributePaymentPartsFromIndex(CaixaFinancialConfirmationState& s, int index);
    static void syncPaymentPartsAfterFinalValueChange(CaixaFinancialConfirmationState& s);
    static void onFinalValueDriversChanged(CaixaFinancialConfirmationState& s);

    // The cashier typed in part i / changed its method / its sender or note.
    static void setPartValue(CaixaFinancialConfirmationState& s, int index, const QString& text);
    static void setPartMethod(CaixaFinancialConfirmationState& s, int index, const QString& method);
    // The method a part's list shows: its own when offered, else the first offered.
    static QString shownMethod(const CaixaFinancialConfirmationState& s, int index);

    // The first steps of "Confirmar": the debt offset completed, the parts in line with the
    // final value.
    static void prepareForConfirmation(CaixaFinancialConfirmationState& s);
    // Empties the hidden slots, then gives the parts with a value above 0.
    static QList<CashConfirmationPart> buildPaymentParts(CaixaFinancialConfirmationState& s);
    // The rules in their order; the first that fails leaves its message in errorMessage.
    static bool validate(CaixaFinancialConfirmationState& s);

    // The summary box, from "Valor original: " to what stays pending.
    static QList<CaixaTextLine> calculationSummary(const CaixaFinancialConfirmationState& s);
    // The lines of the final question's card, for these parts.
    static QList<CaixaTextLine> finalQuestionLines(const CaixaFinancialConfirmationState& s,
                                                   const QList<CashConfirmationPart>& parts);
    // "—" for an empty text, local "dd/MM/yyyy HH:mm" for an ISO date-time, else the text.
    static QString formatLastPaymentDateTime(const QString& value);
    static QString money(CaixaAmount amount);
};

}  // namespace vk
