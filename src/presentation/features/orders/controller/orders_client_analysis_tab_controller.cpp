/*
 * Reads the orders of a period, groups them by client and builds the details of one group on
 * request. A load fills the entries and the order numbers of each group, and details() looks its
 * orders up there by group key, so it finds nothing before a load has succeeded. The date setters
 * only change the state and take effect at the next load, while the filter text works on the
 * entries already loaded. Order lines found by one details() call are cached for later ones.
 */
#include "presentation/features/orders/controller/orders_client_analysis_tab_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/utils/orders_flow_rules.h"
#include "presentation/state/load_state.h"

#include <QPointer>

namespace vk {

OrdersClientAnalysisTabController::OrdersClientAnalysisTabController(
    SalesLocalDataSource& dataSource, OrdersController& orders,
    std::function<std::optional<UserAccount>()> currentUser, QObject* parent)
    : StateController<OrdersClientAnalysisTabState>({}, parent),
      m_dataSource(dataSource),
      m_orders(orders),
      m_currentUser(std::move(currentUser)) {
    // The period starts as the whole of today, so a first load needs no filter to be chosen.
    const QDate today = Clock::instance().now().date();
    update([&](OrdersClientAnalysisTabState& s) {
        s.start = orders_flow::startOfDay(today);
        s.end = orders_flow::endOfDay(today);
    });
}

bool OrdersClientAnalysisTabController::restricted() const {
    return AccessControl::isPurchaseRestrictedMode(m_currentUser ? m_currentUser() : std::nullopt);
}

bool OrdersClientAnalysisTabController::mayViewProfit() const {
    // Restricted mode comes first: it hides the profit whatever the user's own right says.
    return !restricted() && AccessControl::canViewOrderProfit(m_currentUser ? m_currentUser() : std::nullopt);
}

OwnedTask<void> OrdersClientAnalysisTabController::load() {
    // Loads may overlap. If a second starts while the first waits, the first no longer holds the
    // latest ticket and its answer is dropped, whichever arrives last.
    const RequestTicket::Number ticket = m_tickets.next();
    update([](OrdersClientAnalysisTabState& s) {
        s.loading = true;
        s.erro.reset();
    });
    const QDateTime now = Clock::instance().now();
    // An open start reaches ten years back and an open end stops at the present moment.
    const QDateTime start = state().start.value_or(orders_flow::startOfDay(now.date().addYears(-10)));
    const QDateTime end = state().end.value_or(now);
    const std::optional<UserAccount> user = m_currentUser ? m_currentUser() : std::nullopt;
    std::optional<QString> ownLogin;
    // None means no limit to one user's orders. When the limit applies but there is no user, the
    // login is empty rather than none, so the limit is still passed on.
    if (AccessControl::onlyOwnOrders(user)) ownLogin = user ? user->usuarioLogin.trimmed() : QString();
    ReadResult<QList<JsonObject>> read = ReadResult<QList<JsonObject>>::failed(QString());
    try {
        read = co_await m_dataSource.fetchOrdersByPaymentRangeResult(start, end);
    } catch (...) {
        // An exception is turned into a failed read, so both take the same path below and loading
        // is cleared.
        read = ReadResult<QList<JsonObject>>::failed(QString());
    }
    if (!m_tickets.isLatest(ticket)) co_return;
    // Purchases that could not be read are no period without clients: nothing is grouped.
    if (!read) {
        // Only the error and the loading flag change, so entries from an earlier load stay in the
        // state.
        update([](OrdersClientAnalysisTabState& s) {
            s.erro = loadFailedMessage(QStringLiteral("os pedidos do período"));
            s.loading = false;
        });
        co_return;
    }
    const QList<JsonObject>& rows = read.value();
    const orders_client_analysis::ClientAnalysis analysis =
        orders_client_analysis::groupClientAnalysis(rows, ownLogin);
    // Replaced together with the entries, so the keys details() looks up belong to the same read
    // as the groups.
    m_orderInfo = analysis.orderInfo;
    update([&](OrdersClientAnalysisTabState& s) {
        s.entries = analysis.entries;
        s.ordersRead = analysis.ordersRead;
        s.ordersByGroup = analysis.ordersByGroup;
        s.loading = false;
    });
}

void OrdersClientAnalysisTabController::setQuickFilter(OrdersFilter filter) {
    const QDateTime now = Clock::instance().now();
    const auto range = orders_flow::quickFilterRange(filter, now);
    update([&](OrdersClientAnalysisTabState& s) {
        s.filter = filter;
        // A filter without a range of its own leaves the dates as they were.
        if (range) {
            s.start = range->first;
            s.end = range->second;
        }
    });
}

void OrdersClientAnalysisTabController::setCustomRange(const QDate& first, const QDate& last) {
    update([&](OrdersClientAnalysisTabState& s) {
        s.filter = OrdersFilter::customRange;
        s.start = orders_flow::startOfDay(first);
        // The last day counts in full: 3 to 5 March runs from the start of the 3rd to the end of
        // the 5th.
        s.end = orders_flow::endOfDay(last);
    });
}

void OrdersClientAnalysisTabController::setFilterText(const QString& text) {
    update([&](OrdersClientAnalysisTabState& s) { s.filterText = text; });
}

QList<orders_client_analysis::ClientAnalysisEntry> OrdersClientAnalysisTabController::visibleRows() const {
    return orders_client_analysis::visibleRows(state().entries, state().filterText);
}

OwnedTask<ReadResult<std::optional<OrdersClientAnalysisTabController::Details>>>
OrdersClientAnalysisTabController::details(orders_client_analysis::ClientAnalysisEntry entry) {
    const QStringList orders = state().ordersByGroup.value(entry.groupKey);
    // A group without orders is a successful answer with no details, not a failure.
    if (orders.isEmpty()) co_return std::optional<Details>();
    const ReadResult<QMap<QString, QVariantList>> read = co_await m_orders.fetchOrderItemsBatch(orders);
    if (!read) co_return read.failure();
    const QMap<QString, QVariantList>& batch = read.value();
    QMap<QString, QList<JsonObject>> items;
    for (auto it = batch.begin(); it != batch.end(); ++it) {
        QList<JsonObject> lines;
        for (const QVariant& v : it.value())
            if (v.typeId() == QMetaType::QVariantMap) lines.append(JsonObject::fromVariantMap(v.toMap()));
        // An order without usable lines is left out, so the loop below still looks for it
        // elsewhere.
        if (!lines.isEmpty()) {
            items.insert(it.key(), lines);
            m_itemCache.insert(it.key(), lines);
        }
    }
    for (const QString& number : orders) {
        // Single reads are the last resort: with orders A, B and C, where the batch gave A and the
        // cache holds B, only C is read.
        if (items.contains(number) || m_itemCache.contains(number)) continue;
        const ReadResult<std::optional<JsonObject>> found = co_await m_orders.fetchOrderSnapshot(number);
        // One failed read fails the whole answer, so totals are not built from part of the group;
        // lines cached so far remain.
        if (!found) co_return found.failure();
        const std::optional<JsonObject>& snapshot = found.value();
        if (!snapshot) continue;
        const JsonObject header = snapshot->object("header");
        orders_client_analysis::OrderInfo& info = m_orderInfo[number];
        // A key already known is kept; otherwise the first spelling with a value wins.
        if (info.pix.trimmed().isEmpty())
            for (const char* key : {"chave_pix", "pix", "pixKey", "chavePix"}) {
                const QString pix = header.text(key);
                if (!pix.isEmpty()) {
                    info.pix = pix;
                    break;
                }
            }
        const QList<JsonObject> lines = snapshot->list("items");
        if (!lines.isEmpty()) m_itemCache.insert(number, lines);
    }
    QMap<QString, QList<JsonObject>> source;
    for (const QString& number : orders)
        source.insert(number, items.value(number, m_itemCache.value(number)));
    Details out;
    out.orders = int(orders.size());
    out.pix = entry.pixKey;
    for (const QString& number : orders) {
        // The entry's own key wins, then the first order in the group with one that is not blank.
        if (!out.pix.trimmed().isEmpty()) break;
        out.pix = m_orderInfo.value(number).pix;
    }
    out.materials = orders_client_analysis::materialRows(orders, source);
    co_return std::optional<Details>(std::move(out));
}

}  // namespace vk
