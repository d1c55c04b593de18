/*
 * Runs the dialog that settles an order's payment: it takes the typed amounts, the payee and the
 * item review into one state, and ends by emitting a payload. Setters change the state through
 * update, and the longer actions are coroutines that wait on m_prompts or on a service. Since the
 * dialog can close during such a wait, they look at m_closed before going on. The flags
 * m_confirmRunning, submitting, changingPayee and applyingReview keep actions from overlapping.
 * confirm is the path that leads to the confirmed signal; payee and review changes go to the
 * server separately, before it.
 */
#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "infrastructure/sales/ops/order_submit_ops.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/caixa/utils/caixa_account_parties.h"
#include "presentation/features/caixa/utils/caixa_order_payment_section.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "presentation/features/clients/utils/credito_concessao_flow.h"
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"
#include "utils/coupon_preferences.h"
#include "utils/user_facing_error.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QPointer>

#include <exception>

namespace vk {

namespace caixa_financial_confirmation_controller_detail {

// A decision task that finishes at once with no answer, for a simulation that asks after the
// controller has closed or been deleted.
QCoro::Task<std::optional<bool>> noAnswer() {
    co_return std::nullopt;
}

}  // namespace caixa_financial_confirmation_controller_detail

// The base class is initialised first, so it reads payment before the member initialiser moves it
// into m_payment. prompts is held by reference and must outlive this controller.
CaixaFinancialConfirmationController::CaixaFinancialConfirmationController(
    CashPaymentLookup payment, bool caixaAberto, CaixaFinancialLookupExtras extras,
    CaixaFinancialConfirmationPrompts& prompts, Services services, QObject* parent)
    : StateController(CaixaFinancialModel::start(payment, caixaAberto, extras, Clock::instance().now()),
                      parent),
      m_payment(std::move(payment)),
      m_prompts(prompts),
      m_services(std::move(services)) {
    // Editing the materials needs both a purchase (isCompra) and the permission from the services;
    // a sale never gets it.
    const bool canEdit = state().isCompra && m_services.canReviewRestrictedPurchase;
    update([canEdit](CaixaFinancialConfirmationState& s) { s.canEditMateriais = canEdit; });
}

CaixaFinancialConfirmationController::~CaixaFinancialConfirmationController() = default;

// Loads the one setting the state needs from outside. Later calls do nothing, and if the load
// fails the error is dropped and the value from the initial state stays.
void CaixaFinancialConfirmationController::start() {
    if (m_started) return;
    m_started = true;
    // A loader given in the services takes precedence over the stored preference.
    auto load = m_services.loadPixQrIncludeOrderTxid
                    ? m_services.loadPixQrIncludeOrderTxid
                    : std::function<QCoro::Task<bool>()>(
                          [] { return CouponPreferences::getPixQrIncludeOrderTxid(); });
    spawn(
        this, load(),
        [this](bool include) {
            // The load may finish after the dialog has closed, and its answer is then of no use.
            if (m_closed) return;
            update([include](CaixaFinancialConfirmationState& s) { s.pixQrIncludeOrderTxid = include; });
        },
        [](std::exception_ptr) {});
}

// The text and the values that depend on it change inside the same update, so the state is not
// left with a new discount and old dependent amounts. The abatimento and credito texts follow the
// same pattern.
void CaixaFinancialConfirmationController::setDescontoText(const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) {
        s.descontoText = text;
        CaixaFinancialModel::onFinalValueDriversChanged(s);
    });
}

void CaixaFinancialConfirmationController::setMotivoDesconto(const QString& text) {
    // The reason does not affect the final value, so nothing is recalculated here.
    update([&](CaixaFinancialConfirmationState& s) { s.motivoDescontoText = text; });
}

void CaixaFinancialConfirmationController::setAbatimentoText(const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) {
        s.abatimentoText = text;
        CaixaFinancialModel::onFinalValueDriversChanged(s);
    });
}

void CaixaFinancialConfirmationController::setCreditoText(const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) {
        s.creditoText = text;
        CaixaFinancialModel::onFinalValueDriversChanged(s);
    });
}

void CaixaFinancialConfirmationController::setUsarAbatimento(bool on) {
    update([&](CaixaFinancialConfirmationState& s) { caixa_account::setUsarAbatimento(s, on); });
}

