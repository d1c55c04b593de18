// The operations of the order list besides paging: filters and periods, the next page, the
// paid status with its two lookup slots, the lock check, deletion and reopening.
#include "core/async/owned_task.h"
#include "core/formatting/br_format.h"
#include "core/http/http_error.h"
#include "core/http/http_types.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/clock.h"
#include "domain/entities/cashier_payment.h"
#include "domain/entities/inventory_item.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_controller_support.h"
#include "presentation/state/load_state.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace vk {

namespace orders_detail {

// Rethrowing the stored exception is the way to read it: a std::exception gives its text and its
// dynamic type name, anything else keeps the two Portuguese defaults.
void logFailure(const QString& prefix, std::exception_ptr error) {
    QString what = QStringLiteral("erro desconhecido");
    QString kind = QStringLiteral("desconhecido");
    try {
        // std::rethrow_exception must not get a null pointer, so an empty error falls through to
        // the defaults.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = QString::fromUtf8(e.what());
        kind = QString::fromLatin1(typeid(e).name());
    } catch (...) {
    }
    qDebug().noquote() << prefix + what;
    qDebug().noquote() << QStringLiteral("  (%1)").arg(kind);
}

}  // namespace orders_detail

using orders_detail::isAbsent;
using orders_detail::logFailure;

namespace {

// Resumes a suspended coroutine from the event loop, never inside the caller's own frame.
void resumeLater(std::coroutine_handle<> handle) {
    // A zero timer fires on the next pass of the event loop, so the code that wakes a coroutine
    // finishes its own bookkeeping before the woken one runs.
    QTimer::singleShot(0, [handle] { handle.resume(); });
}

// Needs a non-null error, since it rethrows without a check; loadNextPage calls it inside a catch
// block, where std::current_exception() is set. Any error that is not an HttpError counts as not
// cancelled.
bool cancelledError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        return e.kind() == http::HttpErrorKind::cancel;
    } catch (...) {
    }
    return false;
}

}  // namespace

// One display lookup in flight, shared by every asker of its order number.
struct OrdersController::PaidLookup {
    // Once true, await_ready lets an asker through without suspending, so nobody joins `waiters`
    // after finish() has emptied it.
    bool done = false;
    bool value = false;
    std::vector<std::coroutine_handle<>> waiters;

    // Sets the answer before waking anyone, because each woken asker reads `value` in
    // await_resume. The handles are only scheduled here, so no resumed coroutine can touch
    // `waiters` while the loop runs over it.
    void finish(bool result) {
        done = true;
        value = result;
        for (auto h : waiters) resumeLater(h);
        waiters.clear();
    }

    struct Awaiter {
        // Shared ownership keeps the answer alive for a suspended asker after isOrderPaid has
        // taken the lookup out of m_paidLookups and returned.
        std::shared_ptr<PaidLookup> lookup;
        bool await_ready() const noexcept { return lookup->done; }
        void await_suspend(std::coroutine_handle<> h) { lookup->waiters.push_back(h); }
        bool await_resume() const noexcept { return lookup->value; }
    };
};

namespace {
// Queues the coroutine for one of the paid lookup slots. It suspends unconditionally, so the
// caller must check first that no slot is free; wakeNextWaiter takes the handle off the queue and
// resumes it. The queue belongs to the controller and is only pointed to.
struct SlotAwaiter {
    std::deque<std::coroutine_handle<>>* queue;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { queue->push_back(h); }
    void await_resume() const noexcept {}
};
}  // namespace

// ---- filters ---------------------------------------------------------------------------------

