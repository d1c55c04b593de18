/*
 * Holds the arithmetic and rules of the confirmation dialog as static functions over one state
 * object. The start function fills that state from a payment lookup; later edits change its texts,
 * and the amounts are parsed from those texts again on each call, so no cached total can go stale.
 * Purchases and sales part ways throughout: a purchase must be paid in full by its parts, while a
 * sale may be received in instalments and has its parts trimmed to what is still owed. On
 * confirming, the preparation step has to come before validation, because it may fill in the debt
 * offset and the part values that validation checks.
 */
#include "presentation/features/caixa/utils/caixa_financial_model.h"

#include "presentation/features/caixa/utils/caixa_purchase_review.h"

#include "core/formatting/br_format.h"

#include <QMetaType>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace vk {

namespace caixa_financial_model_detail {

using State = CaixaFinancialConfirmationState;

// A key that is there but holds null counts as absent, so the caller goes on to its fallback.
bool present(const QVariantMap& map, const QString& key) {
    return map.contains(key) && !map.value(key).isNull() && map.value(key).isValid();
}

// The part count and the slot list are separate fields; taking the smaller keeps loops over the
// visible parts inside the list.
int shownCount(const State& s) {
    return std::min<int>(s.paymentPartCount, static_cast<int>(s.slots.size()));
}

// The comparison is exact and case-sensitive, so callers with outside text must trim and
// lower-case it first, as start does.
bool isOffered(bool caixaAberto, const QString& key) {
    const auto methods = CaixaFinancialModel::offeredMethods(caixaAberto);
    return std::any_of(methods.begin(), methods.end(), [&](const auto& m) { return m.key == key; });
}

}  // namespace caixa_financial_model_detail

// With the desk closed, cash, card, barter, customer credit and current account are withheld.
// Neither list may become empty, because shownMethod takes the first entry without checking.
QList<CaixaPaymentMethodOption> CaixaFinancialModel::offeredMethods(bool caixaAberto) {
    if (!caixaAberto)
        return {{QStringLiteral("pix"), QStringLiteral("PIX")},
                {QStringLiteral("transferencia"), QStringLiteral("Transferência")},
                {QStringLiteral("cheque"), QStringLiteral("Cheque")}};
    return {{QStringLiteral("pix"), QStringLiteral("PIX")},
            {QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")},
            {QStringLiteral("cartao"), QStringLiteral("Cartão")},
            {QStringLiteral("transferencia"), QStringLiteral("Transferência")},
            {QStringLiteral("permuta"), QStringLiteral("Permuta")},
            {QStringLiteral("credito_cliente"), QStringLiteral("Crédito Cliente")},
            {QStringLiteral("cheque"), QStringLiteral("Cheque")},
            {QStringLiteral("conta_corrente"), QStringLiteral("Conta Corrente")}};
}

// Looks in the open-desk list, which contains every method of the closed one, so a label is found
// whatever the desk's state.
QString CaixaFinancialModel::methodLabel(const QString& key) {
    for (const auto& option : offeredMethods(true))
        if (option.key == key) return option.label;
    return key;
}

// A purchase has a fixed maximum. For a sale the text must be a whole number and is held between 4
// and 50: "12" gives 12, "3" gives 4, "80" gives 50, and "12.0" or a missing text fails to parse
// and gives 4.
int CaixaFinancialModel::maxPaymentParts(bool isCompra, const std::optional<QString>& text) {
    if (isCompra) return kMostPartsOfAPurchase;
    bool ok = false;
    const qint64 n = text ? text->trimmed().toLongLong(&ok) : 0;
    const qint64 parsed = ok ? n : 0;
    if (parsed <= kMostPartsOfAPurchase) return kMostPartsOfAPurchase;
    if (parsed > kMostPartsOfASale) return kMostPartsOfASale;
    return static_cast<int>(parsed);
}

CaixaAmount CaixaFinancialModel::readAmount(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return CaixaAmount();
    // Numbers are taken as reais, while strings go through the parser for typed amounts. Any other
    // type, such as a boolean or a list, reads as a zero amount instead of failing.
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            return CaixaAmount::fromReais(value.toDouble());
        case QMetaType::QString:
            return CaixaAmount::parse(value.toString());
        default:
            return CaixaAmount();
    }
}