void CaixaFinancialConfirmationController::setUsarCredito(bool on) {
    update([&](CaixaFinancialConfirmationState& s) { caixa_account::setUsarCredito(s, on); });
}

void CaixaFinancialConfirmationController::setPartValue(int index, const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) { CaixaFinancialModel::setPartValue(s, index, text); });
}

void CaixaFinancialConfirmationController::setPartMethod(int index, const QString& method) {
    update([&](CaixaFinancialConfirmationState& s) { CaixaFinancialModel::setPartMethod(s, index, method); });
}

void CaixaFinancialConfirmationController::setPartSender(int index, const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) {
        // An index outside the slots is ignored, so a late edit for a part that no longer exists
        // does no harm. The note setter has the same guard.
        if (index >= 0 && index < s.slots.size()) s.slots[index].sender = text;
    });
}

void CaixaFinancialConfirmationController::setPartNote(int index, const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) {
        if (index >= 0 && index < s.slots.size()) s.slots[index].note = text;
    });
}

void CaixaFinancialConfirmationController::addPaymentPart() {
    update([](CaixaFinancialConfirmationState& s) { CaixaFinancialModel::addPaymentPart(s); });
}

// Asks for the day and then the time, and stores them together. Cancelling either question leaves
// the earlier date and time untouched, even if a day was already chosen.
OwnedTask<void> CaixaFinancialConfirmationController::pickPaymentDateTime() {
    const QDateTime current = state().paymentDateTime;
    const QDate first(2020, 1, 1);
    // The upper limit moves with the clock: 365 days from now. The lower one is fixed at the first
    // day of 2020.
    const QDate last = Clock::instance().now().addDays(365).date();
    const QDate initialDay = current.date();
    const std::optional<QDate> day = co_await m_prompts.pickDate(initialDay, first, last);
    if (m_closed || !day) co_return;
    // Seconds are dropped: a stored 14:37:52 is offered as 14:37, and accepting it stores
    // 14:37:00.
    const QTime initialTime(current.time().hour(), current.time().minute());
    const std::optional<QTime> time = co_await m_prompts.pickTime(initialTime);
    if (m_closed || !time) co_return;
    const QDateTime chosen(*day, QTime(time->hour(), time->minute(), 0));
    update([&](CaixaFinancialConfirmationState& s) { s.paymentDateTime = chosen; });
}

OwnedTask<void> CaixaFinancialConfirmationController::confirm() {
    // One run at a time, from the first wait on: the credit simulation does not cover
    // "Confirmar" with a dialog, so a second press must not start a second simulation.
    if (m_confirmRunning || state().submitting || m_closed) co_return;
    m_confirmRunning = true;
    // The exception is held so that m_confirmRunning is cleared on every way out of runConfirm,
    // and is then thrown on to the caller. Without this, one failure would block "Confirmar" for
    // good.
    std::exception_ptr failure;
    try {
        co_await runConfirm();
    } catch (...) {
        failure = std::current_exception();
    }
    m_confirmRunning = false;
    if (failure) std::rethrow_exception(failure);
}