void OrdersController::setFilter(OrdersFilter filter) {
    // The clock is read once, so the start and the end of a period cannot fall on different sides
    // of midnight.
    const QDateTime now = Clock::instance().now();
    const QDate today = now.date();
    std::optional<QDateTime> start = state().startDateRange;
    std::optional<QDateTime> end = state().endDateRange;
    switch (filter) {
        case OrdersFilter::all:
            // The same day ten years back; 29 February rolls over to 1 March.
            start =
                QDateTime(QDate(today.year() - 10, today.month(), 1).addDays(today.day() - 1), QTime(0, 0));
            // The end is the moment of this call and stays there until a filter or range is set
            // again.
            end = now;
            break;
        case OrdersFilter::today:
            start = QDateTime(today, QTime(0, 0));
            end = start->addSecs(86400);
            break;
        case OrdersFilter::month: {
            // Both ends are built from the first of the month, which makes the year change come
            // out right: 17 December gives 1 December to 1 January of the next year.
            const QDate first(today.year(), today.month(), 1);
            start = QDateTime(first, QTime(0, 0));
            end = QDateTime(first.addMonths(1), QTime(0, 0));
            break;
        }
        // Keeps the dates already in the state, which were copied into start and end above.
        case OrdersFilter::customRange:
            break;
    }
    // Filter and dates change in one update, so no state is published with the new filter and the
    // old dates.
    update([&](OrdersState& s) {
        s.filter = filter;
        s.startDateRange = start;
        s.endDateRange = end;
    });
}

void OrdersController::setTransactionFilter(OrdersTransactionFilter filter) {
    update([filter](OrdersState& s) { s.transactionFilter = filter; });
}

void OrdersController::applyQuery(const QString& query) {
    update([&query](OrdersState& s) { s.query = query; });
}

// Widens the loaded rows' timestamps to whole days. Rows stamped 3 March 14:00 and 9 March 08:00
// give 3 March 00:00 to 10 March 00:00. Rows without a timestamp are passed over, and with none
// left there is no range.
std::optional<OrdersController::TimestampRange> OrdersController::computeFullRange() const {
    std::vector<QDateTime> stamps;
    for (const OrderSummary& row : state().orders)
        if (row.timestamp) stamps.push_back(*row.timestamp);
    if (stamps.empty()) return std::nullopt;
    std::sort(stamps.begin(), stamps.end());
    return TimestampRange{QDateTime(stamps.front().date(), QTime(0, 0)),
                          QDateTime(stamps.back().date(), QTime(0, 0)).addSecs(86400)};
}

void OrdersController::clearCustomRange() {
    // Taken from the loaded rows only, so the period can be much shorter than the ten years
    // setFilter gives for the same filter value. Without a range the dates in the state stay as
    // they are.
    const auto range = computeFullRange();
    update([&](OrdersState& s) {
        s.filter = OrdersFilter::all;
        if (range) {
            s.startDateRange = range->start;
            s.endDateRange = range->end;
        }
    });
}

// ---- next page -------------------------------------------------------------------------------