QList<CaixaPaymentEvent> CaixaFinancialModel::paymentEvents(const CaixaFinancialLookupExtras& extras) {
    // The first key wins whenever it is set, even if it holds something other than a list; the
    // result is then empty and the second key is not tried.
    const std::optional<QVariant>& found =
        extras.paymentEvents ? extras.paymentEvents : extras.pagamentosEventos;
    QList<CaixaPaymentEvent> events;
    if (!found || found->metaType().id() != QMetaType::QVariantList) return events;
    for (const QVariant& entry : found->toList()) {
        // A malformed entry is dropped alone, and the remaining events are still read.
        if (entry.metaType().id() != QMetaType::QVariantMap) continue;
        const QVariantMap map = entry.toMap();
        CaixaPaymentEvent event;
        event.dateTime = map.value(QStringLiteral("dateTime")).toString();
        event.method = map.value(QStringLiteral("method")).toString();
        // The choice depends on the key being there, not on its content: a null "value" reads as
        // zero and does not fall back to "valor".
        event.value = readAmount(map.contains(QStringLiteral("value")) ? map.value(QStringLiteral("value"))
                                                                       : map.value(QStringLiteral("valor")));
        event.accountName = map.value(QStringLiteral("accountName")).toString().trimmed();
        event.note = map.value(QStringLiteral("note")).toString().trimmed();
        events.append(event);
    }
    return events;
}

