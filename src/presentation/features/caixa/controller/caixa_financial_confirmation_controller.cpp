#include "presentation/features/caixa/controller/caixa_financial_confirmation_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "presentation/features/clients/utils/credito_concessao_flow.h"
#include "utils/coupon_preferences.h"

#include <QPointer>

#include <exception>

namespace vk {

namespace caixa_financial_confirmation_controller_detail {

QCoro::Task<std::optional<bool>> noAnswer() {
    co_return std::nullopt;
}

}  // namespace caixa_financial_confirmation_controller_detail

CaixaFinancialConfirmationController::CaixaFinancialConfirmationController(
    CashPaymentLookup payment, bool caixaAberto, CaixaFinancialLookupExtras extras,
    CaixaFinancialConfirmationPrompts& prompts, Services services, QObject* parent)
    : StateController(CaixaFinancialModel::start(payment, caixaAberto, extras, Clock::instance().now()),
                      parent),
      m_payment(std::move(payment)),
      m_prompts(prompts),
      m_services(std::move(services)) {}

CaixaFinancialConfirmationController::~CaixaFinancialConfirmationController() = default;

void CaixaFinancialConfirmationController::start() {
    if (m_started) return;
    m_started = true;
    auto load = m_services.loadPixQrIncludeOrderTxid
                    ? m_services.loadPixQrIncludeOrderTxid
                    : std::function<QCoro::Task<bool>()>(
                          [] { return CouponPreferences::getPixQrIncludeOrderTxid(); });
    spawn(
        this, load(),
        [this](bool include) {
            if (m_closed) return;
            update([include](CaixaFinancialConfirmationState& s) { s.pixQrIncludeOrderTxid = include; });
        },
        [](std::exception_ptr) {});
}

void CaixaFinancialConfirmationController::setDescontoText(const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) {
        s.descontoText = text;
        CaixaFinancialModel::onFinalValueDriversChanged(s);
    });
}

void CaixaFinancialConfirmationController::setMotivoDesconto(const QString& text) {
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
    update([&](CaixaFinancialConfirmationState& s) {
        s.usarAbatimento = on;
        CaixaFinancialModel::onFinalValueDriversChanged(s);
    });
}

void CaixaFinancialConfirmationController::setUsarCredito(bool on) {
    update([&](CaixaFinancialConfirmationState& s) {
        s.usarCredito = on;
        CaixaFinancialModel::onFinalValueDriversChanged(s);
    });
}

void CaixaFinancialConfirmationController::setPartValue(int index, const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) { CaixaFinancialModel::setPartValue(s, index, text); });
}

void CaixaFinancialConfirmationController::setPartMethod(int index, const QString& method) {
    update([&](CaixaFinancialConfirmationState& s) { CaixaFinancialModel::setPartMethod(s, index, method); });
}