OwnedTask<void> OrdersController::loadNextPage() {
    // m_pageLoading is set below before the first co_await, so a second call made while a page is
    // on its way returns here.
    if (!m_hasMore || m_pageLoading) co_return;
    // Remembers which reload this page belongs to. load() may run during any co_await below, and a
    // different latest ticket then means that the rows and flags here no longer concern the
    // current list.
    const RequestTicket::Number reload = m_currentReload;
    // After a page slower than 8 seconds the size goes from 30 to 15 and, if the next is slow too,
    // to 10, since half of 15 is below the floor. Nothing in this method raises it again.
    if (m_lastPageLoadMs && *m_lastPageLoadMs > 8000 && m_pageSize > 10)
        m_pageSize = std::max(10, m_pageSize / 2);
    m_pageLoading = true;
    update([](OrdersState& s) { s.isLoadingPage = true; });
    if (m_pageCancelToken) m_pageCancelToken->cancel(QStringLiteral("new page requested"));
    // The local copy outlives a change of the member, so the end of the method can tell whether
    // the member still holds this call's token.
    auto token = std::make_shared<http::CancelToken>();
    m_pageCancelToken = token;
    const OrdersTransactionFilter kind = state().transactionFilter;
    // The clamp applies to this request only and leaves m_pageSize alone: under the sale filter a
    // size of 30 asks for 15 rows, and a size of 10 asks for 10.
    const int limit = kind == OrdersTransactionFilter::sale ? std::clamp(m_pageSize, 8, 15) : m_pageSize;
    try {
        // The monotonic clock is not moved by a change of the system time, which would otherwise
        // distort the page-size rule.
        const qint64 started = Clock::instance().monotonicMs();
        const auto page = co_await fetchPage(token, false, limit, reload);
        // An empty optional is a page that gave no rows to use. The ticket is checked after the
        // wait and before anything is appended, so that old rows cannot enter a newer list.
        if (page && m_reloads.isLatest(reload)) {
            const qint64 elapsed = Clock::instance().monotonicMs() - started;
            // Covers the first request only; the search pages below are appended without a timing
            // and do not affect the next page size.
            m_lastPageLoadMs = elapsed;
            appendOrders(*page, elapsed);
            if (kind != OrdersTransactionFilter::all) {
                // Under a kind filter a page without that kind shows nothing new: look a little further.
                const int budget = kind == OrdersTransactionFilter::sale ? 6 : 3;
                // Counts this page alone, not the whole list: the search is about whether the
                // newest page brought anything to show.
                int found = countOfKindIn(*page, kind);
                int extra = 0;
                // The inner try keeps a failure of the extra search away from the first page,
                // which is already in the list; the flags are still reset below.
                try {
                    // The budget bounds the requests when the kind is rare. With 15 rows per page
                    // the sale filter reads at most 7 pages, 105 rows, in one call; the purchase
                    // filter stops after 4 pages.
                    while (found == 0 && extra < budget && m_hasMore) {
                        const auto more = co_await fetchPage(token, false, limit, reload);
                        if (!more || more->isEmpty() || !m_reloads.isLatest(reload)) break;
                        appendOrders(*more);
                        found = countOfKindIn(*more, kind);
                        ++extra;
                    }
                } catch (...) {
                }
            }
        }
    } catch (...) {
        // A cancelled request is an expected end, so it is not logged as an error.
        if (!cancelledError(std::current_exception()))
            logFailure(QStringLiteral("OrdersController: erro ao carregar próxima página: "),
                       std::current_exception());
    }
    // A reload in between already reset the flags, and a newer page may be running now.
    if (!m_reloads.isLatest(reload)) co_return;
    // Reached after success and failure alike; if the flag stayed set, the check at the top would
    // turn away every later call.
    m_pageLoading = false;
    update([](OrdersState& s) { s.isLoadingPage = false; });
    // Drops the token only if it is still this call's own, so a token stored by someone else in
    // the meantime stays usable.
    if (m_pageCancelToken == token) m_pageCancelToken.reset();
}

// Any kind other than sale is counted as purchase, so loadNextPage calls it only when a kind
// filter is on.
int OrdersController::countOfKindIn(const QList<OrderSummary>& rows, OrdersTransactionFilter kind) {
    const bool sale = kind == OrdersTransactionFilter::sale;
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [sale](const OrderSummary& r) {
        return sale ? isSale(r.transactionType) : isPurchase(r.transactionType);
    }));
}

// Loads pages until 30 rows pass the narrowing, the pages run out or the steps are used up. A step
// also counts when another call is already loading: it then only waits 50 ms and looks again, so
// `steps` bounds the rounds, not the pages read.
OwnedTask<void> OrdersController::fillVisibleForTransaction(int steps) {
    for (int i = 0; i < steps; ++i) {
        if (filteredCount() >= 30 || !m_hasMore) break;
        if (!m_pageLoading) co_await loadNextPage();
        co_await Clock::instance().sleep(50);
    }
}

// ---- paid status -----------------------------------------------------------------------------