// Builds the state in dependency order: slots before their values, and the original and received
// values before the amount suggested for the first part.
CaixaFinancialConfirmationState CaixaFinancialModel::start(const CashPaymentLookup& payment, bool caixaAberto,
                                                           const CaixaFinancialLookupExtras& extras,
                                                           const QDateTime& now) {
    using caixa_financial_model_detail::present;
    CaixaFinancialConfirmationState s;
    s.isCompra = payment.kind.toLower() == QLatin1String("compra");
    s.caixaAberto = caixaAberto;
    s.orderNumberHint = payment.number.trimmed();
    s.partyName = payment.name.trimmed();
    s.dueDate = payment.dueDate;
    s.status = payment.status;
    s.paymentDateTime = now;
    // The slots must exist before earlier parts are written into them by index further down.
    ensurePartSlots(s, kInitialSlots);

    // The lookup already took "valorOriginalTotal", else "valorOriginal", else "value" as the
    // original value, and "valorFinal", else "value", as the final one.
    const CaixaAmount a = CaixaAmount::fromReais(payment.valorOriginal);
    const CaixaAmount finalValue = CaixaAmount::fromReais(payment.valorFinal);
    // A purchase starts from the final value and a sale from the original one. With original 100
    // and final 90, a purchase gets 90 and a sale 100. If the preferred value is not above zero
    // the other is used, so a purchase with final 0 still starts from 100.
    const CaixaAmount b = s.isCompra ? finalValue : (a.units() > 0 ? a : finalValue);
    s.valorOriginal = b.units() > 0 ? b : a;
    s.valorRecebidoLookup = CaixaAmount::fromReais(payment.valorRecebido);

    if (payment.clientAccount) s.clientAccount = payment.clientAccount->toVariantMap();
    if (payment.orderPaymentInfo) s.orderPaymentInfo = payment.orderPaymentInfo->toVariantMap();
    s.lookupTrouxeNome = payment.responsavelTrouxeNome;
    s.lookupPagamentoId = payment.pagamentoId;
    const QVariantMap account = s.clientAccount.value_or(QVariantMap());
    // A missing account or balance reads as zero, which leads to neither debt nor credit below.
    const CaixaAmount saldo = readAmount(account.value(QStringLiteral("saldo")));
    // An explicit debt under either spelling of the key wins over the balance. Otherwise a
    // negative balance is the debt with its sign turned: -30 gives a debt of 30 and, unless the
    // account states a credit, no credit.
    if (present(account, QStringLiteral("dividaPendente")))
        s.dividaPendente = readAmount(account.value(QStringLiteral("dividaPendente")));
    else if (present(account, QStringLiteral("divida_pendente")))
        s.dividaPendente = readAmount(account.value(QStringLiteral("divida_pendente")));
    else
        s.dividaPendente = saldo.units() < 0 ? CaixaAmount() - saldo : CaixaAmount();
    // The mirror case: without an explicit credit, a balance of 50 means 50 available, and a
    // negative one means none.
    if (present(account, QStringLiteral("creditoDisponivel")))
        s.creditoDisponivel = readAmount(account.value(QStringLiteral("creditoDisponivel")));
    else
        s.creditoDisponivel = saldo.units() > 0 ? saldo : CaixaAmount();

    s.descontoText = CaixaAmount::fromReais(payment.valorDesconto).inputText();
    s.motivoDescontoText = payment.motivoDesconto;

    // Parts without a method or with no positive value are dropped first, so they neither take up
    // a slot nor raise the part count.
    QList<CashPaymentPart> earlier;
    for (const CashPaymentPart& part : payment.paymentParts)
        if (!part.method.isEmpty() && CaixaAmount::fromReais(part.value).units() > 0) earlier.append(part);
    // Once a sale is partly received, the earlier parts describe money already counted as
    // received. Their methods are still suggested below, but copying their values would ask for
    // the same money again.
    const bool partlyReceived = !s.isCompra && (s.valorRecebidoLookup.isPositive() ||
                                                payment.status.toLower() == QLatin1String("parcial"));
    for (int i = 0; i < std::min<int>(kInitialSlots, static_cast<int>(earlier.size())); ++i) {
        const QString method = earlier[i].method.trimmed().toLower();
        // A method not offered in the desk's current state is not copied, so the slot keeps its
        // default.
        if (caixa_financial_model_detail::isOffered(caixaAberto, method)) s.slots[i].method = method;
        if (!partlyReceived) s.slots[i].value = CaixaAmount::fromReais(earlier[i].value).inputText();
    }
    // Two or more earlier parts open that many rows, up to 4: three give 3, six give 4. With
    // fewer, or on a partly received sale, the default count stays.
    if (earlier.size() >= 2 && (s.isCompra || !partlyReceived))
        s.paymentPartCount = std::clamp<int>(static_cast<int>(earlier.size()), 1, kInitialSlots);

    // Reached when no earlier value was copied into the first slot. A purchase suggests its whole
    // value; a sale suggests only what is still open.
    if (s.slots[0].value.isEmpty() && s.valorOriginal.units() > 0) {
        if (s.isCompra) {
            s.slots[0].value = s.valorOriginal.inputText();
        } else {
            CaixaAmount pending = CaixaAmount::fromReais(payment.valorPendente);
            // Without a pending value from the lookup it is derived: original 100 less 40 received
            // suggests 60. A sale already received in full comes to 0 and the slot stays empty.
            if (!pending.isPositive()) pending = (s.valorOriginal - s.valorRecebidoLookup).atLeastZero();
            if (pending.units() > 0) s.slots[0].value = pending.inputText();
        }
    }

    s.modoRestrito = payment.modoRestrito;
    s.items = payment.items;
    s.precosDivergemTabela = payment.precosDivergemTabela;
    s.lastPaymentDate = payment.lastPaymentDate;
    // The first name wins whenever it is set, even if it is an empty text; the second is used only
    // when the first is missing altogether.
    s.clientName = payment.cliente.value_or(payment.clientName.value_or(QString())).trimmed();
    CaixaPurchaseReview::initialize(s);
    s.maxPaymentParts = maxPaymentParts(s.isCompra, extras.maxPaymentParts);
    s.paymentEvents = s.isCompra ? QList<CaixaPaymentEvent>() : paymentEvents(extras);
    return s;
}

