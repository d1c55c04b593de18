/*
 * Drives the cash desk screen by keeping one state and running the flows that open and close the
 * session, book, reverse and annotate movements, and take a payment by code. The flows ask through
 * the prompts, call the data source and, on success, end in reloadAll, which reads the session
 * status, the configuration and the period's figures again. A busy count feeds the loading flag,
 * and most flows refuse to start while that flag is up. A request ticket lets only the newest
 * reload write its results. The value of the app's refresh counter at the last reload tells
 * whether a booking still has to be followed by another one.
 */
#include "presentation/features/caixa/controller/caixa_screen_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "core/refresh/app_data_refresh.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "infrastructure/sales/ops/cash_ops.h"
#include "presentation/features/caixa/utils/caixa_balance.h"
#include "presentation/features/caixa/utils/caixa_movement_rows.h"
#include "presentation/features/caixa/utils/caixa_timeline.h"
#include "utils/pix_txid.h"
#include "utils/user_facing_error.h"

#include <QPointer>
#include <QTimer>

namespace vk {

namespace caixa_screen_controller_detail {

QDate today() {
    return Clock::instance().now().date();
}

// Local midnight. reloadAll passes both ends of the period through this, so a one-day period
// reaches the data source as the same moment twice: the end names a day, not its last instant.
QDateTime dayStart(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

// Typed amounts are read as Brazilians type them: "1.500,00" is 1500, "80,25" is 80.25.
double typedAmount(const QString& text) {
    // Text that cannot be read as a number becomes 0. The opening balance accepts that 0, while a
    // manual movement stops on it.
    return num::readTyped(text).value_or(0.0);
}

}  // namespace caixa_screen_controller_detail

CaixaScreenController::CaixaScreenController(SalesCashOps& dataSource, CaixaScreenPrompts& prompts,
                                             CaixaRouteParams params, Services services, QObject* parent)
    : StateController<CaixaScreenState>(CaixaScreenState{}, parent),
      m_dataSource(dataSource),
      m_prompts(prompts),
      m_params(std::move(params)),
      m_services(std::move(services)) {
    // These two loaders get defaults because reloadAll and bootstrap call them without a check.
    // currentUser, confirmPaymentByCode and scanCode may stay empty and are tested where they are
    // used.
    if (!m_services.loadCashConfig)
        m_services.loadCashConfig = [] { return CouponPreferences::getCashLocalConfig(); };
    if (!m_services.ensureTenantLoaded)
        m_services.ensureTenantLoaded = [] { return PixTxidCache::ensureLoaded(); };
    // Money booked on any road (the background scanner, a link, the receivables tab, another
    // screen) raises the app's refresh counter: the desk follows with one reload per raise.
    connect(&AppDataRefreshController::instance(), &AppDataRefreshController::stateChanged, this,
            [this] { refreshAfterBooking(); });
    // Read once, so both ends of the first period are the same day even if midnight passes during
    // construction.
    const QDate day = caixa_screen_controller_detail::today();
    update([this, day](CaixaScreenState& s) {
        s.tabIndex = initialTabIndex(m_params.tab);
        s.startDate = day;
        s.endDate = day;
    });
}

// Case and surrounding spaces do not matter: " Recebimentos " and "2" both open the receivables
// tab. An absent or unknown value falls back to the cash desk tab.
int CaixaScreenController::initialTabIndex(const std::optional<QString>& tab) {
    const QString t = tab.value_or(QString()).trimmed().toLower();
    if (t == QLatin1String("recebimentos") || t == QLatin1String("2"))
        return CaixaScreenState::kRecebimentosTab;
    // The accented spelling needs QStringLiteral, since QLatin1String would read its UTF-8 bytes
    // as separate Latin-1 characters and never match.
    if (t == QLatin1String("movimentacoes") || t == QStringLiteral("movimentações") ||
        t == QLatin1String("1"))
        return CaixaScreenState::kMovimentacoesTab;
    return CaixaScreenState::kCaixaTab;
}

// Both ends are included, and the day is taken after conversion to local time. With a clock three
// hours behind UTC, 01:30 UTC on the 10th is 22:30 on the 9th and belongs to the 9th. A missing or
// invalid time is in no period.
bool CaixaScreenController::isWithinCurrentPeriodLocal(const std::optional<QDateTime>& at, const QDate& start,
                                                       const QDate& end) {
    if (!at || !at->isValid()) return false;
    const QDate day = at->toLocalTime().date();
    return day >= start && day <= end;
}

std::optional<UserAccount> CaixaScreenController::currentUser() const {
    return m_services.currentUser ? m_services.currentUser() : std::nullopt;
}

// A count and not a flag, because flows nest: openCashSession holds one while the reloadAll it
// awaits takes a second. The inner endBusy goes from 2 to 1, so loading stays true until the outer
// flow ends too. Each beginBusy needs exactly one endBusy.
void CaixaScreenController::beginBusy() {
    ++m_busy;
    update([](CaixaScreenState& s) { s.loading = true; });
}

void CaixaScreenController::endBusy() {
    if (m_busy > 0) --m_busy;
    const bool loading = m_busy > 0;
    update([loading](CaixaScreenState& s) { s.loading = loading; });
}

// Later calls do nothing. Until the first one, refreshAfterBooking ignores raises of the counter,
// as the first load will read everything anyway.
void CaixaScreenController::start() {
    if (m_started) return;
    m_started = true;
    // After the page is built, never inside its construction.
    QTimer::singleShot(0, this, [this] { spawn(this, bootstrap()); });
}

// The order matters. The tenant is loaded before the first reads, and the reload is awaited to its
// end because confirmPaymentByAuthCode returns at once while loading is true, which would drop the
// route's code.
OwnedTask<void> CaixaScreenController::bootstrap() {
    // Copied into the coroutine, so the callable lives as long as the wait on its task.
    auto ensureTenant = m_services.ensureTenantLoaded;
    co_await ensureTenant();
    // A receivables tab open from the start reads its list as it is made.
    co_await reloadAll(false);
    if (state().tabIndex == CaixaScreenState::kRecebimentosTab) co_return;  // the receivables tab takes them
    const QString code = m_params.authCode.value_or(QString()).trimmed();
    if (code.isEmpty() || m_routeCodeConsumed) co_return;
    // Set before the wait, so routeHandOver stops offering the code while it is being handled
    // here. When the receivables tab is the open one this line is not reached, and the code stays
    // available to that tab.
    m_routeCodeConsumed = true;
    co_await confirmPaymentByAuthCode(code, m_params.pixTenant);
}

// Raises that come before the queued turn of the event loop share one reload. The counter is
// compared when that turn runs, not when the raise arrives, so a reload begun in between counts:
// if it started at value 7 and the counter is still 7, nothing more is read.
void CaixaScreenController::refreshAfterBooking() {
    if (!m_started || m_refreshQueued) return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the reload starts, so a raise during that reload can queue the next one.
        m_refreshQueued = false;
        // This screen's own road reloads after its payment; the counter then asks nothing more.
        if (m_reloadedAtRefresh == AppDataRefreshController::instance().state()) return;
        spawn(this, reloadAll());
    });
}