bool OrdersController::isPaidStatusValue(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s.isEmpty()) return false;
    // A text that negates payment is not paid, whatever word it contains.
    QString squeezed = s;
    // Brings spellings such as "NAO_PAGO" and "nao-pago" to the same "nao pago" before the
    // negations are looked for.
    squeezed.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    squeezed = squeezed.simplified();
    // These must be tested before the positive words, because "nao pago" contains "pago" and
    // "unpaid" contains "paid".
    static const QStringList negations{QStringLiteral("nao pago"), QStringLiteral("não pago"),
                                       QStringLiteral("unpaid"), QStringLiteral("not paid")};
    for (const QString& n : negations)
        if (squeezed.contains(n)) return false;
    static const QStringList exact{QStringLiteral("pago"),      QStringLiteral("paid"),
                                   QStringLiteral("parcial"),   QStringLiteral("partial"),
                                   QStringLiteral("cancelado"), QStringLiteral("cancelada")};
    // A partly paid or a cancelled order counts as paid here. The cancelled words match only as
    // the whole text, while the paid and partial words also match inside a longer one, as in "pago
    // em dinheiro".
    if (exact.contains(s)) return true;
    return s.contains(u"pago") || s.contains(u"paid") || s.contains(u"parcial") || s.contains(u"partial");
}

// Hands the value back so that callers can store and return it in one step. An order without a
// number is not stored, since all such orders would share one entry.
bool OrdersController::cacheOrderPaid(const QString& orderNumber, bool value) {
    if (!orderNumber.isEmpty()) m_paidCache.insert(orderNumber, value);
    return value;
}

// Gives back one slot. With two lookups active and one waiting, the count stays at 2 because the
// waiter takes over the slot; it drops only when nobody waits. Each slot taken must be matched by
// exactly one call.
void OrdersController::wakeNextWaiter() {
    if (m_paidWaiters.empty()) {
        --m_activePaidLookups;
        return;
    }
    // The slot passes straight to the first waiter, so no newcomer can slip in between.
    const auto next = m_paidWaiters.front();
    m_paidWaiters.pop_front();
    resumeLater(next);
}

// Runs the lookup while holding one of two slots. A caller that finds both taken waits in the
// queue and does not raise the count when it wakes, because the slot it was handed is already
// counted.
OwnedTask<bool> OrdersController::withOrderPaidFallbackSlot(std::function<QCoro::Task<bool>()> lookup) {
    if (m_activePaidLookups >= 2) {
        SlotAwaiter slot{&m_paidWaiters};
        co_await slot;  // woken holding the slot
    } else {
        ++m_activePaidLookups;
    }
    bool result = false;
    try {
        result = co_await lookup();
    } catch (...) {
        // A failing lookup must release its slot too; two slots lost this way would leave every
        // later caller waiting for good.
        wakeNextWaiter();
        throw;
    }
    wakeNextWaiter();
    co_return result;
}

// Asks in order: the batch status, the order's own status, then the payment behind the
// authentication code. The first clear answer wins. `unknownAsLocked` is what comes back when none
// is clear: false for the badge, true for the lock check.
OwnedTask<bool> OrdersController::resolveOrderPaidFallback(QString orderNumber,
                                                           std::optional<QString> authenticationCode,
                                                           bool unknownAsLocked) {
    std::optional<QVariantMap> status;
    if (!orderNumber.isEmpty()) {
        QStringList numbers;
        numbers.append(orderNumber);
        auto batchTask = m_dataSource.fetchOrderFinancialStatusesBatch(std::move(numbers));
        const ReadResult<QMap<QString, JsonObject>> batch = co_await std::move(batchTask);
        if (batch && batch.value().contains(orderNumber)) {
            status = batch.value().value(orderNumber).toVariantMap();
        } else {
            // The batch could not tell (no endpoint, a failure, or the order left out): the
            // order's own read. A failed one tells nothing and the lookup below decides.
            auto singleTask = m_dataSource.fetchOrderFinancialStatus(orderNumber);
            const ReadResult<std::optional<JsonObject>> single = co_await std::move(singleTask);
            if (single && single.value()) status = single.value()->toVariantMap();
        }
    }
    if (status) {
        // Only a real boolean decides. A number or a text such as "true" is passed over and the
        // next field is tried.
        const QVariant paid = status->value(QStringLiteral("alreadyPaid"));
        if (paid.typeId() == QMetaType::Bool) co_return paid.toBool();
        const QVariant locked = status->value(QStringLiteral("financeiro_imutavel"));
        if (locked.typeId() == QMetaType::Bool) co_return locked.toBool();
        QVariant text = status->value(QStringLiteral("statusPagamento"));
        if (isAbsent(text)) text = status->value(QStringLiteral("status_pagamento"));
        const QString statusText = isAbsent(text) ? QString() : text.toString().trimmed();
        if (!statusText.isEmpty()) co_return isPaidStatusValue(statusText);
    }
    QString code = authenticationCode.value_or(QString()).trimmed();
    // A code given by the caller comes first; the one in the status is used only when that is
    // blank.
    if (code.isEmpty() && status) {
        const QVariant v = status->value(QStringLiteral("authenticationCode"));
        if (!isAbsent(v)) code = v.toString().trimmed();
    }
    if (!code.isEmpty()) {
        const CashPaymentLookup payment = co_await m_dataSource.lookupPaymentByAuthCode(code);
        // A lookup result with all of these fields empty means no payment was found, which is not
        // the same as a payment that is unpaid.
        const bool answered = !payment.number.isEmpty() || payment.paymentId != 0.0 ||
                              !payment.status.isEmpty() || payment.alreadyPaid;
        if (answered) {
            if (payment.alreadyPaid) co_return true;
            if (!payment.status.trimmed().isEmpty()) co_return isPaidStatusValue(payment.status);
            co_return unknownAsLocked;
        }
    }
    co_return unknownAsLocked;
}