// The steps run in a fixed order: pending item edits, validation, credit simulation, final
// question, receipts, payload. Stopping at any of them emits nothing, and the user can press again
// while the dialog is open.
OwnedTask<void> CaixaFinancialConfirmationController::runConfirm() {
    // The credit prompt below may be called after this controller is gone, so it holds a QPointer,
    // which turns null on deletion, in place of a bare this.
    QPointer<CaixaFinancialConfirmationController> self(this);
    const auto gone = [this] { return m_closed; };

    // No payment for amounts the order does not hold: item edits go to the server first.
    if (state().isCompra && state().itemsDirty) {
        update([](CaixaFinancialConfirmationState& s) {
            s.errorMessage = CaixaPurchaseReview::unappliedEditsMessage();
        });
        Q_EMIT materialsSheetRequested();
        co_return;
    }
    // Preparation and validation work on a copy. It is published even when invalid, so that
    // whatever they wrote into it reaches the screen.
    CaixaFinancialConfirmationState checked = state();
    CaixaFinancialModel::prepareForConfirmation(checked);
    const bool valid = CaixaFinancialModel::validate(checked);
    setState(checked);
    if (!valid) co_return;

    // Stays empty unless a simulation ran and returned a result, and is passed on in the payload
    // as it is.
    std::optional<qint64> creditRequestId;
    if (checked.isCompra) {
        const QList<CashConfirmationPart> parts = CaixaFinancialModel::buildPaymentParts(checked);
        // When the parts include a credit grant, this holds its movement type and its amount, in
        // that order.
        const std::optional<std::pair<QString, double>> grant =
            CreditoConcessaoFlow::concessaoNaCompra(parts);
        if (grant) {
            const std::optional<QString> key =
                CreditoConcessaoFlow::resolveClientKey(checked.clientAccount, m_payment);
            // The simulation needs to know the client, so without a key the confirmation ends here
            // rather than granting credit unchecked.
            if (!key) {
                m_prompts.showSnack(
                    QStringLiteral(
                        "Nao foi possivel identificar o cliente para simular a concessao de credito."),
                    kSnackMs);
                co_return;
            }
            if (m_services.creditOps) {
                // With an order number of 123 the purpose reads "Compra caixa 123"; without a
                // number it is just "Compra caixa".
                const std::optional<QString> purpose =
                    checked.orderNumberHint.isEmpty()
                        ? QStringLiteral("Compra caixa")
                        : QStringLiteral("Compra caixa ") + checked.orderNumberHint;
                CreditoConcessaoFlow::DecisionPrompt decide = [self](CreditoConcessaoSimulacao simulation) {
                    if (!self || self->m_closed)
                        return caixa_financial_confirmation_controller_detail::noAnswer();
                    return self->m_prompts.askCreditDecision(std::move(simulation));
                };
                QObject* context = this;
                const QString clientKey = *key;
                const QString movementType = grant->first;
                const double amount = grant->second;
                const CreditoConcessaoFlowResult outcome =
                    co_await CreditoConcessaoFlow::executarAntesDaConcessao(
                        clientKey, context, *m_services.creditOps, purpose, movementType, amount, decide);
                // Only a cancelled outcome stops the confirmation; any other status goes on to the
                // final question.
                if (gone() || outcome.status == CreditoConcessaoFlowStatus::cancelled) co_return;
                if (outcome.simulacao) creditRequestId = outcome.simulacao->solicitacaoId;
            }
        }
    }

    // The state is read again because it may have changed while the simulation was waiting; the
    // question must show the present amounts.
    CaixaFinancialConfirmationState asked = self->state();
    const QList<CashConfirmationPart> questionParts = CaixaFinancialModel::buildPaymentParts(asked);
    const QList<CaixaTextLine> lines = CaixaFinancialModel::finalQuestionLines(asked, questionParts);
    const QString orderNumber = asked.orderNumberHint;
    const bool yes = co_await self->m_prompts.askFinalPaymentConfirmation(orderNumber, lines);
    if (gone() || !yes) co_return;

    // Read once more after the question. These parts are the ones that go into the payload, and
    // the receipts below point into this same list.
    CaixaFinancialConfirmationState final = self->state();
    const QList<CashConfirmationPart> parts = CaixaFinancialModel::buildPaymentParts(final);
    self->setState(final);
    QList<CaixaPendingComprovante> pending;
    // Receipts are asked for only when this is not a purchase and there are both parts and an
    // order number. Otherwise pending stays empty.
    if (!final.isCompra && !parts.isEmpty() && !final.orderNumberHint.isEmpty()) {
        self->update([](CaixaFinancialConfirmationState& s) { s.submitting = true; });
        try {
            for (int k = 0; k < parts.size(); ++k) {
                if (gone()) co_return;
                // A part with no method counts as pix, both in the question and in the key stored
                // with the receipt.
                const QString method = parts[k].method.isEmpty() ? QStringLiteral("pix") : parts[k].method;
                const CaixaAmount amount = CaixaAmount::fromReais(parts[k].value);
                // Parts worth zero or less are passed over, but k still counts them. With values 0
                // and 50, the receipt for the second part carries index 1, its place in
                // paymentParts.
                if (amount.units() <= 0) continue;
                const QString label = CaixaFinancialModel::methodLabel(method);
                const QString amountText = CaixaFinancialModel::money(amount);
                const bool wants = co_await self->m_prompts.askWantComprovante(label, amountText);
                if (gone()) co_return;
                if (!wants) continue;
                const std::optional<ComprovantePickResult> picked =
                    co_await self->m_prompts.pickComprovante();
                if (gone()) co_return;
                // Backing out of the picker skips the receipt for this part only; the payment and
                // the remaining parts go on.
                if (!picked) continue;
                pending.append(
                    CaixaPendingComprovante{CaixaRecebimentoComprovante::paymentMethodStorageKey(method),
                                            picked->bytes, picked->fileName, picked->contentType, k});
            }
        } catch (...) {
            // Cleared before the error travels on, because confirm refuses to run while submitting
            // is set.
            update([](CaixaFinancialConfirmationState& s) { s.submitting = false; });
            throw;
        }
        self->update([](CaixaFinancialConfirmationState& s) { s.submitting = false; });
    }
    if (gone()) co_return;

    // There is no wait from here to the signal, so the values taken from this reference all come
    // from one state.
    const CaixaFinancialConfirmationState& s = self->state();
    CaixaFinancialConfirmPayload payload;
    payload.paymentParts = parts;
    payload.abatimentoDivida = CaixaFinancialModel::abatimentoDivida(s).toReais();
    payload.descontoComercial = CaixaFinancialModel::descontoComercial(s).toReais();
    payload.motivoDesconto = s.motivoDescontoText.trimmed();
    payload.utilizarCredito = s.usarCredito;
    payload.valorCreditoUtilizado = CaixaFinancialModel::valorCreditoUtilizado(s).toReais();
    payload.dataPagamento = s.paymentDateTime;
    payload.comprovantesPendentes = pending;
    payload.creditoSolicitacaoId = creditRequestId;
    // Nothing is saved in this method: the payload carries all that the receiver needs to record
    // the payment.
    Q_EMIT self->confirmed(payload);
}