CaixaAmount CaixaFinancialModel::descontoComercial(const CaixaFinancialConfirmationState& s) {
    return CaixaAmount::parse(s.descontoText);
}

// Counts only on a purchase with the offset switched on, so a text left in the field after
// switching it off has no effect on the totals.
CaixaAmount CaixaFinancialModel::abatimentoDivida(const CaixaFinancialConfirmationState& s) {
    return s.isCompra && s.usarAbatimento ? CaixaAmount::parse(s.abatimentoText) : CaixaAmount();
}

// The sale's counterpart of the debt offset: text left behind while the switch is off is ignored
// here too.
CaixaAmount CaixaFinancialModel::valorCreditoUtilizado(const CaixaFinancialConfirmationState& s) {
    return !s.isCompra && s.usarCredito ? CaixaAmount::parse(s.creditoText) : CaixaAmount();
}

// Each kind has one deduction of its own, and the commercial discount applies to both. A sale of
// 100 with 20 of credit and 10 of discount comes to 70; deductions beyond the original value stop
// at 0.
CaixaAmount CaixaFinancialModel::valorFinal(const CaixaFinancialConfirmationState& s) {
    const CaixaAmount deduction = s.isCompra ? abatimentoDivida(s) : valorCreditoUtilizado(s);
    return (s.valorOriginal - deduction - descontoComercial(s)).atLeastZero();
}

// Zero for a purchase, so pending amounts built on this need no separate case for it.
CaixaAmount CaixaFinancialModel::valorRecebidoAnterior(const CaixaFinancialConfirmationState& s) {
    return s.isCompra ? CaixaAmount() : s.valorRecebidoLookup;
}

// What is owed before this confirmation: a final value of 70 with 30 received earlier leaves 50
// less 10, that is 40.
CaixaAmount CaixaFinancialModel::saldoPendenteAtual(const CaixaFinancialConfirmationState& s) {
    return (valorFinal(s) - valorRecebidoAnterior(s)).atLeastZero();
}

CaixaAmount CaixaFinancialModel::limiteRecebimentoNestaConfirmacao(const CaixaFinancialConfirmationState& s) {
    return s.isCompra ? valorFinal(s) : saldoPendenteAtual(s);
}

// An index outside the list reads as zero, which lets the summing loops run without their own
// bounds check.
CaixaAmount CaixaFinancialModel::slotValue(const CaixaFinancialConfirmationState& s, int index) {
    if (index < 0 || index >= s.slots.size()) return CaixaAmount();
    return CaixaAmount::parse(s.slots[index].value);
}

// Hidden slots are left out, even if they still hold a text.
CaixaAmount CaixaFinancialModel::partsTotal(const CaixaFinancialConfirmationState& s) {
    CaixaAmount total;
    for (int i = 0; i < caixa_financial_model_detail::shownCount(s); ++i) total += slotValue(s, i);
    return total;
}

// What remains after this confirmation: 40 owed and 25 in the parts leaves 15. Parts above the
// debt give 0, not a negative amount.
CaixaAmount CaixaFinancialModel::valorPendente(const CaixaFinancialConfirmationState& s) {
    return (saldoPendenteAtual(s) - partsTotal(s)).atLeastZero();
}

CaixaAmount CaixaFinancialModel::deductionLimit(const CaixaFinancialConfirmationState& s) {
    return (s.valorOriginal - descontoComercial(s)).atLeastZero();
}

// The list only grows; existing slots keep their content, and lowering the part count hides slots
// without removing them.
void CaixaFinancialModel::ensurePartSlots(CaixaFinancialConfirmationState& s, int count) {
    while (s.slots.size() < count) s.slots.append(CaixaPaymentSlot{});
}