// Goes from the cheapest source to the dearest, and every answer from the flag, the text or the
// server is cached. The cache comes first, so a later call with a different flag still gets the
// stored answer until invalidateOrderPaidCache drops it.
OwnedTask<bool> OrdersController::isOrderPaid(QString orderNumber, std::optional<bool> alreadyPaid,
                                              std::optional<QString> authenticationCode,
                                              std::optional<QString> paymentStatus) {
    const QString number = orderNumber.trimmed();
    if (!number.isEmpty()) {
        const auto cached = m_paidCache.constFind(number);
        if (cached != m_paidCache.constEnd()) co_return *cached;
    }
    if (alreadyPaid) co_return cacheOrderPaid(number, *alreadyPaid);
    const QString statusText = paymentStatus.value_or(QString()).trimmed();
    if (!statusText.isEmpty()) co_return cacheOrderPaid(number, isPaidStatusValue(statusText));
    if (!number.isEmpty()) {
        // Named, not a temporary: the compiler mishandles temporaries held across a co_await.
        PaidLookup::Awaiter shared{m_paidLookups.value(number)};
        // value() gives a null pointer when no lookup is in flight for the number, and this call
        // then becomes the one that asks.
        if (shared.lookup) {
            const bool value = co_await shared;
            co_return value;
        }
    }
    // Registered before the first co_await, so a second asker arriving during the wait finds it
    // and does not send another request. Without a number there is nothing to share it under.
    auto lookup = std::make_shared<PaidLookup>();
    if (!number.isEmpty()) m_paidLookups.insert(number, lookup);
    bool result = false;
    try {
        // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
        std::function<QCoro::Task<bool>()> resolve = [this, number, authenticationCode] {
            return resolveOrderPaidFallback(number, authenticationCode, false);
        };
        auto slotTask = withOrderPaidFallbackSlot(std::move(resolve));
        result = co_await std::move(slotTask);
    } catch (...) {
        result = false;  // the badge shows not paid; the lock check asks again before any change
    }
    // The answer goes into the cache before the lookup leaves the map, so an asker who comes later
    // finds one or the other and does not start a new request.
    cacheOrderPaid(number, result);
    // Compares the pointer, so that only this call's own entry is removed and not one registered
    // under the same number since.
    if (m_paidLookups.value(number) == lookup) m_paidLookups.remove(number);
    // Must run on the failure path as well, which is why the catch above does not return: the
    // waiting askers have no other way to wake.
    lookup->finish(result);
    co_return result;
}