void CaixaFinancialConfirmationController::setShowPaymentData(bool shown) {
    update([shown](CaixaFinancialConfirmationState& s) { s.showPaymentData = shown; });
}

// An empty id tells runPayeeChange to open the full payee picker.
OwnedTask<void> CaixaFinancialConfirmationController::trocarRecebedor() {
    const std::optional<qint64> anyPayee;
    co_await runPayeeChange(anyPayee);
}

// Keeps the present payee and changes only the key or account. If the order's payment data holds
// no usable id, it falls back to choosing a payee from the start.
OwnedTask<void> CaixaFinancialConfirmationController::trocarChaveOuContaRecebedor() {
    if (state().changingPayee || m_closed) co_return;
    const QVariantMap info = state().orderPaymentInfo.value_or(QVariantMap());
    QVariant raw = info.value(QStringLiteral("pagamento_id"));
    // The id may come under either spelling, and a key that is present but null counts as missing.
    // With pagamento_id null and pagamentoId 42, the payee is 42.
    if (!raw.isValid() || raw.isNull()) raw = info.value(QStringLiteral("pagamentoId"));
    const std::optional<qint64> id = payee_payout::parseInteger(raw);
    if (!id || *id < 1) {
        co_await trocarRecebedor();
        co_return;
    }
    co_await runPayeeChange(id);
}