// Opens the next row and offers it the remainder: with a limit of 100 and 60 in the earlier parts,
// the new one gets 40. At the maximum nothing happens.
void CaixaFinancialModel::addPaymentPart(CaixaFinancialConfirmationState& s) {
    if (s.paymentPartCount >= s.maxPaymentParts) return;
    s.paymentPartCount += 1;
    ensurePartSlots(s, s.paymentPartCount);
    CaixaAmount before;
    // Stops short of the new row, whose own value must not reduce the remainder offered to it.
    for (int i = 0; i < s.paymentPartCount - 1; ++i) before += slotValue(s, i);
    const CaixaAmount rest = limiteRecebimentoNestaConfirmacao(s) - before;
    CaixaPaymentSlot& last = s.slots[s.paymentPartCount - 1];
    // A text already in the slot is kept; for a sale the call below then trims it if the total
    // runs over.
    if (rest.isPositive() && last.value.isEmpty()) last.value = rest.inputText();
    enforcePaymentPartsWithinLimit(s, std::nullopt);
}

void CaixaFinancialModel::enforcePaymentPartsWithinLimit(CaixaFinancialConfirmationState& s,
                                                         std::optional<int> focusIndex) {
    // Purchases are not trimmed; validate demands that their parts match the final value instead.
    if (s.isCompra) return;
    const CaixaAmount limit = limiteRecebimentoNestaConfirmacao(s);
    CaixaAmount sum;
    for (int i = 0; i < caixa_financial_model_detail::shownCount(s); ++i) {
        // Earlier parts have priority: each may take what those before it left. With a limit of
        // 100, parts of 70, 50 and 10 become 70, 30 and empty. A value that fits keeps the text as
        // it was typed.
        const CaixaAmount rest = (limit - sum).atLeastZero();
        if (slotValue(s, i).exceeds(rest))
            s.slots[i].value = rest.isPositive() ? rest.inputText() : QString();
        // Reads the slot again, because its text may just have been cut; adding the old value
        // would starve the parts that follow.
        sum += slotValue(s, i);
    }
    // With a focused part, every later slot is emptied, visible or not, so the caller can hand out
    // the remainder afresh.
    if (focusIndex)
        for (int j = *focusIndex + 1; j < s.slots.size(); ++j)
            if (j >= 0) s.slots[j].value.clear();
    clearHiddenPaymentPartValues(s);
}

// The slot's method survives, so a row shown again later comes back with its last choice but
// without amount, sender or note. The lower bound of 0 guards the index against a negative count.
void CaixaFinancialModel::clearHiddenPaymentPartValues(CaixaFinancialConfirmationState& s) {
    for (int i = std::max(0, s.paymentPartCount); i < s.slots.size(); ++i) {
        s.slots[i].value.clear();
        s.slots[i].sender.clear();
        s.slots[i].note.clear();
    }
}

// Keeps the parts up to the edited one and moves the whole remainder to the next. With a limit of
// 100 and parts 50, 30, 20, typing 40 in the first gives 40, 60 and empty.
void CaixaFinancialModel::redistributePaymentPartsFromIndex(CaixaFinancialConfirmationState& s, int index) {
    if (index < 0 || index >= s.slots.size()) return;
    // For a sale this cuts the edited value first: typing 120 against 100 becomes 100 and leaves
    // no remainder. A purchase keeps its 120, and validate rejects the sum later.
    if (!s.isCompra) enforcePaymentPartsWithinLimit(s, index);
    CaixaAmount sum;
    for (int i = 0; i <= index; ++i) sum += slotValue(s, i);
    for (int j = index + 1; j < s.slots.size(); ++j) s.slots[j].value.clear();
    const CaixaAmount rest = limiteRecebimentoNestaConfirmacao(s) - sum;
    // The next slot must be a visible row; otherwise the remainder is not placed and, on a sale,
    // stays pending.
    if (rest.isPositive() && index + 1 < s.paymentPartCount && index + 1 < s.slots.size())
        s.slots[index + 1].value = rest.inputText();
}