void CaixaFinancialConfirmationController::setPartSender(int index, const QString& text) {
    update([&](CaixaFinancialConfirmationState& s) {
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

QCoro::Task<void> CaixaFinancialConfirmationController::pickPaymentDateTime() {
    QPointer<CaixaFinancialConfirmationController> self(this);
    const QDateTime current = state().paymentDateTime;
    const QDate first(2020, 1, 1);
    const QDate last = Clock::instance().now().addDays(365).date();
    const QDate initialDay = current.date();
    const std::optional<QDate> day = co_await m_prompts.pickDate(initialDay, first, last);
    if (!self || self->m_closed || !day) co_return;
    const QTime initialTime(current.time().hour(), current.time().minute());
    const std::optional<QTime> time = co_await self->m_prompts.pickTime(initialTime);
    if (!self || self->m_closed || !time) co_return;
    const QDateTime chosen(*day, QTime(time->hour(), time->minute(), 0));
    self->update([&](CaixaFinancialConfirmationState& s) { s.paymentDateTime = chosen; });
}

QCoro::Task<void> CaixaFinancialConfirmationController::confirm() {
    // One run at a time, from the first wait on: the credit simulation does not cover
    // "Confirmar" with a dialog, so a second press must not start a second simulation.
    if (m_confirmRunning || state().submitting || m_closed) co_return;
    m_confirmRunning = true;
    QPointer<CaixaFinancialConfirmationController> self(this);
    std::exception_ptr failure;
    try {
        co_await runConfirm();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) self->m_confirmRunning = false;
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> CaixaFinancialConfirmationController::runConfirm() {
    QPointer<CaixaFinancialConfirmationController> self(this);
    const auto gone = [&self] { return !self || self->m_closed; };

    CaixaFinancialConfirmationState checked = state();
    CaixaFinancialModel::prepareForConfirmation(checked);
    const bool valid = CaixaFinancialModel::validate(checked);
    setState(checked);
    if (!valid) co_return;

    std::optional<qint64> creditRequestId;
    if (checked.isCompra) {
        const QList<CashConfirmationPart> parts = CaixaFinancialModel::buildPaymentParts(checked);
        const std::optional<std::pair<QString, double>> grant =
            CreditoConcessaoFlow::concessaoNaCompra(parts);
        if (grant) {
            const std::optional<QString> key =
                CreditoConcessaoFlow::resolveClientKey(checked.clientAccount, m_payment);
            if (!key) {
                m_prompts.showSnack(
                    QStringLiteral(
                        "Nao foi possivel identificar o cliente para simular a concessao de credito."),
                    kSnackMs);
                co_return;
            }
            if (m_services.creditOps) {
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
                if (gone() || outcome.status == CreditoConcessaoFlowStatus::cancelled) co_return;
                if (outcome.simulacao) creditRequestId = outcome.simulacao->solicitacaoId;
            }
        }
    }

    CaixaFinancialConfirmationState asked = self->state();
    const QList<CashConfirmationPart> questionParts = CaixaFinancialModel::buildPaymentParts(asked);
    const QList<CaixaTextLine> lines = CaixaFinancialModel::finalQuestionLines(asked, questionParts);
    const QString orderNumber = asked.orderNumberHint;
    const bool yes = co_await self->m_prompts.askFinalPaymentConfirmation(orderNumber, lines);
    if (gone() || !yes) co_return;

    CaixaFinancialConfirmationState final = self->state();
    const QList<CashConfirmationPart> parts = CaixaFinancialModel::buildPaymentParts(final);
    self->setState(final);
    QList<CaixaPendingComprovante> pending;
    if (!final.isCompra && !parts.isEmpty() && !final.orderNumberHint.isEmpty()) {
        self->update([](CaixaFinancialConfirmationState& s) { s.submitting = true; });
        try {
            for (int k = 0; k < parts.size(); ++k) {
                if (gone()) co_return;
                const QString method = parts[k].method.isEmpty() ? QStringLiteral("pix") : parts[k].method;
                const CaixaAmount amount = CaixaAmount::fromReais(parts[k].value);
                if (amount.units() <= 0) continue;
                const QString label = CaixaFinancialModel::methodLabel(method);
                const QString amountText = CaixaFinancialModel::money(amount);
                const bool wants = co_await self->m_prompts.askWantComprovante(label, amountText);
                if (gone()) co_return;
                if (!wants) continue;
                const std::optional<ComprovantePickResult> picked =
                    co_await self->m_prompts.pickComprovante();
                if (gone()) co_return;
                if (!picked) continue;
                pending.append(
                    CaixaPendingComprovante{CaixaRecebimentoComprovante::paymentMethodStorageKey(method),
                                            picked->bytes, picked->fileName, picked->contentType, k});
            }
        } catch (...) {
            if (self) self->update([](CaixaFinancialConfirmationState& s) { s.submitting = false; });
            throw;
        }
        self->update([](CaixaFinancialConfirmationState& s) { s.submitting = false; });
    }
    if (gone()) co_return;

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
    Q_EMIT self->confirmed(payload);
}

void CaixaFinancialConfirmationController::markClosed() {
    m_closed = true;
    m_scannerPause.restore();
}

}  // namespace vk