// Gets a row either from the picker or from the options of the kept payee, shows it in the state
// at once and then stores it on the order. An empty row means that nothing was chosen, and nothing
// changes.
OwnedTask<void> CaixaFinancialConfirmationController::runPayeeChange(std::optional<qint64> keepPayeeId) {
    // trocarTrouxe uses the same flag, so the two kinds of change cannot run at the same time.
    if (state().changingPayee || m_closed) co_return;
    const auto gone = [this] { return m_closed; };
    update([](CaixaFinancialConfirmationState& s) { s.changingPayee = true; });
    std::exception_ptr failure;
    try {
        std::optional<QVariantMap> row;
        if (!keepPayeeId) {
            const QString title = QStringLiteral("Quem receberá o pagamento");
            row = co_await m_prompts.pickPayee(true, title);
        } else {
            std::optional<JsonObject> record;
            // Keeps a failed read apart from a payee that was not found, because each has its own
            // message.
            std::optional<QString> unread;
            if (m_services.payeeOps) {
                const qint64 id = *keepPayeeId;
                const ReadResult<std::optional<JsonObject>> read =
                    co_await m_services.payeeOps->getUsuarioPagamentoResult(id);
                if (read)
                    record = read.value();
                else
                    unread = read.error();
            }
            if (!gone()) {
                if (unread) {
                    m_prompts.showSnack(*unread, kSnackMs);
                } else if (!record) {
                    m_prompts.showSnack(QStringLiteral("Cadastro do recebedor não encontrado."), kSnackMs);
                } else {
                    // The chooser lives in this coroutine's frame, so it stays alive through the
                    // wait on the next lines.
                    PayeeOptionChooser chooser(m_services.payeeOps, m_prompts, this);
                    const QVariantMap map = record->toVariantMap();
                    const QString prefix = QStringLiteral("Selecionar chave PIX ou conta");
                    row = co_await chooser.pickPaymentOptionFromUsuario(map, prefix);
                }
            }
        }
        if (row && !gone()) {
            // Has to be compared before applyRecebedorLocal overwrites the old payment data, or
            // the switch of kind would go unnoticed.
            const bool switched = caixa_order_payment::switchesKind(state().orderPaymentInfo, *row);
            applyRecebedorLocal(*row);
            const QVariantMap chosen = *row;
            co_await persistBeneficiaryRow(chosen, switched);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success, cancellation and failure alike, so the flag does not stay set and
    // block the next change.
    if (!gone()) update([](CaixaFinancialConfirmationState& s) { s.changingPayee = false; });
    if (failure) std::rethrow_exception(failure);
}

// Also opens the payment data, so the user sees the payee that was just picked.
void CaixaFinancialConfirmationController::applyRecebedorLocal(const QVariantMap& row) {
    update([&row](CaixaFinancialConfirmationState& s) {
        s.orderPaymentInfo = caixa_order_payment::applyRecebedorLocal(s.orderPaymentInfo, row);
        s.showPaymentData = true;
    });
}

// The row is taken by value because a coroutine keeps its own copy of such a parameter across the
// wait. An order without a number has nowhere to be stored, so it ends without a message. If
// storing fails, the local change stays and the message says so.
OwnedTask<void> CaixaFinancialConfirmationController::persistBeneficiaryRow(QVariantMap row,
                                                                            bool kindSwitched) {
    const QString number = state().orderNumberHint.trimmed();
    if (number.isEmpty()) co_return;
    bool saved = false;
    if (m_services.orderOps) {
        const OrderPaymentDataChange change = caixa_order_payment::beneficiaryChange(row, kindSwitched);
        saved = co_await m_services.orderOps->updateOrderPaymentData(number, change);
    }
    if (m_closed) co_return;
    m_prompts.showSnack(saved
                            ? QStringLiteral("Recebedor atualizado no pedido.")
                            : QStringLiteral("Não foi possível gravar o recebedor (mudança só nesta tela)."),
                        kSnackMs);
}

void CaixaFinancialConfirmationController::copyText(const QString& text, const QString& message) {
    // Trimming serves only this test; the text is copied with its spaces. Blank text leaves the
    // clipboard alone and shows no message.
    if (text.trimmed().isEmpty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    m_prompts.showSnack(message, kSnackMs);
}

void CaixaFinancialConfirmationController::copyPixPayload() {
    // When no payload can be built, the empty string makes copyText do nothing. A missing PIX key
    // in copyPixKey ends the same way.
    const std::optional<QString> payload = caixa_order_payment::buildPixQrPayload(state());
    copyText(payload.value_or(QString()), QStringLiteral("Código copia e cola PIX copiado!"));
}

void CaixaFinancialConfirmationController::copyPixKey() {
    const QVariantMap info = state().orderPaymentInfo.value_or(QVariantMap());
    copyText(payee_payout::OrderPayoutInfo::fromMap(info).chavePix, QStringLiteral("Chave PIX copiada!"));
}

// Follows the course of runPayeeChange, but always through the picker and for the "trouxe" fields
// only; the recipient of the payment is not touched.
OwnedTask<void> CaixaFinancialConfirmationController::trocarTrouxe() {
    if (state().changingPayee || m_closed) co_return;
    const auto gone = [this] { return m_closed; };
    update([](CaixaFinancialConfirmationState& s) { s.changingPayee = true; });
    std::exception_ptr failure;
    try {
        const QString title = QStringLiteral("Quem trouxe (termo)");
        const std::optional<QVariantMap> row = co_await m_prompts.pickPayee(false, title);
        if (row && !gone()) {
            // The screen changes before the server answers, and the change is kept if storing
            // fails.
            update([&row](CaixaFinancialConfirmationState& s) {
                s.orderPaymentInfo = caixa_account::applyTrouxeLocal(s.orderPaymentInfo, *row);
            });
            const std::optional<qint64> id =
                payee_payout::parseInteger(payee_payout::partyField(*row, {QStringLiteral("id")}));
            co_await persistTrouxeId(id);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!gone()) update([](CaixaFinancialConfirmationState& s) { s.changingPayee = false; });
    if (failure) std::rethrow_exception(failure);
}

OwnedTask<void> CaixaFinancialConfirmationController::persistTrouxeId(std::optional<qint64> id) {
    const QString number = state().orderNumberHint.trimmed();
    if (number.isEmpty()) co_return;
    bool saved = false;
    if (m_services.orderOps) {
        OrderPaymentDataChange change;
        change.responsavelTrouxePagamentoId = id;
        // A missing id or one below 1 becomes a request to clear the field. An id of 7 is stored
        // with the clear flag off, while 0 turns it on.
        change.clearResponsavelTrouxe = !id || *id < 1;
        saved = co_await m_services.orderOps->updateOrderPaymentData(number, change);
    }
    if (m_closed) co_return;
    m_prompts.showSnack(saved ? QStringLiteral("Quem trouxe atualizado no pedido.")
                              : QStringLiteral("Não foi possível gravar quem trouxe."),
                        kSnackMs);
}

void CaixaFinancialConfirmationController::setItemQtyText(int index, const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) { CaixaPurchaseReview::setItemQtyText(s, index, text); });
}

void CaixaFinancialConfirmationController::setItemPriceText(int index, const QString& text) {
    update(
        [&](CaixaFinancialConfirmationState& s) { CaixaPurchaseReview::setItemPriceText(s, index, text); });
}

void CaixaFinancialConfirmationController::toggleEditItem(int index) {
    update([&](CaixaFinancialConfirmationState& s) { CaixaPurchaseReview::toggleEditing(s, index); });
}

void CaixaFinancialConfirmationController::clearEditingItem() {
    update([](CaixaFinancialConfirmationState& s) { s.editingItemIndex.reset(); });
}

void CaixaFinancialConfirmationController::setReviewReason(const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) { s.reviewReason = text; });
}