void CaixaFinancialModel::syncPaymentPartsAfterFinalValueChange(CaixaFinancialConfirmationState& s) {
    const CaixaAmount finalValue = valorFinal(s);
    if (finalValue.isPositive()) {
        // A split made by the cashier is not recalculated, so after a change it may no longer
        // match the final value. Only a single part follows that value by itself.
        if (s.paymentPartCount > 1) return;
        for (int i = 0; i < s.slots.size(); ++i)
            s.slots[i].value = i == 0 ? finalValue.inputText() : QString();
        return;
    }
    // With nothing left to pay, no slot may keep an amount, however many rows are shown.
    for (CaixaPaymentSlot& slot : s.slots) slot.value.clear();
}

// To be called after a change to the discount, offset or credit. A single purchase part follows
// the new final value up and down. Sale parts are only cut: if the limit rises from 80 to 100, a
// part of 80 stays and 20 remains pending.
void CaixaFinancialModel::onFinalValueDriversChanged(CaixaFinancialConfirmationState& s) {
    if (s.isCompra) {
        syncPaymentPartsAfterFinalValueChange(s);
        return;
    }
    clearHiddenPaymentPartValues(s);
    enforcePaymentPartsWithinLimit(s, std::nullopt);
}

void CaixaFinancialModel::setPartValue(CaixaFinancialConfirmationState& s, int index, const QString& text) {
    if (index < 0 || index >= s.slots.size()) return;
    // The text must be stored before redistributing, which reads the edited amount back from the
    // slot.
    s.slots[index].value = text;
    redistributePaymentPartsFromIndex(s, index);
}

void CaixaFinancialModel::setPartMethod(CaixaFinancialConfirmationState& s, int index,
                                        const QString& method) {
    if (index < 0 || index >= s.slots.size()) return;
    s.slots[index].method = method;
}

QString CaixaFinancialModel::shownMethod(const CaixaFinancialConfirmationState& s, int index) {
    const QString own = index >= 0 && index < s.slots.size() ? s.slots[index].method : QString();
    return caixa_financial_model_detail::isOffered(s.caixaAberto, own)
               ? own
               : offeredMethods(s.caixaAberto).first().key;
}

void CaixaFinancialModel::prepareForConfirmation(CaixaFinancialConfirmationState& s) {
    // Completes an offset that was switched on without a positive amount, using the smaller of the
    // debt and the discounted purchase. With debt 50, purchase 100 and discount 10 it becomes 50.
    // This has to precede the sync below, since the final value drops to 40 and a single part must
    // follow it.
    if (s.isCompra && s.usarAbatimento && !abatimentoDivida(s).isPositive()) {
        const CaixaAmount offset = minAmount(s.dividaPendente.atLeastZero(), deductionLimit(s));
        if (offset.isPositive()) s.abatimentoText = offset.inputText();
    }
    if (s.isCompra) {
        syncPaymentPartsAfterFinalValueChange(s);
    } else {
        clearHiddenPaymentPartValues(s);
        enforcePaymentPartsWithinLimit(s, std::nullopt);
    }
}

QList<CashConfirmationPart> CaixaFinancialModel::buildPaymentParts(CaixaFinancialConfirmationState& s) {
    // The loop below runs over all slots, not just the visible ones, so leftovers in hidden rows
    // have to be emptied first or they would be sent as payments.
    clearHiddenPaymentPartValues(s);
    QList<CashConfirmationPart> parts;
    for (const CaixaPaymentSlot& slot : s.slots) {
        const CaixaAmount value = CaixaAmount::parse(slot.value);
        if (value.units() <= 0) continue;
        CashConfirmationPart part;
        part.method = slot.method;
        part.value = value.toReais();
        // Sender and note belong to money received, so a purchase's parts go out without them.
        if (!s.isCompra) {
            part.accountName = slot.sender.trimmed();
            part.note = slot.note.trimmed();
        }
        parts.append(part);
    }
    return parts;
}

