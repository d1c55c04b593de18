/*
 * Lists the cashier's receivables under a search text, a status and a period, and takes one of
 * them from lookup to confirmed payment. Rows, routes and typed codes all lead to a payment
 * lookup, then to one dialog flow that checks the caixa and the payment, collects the payload and
 * posts the confirmation. A finished payment loads the list again, and a finished list load may
 * itself open the payment named by the route, so loading and receiving can nest. m_loadInFlight,
 * m_reloadQueued and m_initialOpenHandled keep that nesting from overlapping loads or opening the
 * same route twice.
 */
#include "presentation/features/caixa/controller/caixa_recebimentos_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/http/http_error.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/utils/caixa_confirmation_support.h"
#include "presentation/features/caixa/utils/caixa_payment_code.h"
#include "presentation/features/caixa/utils/caixa_recebimentos_rules.h"
#include "presentation/features/clients/utils/credito_concessao_flow.h"
#include "presentation/state/write_follow_ups.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <functional>

namespace vk {

namespace caixa_recebimentos_controller_detail {

// Carries either rows or the exception that replaced them, so a failed read can be awaited like a
// good one and judged later by loadItems().
struct Fetched {
    QList<CashReceivable> rows;
    std::exception_ptr failure;
};

// Exceptions are caught here and never leave the task, which lets two reads run side by side
// without the failure of one skipping the wait for the other.
QCoro::Task<Fetched> fetch(SalesLocalDataSource* dataSource, QString status,
                           caixa_recebimentos::SearchQuery q, std::optional<QDate> start,
                           std::optional<QDate> end) {
    Fetched out;
    try {
        if (!dataSource) throw std::logic_error("sem fonte de dados");
        // The data source takes date-times, so a picked day becomes its midnight: the 10th is sent
        // as the 10th at 00:00. An unset end stays unset.
        const auto at = [](const std::optional<QDate>& d) -> std::optional<QDateTime> {
            if (!d) return std::nullopt;
            return QDateTime(*d, QTime(0, 0));
        };
        out.rows =
            co_await dataSource->fetchCashReceivables(status, q.clientName, q.saleNumber, at(start), at(end));
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// A failed confirmation in the cashier's words.
QString confirmationFailure(std::exception_ptr failure) {
    // The exception is thrown again just to sort it by type. An ApiError with text speaks through
    // that text, one with a blank message is worded from the error itself, and anything else uses
    // the fallback.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        const QString message = e.message().trimmed();
        return message.isEmpty() ? userFacingError(e) : userFacingError(message);
    } catch (...) {
        return userFacingError(std::current_exception(),
                               QStringLiteral("Nao foi possivel confirmar o recebimento."));
    }
}

// For steps after the server's acceptance: their failure goes to the log and does not turn the
// payment into a failed one.
void logFailure(const char* step, std::exception_ptr failure) {
    qWarning().noquote() << QStringLiteral("[caixa] recebimento: ") + QLatin1String(step) +
                                QStringLiteral(" falhou apos confirmacao: ") +
                                caixa_confirmation::failureMessage(failure);
}

// What the confirmation of a payment needs, copied out of the tab's controller: the controller
// is only asked (`asker`, `snack`) while it is still there.
struct ConfirmedReceipt {
    // Becomes null when the controller is destroyed, while the other fields are held by value or
    // as plain pointers and do not depend on it.
    QPointer<QObject> asker;
    std::function<void(const QString&)> snack;
    std::function<void()> bumpRefresh;
    SalesLocalDataSource* dataSource = nullptr;
    QString code;
    QString orderNumber;
    qint64 paymentId = 0;
    qint64 confirmerId = 0;
    CashPaymentLookup lookup;
    CaixaFinancialConfirmPayload payload;
};

// The confirmation of a payment and what follows it. Owned by the program's follow-ups, not by
// the tab: once the POST is out, the credit request is linked and the picked proofs uploaded
// whether or not the tab is still open; the outcome is told on the tab while it is there, else
// through the bell. True once the server confirmed the payment.
OwnedTask<bool> confirmAndFollowUp(WriteFollowUps* owner, ConfirmedReceipt receipt) {
    const QString title = QStringLiteral("Recebimento no caixa");
    // Refers into the receipt parameter, which was taken by value and so lives as long as this
    // coroutine, across every wait below.
    const CaixaFinancialConfirmPayload& payload = receipt.payload;
    SalesLocalDataSource* dataSource = receipt.dataSource;
    JsonObject answer;
    std::exception_ptr failure;
    try {
        if (!dataSource) throw std::logic_error("sem fonte de dados");
        const QString reasonText = payload.motivoDesconto.trimmed();
        const std::optional<QString> reason =
            reasonText.isEmpty() ? std::nullopt : std::optional<QString>(reasonText);
        // An id below 1 means there is none and is sent as absent, leaving the authorisation code
        // to name the payment. With id 42 both the code and 42 are sent.
        const std::optional<qint64> paymentId =
            receipt.paymentId >= 1 ? std::optional<qint64>(receipt.paymentId) : std::nullopt;
        answer = co_await dataSource->confirmCashPayment(
            receipt.code, payload.creditoSolicitacaoId, payload.dataPagamento, reason, payload.paymentParts,
            payload.abatimentoDivida, payload.descontoComercial, payload.valorCreditoUtilizado,
            receipt.confirmerId, payload.utilizarCredito, paymentId);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing has been linked or uploaded yet at this point, so a refused or failed confirmation
    // can end the flow here without anything to undo.
    if (failure) {
        owner->tell(receipt.asker, receipt.snack, title, confirmationFailure(failure));
        co_return false;
    }

    // The server accepted the payment: from here on it is reported as confirmed, and each
    // later step runs and fails on its own.
    if (payload.creditoSolicitacaoId && *payload.creditoSolicitacaoId > 0) {
        try {
            // The client's key is resolved from the account in the lookup, if there is one, and
            // the lookup itself. Without a key the link is skipped silently.
            std::optional<QVariantMap> account;
            if (receipt.lookup.clientAccount) account = receipt.lookup.clientAccount->toVariantMap();
            if (const std::optional<QString> key =
                    CreditoConcessaoFlow::resolveClientKey(account, receipt.lookup))
                co_await CreditoConcessaoFlow::vincularAposConfirmacaoCaixa(*key, answer, *dataSource,
                                                                            payload.creditoSolicitacaoId);
        } catch (...) {
            logFailure("vinculo do credito", std::current_exception());
        }
    }
    // A proof that could not be sent changes only the message: the result is still true, because
    // the payment itself stands.
    const bool proofMissing = co_await caixa_confirmation::uploadProofsAfterConfirm(
        *dataSource, receipt.orderNumber, receipt.paymentId, payload);
    // Told through the bell too once the tab is gone: the cashier who closed it mid-request
    // learns that the payment went through.
    owner->tell(receipt.asker, receipt.snack, title,
                proofMissing ? caixa_confirmation::proofNotSentText()
                             : QStringLiteral("Recebimento confirmado com sucesso"));
    try {
        if (receipt.bumpRefresh) receipt.bumpRefresh();
    } catch (...) {
        logFailure("recarga do caixa", std::current_exception());
    }
    co_return true;
}

}  // namespace caixa_recebimentos_controller_detail

CaixaRecebimentosController::CaixaRecebimentosController(Services services, QObject* parent)
    : StateController(CaixaRecebimentosTabState{}, parent), m_services(std::move(services)) {}

// Compares the route by its trimmed code and its payment id, with an absent id equal to 0, so "
// AB1 " after "AB1" is no change. A changed route arms the initial open again, but the opening
// itself happens in loadItems(). A change in the other inputs is stored without arming it.
bool CaixaRecebimentosController::setInputs(const Inputs& inputs) {
    const auto code = [](const Inputs& i) { return i.initialAuthCode.value_or(QString()).trimmed(); };
    const bool routeChanged = code(inputs) != code(m_inputs) ||
                              inputs.initialPaymentId.value_or(0) != m_inputs.initialPaymentId.value_or(0);
    m_inputs = inputs;
    if (routeChanged) m_initialOpenHandled = false;
    return routeChanged;
}

void CaixaRecebimentosController::setSearchText(const QString& text) {
    update([&](CaixaRecebimentosTabState& s) { s.searchText = text; });
}

void CaixaRecebimentosController::setBusy(bool busy) {
    update([busy](CaixaRecebimentosTabState& s) { s.busy = busy; });
}

void CaixaRecebimentosController::snack(const QString& message) {
    if (m_services.snack) m_services.snack(message);
}

QDate CaixaRecebimentosController::today() const {
    return Clock::instance().now().date();
}

// Ignored while busy, for the filter already chosen and for a key missing from statusFilters(), so
// the state holds no status the list of filters does not know.
OwnedTask<void> CaixaRecebimentosController::chooseStatusFilter(QString key) {
    if (state().busy || key == state().statusFilter) co_return;
    bool known = false;
    for (const caixa_recebimentos::StatusFilter& f : caixa_recebimentos::statusFilters())
        known = known || f.key == key;
    if (!known) co_return;
    update([&](CaixaRecebimentosTabState& s) { s.statusFilter = key; });
    co_await loadItems();
}

OwnedTask<void> CaixaRecebimentosController::pickDate(bool isStart) {
    if (state().busy || !m_services.pickDate) co_return;
    const std::optional<QDate> current = isStart ? state().periodStart : state().periodEnd;
    const QDate now = today();
    // Copied into this coroutine, so the callable being awaited does not depend on the member
    // while the date dialog is open.
    auto pick = m_services.pickDate;
    const std::optional<QDate> picked =
        co_await pick(current.value_or(now), QDate(kFirstPickableYear, 1, 1), now.addDays(365));
    if (!picked || !picked->isValid()) co_return;
    caixa_recebimentos::Period period{state().periodStart, state().periodEnd};
    // Both ends are taken back from the rule, not just the picked one, so the state always
    // receives the period as a pair.
    period = caixa_recebimentos::withPickedDate(period, isStart, *picked);
    update([&](CaixaRecebimentosTabState& s) {
        s.periodStart = period.start;
        s.periodEnd = period.end;
    });
    co_await loadItems();
}

// Runs one load at a time. A call during a load only sets the queue flag and returns before fresh
// rows exist; three such calls still cause one extra load, which reads the state as it is by then.
OwnedTask<void> CaixaRecebimentosController::loadItems() {
    namespace d = caixa_recebimentos_controller_detail;
    if (m_loadInFlight) {
        m_reloadQueued = true;
        co_return;
    }
    m_loadInFlight = true;
    ++m_loadsStarted;
    setBusy(true);
    // One snapshot serves both requests. The search text can change during the wait, and reading
    // it twice could pair a list with the summary of another search.
    const CaixaRecebimentosTabState asked = state();
    const caixa_recebimentos::SearchQuery query = caixa_recebimentos::resolveSearchQuery(asked.searchText);
    SalesLocalDataSource* dataSource = m_services.dataSource;
    std::exception_ptr failure;
    try {
        const bool filtered = asked.statusFilter != caixa_recebimentos::kTodas;
        // Both requests leave together; the summary always counts the whole answer of "todas".
        QCoro::Task<d::Fetched> listRead =
            d::fetch(dataSource, asked.statusFilter, query, asked.periodStart, asked.periodEnd);
        std::optional<QCoro::Task<d::Fetched>> allRead;
        // With "todas" chosen the list already is the whole answer, so the second request is
        // spared and the summary is counted from the list rows.
        if (filtered)
            allRead.emplace(
                d::fetch(dataSource, caixa_recebimentos::kTodas, query, asked.periodStart, asked.periodEnd));
        // Both reads are awaited before either failure is raised, and the state is written only
        // when both succeeded. On a failure the earlier rows and totals remain.
        d::Fetched list = co_await std::move(listRead);
        std::optional<d::Fetched> all;
        if (allRead) all = co_await std::move(*allRead);
        if (list.failure) std::rethrow_exception(list.failure);
        if (all && all->failure) std::rethrow_exception(all->failure);
        const caixa_recebimentos::ReceivableSummary summary =
            caixa_recebimentos::receivableSummary(all ? all->rows : list.rows);
        update([&](CaixaRecebimentosTabState& s) {
            s.items = list.rows;
            s.receivableCount = summary.count;
            s.pendingTotal = summary.pendingTotal;
        });
        // Runs while this load still counts as in flight. A payment confirmed from here asks for a
        // reload, which is therefore queued and runs after this load has ended.
        co_await handleInitialOpen();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        snack(userFacingError(failure, QStringLiteral("Nao foi possivel carregar os recebimentos.")));
    // Released before loadFinished, so a listener that asks for a load gets one started at once
    // instead of queued.
    m_loadInFlight = false;
    setBusy(false);
    Q_EMIT loadFinished();
    if (m_reloadQueued) {
        // Cleared before the repeat, so the chain ends as soon as a load passes without another
        // request.
        m_reloadQueued = false;
        co_await loadItems();
    }
}

// Refuses a row that cannot be received or has no usable id before anything is asked of the
// server. The dialog works from a fresh lookup, not from the values in the row.
OwnedTask<void> CaixaRecebimentosController::receive(CashReceivable row) {
    if (!row.canReceive) {
        snack(QStringLiteral("Este recebimento nao esta disponivel para confirmacao."));
        co_return;
    }
    const qint64 id = caixa_recebimentos::paymentIdFromRow(row);
    if (id < 1) {
        snack(QStringLiteral("Recebimento invalido."));
        co_return;
    }
    co_await receiveByPaymentId(id);
}

// The lookups are named before they are awaited: a closure made inside the awaited call has its
// captures released twice by GCC 12, and the code's text was freed under the route that gave it.
OwnedTask<void> CaixaRecebimentosController::receiveByPaymentId(qint64 id) {
    std::function<QCoro::Task<CashPaymentLookup>(SalesLocalDataSource&)> lookUp =
        [id](SalesLocalDataSource& dataSource) { return dataSource.lookupPaymentById(id); };
    co_await receiveLookedUp(std::move(lookUp));
}

OwnedTask<void> CaixaRecebimentosController::receiveByAuthCode(QString code) {
    std::function<QCoro::Task<CashPaymentLookup>(SalesLocalDataSource&)> lookUp =
        [code](SalesLocalDataSource& dataSource) { return dataSource.lookupPaymentByAuthCode(code); };
    co_await receiveLookedUp(std::move(lookUp));
}

// Shared end of the id and the code route. A missing data source is thrown inside the try, so it
// is told like a failed lookup, and the lookup is dereferenced only once no failure is left.
OwnedTask<void> CaixaRecebimentosController::receiveLookedUp(
    std::function<QCoro::Task<CashPaymentLookup>(SalesLocalDataSource&)> lookUp) {
    SalesLocalDataSource* dataSource = m_services.dataSource;
    std::optional<CashPaymentLookup> lookup;
    std::exception_ptr failure;
    try {
        if (!dataSource) throw std::logic_error("sem fonte de dados");
        lookup = co_await lookUp(*dataSource);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        snack(QStringLiteral("Recebimento nao encontrado: ") + caixa_confirmation::failureMessage(failure));
        co_return;
    }
    co_await openReceiveDialog(std::move(*lookup));
}

// The checks run in a fixed order: caixa switched off, payment blocked or already paid, price
// divergence of a purchase, session status error, then the dialog. A caixa without an open session
// does not stop here; the dialog is told through caixaAberto.
OwnedTask<void> CaixaRecebimentosController::openReceiveDialog(CashPaymentLookup lookup) {
    namespace d = caixa_recebimentos_controller_detail;
    // A copy, so the callbacks used across the many waits below stay the ones this flow started
    // with.
    const Services services = m_services;
    if (!m_inputs.caixaActive) {
        snack(QStringLiteral("Caixa esta desativado nas configuracoes"));
        co_return;
    }
    const QVariantMap lookupMap = caixaPaymentLookupMap(lookup);
    if (lookup.blocked || lookup.alreadyPaid) {
        const QString message = lookup.blockedMessage.isEmpty()
                                    ? QStringLiteral("Esta operação já foi processada.")
                                    : lookup.blockedMessage;
        if (services.showAlreadyPaid) co_await services.showAlreadyPaid(message, lookupMap);
        co_return;
    }
    // Trimmed and lowered before comparing, so " Compra " counts as a purchase too. The notice
    // returns no answer, and the flow goes on after it.
    if (lookup.kind.trimmed().toLower() == u"compra" && services.showPriceDivergenceIfAny) {
        co_await services.showPriceDivergenceIfAny(lookupMap);
    }

    SalesLocalDataSource* dataSource = services.dataSource;
    const QString orderNumber = lookup.number.trimmed();
    const std::optional<UserAccount> user = services.currentUser ? services.currentUser() : std::nullopt;
    const qint64 paymentId = caixa_recebimentos::paymentIdFromNumber(lookup.paymentId);
    const QString code = lookup.authCode;

    if (m_inputs.sessionStatusError) {
        snack(*m_inputs.sessionStatusError);
        co_return;
    }
    CaixaReceiveDialogRequest request;
    request.lookup = lookup;
    request.orderNumber = orderNumber;
    request.caixaAberto = m_inputs.hasOpenSession;
    request.canReviewRestrictedPurchase = AccessControl::canReviewRestrictedPurchase(user);
    const qint64 reviewerId = user ? user->id : 0;
    // Captures plain values instead of the controller. With a payment id of 1 or more the review
    // names the payment by id and sends an empty code; otherwise the code alone identifies it.
    request.onReviewPurchase = [dataSource, code, paymentId, reviewerId](
                                   QList<CashPurchaseItem> items, QString reason,
                                   double expectedTotal) -> QCoro::Task<CashPurchaseReviewResult> {
        if (paymentId >= 1)
            return dataSource->reviewCashPurchase(QString(), std::move(items), std::move(reason), reviewerId,
                                                  expectedTotal, paymentId);
        return dataSource->reviewCashPurchase(code, std::move(items), std::move(reason), reviewerId,
                                              expectedTotal);
    };
    if (!services.showFinancialDialog) co_return;
    const std::optional<CaixaFinancialConfirmPayload> payload =
        co_await services.showFinancialDialog(std::move(request));
    if (!payload) co_return;

    // Asked again after the dialog, because the signed-in user may have changed while it was open.
    // The confirmation is posted under this id, and without a valid one nothing is sent.
    const std::optional<UserAccount> confirmer = services.currentUser ? services.currentUser() : std::nullopt;
    if (!confirmer || confirmer->id < 1) {
        snack(QStringLiteral("Usuario invalido para confirmar recebimento"));
        co_return;
    }
    setBusy(true);

    // From the confirmation on, the program's follow-ups own the flow: the tab may close while
    // the server has it, and the proofs and the credit link still go.
    d::ConfirmedReceipt receipt;
    receipt.asker = this;
    receipt.snack = services.snack;
    receipt.bumpRefresh = services.bumpRefresh;
    receipt.dataSource = dataSource;
    receipt.code = code;
    receipt.orderNumber = orderNumber;
    receipt.paymentId = paymentId;
    receipt.confirmerId = confirmer->id;
    receipt.lookup = lookup;
    receipt.payload = *payload;
    const bool confirmed = co_await d::confirmAndFollowUp(&WriteFollowUps::instance(), std::move(receipt));
    // The reason was already told by confirmAndFollowUp(), so only the busy state is released and
    // no receipt is offered.
    if (!confirmed) {
        setBusy(false);
        co_return;
    }

    const QString operatorName = user ? user->displayName().trimmed() : QString();
    if (services.offerReceipt) {
        CaixaPaymentReceiptInputs inputs =
            caixa_confirmation::receiptInputs(*payload, orderNumber, lookupMap, operatorName);
        // The payment is already confirmed, so a failed receipt gets its own message and the flow
        // still goes on to refresh the caixa and the list.
        try {
            co_await services.offerReceipt(std::move(inputs));
        } catch (...) {
            d::logFailure("oferta do cupom", std::current_exception());
            snack(userFacingError(std::current_exception(),
                                  QStringLiteral("Falha ao imprimir o cupom do pedido.")));
        }
    }
    try {
        if (services.onCaixaChanged) services.onCaixaChanged();
    } catch (...) {
        d::logFailure("recarga do caixa", std::current_exception());
    }
    co_await loadItems();
    // Normally the load has ended and this clears busy. When the payment was opened from within
    // loadItems(), the call above was only queued and the outer load is still running, so busy
    // stays on until that load clears it.
    setBusy(m_loadInFlight);
}

// Called after each successful list load, but acts once per route. With neither id nor code it
// returns without marking anything, so a route that arrives later can still open.
OwnedTask<void> CaixaRecebimentosController::handleInitialOpen() {
    if (m_initialOpenHandled) co_return;
    const int id = m_inputs.initialPaymentId.value_or(0);
    const QString code = m_inputs.initialAuthCode.value_or(QString()).trimmed();
    if (id <= 0 && code.isEmpty()) co_return;
    const auto markHandled = [this] {
        m_initialOpenHandled = true;
        if (m_services.onInitialOpenHandled) m_services.onInitialOpenHandled();
    };
    if (const std::optional<int> tenant = m_inputs.pixTenant; tenant && *tenant > 0) {
        // Taken before the wait, so a second build meanwhile does not run it again.
        m_initialOpenHandled = true;
        if (m_services.ensureTenantLoaded) co_await m_services.ensureTenantLoaded();
        // Read only after the tenant was loaded. An unknown or non-positive own tenant is treated
        // as a mismatch, and the route is used up so that the next load does not repeat the
        // message.
        const std::optional<int> own = m_services.localTenant ? m_services.localTenant() : std::nullopt;
        if (!own || *own < 1 || !caixaTenantsMatch(*own, *tenant)) {
            markHandled();
            snack(QStringLiteral("Este QR PIX é de outra empresa (VK") + QString::number(*tenant) +
                  QStringLiteral("). Não é possível abrir o pedido neste caixa."));
            co_return;
        }
    }
    // Marked before the payment opens: the reload that follows a confirmation comes through here
    // again and would otherwise open the same payment a second time.
    markHandled();
    // Copied, since the state may get new rows while a dialog opened from this loop is awaited.
    const QList<CashReceivable> items = state().items;
    // The id wins over the code when the route has both. A row already in the list goes through
    // receive() and its canReceive check; a payment hidden by the current filter is looked up on
    // the server.
    if (id > 0) {
        for (const CashReceivable& row : items)
            if (caixa_recebimentos::paymentIdFromRow(row) == id) {
                co_await receive(row);
                co_return;
            }
        co_await receiveByPaymentId(id);
        co_return;
    }
    // Compared without regard to case or outer spaces, so "ab12" finds a row holding " AB12 ". If
    // no row matches, the code goes to the lookup in its own case.
    const QString wanted = code.toUpper();
    for (const CashReceivable& row : items)
        if (row.authCode.trimmed().toUpper() == wanted) {
            co_await receive(row);
            co_return;
        }
    co_await receiveByAuthCode(code);
}

// Both values are required because the details are read by payment id while the proofs are stored
// under the sale number.
OwnedTask<void> CaixaRecebimentosController::openDetalhes(CashReceivable row) {
    const qint64 id = caixa_recebimentos::paymentIdFromRow(row);
    const QString number = row.saleNumber.trimmed();
    if (id <= 0 || number.isEmpty()) {
        snack(QStringLiteral("Recebimento invalido para detalhes."));
        co_return;
    }
    if (m_services.openDetails) co_await m_services.openDetails(id, number);
}

}  // namespace vk