// Reads neither the cache nor a badge lookup in flight, as both may hold a false that only means
// "could not tell". It still takes a slot, so it counts towards the two lookups at once.
OwnedTask<bool> OrdersController::confirmOrderLockedForMutation(QString orderNumber,
                                                                std::optional<QString> authenticationCode) {
    const QString number = orderNumber.trimmed();
    invalidateOrderPaidCache(number);
    bool locked = true;
    try {
        // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
        std::function<QCoro::Task<bool>()> resolve = [this, number, authenticationCode] {
            return resolveOrderPaidFallback(number, authenticationCode, true);
        };
        auto slotTask = withOrderPaidFallbackSlot(std::move(resolve));
        locked = co_await std::move(slotTask);
    } catch (...) {
        locked = true;  // when in doubt nothing is edited or deleted
    }
    // The badge shows this answer from now on, including a true that stands for doubt, until the
    // number is invalidated.
    cacheOrderPaid(number, locked);
    co_return locked;
}

// ---- deletion and reopening ------------------------------------------------------------------

QString OrdersController::snapshotType(const QVariantMap& snapshot) {
    // Without a header object the type is an empty text; inside it "type" is preferred and "tipo"
    // is read only when that is absent.
    const QVariant header = snapshot.value(QStringLiteral("header"));
    if (header.typeId() != QMetaType::QVariantMap) return {};
    const QVariantMap h = header.toMap();
    QVariant type = h.value(QStringLiteral("type"));
    if (isAbsent(type)) type = h.value(QStringLiteral("tipo"));
    return isAbsent(type) ? QString() : type.toString();
}

// Adds up the lines of the same material, so the stock is compared with the order's total. "Ferro"
// 2 and "ferro " 3 become one item "Ferro" 5: the first spelling and position are kept. Entries
// that are not objects or have no name are skipped.
QList<OrdersController::SnapshotItem> OrdersController::extractSnapshotItems(const QVariantMap& snapshot) {
    QList<SnapshotItem> out;
    const QVariant items = snapshot.value(QStringLiteral("items"));
    if (items.typeId() != QMetaType::QVariantList) return out;
    // Maps the lower-case name to its position in `out`; positions stay valid while the list
    // grows, which references would not.
    QHash<QString, int> index;
    for (const QVariant& entry : items.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap item = entry.toMap();
        QVariant nameValue = item.value(QStringLiteral("material"));
        if (isAbsent(nameValue)) nameValue = item.value(QStringLiteral("name"));
        const QString name = isAbsent(nameValue) ? QString() : nameValue.toString().trimmed();
        if (name.isEmpty()) continue;
        QVariant q = item.value(QStringLiteral("quantity"));
        if (isAbsent(q)) q = item.value(QStringLiteral("quantidade"));
        const double quantity = isAbsent(q) ? 0.0 : json::readNumberVariant(q).value_or(0.0);
        // Written as a negated comparison so that NaN is dropped together with zero and negative
        // quantities.
        if (!(quantity > 0.0)) continue;
        const QString key = name.toLower();
        const auto found = index.constFind(key);
        if (found != index.constEnd()) {
            out[*found].quantity += quantity;
        } else {
            index.insert(key, static_cast<int>(out.size()));
            out.append(SnapshotItem{name, quantity});
        }
    }
    return out;
}

