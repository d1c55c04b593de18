/*
 * Takes a receipt code from scan or typing to a confirmed cash-desk payment. The road runs in
 * sequence: rights, company check, codes settled earlier in this run, three parallel reads,
 * notices, the financial dialog, the confirmation and at last the receipt question. Two pieces of
 * shared state coordinate overlapping calls: a counter that tells whether a call is still the
 * newest, and a weak pointer to the dialog now open. The confirmation and its follow-ups run as a
 * separate coroutine given to the program's follow-ups, so they work on their own copies of the
 * data and hold the screen weakly. Failures are kept as exception pointers and turned into
 * messages once the try block is over.
 */
#include "presentation/features/caixa/view/caixa_payment_by_code.h"

#include "core/auth/access_control.h"
#include "core/http/http_error.h"
#include "core/refresh/app_data_refresh.h"
#include "core/time/clock.h"
#include "core/ui/snack_bar.h"
#include "domain/entities/cash_desk.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/utils/caixa_confirmation_support.h"
#include "presentation/features/caixa/utils/caixa_payment_receipt.h"
#include "presentation/features/caixa/widgets/caixa_payment_notices.h"
#include "presentation/features/clients/utils/credito_concessao_flow.h"
#include "presentation/state/write_follow_ups.h"
#include "presentation/widgets/termo_launcher_ui.h"
#include "utils/pix_txid.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QDialog>
#include <QPointer>

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vk {

namespace caixa_payment_by_code_detail {

// The wording matters to the control flow: the end of openCaixaPaymentByCode looks for "já foi" or
// "processada" in a refusal, so this text leads to the already-paid notice instead of a plain
// error.
const QString kAlreadyProcessed = QStringLiteral("Esta operação já foi processada.");

// Number of the newest call. Each opening raises it and keeps the value it got; a call whose
// number no longer equals the counter has been superseded.
int& counter() {
    static int value = 0;
    return value;
}

// The confirmation dialog now open, shared by the calls. QPointer turns null when the dialog is
// destroyed, so a late dismissal never touches a deleted window.
QPointer<QDialog>& activeDialog() {
    static QPointer<QDialog> dialog;
    return dialog;
}

void logTiming(const QString& message) {
    qDebug().noquote() << QStringLiteral("[caixa] ") + message;
}

// Monotonic time, so a change of the system clock cannot distort the measured durations.
qint64 nowMs() {
    return Clock::instance().monotonicMs();
}

// The container with every seam filled with the program's own service.
CaixaPaymentByCodeContainer completed(CaixaPaymentByCodeContainer c) {
    // Works on its own copy and fills just the empty functions, so a caller can replace a single
    // service and keep the rest. currentUser, dataSource, invalidateOrderPaidCache,
    // showOrderImages and payees get no default here, so later code has to cope with them being
    // empty.
    if (!c.loadCashConfig) c.loadCashConfig = [] { return CouponPreferences::getCashLocalConfig(); };
    if (!c.ensureTenantLoaded) c.ensureTenantLoaded = [] { return PixTxidCache::ensureLoaded(); };
    if (!c.localTenant) c.localTenant = [] { return PixTxidCache::tenant(); };
    if (!c.bumpRefresh) c.bumpRefresh = [] { bumpAppDataRefresh(); };
    if (!c.snack) c.snack = [](QWidget* where, const QString& message) { SnackBar::show(where, message); };
    if (!c.showFinancialDialog) c.showFinancialDialog = showCaixaFinancialConfirmationDialog;
    // Must come after c.snack has been filled: the receipt offer inherits the same snack bar, be
    // it the caller's or the default.
    if (!c.receipt.snack) c.receipt.snack = c.snack;
    return c;
}

struct TimedStatus {
    // Starts as a failure, so a status that was never assigned cannot pass for a desk that was
    // read.
    ReadResult<CashSessionStatus> status = ReadFailure{};
    qint64 ms = 0;
};
struct TimedConfig {
    CashLocalConfig config;
    qint64 ms = 0;
};
// Carries either the lookup or the exception that prevented it. Keeping the exception as data lets
// the caller judge the configuration and the desk status first, and report the lookup failure only
// when those two are in order.
struct TimedLookup {
    std::optional<CashPaymentLookup> lookup;
    std::exception_ptr failure;
    qint64 ms = 0;
};

QCoro::Task<TimedStatus> readStatus(SalesLocalDataSource* dataSource, std::optional<qint64> userId) {
    const qint64 start = nowMs();
    TimedStatus out;
    out.status = co_await dataSource->fetchCashSessionStatus(userId);
    out.ms = nowMs() - start;
    co_return out;
}

// The function is taken by value so that the coroutine frame owns it; its captures stay alive
// while the load is suspended.
QCoro::Task<TimedConfig> readConfig(std::function<QCoro::Task<CashLocalConfig>()> load) {
    const qint64 start = nowMs();
    TimedConfig out;
    out.config = co_await load();
    out.ms = nowMs() - start;
    co_return out;
}

QCoro::Task<TimedLookup> readLookup(SalesLocalDataSource* dataSource, QString code) {
    const qint64 start = nowMs();
    TimedLookup out;
    try {
        out.lookup = co_await dataSource->lookupPaymentByAuthCode(code);
    } catch (...) {
        out.failure = std::current_exception();
    }
    // Reached on failure as well, so the timing log also shows how long a failed lookup took.
    out.ms = nowMs() - start;
    co_return out;
}

// A refusal of the confirmation the server explained: its message (a 409 without one is the
// payment processed before).
std::optional<QString> refusalMessage(std::exception_ptr failure) {
    // Rethrowing is the way to get back the type behind an exception_ptr. The pointer must hold an
    // exception, which the callers check beforehand. An empty optional means "not a refusal" and
    // sends the caller to mensagemErroCaixaPagamento.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        const QString message = e.message().trimmed();
        return message.isEmpty() ? userFacingError(e) : userFacingError(message);
    } catch (const http::HttpError& e) {
        // The server answered: its own words (a 409 without them is the payment processed
        // before). Without an answer it is a connection failure, not a refusal.
        if (e.statusCode() == 409) return kAlreadyProcessed;
        // A status above 0 means a response arrived: a 500 gives a message with this fallback,
        // while a status of 0 falls through to nullopt and is worded as a connection problem.
        if (e.statusCode() > 0) return userFacingError(e, QStringLiteral("Erro ao confirmar pagamento"));
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// The purchase's digital term over the confirmation window; its outcome is the dialog's own
// message.
OwnedTask<void> termoDigital(QWidget* where, SalesLocalDataSource* dataSource, QString login,
                             QString orderNumber) {
    co_await abrirTermoDigitalDoPedidoNaTela(where, dataSource, std::move(login), std::move(orderNumber));
}

}  // namespace caixa_payment_by_code_detail

namespace caixa_payment_by_code {

int openCounter() {
    return caixa_payment_by_code_detail::counter();
}

// Classifies by HTTP status first and by words in the lowercased text second, since a failure may
// arrive as a plain exception with the status only in its message. The order decides: not found,
// then already processed, then connection, then the general text. The pointer must not be null.
QString mensagemErroCaixaPagamento(std::exception_ptr error) {
    QString text;
    bool httpClient = false;
    int status = 0;
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        httpClient = true;
        status = e.statusCode();
        // Both texts are joined so that the word search below sees whatever either of them says.
        text = QString::fromUtf8(e.what()) + QLatin1Char(' ') + e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    const QString lower = text.toLower();
    if (status == 404 || lower.contains(QLatin1String("status code of 404")) ||
        lower.contains(QLatin1String("not_found")) ||
        lower.contains(QStringLiteral("código não encontrado")) ||
        lower.contains(QLatin1String("codigo nao encontrado")))
        return QStringLiteral(
            "Número do pedido não encontrado. Confira o número no cupom (ou código legado antigo) e tente de "
            "novo.");
    if (status == 409 || lower.contains(QLatin1String("status code of 409")) ||
        lower.contains(QStringLiteral("já foi")) || lower.contains(QLatin1String("processada")))
        return caixa_payment_by_code_detail::kAlreadyProcessed;
    // Any HttpError left at this point counts as a connection problem, whatever its status: a 503
    // ends here, and so does a plain exception saying "Socket closed".
    if (httpClient || lower.contains(QLatin1String("socket")) || lower.contains(QLatin1String("timeout")))
        return QStringLiteral(
            "Não foi possível confirmar o pagamento agora. Verifique a conexão e tente novamente.");
    return QStringLiteral("Não foi possível confirmar o pagamento. Tente novamente.");
}

// Compares what the payload covers with what is still pending. With valorPendente 0, valorOriginal
// 100 and valorRecebido 40, pending becomes 60; a discount of 5, used credit of 15 and parts of 30
// and 10 cover 60, so the order is settled. Without the part of 10 the cover is 50 and it stays
// open. abatimentoDivida is not counted.
bool settlesOrder(const CashPaymentLookup& lookup, const CaixaFinancialConfirmPayload& payload) {
    if (lookup.kind.trimmed().toLower() == QLatin1String("compra")) return true;
    double pending = lookup.valorPendente;
    // Falls back to original minus received when the lookup gives no pending amount. The clamp
    // keeps it at 0 when more was received than the original value.
    if (pending <= 0.009) pending = std::max(0.0, lookup.valorOriginal - lookup.valorRecebido);
    double covered = payload.descontoComercial;
    // The credit amount counts only when its flag is set; an amount left in the payload without
    // the flag covers nothing.
    if (payload.utilizarCredito) covered += payload.valorCreditoUtilizado;
    for (const CashConfirmationPart& part : payload.paymentParts) covered += part.value;
    // The tolerance stays below one cent: it absorbs rounding of doubles, yet 59.99 against 60.00
    // gives 59.999 and remains unsettled.
    return covered + 0.009 >= pending;
}

}  // namespace caixa_payment_by_code

QCoro::Task<void> dismissActiveCaixaPaymentDialog() {
    QPointer<QDialog> dialog = caixa_payment_by_code_detail::activeDialog();
    // Cleared before reject(), so that code running as a result of the rejection no longer finds
    // the old dialog registered.
    caixa_payment_by_code_detail::activeDialog().clear();
    // With no visible dialog the coroutine returns at once; the wait below is paid only after a
    // dialog was really rejected.
    if (!dialog || !dialog->isVisible()) co_return;
    try {
        dialog->reject();
    } catch (...) {
    }
    co_await Clock::instance().sleep(caixa_payment_by_code::kDismissWaitMs);
}

namespace caixa_payment_by_code_detail {

// What a confirmation by code sends and what follows it, handed to the program's follow-ups.
struct ConfirmationByCode {
    SalesLocalDataSource* dataSource = nullptr;
    QString working;
    QString orderNumber;
    bool isCompra = false;
    CashPaymentLookup lookup;
    QVariantMap lookupMap;
    CaixaFinancialConfirmPayload payload;
    qint64 confirmerId = 0;
    QString operatorName;
    // The screen that asked and its snack bar; once it is gone the outcome reaches the bell.
    QPointer<QObject> asker;
    std::function<void(const QString&)> snack;
    // The paid mark, the refresh and the caller's own step.
    std::function<void()> afterConfirmed;
};

// What came of it: the confirmation's failure, else the order as its receipt shows it.
struct ConfirmedByCode {
    // Null means the server accepted the payment. Problems in the steps after acceptance are not
    // reported here.
    std::exception_ptr failure;
    QVariantMap lookupMap;
};

// What the screen says of a confirmation that failed, but for the notice of one paid before.
QString failureText(std::exception_ptr failure) {
    // Makes the same choice of words as the end of openCaixaPaymentByCode, so the bell and the
    // screen agree. A change to one belongs in the other too.
    if (const std::optional<QString> refused = refusalMessage(failure))
        return refused->isEmpty() ? QStringLiteral("Erro ao confirmar pagamento") : *refused;
    return caixa_payment_by_code::mensagemErroCaixaPagamento(failure);
}

// The paid mark, the refresh and the caller's step after a confirmed payment, once: after the
// receipt question, or when the road ends before (its screen gone while the question is open).
class AfterConfirmed {
  public:
    explicit AfterConfirmed(std::function<void()> run) : m_run(std::move(run)) {}
    // Not copyable: a copy would hold the step too and run it a second time on destruction.
    AfterConfirmed(const AfterConfirmed&) = delete;
    AfterConfirmed& operator=(const AfterConfirmed&) = delete;
    ~AfterConfirmed() { now(); }
    void now() {
        // The member is emptied before the step runs, so a second now(), or the destructor after
        // now(), finds nothing left to do.
        if (const std::function<void()> run = std::exchange(m_run, {})) run();
    }

  private:
    std::function<void()> m_run;
};

// The confirmation of a payment by code and what follows it. Owned by the program's follow-ups,
// not by the screen: once the POST is out, the credit request is linked, the picked proofs
// uploaded and the code remembered whether or not the screen is still there. The outcome is told
// on the screen while it is there, else through the bell; with the screen gone the paid mark, the
// refresh and the caller's step run here too (the screen runs them after its receipt question).
OwnedTask<ConfirmedByCode> confirmAndFollowUp(WriteFollowUps* owner, ConfirmationByCode c) {
    const QString title = QStringLiteral("Pagamento no caixa");
    const CaixaFinancialConfirmPayload& payload = c.payload;
    SalesLocalDataSource* dataSource = c.dataSource;
    ConfirmedByCode out;
    // Starts from the map made out of the lookup; the steps below add what only the confirmation
    // knows, and the receipt is built from the result.
    out.lookupMap = c.lookupMap;
    const QString reasonText = payload.motivoDesconto.trimmed();
    // A blank discount reason is sent as absent, not as an empty text.
    const std::optional<QString> reason =
        reasonText.isEmpty() ? std::nullopt : std::optional<QString>(reasonText);
    JsonObject answer;
    try {
        answer = co_await dataSource->confirmCashPayment(
            c.working, payload.creditoSolicitacaoId, payload.dataPagamento, reason, payload.paymentParts,
            payload.abatimentoDivida, payload.descontoComercial, payload.valorCreditoUtilizado, c.confirmerId,
            payload.utilizarCredito);
    } catch (...) {
        // The failure is returned as a value, not thrown out of the coroutine, so the bell can be
        // told first; the caller rethrows it if it is still there.
        out.failure = std::current_exception();
    }
    if (out.failure) {
        // The screen says why itself; once it is gone, the bell does.
        if (!c.asker) owner->tell(nullptr, {}, title, failureText(out.failure));
        co_return out;
    }

    // The server accepted the payment: from here on it is confirmed whatever else fails.
    if (payload.creditoSolicitacaoId && *payload.creditoSolicitacaoId > 0) {
        // The payment already stands, so a failed credit link is only logged. Letting the
        // exception out would show a confirmed payment as failed and skip the proofs below.
        try {
            std::optional<QVariantMap> account;
            if (c.lookup.clientAccount) account = c.lookup.clientAccount->toVariantMap();
            // Linking needs a key for the client, worked out from the account when the lookup has
            // one and from the lookup itself; without a key the step is skipped.
            if (const std::optional<QString> key = CreditoConcessaoFlow::resolveClientKey(account, c.lookup))
                co_await CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(*key, answer, *dataSource,
                                                                            payload.creditoSolicitacaoId);
        } catch (...) {
            logTiming(QStringLiteral("vinculo do credito falhou apos confirmacao"));
        }
    }
    const QVariant remaining = answer.variant({"saldoDevedorRestante", "saldo_devedor_restante"});
    // An invalid or null balance leaves the map as the lookup gave it. A real one is stored under
    // both spellings, so a reader of either key sees the new balance.
    if (remaining.isValid() && !remaining.isNull()) {
        out.lookupMap.insert(QStringLiteral("saldoDevedorRestante"), remaining);
        out.lookupMap.insert(QStringLiteral("saldo_devedor_restante"), remaining);
    }
    // Amounts under one cent count as zero and add no entry.
    if (payload.abatimentoDivida > 0.009)
        out.lookupMap.insert(QStringLiteral("abatimentoDivida"), payload.abatimentoDivida);

    bool proofMissing = false;
    // Purchases, and lookups without an order number, upload nothing here, so proofMissing stays
    // false for them and the plain success text is used.
    if (!c.isCompra && !c.orderNumber.isEmpty())
        proofMissing = co_await caixa_confirmation::uploadProofsAfterConfirm(
            *dataSource, c.orderNumber, static_cast<qint64>(c.lookup.paymentId), payload);

    // Only a settled order is answered from memory; a partly received sale can be received
    // again in this run.
    if (caixa_payment_by_code::settlesOrder(c.lookup, payload))
        caixaPaymentConfirmedCodesThisSession().insert(c.working);
    // Kept for partly received sales too; it supplies the name for the notice shown when a settled
    // code is scanned again.
    if (!c.operatorName.isEmpty()) caixaPaymentConfirmedByThisSession().insert(c.working, c.operatorName);
    logTiming(QStringLiteral("pagamento confirmado pedido=") + c.orderNumber + QStringLiteral(" code=") +
              c.working + QStringLiteral(" mounted=") +
              (c.asker ? QStringLiteral("true") : QStringLiteral("false")));

    // The outcome tells both cases apart: a missing proof replaces the success text, though the
    // payment is confirmed either way.
    owner->tell(c.asker, c.snack, title,
                proofMissing ? caixa_confirmation::proofNotSentText()
                             : QStringLiteral("Pagamento confirmado com sucesso"));
    if (!c.asker) {
        logTiming(QStringLiteral("contexto desmontado apos confirm — impressao de cupom ignorada"));
        // The opening coroutine ended with its screen and will not reach its own AfterConfirmed,
        // so the step has to run here.
        AfterConfirmed(std::move(c.afterConfirmed)).now();
    }
    co_return out;
}

}  // namespace caixa_payment_by_code_detail

OwnedTask<CaixaPaymentByCodeResult> openCaixaPaymentByCode(QWidget* contextWidget, QString code,
                                                           CaixaPaymentByCodeOptions options) {
    using namespace caixa_payment_by_code_detail;
    using R = CaixaPaymentByCodeResult;
    // Raised before the first suspension, so older calls become stale at once. If call 1 is
    // waiting for its lookup when call 2 starts, the counter is 2 and call 1 finds 1 == 2 false at
    // its next check.
    const int callNumber = ++counter();
    const auto isCurrent = [callNumber] { return callNumber == counter(); };

    try {
        co_await dismissActiveCaixaPaymentDialog();
    } catch (...) {
    }

    // ref takes precedence when both containers are set.
    const std::shared_ptr<const CaixaPaymentByCodeContainer> given =
        options.ref ? options.ref : options.container;
    if (!given) throw std::logic_error("openCaixaPaymentByCode: informe ref ou container");
    // A completed copy living in this coroutine's frame, so the lambdas below may capture it by
    // reference across suspensions.
    const CaixaPaymentByCodeContainer services = completed(*given);
    // The screen is there whenever the road runs on (the road ends with it), or was never given.
    const auto snack = [&services, contextWidget](const QString& message) {
        if (contextWidget) services.snack(contextWidget, message);
    };
    const auto readUser = [&services]() -> std::optional<UserAccount> {
        return services.currentUser ? services.currentUser() : std::nullopt;
    };

    // Rights: a signed-in user who may open the cash desk (without a user the rights table
    // would answer for nobody).
    const std::optional<UserAccount> user = readUser();
    if (!user || !AccessControl::canAccessCaixa(user)) {
        snack(QStringLiteral("Sem permissão para abrir o caixa."));
        co_return R::noPermission;
    }

    // The code and the company it belongs to.
    QString working;
    // The caller's expected company takes precedence over the one in the QR code. With neither,
    // the company check is skipped.
    std::optional<qint64> tenantToCheck =
        options.expectedPixTenant ? std::optional<qint64>(*options.expectedPixTenant) : std::nullopt;
    if (const std::optional<VarkendalPixTxid> txid = tryParseVarkendalPixFromQr(code)) {
        working = txid->orderNumber;
        if (!tenantToCheck) tenantToCheck = txid->tenantCode;
    } else {
        // Tested only after the program's own format was tried, because that one is a PIX QR too.
        // Without this branch the whole PIX payload would be looked up as if it were an order
        // number.
        if (looksLikePixEmvPayload(code)) {
            snack(QStringLiteral(
                "QR PIX sem identificação Varkendal do pedido. Use o número do pedido ou o QR do "
                "cupom Varkendal."));
            co_return R::invalidCode;
        }
        // Upper case makes a typed code the same key for the lookup and for the memory of settled
        // codes, whichever case was typed.
        working = normalizeCaixaPaymentAuthInput(code).toUpper();
    }
    if (working.isEmpty()) co_return R::invalidCode;

    // A company number that could not be read still names a company: that receipt is refused
    // like any other company's, never opened as if it named none.
    if (tenantToCheck && *tenantToCheck < 1) {
        snack(QStringLiteral("Este QR PIX é de outra empresa. Não é possível abrir o pedido neste caixa."));
        co_return R::blocked;
    }
    if (tenantToCheck) {
        auto ensure = services.ensureTenantLoaded;
        // Has to finish before localTenant() is read, since the default reader takes the company
        // from the cache this call loads.
        co_await ensure();
        const std::optional<int> local = services.localTenant();
        // An unknown local company refuses the code as well; a match is needed to go on.
        if (!local || *local < 1 || !caixaTenantsMatch(*local, *tenantToCheck)) {
            snack(QStringLiteral("Este QR PIX é de outra empresa (VK") + QString::number(*tenantToCheck) +
                  QStringLiteral("). Não é possível abrir o pedido neste caixa."));
            co_return R::blocked;
        }
    }

    // A code settled earlier in this run is answered from memory.
    if (caixaPaymentConfirmedCodesThisSession().contains(working)) {
        const QVariantMap info{
            {QStringLiteral("confirmedBy"), caixaPaymentConfirmedByThisSession().value(working)}};
        const std::optional<QString> noMessage;
        co_await showCaixaAlreadyPaidDialog(contextWidget, noMessage, info);
        co_return R::alreadyPaid;
    }

    SalesLocalDataSource* dataSource = services.dataSource;
    std::exception_ptr failure;
    std::optional<R> outcome;
    try {
        // Thrown inside the try, so it ends as a message and R::error instead of leaving the
        // function like the missing container does.
        if (!dataSource) throw std::logic_error("openCaixaPaymentByCode: sem fonte de dados");
        const qint64 started = nowMs();
        const std::optional<qint64> userId = user ? std::optional<qint64>(user->id) : std::nullopt;
        // The three reads start together; the dialog waits for the slowest.
        QCoro::Task<TimedStatus> statusRead = readStatus(dataSource, userId);
        QCoro::Task<TimedConfig> configRead = readConfig(services.loadCashConfig);
        QCoro::Task<TimedLookup> lookupRead = readLookup(dataSource, working);
        const TimedStatus status = co_await std::move(statusRead);
        const TimedConfig config = co_await std::move(configRead);
        TimedLookup lookupOutcome = co_await std::move(lookupRead);
        const qint64 parallel = nowMs() - started;
        logTiming(QStringLiteral("boot pedido=") + working + QStringLiteral(" sessao=") +
                  QString::number(status.ms) + QStringLiteral("ms config=") + QString::number(config.ms) +
                  QStringLiteral("ms lookup=") + QString::number(lookupOutcome.ms) +
                  QStringLiteral("ms paralelo=") + QString::number(parallel) + QStringLiteral("ms"));

        // The results are judged in a fixed order: a disabled desk is reported before an unread
        // status, and that before a failed lookup, so the operator sees the more basic cause
        // first.
        if (!config.config.active) {
            snack(QStringLiteral("Caixa está desativado nas configurações"));
            co_return R::caixaInactive;
        }
        // A payment is never judged against a desk status that was not read.
        if (!status.status) {
            snack(status.status.error());
            co_return R::error;
        }
        if (!lookupOutcome.lookup) {
            const QString message = caixa_confirmation::failureMessage(lookupOutcome.failure);
            logTiming(QStringLiteral("lookup falhou: ") + message);
            snack(message.trimmed().isEmpty()
                      ? QStringLiteral("Pagamento não encontrado para o número do pedido informado.")
                      : userFacingError(message));
            co_return R::notFound;
        }
        CashPaymentLookup lookup = std::move(*lookupOutcome.lookup);
        QVariantMap lookupMap = caixaPaymentLookupMap(lookup);
        // A blocked payment and a paid one share the same notice and result; the server's text is
        // used when there is one.
        if (lookup.blocked || lookup.alreadyPaid) {
            const std::optional<QString> message =
                lookup.blockedMessage.isEmpty() ? kAlreadyProcessed : lookup.blockedMessage;
            co_await showCaixaAlreadyPaidDialog(contextWidget, message, lookupMap);
            co_return R::alreadyPaid;
        }
        // Without a screen (none was given) no dialog can be shown.
        if (!contextWidget) co_return R::error;
        const bool isCompra = lookup.kind.trimmed().toLower() == QLatin1String("compra");
        // The divergence notice only informs: after it closes the road goes on to the confirmation
        // dialog.
        if (isCompra && caixaPaymentHasPriceDivergence(lookupMap)) {
            co_await showCaixaPriceDivergenceDialog(contextWidget, lookupMap);
        }
        // Checked before the dismissal below; otherwise a superseded call would close the newer
        // call's dialog.
        if (!isCurrent()) {
            logTiming(QStringLiteral("abertura supersedida por bip mais recente"));
            co_return R::cancelled;
        }
        co_await dismissActiveCaixaPaymentDialog();
        // Needed again because the dismissal can wait, and a newer scan may have arrived in the
        // meantime.
        if (!isCurrent()) co_return R::cancelled;
        logTiming(QStringLiteral("dialog confirmacao apos ") + QString::number(nowMs() - started) +
                  QStringLiteral("ms (lookup=") + QString::number(lookupOutcome.ms) + QStringLiteral("ms)"));
        const QString orderNumber = lookup.number.trimmed();

        // Read afresh, since the signed-in user may have changed during the reads and notices.
        const std::optional<UserAccount> reviewer = readUser();
        CaixaFinancialDialogArgs args;
        args.caixaAberto = status.status->hasOpenSession;
        args.canReviewRestrictedPurchase = AccessControl::canReviewRestrictedPurchase(reviewer);
        const qint64 reviewerId = reviewer ? reviewer->id : 0;
        args.onReviewPurchase = [dataSource, working, reviewerId](QList<CashPurchaseItem> items,
                                                                  QString reason, double totalBefore) {
            return dataSource->reviewCashPurchase(working, std::move(items), std::move(reason), reviewerId,
                                                  totalBefore);
        };
        if (!orderNumber.isEmpty() && services.showOrderImages) {
            auto images = services.showOrderImages;
            // The gallery may be asked for after the screen is gone; the weak pointer then yields
            // null instead of a dangling address.
            const QPointer<QWidget> where(contextWidget);
            args.onShowOrderImages = [images, where, orderNumber]() -> QCoro::Task<void> {
                return images(where.data(), orderNumber);
            };
        }
        if (isCompra && !orderNumber.isEmpty()) {
            const QString login = reviewer ? reviewer->usuarioLogin : QString();
            args.onTermoDigital = [dataSource, login, orderNumber](QWidget* where) -> QCoro::Task<void> {
                return caixa_payment_by_code_detail::termoDigital(where, dataSource, login, orderNumber);
            };
        }
        // A call that is no longer the newest must not register its dialog, or it would overwrite
        // the newer one and later dismissals would hit the wrong window.
        args.onDialogNavigator = [isCurrent](QDialog* dialog) {
            if (isCurrent()) activeDialog() = dialog;
        };
        args.creditOps = dataSource;
        args.payeeOps = dataSource;
        args.orderOps = dataSource;
        args.payees = services.payees;
        auto showDialog = services.showFinancialDialog;
        const std::optional<CaixaFinancialConfirmPayload> payload =
            co_await showDialog(contextWidget, lookup, std::move(args));
        // The same rule on the way out: a superseded call leaves the pointer alone, because it may
        // already name the newer call's dialog.
        if (isCurrent()) activeDialog().clear();
        // Covers the operator cancelling as well as a newer call rejecting this dialog.
        if (!payload) {
            snack(QStringLiteral("Confirmação cancelada."));
            co_return R::cancelled;
        }

        // The confirmation is recorded under whoever is signed in now, not under the user who
        // opened the dialog; an id below 1 stops it before anything is sent.
        const std::optional<UserAccount> confirmer = readUser();
        const qint64 confirmerId = confirmer ? confirmer->id : 0;
        if (confirmerId < 1) {
            snack(QStringLiteral("Usuário inválido para confirmar pagamento"));
            co_return R::error;
        }
        const QString orderLabel = orderNumber;
        const auto invalidate = services.invalidateOrderPaidCache;
        const auto bump = services.bumpRefresh;
        const auto afterCaller = options.onAfterConfirmed;
        std::function<void()> afterConfirmed = [invalidate, bump, afterCaller, orderLabel] {
            // A failure to drop the paid mark is swallowed so that the refresh and the caller's
            // step still run.
            try {
                if (invalidate)
                    invalidate(orderLabel.isEmpty() ? std::nullopt : std::optional<QString>(orderLabel));
            } catch (...) {
            }
            if (bump) bump();
            if (afterCaller) afterCaller();
        };
        const QString operatorName = confirmer ? confirmer->displayName().trimmed() : QString();
        const auto snackTo = services.snack;
        const QPointer<QWidget> asker(contextWidget);
        // Used by the follow-up coroutine, which can outlive the screen, so it checks a weak
        // pointer and not the raw contextWidget.
        std::function<void(const QString&)> tellHere = [snackTo, asker](const QString& text) {
            if (asker) snackTo(asker.data(), text);
        };
        ConfirmationByCode confirmation;
        confirmation.dataSource = dataSource;
        confirmation.working = working;
        confirmation.orderNumber = orderNumber;
        confirmation.isCompra = isCompra;
        confirmation.lookup = lookup;
        confirmation.lookupMap = lookupMap;
        confirmation.payload = *payload;
        confirmation.confirmerId = confirmerId;
        confirmation.operatorName = operatorName;
        confirmation.asker = contextWidget;
        confirmation.snack = std::move(tellHere);
        // A copy, because both sides may need it: the follow-ups run theirs when the screen is
        // gone, this coroutine runs its own when the screen is still there.
        confirmation.afterConfirmed = afterConfirmed;
        // Once sent, the confirmation and what follows it run past this screen; the receipt
        // question below needs the screen and ends with it.
        const ConfirmedByCode confirmed =
            co_await confirmAndFollowUp(&WriteFollowUps::instance(), std::move(confirmation));
        // Sends a refused confirmation into the outer catch, so it gets the same wording and
        // already-paid handling as failures from the steps before it.
        if (confirmed.failure) std::rethrow_exception(confirmed.failure);
        // Created only once the payment is confirmed. If the screen goes while the receipt
        // question is open, this frame is destroyed and the destructor still runs the step.
        AfterConfirmed aftermath(std::move(afterConfirmed));
        CaixaPaymentReceiptInputs inputs =
            caixa_confirmation::receiptInputs(*payload, orderNumber, confirmed.lookupMap, operatorName);
        std::exception_ptr receiptFailure;
        try {
            co_await offerCaixaPaymentReceiptPrint(contextWidget, std::move(inputs), *dataSource,
                                                   services.receipt);
        } catch (...) {
            // Kept apart from the outer catch: a printing problem must not turn a confirmed
            // payment into R::error. It is reported below and the result stays confirmed.
            receiptFailure = std::current_exception();
        }
        if (receiptFailure) {
            const QString text =
                userFacingError(receiptFailure, QStringLiteral("Falha ao imprimir o cupom do pedido."));
            logTiming(QStringLiteral("impressao pos-pagamento falhou: ") + text);
            qDebug().noquote() << QStringLiteral("_offerPaymentReceiptPrint outer: ") + text;
            snack(text);
        }
        aftermath.now();
        outcome = R::confirmed;
    } catch (...) {
        // Only stored here, because C++ does not allow co_await inside a catch handler and the
        // already-paid notice below has to be awaited.
        failure = std::current_exception();
    }

    if (outcome == R::confirmed) co_return R::confirmed;
    if (!failure) co_return R::error;
    if (const std::optional<QString> refused = refusalMessage(failure)) {
        const QString lower = refused->toLower();
        // Recognises a payment settled before by its wording. A 409 HttpError becomes
        // kAlreadyProcessed, which contains "já foi", and so ends as alreadyPaid; other refusals
        // go to the snack bar as errors.
        if (lower.contains(QStringLiteral("já foi")) || lower.contains(QLatin1String("processada"))) {
            const QVariantMap noInfo;
            co_await showCaixaAlreadyPaidDialog(contextWidget, refused, noInfo);
            co_return R::alreadyPaid;
        }
        snack(refused->isEmpty() ? QStringLiteral("Erro ao confirmar pagamento") : *refused);
        co_return R::error;
    }
    // Reached by failures that are not refusals, such as a lost connection or the missing data
    // source: the log gets the technical message, the operator the friendly one.
    logTiming(QStringLiteral("erro ao abrir/confirmar: ") + caixa_confirmation::failureMessage(failure));
    snack(caixa_payment_by_code::mensagemErroCaixaPagamento(failure));
    co_return R::error;
}

}  // namespace vk
