/*
 * Holds the period, search and sort of the material quantities and loads the figures for that
 * period. A period change writes the new range to the state and then runs loadQuantities, which
 * numbers itself with a ticket, awaits two summaries and publishes them if no newer load has
 * begun. Search and sort touch the state alone; filteredRows works out the visible list from the
 * loaded rows when asked.
 */
#include "presentation/features/orders/controller/filtered_order_quantity_controller.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/state/load_state.h"

#include <QPointer>

namespace vk {

namespace oq = orders_quantities;

FilteredOrderQuantityController::FilteredOrderQuantityController(OrdersController& orders,
                                                                 FilteredOrderQuantityInputs inputs,
                                                                 QObject* parent)
    : StateController<FilteredOrderQuantityState>({}, parent), m_orders(orders), m_inputs(std::move(inputs)) {
    // The opener's range is put in order before it becomes the state's period. Nothing is read
    // yet: the first figures need a call to loadQuantities.
    const auto [start, end] = oq::orderedRange(m_inputs.start, m_inputs.end);
    update([&](FilteredOrderQuantityState& s) {
        s.start = start;
        s.end = end;
    });
}

bool FilteredOrderQuantityController::isSaleMode() const {
    return m_inputs.mode == oq::FilteredQuantityMode::sale;
}

QString FilteredOrderQuantityController::statusMode() const {
    return oq::statusMode(m_inputs.mode);
}

OwnedTask<void> FilteredOrderQuantityController::loadQuantities() {
    // The number is taken before the first wait. If load 1 is still waiting when load 2 starts,
    // load 1 finds itself outdated afterwards and its answer is dropped, whichever comes back
    // first.
    const RequestTicket::Number ticket = m_tickets.next();
    update([](FilteredOrderQuantityState& s) { s.loading = true; });
    // The period is copied before the waits, since the state may hold another one by the time the
    // answers arrive.
    const QDateTime start = state().start;
    const QDateTime end = state().end;
    const std::optional<QString> user = oq::userFilter(m_inputs.ownOrdersOnly, m_inputs.userLogin);
    oq::QuantitiesSummary summary;
    std::optional<QString> failure;
    // A user limited to his own orders without a login to ask with sees nothing: the reads would
    // otherwise go out without a user filter and count everybody's orders.
    const bool nobody = m_inputs.ownOrdersOnly && (!user || user->trimmed().isEmpty());
    if (!nobody) {
        try {
            const QString status = statusMode();
            // Both reads go out at once.
            QCoro::Task<ReadResult<JsonObject>> quantities =
                m_orders.fetchOrderMaterialQuantities(start, end, status, user);
            QCoro::Task<ReadResult<JsonObject>> applied =
                m_orders.fetchOrdersAppliedSummary(start, end, status, user);
            // QCoro tasks start running when called, so awaiting them in turn costs about the
            // slower read, not the sum: 300 ms and 500 ms take roughly 500.
            const ReadResult<JsonObject> q = co_await std::move(quantities);
            const ReadResult<JsonObject> a = co_await std::move(applied);
            // Figures that were not read are no zero figures.
            if (!q || !a)
                failure = loadFailedMessage(QStringLiteral("as quantidades do período"));
            else
                summary = oq::parseQuantities(q.value(), a.value(), m_inputs.mode);
        } catch (...) {
            // An exception ends in the same message as a failed read, and the code below still
            // gets to clear the loading flag.
            failure = loadFailedMessage(QStringLiteral("as quantidades do período"));
        }
    }
    // An outdated load leaves the loading flag alone, because it now belongs to the newer load,
    // which clears it.
    if (!m_tickets.isLatest(ticket)) co_return;
    // After a failure the earlier summary stays in the state beside the error. A user without a
    // login to filter by gets the empty summary and no error.
    update([&](FilteredOrderQuantityState& s) {
        if (!failure) s.summary = summary;
        s.loadError = failure;
        s.loading = false;
    });
}

OwnedTask<void> FilteredOrderQuantityController::applyPeriod(QDateTime start, QDateTime end) {
    const auto range = oq::orderedRange(start, end);
    // Period and loading flag change in one update, so no listener sees the new period with the
    // old figures looking finished.
    update([&](FilteredOrderQuantityState& s) {
        s.start = range.first;
        s.end = range.second;
        s.loading = true;
    });
    co_await loadQuantities();
}

OwnedTask<void> FilteredOrderQuantityController::applyQuickPeriod(oq::QuickPeriod period) {
    const auto range = oq::quickPeriodRange(period, Clock::instance().now());
    co_await applyPeriod(range.first, range.second);
}

void FilteredOrderQuantityController::setSearch(const QString& text) {
    update([&](FilteredOrderQuantityState& s) { s.search = text; });
}

void FilteredOrderQuantityController::setSortMode(oq::SortMode mode) {
    update([&](FilteredOrderQuantityState& s) { s.sortMode = mode; });
}

void FilteredOrderQuantityController::toggleSort() {
    setSortMode(oq::toggledSort(state().sortMode));
}

// Works on the full loaded rows at each call and leaves them untouched, so clearing the search
// brings them all back.
QList<oq::MaterialQuantityRow> FilteredOrderQuantityController::filteredRows() const {
    return oq::filteredRows(state().summary.rows, state().search, state().sortMode);
}

// Compared with the present time, so the answer for an unchanged period can differ later, for
// instance after midnight.
std::optional<oq::QuickPeriod> FilteredOrderQuantityController::activeQuickPeriod() const {
    return oq::matchingQuickPeriod(state().start, state().end, Clock::instance().now());
}

}  // namespace vk