// Undoing a purchase takes its materials out of the stock again, so only purchases are checked. A
// missing snapshot, another type or no usable lines gives the default, which means no impact.
OwnedTask<DeleteStockImpact> OrdersController::analyzeDeleteStockImpact(std::optional<JsonObject> snapshot) {
    if (!snapshot) co_return DeleteStockImpact{};
    const QVariantMap read = snapshot->toVariantMap();
    if (!isPurchase(snapshotType(read))) co_return DeleteStockImpact{};
    const QList<SnapshotItem> lines = extractSnapshotItems(read);
    if (lines.isEmpty()) co_return DeleteStockImpact{};
    QStringList shortLines;
    try {
        const ReadResult<QList<InventoryItem>> read = co_await m_dataSource.fetchInventoryItemsResult(500);
        // The last field is stockUnread. `insufficient` stays false because no shortage was
        // established, so callers have to look at both flags.
        if (!read) co_return DeleteStockImpact{false, loadFailedMessage(QStringLiteral("o estoque")), true};
        const QList<InventoryItem>& stock = read.value();
        QHash<QString, double> byName;
        // Names are trimmed and lower-cased on both sides, here and in the search below, otherwise
        // "Ferro " and "ferro" would not meet.
        for (const InventoryItem& item : stock) byName.insert(item.name.trimmed().toLower(), item.quantity);
        for (const SnapshotItem& line : lines) {
            const auto it = byName.constFind(line.material.trimmed().toLower());
            if (it == byName.constEnd()) continue;
            // The small margin absorbs rounding in summed doubles: 0.1 + 0.2 comes out slightly
            // above 0.3 and must not be reported as short of a stock of 0.3. A line of 10 against
            // a stock of 7.5 is reported as missing 2.5.
            if (line.quantity > *it + 0.000001)
                shortLines << line.material + QStringLiteral(": falta ") +
                                  fmt::number(line.quantity - *it, 2);
        }
    } catch (...) {
        // Nor does a stock read that failed on the way say every item is there.
        co_return DeleteStockImpact{false, loadFailedMessage(QStringLiteral("o estoque")), true};
    }
    if (shortLines.isEmpty()) co_return DeleteStockImpact{};
    co_return DeleteStockImpact{
        true, QStringLiteral("Não há estoque suficiente para reverter todos os itens deste pedido.\n\n") +
                  shortLines.join(QLatin1Char('\n')) + QStringLiteral("\n\nDeseja continuar mesmo assim?")};
}

// Does not throw: an exception on the way becomes a result with ok false and a general message. A
// refusal by the data source is returned as it came, with its own details, and the list is not
// reloaded.
OwnedTask<OrderDeletionResult> OrdersController::deleteOrder(QString orderNumber,
                                                             bool proceedWithInsufficientStock,
                                                             std::optional<JsonObject> snapshot,
                                                             QString user) {
    try {
        OrderDeletionResult result = co_await m_dataSource.deleteOrderCascade(
            orderNumber, orderNumber, QString(), user, proceedWithInsufficientStock, snapshot);
        if (result.ok) {
            // The order is gone, so its editing mark goes too; this happens before the reload so
            // that the new list is not published with a stale mark.
            update([&orderNumber](OrdersState& s) { s.editingOrders.remove(orderNumber); });
            co_await load();
        }
        co_return result;
    } catch (...) {
        logFailure(QStringLiteral("OrdersController: erro ao excluir pedido: "), std::current_exception());
    }
    OrderDeletionResult failed;
    failed.message = QStringLiteral("Falha inesperada ao excluir pedido.");
    failed.ok = false;
    co_return failed;
}

OwnedTask<ReadResult<std::optional<JsonObject>>> OrdersController::reopenOrder(QString orderNumber) {
    ReadResult<std::optional<JsonObject>> order = co_await m_dataSource.fetchOrder(orderNumber);
    // Both checks are needed: the first says the read succeeded, the second that the server knows
    // the order. Otherwise nothing is marked, and the caller gets the result unchanged either way.
    if (order && order.value())
        update([&orderNumber](OrdersState& s) { s.editingOrders.insert(orderNumber); });
    co_return order;
}

OwnedTask<ReadResult<std::optional<QString>>> OrdersController::fetchOrderPaymentCode(QString orderNumber) {
    co_return co_await m_dataSource.fetchOrderPayment(orderNumber);
}

// Keeps three outcomes apart: the read failed, the order is unknown, or the order is there as a
// map.
OwnedTask<ReadResult<std::optional<QVariantMap>>> OrdersController::fetchOrderFull(QString orderNumber) {
    const ReadResult<std::optional<JsonObject>> order = co_await m_dataSource.fetchOrder(orderNumber);
    if (!order) co_return order.failure();
    // The typed empty optional makes this a successful read without an order, not a failure.
    if (!order.value()) co_return std::optional<QVariantMap>();
    co_return std::optional<QVariantMap>(order.value()->toVariantMap());
}

}  // namespace vk