// Checks first, then asks, then removes from the local list. The server learns of it only through
// applyReview.
OwnedTask<void> CaixaFinancialConfirmationController::removeMaterial(int index) {
    if (m_closed) co_return;
    CaixaFinancialConfirmationState checked = state();
    const bool ask = CaixaPurchaseReview::prepareRemoval(checked, index);
    // Published whether or not the removal may go on, so that the outcome of the check is visible.
    setState(checked);
    if (!ask) co_return;
    const QString message = CaixaPurchaseReview::removalMessage(checked, index);
    // The id is remembered because the index may point to another item by the time the answer
    // comes.
    const qint64 id = CaixaPurchaseReview::itemIdOf(checked.items.at(index));
    const bool yes = co_await m_prompts.askRemoveMaterial(message);
    if (m_closed || !yes) co_return;
    // The list may have moved while the question was open: remove the same item.
    const CaixaFinancialConfirmationState& now = state();
    int at = index;
    // If the item was at index 2 and an earlier one has gone, the search finds its id at index 1.
    // When several items share the id, the last match is taken.
    if (at >= now.items.size() || CaixaPurchaseReview::itemIdOf(now.items.at(at)) != id) {
        at = -1;
        for (int i = 0; i < now.items.size(); ++i)
            if (CaixaPurchaseReview::itemIdOf(now.items.at(i)) == id) at = i;
    }
    // Nothing is removed if the item has already gone or if a review is now being sent, since the
    // list must not change under it.
    if (at < 0 || now.applyingReview) co_return;
    update([at](CaixaFinancialConfirmationState& s) { CaixaPurchaseReview::removeItem(s, at); });
}

