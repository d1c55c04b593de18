/*
 * Keeps the state of a cashier's review of a purchase's materials: editing weights and prices,
 * removing items, checking the result and taking over the server's answer. The functions work on
 * one state object passed in by the caller. Typed texts run parallel to the items by index, and
 * while editing they, not the items, hold the current weights and prices. A snapshot and the
 * applied total hold the last loaded state, against which the summary compares. The usual course
 * is to initialise, edit or remove, check, build the payload, and then apply the reviewed payment,
 * which sets a new baseline.
 */
#include "presentation/features/caixa/utils/caixa_purchase_review.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "presentation/features/caixa/utils/caixa_financial_model.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace vk {

namespace caixa_purchase_review_detail {

double twoDecimals(double value) {
    return num::roundedAsWritten(value, 2);
}

bool inRange(const CaixaFinancialConfirmationState& s, int index) {
    return index >= 0 && index < s.items.size();
}

// An index outside the list gives an empty text, so the readers below need no range check of their
// own.
QString fieldText(const QStringList& texts, int index) {
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

// A field's text: the comma is the decimal point Brazilians type, so a field written by the
// program reads back the same through the shared reader ("12,500" is 12.5, where "12.500"
// would be twelve thousand five hundred).
QString fieldNumber(double value, int decimals) {
    return num::editableQuantity(value, decimals);
}

// Uses the material name exactly as stored, for the error messages.
QString quotedName(const CashPurchaseItem& item) {
    return QLatin1Char('"') + item.material + QLatin1Char('"');
}

}  // namespace caixa_purchase_review_detail

// Needs the items and valorOriginal to be set already. It sets the baseline for later comparison:
// the applied total and the snapshot stay fixed while the cashier edits.
void CaixaPurchaseReview::initialize(CaixaFinancialConfirmationState& s) {
    s.itemsTotal = sumItemsTotal(s.items, s.valorOriginal);
    s.itemsTotalApplied = s.itemsTotal;
    s.itemsSnapshot = s.items;
    rebuildItemFields(s);
}

// Reads the typed text and not the item's stored quantity, which keeps its old value during
// editing. Text the reader can't take counts as 0.
double CaixaPurchaseReview::itemQty(const CaixaFinancialConfirmationState& s, int index) {
    return num::readTyped(caixa_purchase_review_detail::fieldText(s.itemQtyTexts, index)).value_or(0.0);
}

double CaixaPurchaseReview::itemUnitPrice(const CaixaFinancialConfirmationState& s, int index) {
    return num::readTyped(caixa_purchase_review_detail::fieldText(s.itemPriceTexts, index)).value_or(0.0);
}

double CaixaPurchaseReview::itemTotal(const CaixaFinancialConfirmationState& s, int index) {
    return itemQty(s, index) * itemUnitPrice(s, index);
}

// Left unrounded; callers round the finished sum to two decimals, not each line.
double CaixaPurchaseReview::itemsTotalSum(const CaixaFinancialConfirmationState& s) {
    double sum = 0;
    for (int i = 0; i < s.items.size(); ++i) sum += itemTotal(s, i);
    return sum;
}

std::optional<double> CaixaPurchaseReview::itemDescontoPeso(const CaixaFinancialConfirmationState& s,
                                                            int index) {
    if (!caixa_purchase_review_detail::inRange(s, index)) return std::nullopt;
    const std::optional<double> d = s.items.at(index).descontoPeso;
    // Written as a negated "greater than" so that a NaN is rejected along with zero and negative
    // discounts.
    if (!d || !(*d > 0)) return std::nullopt;
    return d;
}

std::optional<QString> CaixaPurchaseReview::itemTipoDesconto(const CaixaFinancialConfirmationState& s,
                                                             int index) {
    if (!caixa_purchase_review_detail::inRange(s, index)) return std::nullopt;
    const QString type = s.items.at(index).tipoDesconto.value_or(QString()).trimmed();
    if (type.isEmpty()) return std::nullopt;
    return type;
}

// Computed from the typed net weight, so it follows an edit: 95 kg typed with a discount of 5 kg
// gives 100 kg, whatever gross weight the item has stored.
std::optional<double> CaixaPurchaseReview::itemPesoBruto(const CaixaFinancialConfirmationState& s,
                                                         int index) {
    const std::optional<double> discount = itemDescontoPeso(s, index);
    if (!discount) return std::nullopt;
    return itemQty(s, index) + *discount;
}

// 0 stands for "no id"; the summary leaves such items out of its comparison.
qint64 CaixaPurchaseReview::itemIdOf(const CashPurchaseItem& item) {
    return item.id.value_or(0);
}

// Adds the stored line totals, not the typed texts, so it suits freshly loaded items. An empty
// list, or a sum that is not positive, gives the fallback.
CaixaAmount CaixaPurchaseReview::sumItemsTotal(const QList<CashPurchaseItem>& items, CaixaAmount fallback) {
    if (items.isEmpty()) return fallback;
    double sum = 0;
    for (const CashPurchaseItem& item : items) sum += item.total;
    const CaixaAmount total = CaixaAmount::fromReais(caixa_purchase_review_detail::twoDecimals(sum));
    return total.isPositive() ? total : fallback;
}

// Clears and refills both lists in item order, which keeps them parallel to the items; whatever
// was typed before is lost.
void CaixaPurchaseReview::rebuildItemFields(CaixaFinancialConfirmationState& s) {
    using caixa_purchase_review_detail::fieldNumber;
    s.itemQtyTexts.clear();
    s.itemPriceTexts.clear();
    for (const CashPurchaseItem& item : s.items) {
        s.itemQtyTexts.append(fieldNumber(item.quantity, 3));
        // An item without a price gets an empty field, not a written zero.
        s.itemPriceTexts.append(item.unitPrice > 0 ? fieldNumber(item.unitPrice, 2) : QString());
    }
}

void CaixaPurchaseReview::followNewTotal(CaixaFinancialConfirmationState& s) {
    const CaixaAmount total =
        CaixaAmount::fromReais(caixa_purchase_review_detail::twoDecimals(itemsTotalSum(s)));
    // While a field is emptied for retyping, the sum can drop to 0; the former total then stays in
    // place until there is a usable one.
    if (!total.isPositive()) return;
    // Both totals change before the limit is asked for, since the limit is worked out from the
    // state. The applied total is left alone on purpose of comparison: it still holds the sum
    // before the edits.
    s.valorOriginal = total;
    s.itemsTotal = total;
    // A single payment part follows the new total by itself. With several parts the split is the
    // cashier's, so their amounts are not touched.
    if (s.paymentPartCount == 1 && !s.slots.isEmpty()) {
        const CaixaAmount limit = CaixaFinancialModel::limiteRecebimentoNestaConfirmacao(s);
        if (limit.isPositive()) s.slots[0].value = limit.inputText();
    }
}

// Shared end of both setters. The dirty flag is set even when the text typed equals the old one.
void CaixaPurchaseReview::onItemFieldChanged(CaixaFinancialConfirmationState& s) {
    s.itemsDirty = true;
    followNewTotal(s);
}

void CaixaPurchaseReview::setItemQtyText(CaixaFinancialConfirmationState& s, int index, const QString& text) {
    if (index < 0 || index >= s.itemQtyTexts.size()) return;
    s.itemQtyTexts[index] = text;
    onItemFieldChanged(s);
}

void CaixaPurchaseReview::setItemPriceText(CaixaFinancialConfirmationState& s, int index,
                                           const QString& text) {
    if (index < 0 || index >= s.itemPriceTexts.size()) return;
    s.itemPriceTexts[index] = text;
    onItemFieldChanged(s);
}

void CaixaPurchaseReview::toggleEditing(CaixaFinancialConfirmationState& s, int index) {
    if (!s.canEditMateriais || !caixa_purchase_review_detail::inRange(s, index)) return;
    // A second tap on the same item closes its editor; a tap on another moves the editor there.
    s.editingItemIndex = s.editingItemIndex == index ? std::nullopt : std::optional<int>(index);
}

// Checks only and removes nothing: removal is a separate call, so a question can be put in
// between. Of the refusals, only that of the last material leaves a message.
bool CaixaPurchaseReview::prepareRemoval(CaixaFinancialConfirmationState& s, int index) {
    if (!s.canEditMateriais || s.applyingReview || !caixa_purchase_review_detail::inRange(s, index))
        return false;
    if (s.items.size() <= 1) {
        s.reviewError = QStringLiteral("Não é possível excluir o único material do pedido.");
        return false;
    }
    return true;
}

QString CaixaPurchaseReview::removalMessage(const CaixaFinancialConfirmationState& s, int index) {
    if (!caixa_purchase_review_detail::inRange(s, index)) return {};
    const QString name = s.items.at(index).material.trimmed();
    return QStringLiteral("Remover \"") + (name.isEmpty() ? QStringLiteral("Material") : name) +
           QStringLiteral("\" (") + fmt::quantity(itemQty(s, index), u"kg") +
           QStringLiteral(
               ") deste pedido?\n\nAo aplicar a revisão, o estoque será recalculado (sai a entrada deste "
               "material). Esta ação exige motivo e só vale em compra ainda não paga.");
}

// Repeats the range and last-item checks but not the right to edit or the running review, so
// prepareRemoval has to come first.
void CaixaPurchaseReview::removeItem(CaixaFinancialConfirmationState& s, int index) {
    if (!caixa_purchase_review_detail::inRange(s, index) || s.items.size() <= 1) return;
    if (s.editingItemIndex) {
        if (*s.editingItemIndex == index)
            s.editingItemIndex.reset();
        else if (*s.editingItemIndex > index)
            s.editingItemIndex = *s.editingItemIndex - 1;
    }
    // All three lists must lose the same index, or the texts after it would belong to the wrong
    // materials. The snapshot keeps the item, which is how the summary finds it as removed.
    s.items.removeAt(index);
    if (index < s.itemQtyTexts.size()) s.itemQtyTexts.removeAt(index);
    if (index < s.itemPriceTexts.size()) s.itemPriceTexts.removeAt(index);
    s.itemsDirty = true;
    s.reviewError.reset();
    followNewTotal(s);
}

// While a review is being applied it returns at once and leaves the current message alone.
// Otherwise the old message is cleared first, and the first check that fails sets the new one.
bool CaixaPurchaseReview::checkBeforeReview(CaixaFinancialConfirmationState& s) {
    if (s.applyingReview) return false;
    s.reviewError.reset();
    if (!s.itemsDirty) {
        s.reviewError = QStringLiteral("Altere algum item antes de aplicar a revisão.");
        return false;
    }
    // Counted after trimming, so spaces around a short text don't help: " abc " has 3 characters
    // and is refused.
    if (s.reviewReason.trimmed().size() < 5) {
        s.reviewError = QStringLiteral("Informe o motivo da revisão (mín. 5 caracteres).");
        return false;
    }
    return validateReviewItems(s);
}

bool CaixaPurchaseReview::validateReviewItems(CaixaFinancialConfirmationState& s) {
    using caixa_purchase_review_detail::quotedName;
    if (s.items.isEmpty()) {
        s.reviewError =
            QStringLiteral("O pedido precisa ter ao menos um material. Não é possível excluir todos.");
        return false;
    }
    for (int i = 0; i < s.items.size(); ++i) {
        // The negated test refuses zero, negative and NaN weights, and unreadable text as well,
        // since that reads as 0.
        if (!(itemQty(s, i) > 0)) {
            s.reviewError =
                QStringLiteral("Quantidade inválida no item ") + quotedName(s.items.at(i)) + QLatin1Char('.');
            return false;
        }
        // Only negative prices are refused; a price of 0 passes.
        if (itemUnitPrice(s, i) < 0) {
            s.reviewError = QStringLiteral("Preço unitário inválido no item ") + quotedName(s.items.at(i)) +
                            QLatin1Char('.');
            return false;
        }
    }
    return true;
}

// Compares the typed values with the snapshot by item id, not by position, because a removal
// shifts the positions. Items without an id appear neither as changed nor as removed.
CaixaReviewSummary CaixaPurchaseReview::reviewSummary(const CaixaFinancialConfirmationState& s) {
    CaixaReviewSummary out;
    QHash<qint64, CashPurchaseItem> baseline;
    for (const CashPurchaseItem& item : s.itemsSnapshot)
        if (itemIdOf(item) > 0) baseline.insert(itemIdOf(item), item);
    QSet<qint64> current;
    for (int i = 0; i < s.items.size(); ++i) {
        const CashPurchaseItem& item = s.items.at(i);
        const qint64 id = itemIdOf(item);
        if (id > 0) current.insert(id);
        if (id <= 0 || !baseline.contains(id)) continue;
        // The hash returns a copy here; binding it to a const reference keeps that copy alive
        // until the end of this pass.
        const CashPurchaseItem& before = baseline.value(id);
        QString name = item.material.trimmed();
        if (name.isEmpty()) name = before.material.trimmed();
        if (name.isEmpty()) name = QStringLiteral("Item ") + QString::number(i + 1);
        CaixaReviewChangeLine line;
        line.material = name;
        line.qtyBefore = before.quantity;
        line.qtyAfter = itemQty(s, i);
        line.priceBefore = before.unitPrice;
        line.priceAfter = itemUnitPrice(s, i);
        // The thresholds are meant on the typed digits, not on the binary rests of 5.009 - 5.
        line.qtyChanged = std::abs(line.qtyAfter - line.qtyBefore) > 0.0005 + 1e-9;
        // The difference is tested in both directions, so a lowered price counts as a change just
        // as a raised one does.
        const CaixaAmount priceDelta =
            CaixaAmount::fromReais(line.priceAfter) - CaixaAmount::fromReais(line.priceBefore);
        line.priceChanged =
            priceDelta.exceeds(CaixaAmount()) || (CaixaAmount() - priceDelta).exceeds(CaixaAmount());
        // Unchanged lines are left out. A weight going from 10 to 10.001 kg is above the threshold
        // and is listed.
        if (line.qtyChanged || line.priceChanged) out.changes.append(line);
    }
    for (const CashPurchaseItem& item : s.itemsSnapshot) {
        const qint64 id = itemIdOf(item);
        if (id <= 0 || current.contains(id)) continue;
        const QString name = item.material.trimmed();
        // A removed item has no place in the current list any more, so its fallback name uses the
        // id, while changed lines use the position.
        out.removed.append(name.isEmpty() ? QStringLiteral("Item ") + QString::number(id) : name);
    }
    // Prefers the total last applied; the snapshot is added up only when that is not positive.
    out.totalBefore = s.itemsTotalApplied.isPositive() ? s.itemsTotalApplied
                                                       : sumItemsTotal(s.itemsSnapshot, CaixaAmount());
    out.totalAfter = CaixaAmount::fromReais(caixa_purchase_review_detail::twoDecimals(itemsTotalSum(s)));
    out.reason = s.reviewReason.trimmed();
    return out;
}

// Starts from a copy of each item, so fields not edited here go along unchanged; the state itself
// is not modified.
QList<CashPurchaseItem> CaixaPurchaseReview::buildReviewItemsPayload(
    const CaixaFinancialConfirmationState& s) {
    QList<CashPurchaseItem> out;
    for (int i = 0; i < s.items.size(); ++i) {
        CashPurchaseItem item = s.items.at(i);
        const double qty = itemQty(s, i);
        const double price = itemUnitPrice(s, i);
        item.quantity = qty;
        item.unitPrice = price;
        // Rounded line by line: 3.333 kg at 1.50 is 4.9995 and goes out as 5.00.
        item.total = caixa_purchase_review_detail::twoDecimals(qty * price);
        const std::optional<double> discount = itemDescontoPeso(s, i);
        const std::optional<QString> type = itemTipoDesconto(s, i);
        // Discount, gross weight and type go together or not at all: a discount without a type, or
        // a type without a discount, clears all three. The gross weight is worked out anew from
        // the typed weight.
        if (discount && type) {
            item.descontoPeso = discount;
            item.pesoBruto = qty + *discount;
            item.tipoDesconto = type;
        } else {
            item.descontoPeso.reset();
            item.pesoBruto.reset();
            item.tipoDesconto.reset();
        }
        out.append(item);
    }
    return out;
}

// Gives the total from before the edits, as followNewTotal changes itemsTotal but not the applied
// one.
double CaixaPurchaseReview::expectedTotal(const CaixaFinancialConfirmationState& s) {
    return (s.itemsTotalApplied.isPositive() ? s.itemsTotalApplied : s.itemsTotal).toReais();
}

// Makes the server's answer the new baseline. The final value is taken before the item sum, which
// falls back on it, and the payment parts are adjusted last, when the new amounts are in place.
void CaixaPurchaseReview::applyReviewedPayment(CaixaFinancialConfirmationState& s,
                                               const CashPaymentLookup& reviewed) {
    const CaixaAmount finalValue = CaixaAmount::fromReais(reviewed.valorFinal);
    // A final value of zero or less is ignored and the current one kept.
    if (finalValue.units() > 0) s.valorOriginal = finalValue;
    if (reviewed.clientAccount) {
        // The debt and credit follow the account the server answered with.
        const CaixaFinancialConfirmationState fresh =
            CaixaFinancialModel::start(reviewed, s.caixaAberto, {}, s.paymentDateTime);
        s.clientAccount = fresh.clientAccount;
        s.dividaPendente = fresh.dividaPendente;
        s.creditoDisponivel = fresh.creditoDisponivel;
    }
    // Here and in the next two lines, what the answer leaves out keeps its earlier value; the
    // restricted mode and the items below are replaced in any case.
    if (reviewed.orderPaymentInfo) s.orderPaymentInfo = reviewed.orderPaymentInfo->toVariantMap();
    if (reviewed.responsavelTrouxeNome.isValid()) s.lookupTrouxeNome = reviewed.responsavelTrouxeNome;
    if (reviewed.pagamentoId.isValid()) s.lookupPagamentoId = reviewed.pagamentoId;
    s.modoRestrito = reviewed.modoRestrito;
    s.items = reviewed.items;
    s.precosDivergemTabela = reviewed.precosDivergemTabela;
    s.itemsTotal = sumItemsTotal(s.items, s.valorOriginal);
    // Applied total and snapshot move together, so the next summary starts without differences.
    s.itemsTotalApplied = s.itemsTotal;
    s.itemsSnapshot = s.items;
    rebuildItemFields(s);
    s.itemsDirty = false;
    s.editingItemIndex.reset();
    s.reviewReason.clear();
    s.reviewError.reset();
    // The refusal that sent the cashier to the sheet no longer holds.
    if (s.errorMessage == unappliedEditsMessage()) s.errorMessage.reset();
    CaixaFinancialModel::syncPaymentPartsAfterFinalValueChange(s);
}

// Shows the typed weights and prices, so edits not yet applied already appear in the list. An item
// without an id gets the entry id "0".
QList<CaixaItemEntry> CaixaPurchaseReview::checklistEntries(const CaixaFinancialConfirmationState& s) {
    QList<CaixaItemEntry> out;
    for (int i = 0; i < s.items.size(); ++i) {
        const CashPurchaseItem& item = s.items.at(i);
        QString name = item.material.trimmed();
        if (name.isEmpty()) name = QStringLiteral("Item ") + QString::number(i + 1);
        const double qty = itemQty(s, i);
        CaixaItemEntry entry;
        entry.title = QString::number(i + 1) + QStringLiteral(". ") + name;
        entry.subtitle = QStringLiteral("Quantidade: ") + fmt::quantity(qty, u"kg") +
                         QStringLiteral(" · Valor unitário: ") +
                         CaixaFinancialModel::money(CaixaAmount::fromReais(itemUnitPrice(s, i)));
        entry.id = QString::number(itemIdOf(item));
        out.append(entry);
    }
    return out;
}

QString CaixaPurchaseReview::sheetHint(const CaixaFinancialConfirmationState& s) {
    if (s.canEditMateriais && s.modoRestrito)
        return QStringLiteral(
            "Compra em modo restrito: toque no lápis para corrigir peso ou preço, ou na lixeira para excluir "
            "um "
            "material (estoque será recalculado ao aplicar a revisão).");
    if (s.canEditMateriais)
        return QStringLiteral(
            "Toque no lápis para alterar peso ou preço, ou na lixeira para excluir. Em seguida informe o "
            "motivo e "
            "aplique a revisão (estoque recalculado).");
    return QStringLiteral("Materiais, quantidades e preços do pedido.");
}

// Empty unless there is a positive discount. The type is compared without regard to case, and any
// type other than TARA, even a missing one, is labelled Impureza.
QString CaixaPurchaseReview::grossWeightLine(const CaixaFinancialConfirmationState& s, int index) {
    const std::optional<double> gross = itemPesoBruto(s, index);
    const std::optional<double> discount = itemDescontoPeso(s, index);
    if (!gross || !discount) return {};
    const bool tara = itemTipoDesconto(s, index).value_or(QString()).toUpper() == QLatin1String("TARA");
    return QStringLiteral("Peso bruto: ") + fmt::quantity(*gross, u"kg") + QStringLiteral(" • ") +
           (tara ? QStringLiteral("Tara") : QStringLiteral("Impureza")) + QStringLiteral(": ") +
           fmt::quantity(*discount, u"kg");
}

// A restricted purchase offers the button even when its item list is empty; other purchases need
// at least one item.
bool CaixaPurchaseReview::showMateriaisButton(const CaixaFinancialConfirmationState& s) {
    return s.isCompra && (!s.items.isEmpty() || s.modoRestrito);
}

// The order's own flag is enough; without it, one diverging item decides.
bool CaixaPurchaseReview::precosDivergem(const CaixaFinancialConfirmationState& s) {
    if (s.precosDivergemTabela) return true;
    for (const CashPurchaseItem& item : s.items)
        if (item.precoDiverge) return true;
    return false;
}

}  // namespace vk