// Takes a mutable state because it writes the error message and, through buildPaymentParts,
// empties hidden slots.
bool CaixaFinancialModel::validate(CaixaFinancialConfirmationState& s) {
    const auto fail = [&s](const QString& message) {
        s.errorMessage = message;
        return false;
    };
    const CaixaAmount discount = descontoComercial(s);
    // The ceiling for an offset or credit takes the discount into account: 100 with a discount of
    // 30 leaves at most 70 to deduct, even when the debt or credit is 80.
    const CaixaAmount limit = deductionLimit(s);
    if (discount.units() < 0) return fail(QStringLiteral("Desconto comercial não pode ser negativo."));
    if (discount.isPositive() && s.motivoDescontoText.trimmed().isEmpty())
        return fail(QStringLiteral("Informe o motivo do desconto comercial."));
    if (s.isCompra && s.usarAbatimento) {
        const CaixaAmount offset = abatimentoDivida(s);
        if (offset.units() < 0) return fail(QStringLiteral("Valor a abater não pode ser negativo."));
        if (s.dividaPendente.units() <= 0)
            return fail(QStringLiteral("Cliente não possui dívida pendente para abatimento."));
        if (offset.exceeds(minAmount(s.dividaPendente.atLeastZero(), limit)))
            return fail(
                QStringLiteral("Abatimento não pode ultrapassar o saldo devedor nem o valor da compra."));
    }
    if (!s.isCompra && s.usarCredito) {
        const CaixaAmount credit = valorCreditoUtilizado(s);
        if (credit.units() < 0) return fail(QStringLiteral("Valor de crédito não pode ser negativo."));
        if (s.creditoDisponivel.units() <= 0)
            return fail(QStringLiteral("Cliente não possui crédito disponível."));
        if (credit.exceeds(minAmount(s.creditoDisponivel.atLeastZero(), limit)))
            return fail(QStringLiteral(
                "Crédito utilizado não pode ultrapassar o saldo credor nem o valor da venda."));
    }
    const QList<CashConfirmationPart> parts = buildPaymentParts(s);
    if (s.isCompra) {
        const CaixaAmount finalValue = valorFinal(s);
        // An empty list is accepted for a purchase only when deductions have brought the final
        // value to zero.
        if (parts.isEmpty() && finalValue.isPositive())
            return fail(QStringLiteral("Informe ao menos uma forma de pagamento."));
        // Checked in both directions: a purchase may be neither underpaid nor overpaid beyond the
        // tolerance.
        const qint64 difference = (partsTotal(s) - finalValue).units();
        if (std::abs(difference) > CaixaAmount::kSumTolerance)
            return fail(QStringLiteral("A soma das formas deve ser igual ao valor final."));
    } else {
        // Only an excess is refused. A sale may receive less than it owes, or nothing at all, and
        // the rest stays pending.
        const CaixaAmount pending = saldoPendenteAtual(s);
        if ((partsTotal(s) - pending).units() > CaixaAmount::kSumTolerance)
            return fail(QStringLiteral("Valor recebido não pode exceder o saldo pendente (") +
                        money(pending) + QStringLiteral(")."));
    }
    // Removes the message of an earlier failed attempt, which would otherwise outlive the
    // correction.
    s.errorMessage.reset();
    return true;
}