// Sends the edited items with the reason and the expected total, and on success takes over the
// payment that comes back. A failure keeps the edits in the state and puts the message in
// reviewError.
OwnedTask<void> CaixaFinancialConfirmationController::applyReview() {
    if (m_closed || state().applyingReview) co_return;
    CaixaFinancialConfirmationState checked = state();
    const bool ready = CaixaPurchaseReview::checkBeforeReview(checked);
    setState(checked);
    if (!ready) co_return;
    const auto gone = [this] { return m_closed; };
    const std::optional<bool> yes =
        co_await m_prompts.askReviewConfirmation(CaixaPurchaseReview::reviewSummary(checked));
    // No answer and a "no" both stop here. applyingReview is tested again because another run may
    // have got past the question during the wait.
    if (gone() || !yes || !*yes || state().applyingReview) co_return;
    update([](CaixaFinancialConfirmationState& s) { s.applyingReview = true; });
    // The payload, the reason and the total are all read from the same state before the wait, so
    // they agree with one another.
    const CaixaFinancialConfirmationState& sending = state();
    QList<CashPurchaseItem> items = CaixaPurchaseReview::buildReviewItemsPayload(sending);
    const QString reason = sending.reviewReason.trimmed();
    const double expected = CaixaPurchaseReview::expectedTotal(sending);
    std::optional<CashPurchaseReviewResult> result;
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that an absent service takes the same path as a failed call and
        // also clears applyingReview.
        if (!m_services.reviewPurchase) throw std::runtime_error("sem revisão");
        auto review = m_services.reviewPurchase;
        result = co_await review(std::move(items), reason, expected);
    } catch (...) {
        failure = std::current_exception();
    }
    if (gone()) co_return;
    if (failure) {
        const QString message =
            userFacingError(failure, QStringLiteral("Nao foi possivel aplicar a revisao."));
        update([&message](CaixaFinancialConfirmationState& s) {
            s.reviewError = message;
            s.applyingReview = false;
        });
        co_return;
    }
    update([&result](CaixaFinancialConfirmationState& s) {
        // A result without a payment leaves the items in the state as they are; only the flag is
        // cleared.
        if (result && result->payment) CaixaPurchaseReview::applyReviewedPayment(s, *result->payment);
        s.applyingReview = false;
    });
    m_prompts.showSnack(QStringLiteral("Revisão da compra aplicada com sucesso."), kSnackMs);
}

// Runs the checklist and reports how it ended. The state is not changed, so confirming does not
// depend on it.
OwnedTask<void> CaixaFinancialConfirmationController::conferirPedido() {
    if (m_closed) co_return;
    if (state().items.isEmpty()) {
        m_prompts.showSnack(QStringLiteral("Nenhum material para conferir neste pedido."), kSnackMs);
        co_return;
    }
    const QString number = m_payment.number.trimmed();
    const bool done =
        co_await m_prompts.runConferenceChecklist(CaixaPurchaseReview::checklistEntries(state()));
    if (m_closed) co_return;
    // Cancelling is tested first, then whether there is a number: a finished check of order 15
    // reads "Conferência do pedido 15 concluída."
    const QString message = !done              ? QStringLiteral("Conferência cancelada.")
                            : number.isEmpty() ? QStringLiteral("Conferência do pedido concluída.")
                                               : QStringLiteral("Conferência do pedido ") + number +
                                                     QStringLiteral(" concluída.");
    m_prompts.showSnack(message, kSnackMs);
}

OwnedTask<void> CaixaFinancialConfirmationController::consultarItens() {
    // s refers to the live state, so the label, total and entries are worked out before the wait
    // and s is not used after it.
    const CaixaFinancialConfirmationState& s = state();
    if (m_closed || s.items.isEmpty()) co_return;
    const QString chip = s.orderNumberHint.isEmpty() ? QStringLiteral("Pedido")
                                                     : QStringLiteral("Pedido ") + s.orderNumberHint;
    const QString total =
        CaixaFinancialModel::money(CaixaAmount::fromReais(CaixaPurchaseReview::itemsTotalSum(s)));
    co_await m_prompts.showItemsConsult(CaixaPurchaseReview::checklistEntries(s), chip, total);
}

void CaixaFinancialConfirmationController::markClosed() {
    // Does not cancel waits in progress: each coroutine finishes its wait, sees this flag and
    // stops. The flag is never set back, so a closed controller cannot be used again.
    m_closed = true;
    m_scannerPause.restore();
}

}  // namespace vk
