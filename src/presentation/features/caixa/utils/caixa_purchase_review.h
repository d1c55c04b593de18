#pragma once

// The cashier's correction of a purchase's materials before paying it: the weights and unit
// prices as typed, their totals feeding the value model, the removal of a material, the checks
// and change list of a review, its payload, and the model rebuilt from the server's answer.
// Nothing here shows anything.
#include "domain/entities/cashier_payment.h"
#include "presentation/features/caixa/state/caixa_financial_confirmation_state.h"
#include "presentation/features/caixa/utils/caixa_amount.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One item as the conference checklist and the items consult list it.
struct CaixaItemEntry {
    QString title;
    QString subtitle;
    QString id;

    bool operator==(const CaixaItemEntry&) const = default;
};

// One changed material of the review's confirmation.
struct CaixaReviewChangeLine {
    QString material;
    double qtyBefore = 0.0;
    double qtyAfter = 0.0;
    double priceBefore = 0.0;
    double priceAfter = 0.0;
    bool qtyChanged = false;
    bool priceChanged = false;

    bool operator==(const CaixaReviewChangeLine&) const = default;
};

// What the review's confirmation shows: removed names, changed materials and both totals.
struct CaixaReviewSummary {
    QStringList removed;
    QList<CaixaReviewChangeLine> changes;
    CaixaAmount totalBefore;
    CaixaAmount totalAfter;
    QString reason;

    bool operator==(const CaixaReviewSummary&) const = default;
};

class CaixaPurchaseReview {
  public:
    CaixaPurchaseReview() = delete;

    // The model on entry: totals, baseline and one field pair per item.
    static void initialize(CaixaFinancialConfirmationState& s);

    // Typed values, read as Brazilians type them; unreadable text reads 0.
    static double itemQty(const CaixaFinancialConfirmationState& s, int index);
    static double itemUnitPrice(const CaixaFinancialConfirmationState& s, int index);
    static double itemTotal(const CaixaFinancialConfirmationState& s, int index);
    static double itemsTotalSum(const CaixaFinancialConfirmationState& s);
    static std::optional<double> itemDescontoPeso(const CaixaFinancialConfirmationState& s, int index);
    static std::optional<QString> itemTipoDesconto(const CaixaFinancialConfirmationState& s, int index);
    static std::optional<double> itemPesoBruto(const CaixaFinancialConfirmationState& s, int index);
    static qint64 itemIdOf(const CashPurchaseItem& item);

    // The stored line totals summed, in two decimals; the fallback for an empty list or a sum
    // of 0.009 or less.
    static CaixaAmount sumItemsTotal(const QList<CashPurchaseItem>& items, CaixaAmount fallback);
    // The fields set back to the stored quantity and price of each item.
    static void rebuildItemFields(CaixaFinancialConfirmationState& s);

    // Typing in a tile: the review is dirty, and the totals and a single payment part follow.
    static void setItemQtyText(CaixaFinancialConfirmationState& s, int index, const QString& text);
    static void setItemPriceText(CaixaFinancialConfirmationState& s, int index, const QString& text);
    // The pencil: this tile into edit mode, or out when it already is.
    static void toggleEditing(CaixaFinancialConfirmationState& s, int index);
    // Whether the trash may ask; the single material left gives its error line instead.
    static bool prepareRemoval(CaixaFinancialConfirmationState& s, int index);
    // "Remover "Cobre" (10.000 kg) deste pedido?..." for the confirmation.
    static QString removalMessage(const CaixaFinancialConfirmationState& s, int index);
    // The confirmed removal. What was typed in the other tiles stays.
    static void removeItem(CaixaFinancialConfirmationState& s, int index);

    // "Aplicar revisão" up to the question: the first failed rule leaves its message in
    // reviewError and gives false.
    static bool checkBeforeReview(CaixaFinancialConfirmationState& s);
    static bool validateReviewItems(CaixaFinancialConfirmationState& s);
    static CaixaReviewSummary reviewSummary(const CaixaFinancialConfirmationState& s);
    static QList<CashPurchaseItem> buildReviewItemsPayload(const CaixaFinancialConfirmationState& s);
    static double expectedTotal(const CaixaFinancialConfirmationState& s);
    // The server's reviewed lookup becomes the new model and baseline.
    static void applyReviewedPayment(CaixaFinancialConfirmationState& s, const CashPaymentLookup& reviewed);

    // One entry per item for the conference checklist and the items consult.
    static QList<CaixaItemEntry> checklistEntries(const CaixaFinancialConfirmationState& s);
    // "Materiais do pedido"'s hint line.
    static QString sheetHint(const CaixaFinancialConfirmationState& s);
    // "Peso bruto: 12.000 kg • Tara: 2.000 kg", or empty without a discount.
    static QString grossWeightLine(const CaixaFinancialConfirmationState& s, int index);

    // The materials row of the order information is shown.
    static bool showMateriaisButton(const CaixaFinancialConfirmationState& s);
    static bool precosDivergem(const CaixaFinancialConfirmationState& s);
    // The payment waits while item edits are not applied.
    static QString unappliedEditsMessage() {
        return QStringLiteral("Aplique a revisão dos materiais antes de confirmar o pagamento.");
    }

  private:
    static void onItemFieldChanged(CaixaFinancialConfirmationState& s);
    static void followNewTotal(CaixaFinancialConfirmationState& s);
};

}  // namespace vk