QList<CaixaTextLine> CaixaFinancialModel::calculationSummary(const CaixaFinancialConfirmationState& s) {
    using W = CaixaTextLine::Weight;
    QList<CaixaTextLine> lines;
    lines.append({QStringLiteral("Valor original: "), money(s.valorOriginal)});
    if (s.isCompra && abatimentoDivida(s).units() > 0)
        lines.append({QStringLiteral("(-) Abatimento dívida: "), money(abatimentoDivida(s))});
    if (!s.isCompra && valorCreditoUtilizado(s).units() > 0)
        lines.append({QStringLiteral("(-) Crédito utilizado: "), money(valorCreditoUtilizado(s))});
    if (descontoComercial(s).units() > 0)
        lines.append({QStringLiteral("(-) Desconto comercial: "), money(descontoComercial(s))});
    CaixaTextLine divider;
    divider.divider = true;
    lines.append(divider);
    lines.append({QStringLiteral("= Valor final: "), money(valorFinal(s)), W::bold});
    // These lines make sense only where instalments exist. For a sale of 100 with 20 of credit, 30
    // received before and 25 now, they follow a final value of 80 with 30, 50, 25 and 25.
    if (!s.isCompra) {
        if (valorRecebidoAnterior(s).isPositive())
            lines.append({QStringLiteral("Já recebido anteriormente: "), money(valorRecebidoAnterior(s))});
        lines.append({QStringLiteral("Saldo pendente: "), money(saldoPendenteAtual(s)), W::semibold});
        lines.append({QStringLiteral("Neste recebimento: "), money(partsTotal(s))});
        lines.append({QStringLiteral("Ficará pendente: "), money(valorPendente(s))});
    }
    return lines;
}

// The parts come from the caller while the totals come from the state, so both must belong to the
// same moment: build the parts after the last edit.
QList<CaixaTextLine> CaixaFinancialModel::finalQuestionLines(const CaixaFinancialConfirmationState& s,
                                                             const QList<CashConfirmationPart>& parts) {
    using W = CaixaTextLine::Weight;
    CaixaTextLine gap;
    gap.gap = true;
    QList<CaixaTextLine> lines;
    lines.append(
        {QStringLiteral("Tipo: ") + (s.isCompra ? QStringLiteral("compra") : QStringLiteral("venda")),
         {},
         W::semibold});
    lines.append({QStringLiteral("Número: ") +
                  (s.orderNumberHint.isEmpty() ? QStringLiteral("—") : s.orderNumberHint)});
    if (!s.partyName.isEmpty()) lines.append({QStringLiteral("Cliente / fornecedor: ") + s.partyName});
    lines.append(gap);
    lines.append({QStringLiteral("Valor final: ") + money(valorFinal(s)), {}, W::extraBold});
    const CaixaAmount discount = descontoComercial(s);
    if (discount.isPositive()) {
        const QString reason = s.motivoDescontoText.trimmed();
        lines.append({QStringLiteral("Desconto comercial: ") + money(discount) +
                      (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QStringLiteral(")"))});
    }
    if (s.isCompra && abatimentoDivida(s).isPositive())
        lines.append({QStringLiteral("Abatimento de dividas: ") + money(abatimentoDivida(s))});
    if (!s.isCompra && s.usarCredito && valorCreditoUtilizado(s).isPositive())
        lines.append({QStringLiteral("Crédito utilizado: ") + money(valorCreditoUtilizado(s))});
    lines.append(gap);
    lines.append({QStringLiteral("Formas de pagamento:"), {}, W::semibold});
    // Each line names its method: an amount without one says nothing about how it is paid.
    if (parts.isEmpty())
        lines.append({s.isCompra ? QStringLiteral("• Nenhum pagamento")
                                 : QStringLiteral("• Nada recebido agora (fica pendente ") +
                                       money(saldoPendenteAtual(s)) + QStringLiteral(")")});
    for (const CashConfirmationPart& part : parts)
        lines.append({QStringLiteral("• ") + methodLabel(part.method) + QStringLiteral(": ") +
                      money(CaixaAmount::fromReais(part.value))});
    return lines;
}

// Tries the most precise form first. A bare date is shown at midnight, a time given in UTC is
// moved to the local zone, and text that cannot be read is returned trimmed, so the user still
// sees it.
QString CaixaFinancialModel::formatLastPaymentDateTime(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return QStringLiteral("—");
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid()) at = QDateTime(day, QTime(0, 0));
    }
    if (!at.isValid()) return text;
    return fmt::dateTime(at.toLocalTime());
}

QString CaixaFinancialModel::money(CaixaAmount amount) {
    return fmt::money(amount.toReais());
}

}  // namespace vk