// Marks the figures as failed without erasing them. They count as content only for the period they
// were read for: with 1 to 7 May on display, a failed reload of those days keeps them, while a
// failed load of 8 May clears hasContent so the old totals do not pass for that day's.
void CaixaScreenController::failFigures(CaixaScreenState& s, const QDate& start, const QDate& end) {
    s.figuresLoad.fail(loadFailedMessage(QStringLiteral("o caixa")));
    if (s.figuresStart != start || s.figuresEnd != end) s.figuresLoad.hasContent = false;
}

OwnedTask<void> CaixaScreenController::reloadAll(bool withReceivables) {
    // Noted at the start, not at the end: a booking that raises the counter while the reads below
    // are running leaves a different value, and so still gets its own reload.
    m_reloadedAtRefresh = AppDataRefreshController::instance().state();
    const RequestTicket::Number ticket = m_reloadTicket.next();
    // Nothing of this object is touched after a wait until self is checked.
    SalesCashOps& ds = m_dataSource;
    auto loadConfig = m_services.loadCashConfig;
    // Period and user are read before the first wait, so every request, the session filter and the
    // recorded figures period agree even if the state changes meanwhile.
    const QDate start = state().startDate;
    const QDate end = state().endDate;
    const std::optional<UserAccount> user = currentUser();
    beginBusy();
    std::exception_ptr failure;
    try {
        std::optional<qint64> userId;
        if (user) userId = user->id;
        // The reads run one after another. A read that answers with an error does not stop those
        // after it, but one that throws skips the rest and goes to the catch below.
        ReadResult<CashSessionStatus> status = co_await ds.fetchCashSessionStatus(userId);
        ReadResult<CashSummary> summary = co_await ds.fetchCashSummaryResult(
            caixa_screen_controller_detail::dayStart(start), caixa_screen_controller_detail::dayStart(end));
        CashLocalConfig config = co_await loadConfig();
        ReadResult<QList<CashMovement>> movements = co_await ds.fetchCashMovementsResult(
            caixa_screen_controller_detail::dayStart(start), caixa_screen_controller_detail::dayStart(end));
        const ReadResult<QList<CashSessionHistoryEntry>> history = co_await ds.fetchCashSessionHistory(
            caixa_screen_controller_detail::dayStart(start), caixa_screen_controller_detail::dayStart(end),
            kSessionHistoryLimit);
        // A session belongs to the period when its opening or its closing falls inside it, so one
        // opened on the 9th and closed on the 10th is listed under either day.
        QList<CashSessionHistoryEntry> periodSessions;
        // A failed history gives an empty list here, but that list is never shown, as the figures
        // are written only when the history was read.
        const QList<CashSessionHistoryEntry> sessions =
            history ? history.value() : QList<CashSessionHistoryEntry>();
        for (const CashSessionHistoryEntry& entry : sessions)
            if (isWithinCurrentPeriodLocal(parseApiDateTime(entry.openedAt), start, end) ||
                isWithinCurrentPeriodLocal(parseApiDateTime(entry.closedAt), start, end))
                periodSessions.append(entry);
        // A reload that a newer one overtook changes nothing.
        if (m_reloadTicket.isLatest(ticket)) {
            update([&](CaixaScreenState& s) {
                if (status) {
                    s.sessionStatus = std::move(status).value();
                    s.sessionStatusError.reset();
                } else {
                    // Unlike the figures, an old status is not kept: acting on a session that may
                    // have changed would be wrong. The error stored here is what openCashSession
                    // and registerManualMovement show when they refuse.
                    s.sessionStatus.reset();
                    s.sessionStatusError = status.error();
                }
                s.cashConfig = std::move(config);
                // A failed read keeps the figures shown before and says so; zeros from it
                // would read as the period's totals, and a timeline without its sessions as a
                // period no one opened.
                if (summary && movements && history) {
                    // Summary, movements and sessions are replaced together or not at all, so the
                    // totals on screen match the rows beneath them.
                    s.summary = std::move(summary).value();
                    s.movements = std::move(movements).value();
                    s.periodSessions = std::move(periodSessions);
                    s.figuresLoad.succeed(false);
                    // Remembered for failFigures, which compares them with the period of a later
                    // failed load.
                    s.figuresStart = start;
                    s.figuresEnd = end;
                } else {
                    failFigures(s, start, end);
                }
            });
            if (withReceivables) Q_EMIT receivablesReloadRequested();
            // The error was copied into the state above, not moved, so it can still be read here.
            if (!status) m_prompts.showInfo(status.error());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // An overtaken reload also fails silently, since the newer one reports for itself. The session
    // status stays as it was, because the exception does not tell which read threw.
    if (failure && m_reloadTicket.isLatest(ticket)) {
        update([start, end](CaixaScreenState& s) { failFigures(s, start, end); });
        m_prompts.showInfo(userFacingError(failure, QStringLiteral("Nao foi possivel carregar o caixa.")));
    }
    // Reached by overtaken and failed reloads as well, which keeps the busy count balanced.
    endBusy();
}

OwnedTask<void> CaixaScreenController::applyQuickDateFilter(int days) {
    if (state().loading) co_return;
    const QDate end = caixa_screen_controller_detail::today();
    // Today counts as one of the days: 7 days ending on the 10th start on the 4th. Zero or a
    // negative number is taken as 1, which gives today alone.
    const QDate start = end.addDays(-(qMax(days, 1) - 1));
    update([start, end](CaixaScreenState& s) {
        s.startDate = start;
        s.endDate = end;
    });
    co_await reloadAll();
}

OwnedTask<void> CaixaScreenController::pickFilterDate(bool isStart) {
    if (state().loading) co_return;
    CaixaScreenPrompts& prompts = m_prompts;
    const QDate initial = isStart ? state().startDate : state().endDate;
    const std::optional<QDate> picked =
        co_await prompts.pickDate(initial, firstSelectableDay(), Clock::instance().now().addDays(365).date());
    if (!picked || !picked->isValid()) co_return;
    const QDate day = *picked;
    // The end that was not picked follows when the range would turn over: with 1 to 5 on display,
    // choosing 8 as the start gives 8 to 8. The start is therefore never after the end.
    update([isStart, day](CaixaScreenState& s) {
        if (isStart) {
            s.startDate = day;
            if (s.startDate > s.endDate) s.endDate = day;
        } else {
            s.endDate = day;
            if (s.endDate < s.startDate) s.startDate = day;
        }
    });
    co_await reloadAll();
}

OwnedTask<void> CaixaScreenController::openCashSession() {
    if (state().loading) co_return;
    CaixaScreenPrompts& prompts = m_prompts;
    SalesCashOps& ds = m_dataSource;
    // A desk whose status could not be read may well be open already.
    if (state().sessionStatusError) {
        prompts.showInfo(*state().sessionStatusError);
        co_return;
    }
    const std::optional<QString> typed = co_await prompts.askInitialBalance();
    // No value means the question was given up. An empty text is an answer, and opens the desk
    // with a balance of 0.
    if (!typed) co_return;
    const double amount = caixa_screen_controller_detail::typedAmount(*typed);
    // Tested on the state as it is after the wait, since a reload may have brought another
    // configuration while the question was open.
    if (!state().isActive()) {
        prompts.showInfo(QStringLiteral("Caixa está desativado nas configurações"));
        co_return;
    }
    const std::optional<UserAccount> user = currentUser();
    // Without a user the id is 0 and the flow stops below, so the user can be dereferenced in the
    // request.
    const qint64 userId = user ? user->id : 0;
    if (userId <= 0) {
        prompts.showInfo(QStringLiteral("Usuário inválido para abrir caixa"));
        co_return;
    }
    beginBusy();
    std::exception_ptr failure;
    // Only the request sits in the try. The reload comes after it, so an error while reading the
    // desk again is never told as a failure to open it.
    try {
        co_await ds.openCashSession(userId, user->usuarioLogin, amount);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        prompts.showInfo(userFacingError(failure, QStringLiteral("Nao foi possivel abrir o caixa.")));
    } else {
        prompts.showSuccess(QStringLiteral("Caixa aberto com sucesso"));
        co_await reloadAll();
    }
    endBusy();
}

OwnedTask<void> CaixaScreenController::closeCashSession() {
    if (state().loading) co_return;
    CaixaScreenPrompts& prompts = m_prompts;
    SalesCashOps& ds = m_dataSource;
    // Taken before the question, so the session that gets closed is the one that was open when the
    // user was asked. Zero or less stands for no open session.
    const qint64 sessionId = caixa::wholeNumberOf(state().status().id);
    if (sessionId <= 0) {
        prompts.showInfo(QStringLiteral("Nenhuma sessão aberta para fechar"));
        co_return;
    }
    const bool confirmed = co_await prompts.confirmCloseSession();
    if (!confirmed) co_return;
    // The balance shown at this moment, from the newest loaded data.
    const CaixaScreenState& s = state();
    const double balance = caixa::resolveAvailableCashBalance(s.status(), s.summary, s.movements);
    beginBusy();
    std::exception_ptr failure;
    try {
        co_await ds.closeCashSession(sessionId, balance);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        prompts.showInfo(userFacingError(failure, QStringLiteral("Nao foi possivel fechar o caixa.")));
    } else {
        prompts.showSuccess(QStringLiteral("Caixa fechado com sucesso"));
        co_await reloadAll();
    }
    endBusy();
}

// Cash comes first when it may be registered, and registerManualMovement offers the first entry as
// the default: "dinheiro" in that case, otherwise "pix". The list is never empty, as the other
// three are added without a condition, so calling first() on it is valid.
QList<ManualMovementMethod> CaixaScreenController::manualMovementMethods() const {
    QList<ManualMovementMethod> methods;
    if (state().canRegisterCashManualMovement())
        methods.append({QStringLiteral("dinheiro"), QStringLiteral("Dinheiro")});
    methods.append({QStringLiteral("pix"), QStringLiteral("PIX")});
    methods.append({QStringLiteral("cartao"), QStringLiteral("Cartão")});
    methods.append({QStringLiteral("transferencia"), QStringLiteral("Transferência bancária")});
    return methods;
}

OwnedTask<void> CaixaScreenController::registerManualMovement(bool isEntry) {
    CaixaScreenPrompts& prompts = m_prompts;
    SalesCashOps& ds = m_dataSource;
    // Only the first reason that applies is told: a disabled desk, then an unreadable status, then
    // no open session.
    if (!state().canRegisterManualMovement()) {
        if (!state().isActive())
            prompts.showInfo(QStringLiteral("Caixa desativado nas configurações."));
        else if (state().sessionStatusError)
            prompts.showInfo(*state().sessionStatusError);
        else if (!state().isOpenSession() && !state().allowsElectronicWithoutOpenSession())
            prompts.showInfo(QStringLiteral("Abra o caixa físico para registrar movimentações em dinheiro."));
        co_return;
    }
    const QList<ManualMovementMethod> methods = manualMovementMethods();
    const std::optional<ManualMovementDraft> draft =
        co_await prompts.askManualMovement(isEntry, methods, methods.first().value, state().isOpenSession());
    if (!draft) co_return;
    const double amount = caixa_screen_controller_detail::typedAmount(draft->amountText);
    // Written as a negation so that a NaN is refused along with zero and negative amounts. The
    // flow ends without a message.
    if (!(amount > 0.0)) co_return;
    QString method = draft->method;
    if (method.isEmpty()) method = methods.first().value;
    // Checked again because the cash session may have closed while the form was open, after the
    // list of methods was made.
    if (method == QLatin1String("dinheiro") && !state().canRegisterCashManualMovement()) {
        prompts.showInfo(QStringLiteral("Dinheiro exige caixa físico aberto."));
        co_return;
    }
    QString methodLabel = method;
    for (const ManualMovementMethod& m : methods)
        if (m.value == method) methodLabel = m.label;
    const QString kindLabel =
        (isEntry ? QStringLiteral("Entrada (") : QStringLiteral("Saída (")) + methodLabel + QLatin1Char(')');
    const bool confirmed = co_await prompts.confirmFinancialMovement(kindLabel, amount);
    if (!confirmed) co_return;

    // The movement carries a name in any case: the display name, else the login, else the id as
    // text, which is "0" when there is no user.
    const std::optional<UserAccount> user = currentUser();
    QString userName = user ? user->displayName().trimmed() : QString();
    if (userName.isEmpty() && user) userName = user->usuarioLogin.trimmed();
    if (userName.isEmpty()) userName = QString::number(user ? user->id : 0);
    // Direction and method form one key, such as "entrada_pix" or "saida_dinheiro".
    const QString type = (isEntry ? QStringLiteral("entrada_") : QStringLiteral("saida_")) + method;
    // Built before the call: a conditional inside a co_await's arguments is miscompiled by GCC 12.
    std::optional<QString> note;
    if (const QString trimmed = draft->note.trimmed(); !trimmed.isEmpty()) note = trimmed;

    beginBusy();
    std::exception_ptr failure;
    try {
        co_await ds.registerCashMovement(note, type, userName, amount);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        prompts.showInfo(
            userFacingError(failure, QStringLiteral("Nao foi possivel registrar a movimentacao.")));
    } else {
        prompts.showSuccess(QStringLiteral("Movimentação registrada com sucesso"));
        co_await reloadAll();
    }
    endBusy();
}

// Hands the code to the confirm service, then remembers it if the sale is settled and reloads the
// desk if that is still needed. An empty key, or any result other than confirmed or already paid,
// ends the flow with nothing remembered and no reload.
OwnedTask<void> CaixaScreenController::confirmPaymentByAuthCode(QString code,
                                                                std::optional<int> expectedPixTenant) {
    if (state().loading || !m_services.confirmPaymentByCode) co_return;
    // What this screen remembers joins the program's memory before the code is handled.
    QSet<QString>& codes = caixaPaymentConfirmedCodesThisSession();
    QHash<QString, QString>& names = caixaPaymentConfirmedByThisSession();
    for (const QString& known : std::as_const(m_confirmedCodes)) codes.insert(known);
    // A name the program already holds for a code wins over the one remembered by this screen.
    for (auto it = m_confirmedByCode.cbegin(); it != m_confirmedByCode.cend(); ++it)
        if (!names.contains(it.key())) names.insert(it.key(), it.value());
    auto confirm = m_services.confirmPaymentByCode;
    // The caller's tenant goes first; the route's is used only when none was given, as after a
    // scan.
    std::optional<int> tenant = expectedPixTenant;
    if (!tenant) tenant = m_params.pixTenant;
    // Handed to bookedHere after the payment. The closing reload is skipped only when the last
    // reload began at the counter's present value and bookedHere accepts this earlier one.
    const int before = AppDataRefreshController::instance().state();
    const CaixaPaymentByCodeResult result = co_await confirm(code, tenant);
    const QString key = caixaPaymentCodeKey(code);
    // An already paid sale is settled at once. A confirmed one is settled only if its key is in
    // the shared set after the confirm call, so the set must be read after the wait.
    const bool settled = result == CaixaPaymentByCodeResult::alreadyPaid ||
                         (result == CaixaPaymentByCodeResult::confirmed && codes.contains(key));
    if (key.isEmpty() || (result != CaixaPaymentByCodeResult::confirmed && !settled)) co_return;
    // A partly received sale is not remembered: it can be received again from here.
    if (settled) m_confirmedCodes.insert(key);
    const QString by = names.value(key).trimmed();
    if (!by.isEmpty()) m_confirmedByCode.insert(key, by);
    // A payment that raised the counter may already have been followed by its reload.
    if (m_reloadedAtRefresh != AppDataRefreshController::instance().state() || !bookedHere(before))
        co_await reloadAll();
}

OwnedTask<void> CaixaScreenController::scanAndConfirmPayment() {
    if (state().loading || !m_services.scanCode) co_return;
    auto scan = m_services.scanCode;
    const std::optional<QString> code = co_await scan();
    co_await confirmPaymentByAuthCode(code.value_or(QString()), std::nullopt);
}

// Three outcomes are kept apart: an exception, an answer whose status is "ok", and any other
// answer, which is explained by mensagemErroEstornoCaixa. Only "ok" reloads the desk.
OwnedTask<void> CaixaScreenController::estornarCashMovement(CashMovement row) {
    if (state().loading) co_return;
    CaixaScreenPrompts& prompts = m_prompts;
    SalesCashOps& ds = m_dataSource;
    if (!caixa::canEstornarOpenMovement(row, state().status())) {
        prompts.showInfo(QStringLiteral("Só é possível estornar movimentações ativas do caixa aberto"));
        co_return;
    }
    const qint64 id = caixa::movementIdFromRow(row);
    const QString label = caixa::formatMovementType(caixa::movementTypeFromRow(row));
    const double value = caixa::movementValueFromRow(row);
    const std::optional<QString> answer = co_await prompts.askEstornoReason(label, value);
    // Giving up the question ends quietly, while a reason of nothing but spaces is answered with a
    // message, because a reversal needs one.
    if (!answer) co_return;
    const QString reason = answer->trimmed();
    if (reason.isEmpty()) {
        prompts.showInfo(QStringLiteral("Informe o motivo do estorno."));
        co_return;
    }
    beginBusy();
    std::exception_ptr failure;
    std::optional<JsonObject> result;
    try {
        result = co_await ds.estornarCashMovement(reason, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        prompts.showInfo(
            userFacingError(failure, QStringLiteral("Nao foi possivel estornar a movimentacao.")));
    } else if (result && result->text("status") == QLatin1String("ok")) {
        prompts.showSuccess(QStringLiteral("Estorno registrado com sucesso"));
        co_await reloadAll();
    } else {
        prompts.showInfo(caixa::mensagemErroEstornoCaixa(result));
    }
    endBusy();
}

OwnedTask<void> CaixaScreenController::editMovementObservacao(CashMovement row) {
    if (state().loading || !caixa::canEditMovementObservacao(row)) co_return;
    const qint64 id = caixa::movementIdFromRow(row);
    if (id <= 0) co_return;
    CaixaScreenPrompts& prompts = m_prompts;
    SalesCashOps& ds = m_dataSource;
    const std::optional<QString> typed =
        co_await prompts.askMovementObservacao(caixa::movementObservacao(row));
    if (!typed) co_return;
    // Unlike the reason of a reversal, an empty note is accepted and sent on.
    const QString note = typed->trimmed();
    beginBusy();
    std::exception_ptr failure;
    bool answered = false;
    try {
        const std::optional<JsonObject> changed = co_await ds.updateCashMovementObservacao(id, note);
        answered = changed.has_value();
    } catch (...) {
        failure = std::current_exception();
    }
    const QString fallback = QStringLiteral("Não foi possível atualizar a observação.");
    if (failure) {
        prompts.showInfo(userFacingError(failure, fallback));
    } else if (!answered) {
        // No answer came back: the note may not have changed, so it is not reported as saved.
        prompts.showInfo(fallback);
    } else {
        prompts.showSuccess(QStringLiteral("Observação atualizada"));
        co_await reloadAll();
    }
    endBusy();
}

// The range test relies on kCaixaTab being the lowest index and kRecebimentosTab the highest; a
// tab added outside them would be ignored here. Choosing the tab that is already open changes no
// state and asks for no new list.
void CaixaScreenController::setTabIndex(int index) {
    if (index < CaixaScreenState::kCaixaTab || index > CaixaScreenState::kRecebimentosTab) return;
    const bool changed = update([index](CaixaScreenState& s) { s.tabIndex = index; });
    if (changed && index == CaixaScreenState::kRecebimentosTab) Q_EMIT receivablesReloadRequested();
}

void CaixaScreenController::toggleMobileActions() {
    update([](CaixaScreenState& s) { s.mobileActionsExpanded = !s.mobileActionsExpanded; });
}

void CaixaScreenController::openSessionHistory() {
    // The history is requested for the period in the filter, which may differ from the period of
    // the figures on display after a failed load.
    Q_EMIT sessionHistoryRequested(state().startDate, state().endDate);
}

// Once the code has been taken by bootstrap nothing is handed over, not even the payment id, so
// the same route is not acted on twice.
CaixaScreenController::RouteHandOver CaixaScreenController::routeHandOver() const {
    if (m_routeCodeConsumed) return {};
    return RouteHandOver{m_params.paymentId, m_params.authCode, m_params.pixTenant};
}

}  // namespace vk
