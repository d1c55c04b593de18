/*
 * Turns the chosen period and grouping into one server request and keeps the answer as figures,
 * points and a full row list. The visible rows are derived from that full list by resort(), which
 * runs after a load and after a change of search or sort. Changing the period, grouping or range
 * only stores the choice, so the figures shown stay those of the last load until load() runs
 * again.
 */
#include "presentation/features/orders/controller/orders_client_gains_tab_controller.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "utils/user_facing_error.h"

#include <QPointer>

namespace vk {

// Rethrows the stored failure to learn its type: an ApiError gives its own trimmed message, while
// a blank message or another type of exception goes to userFacingError().
QString analysisTabLoadFailure(std::exception_ptr failure) {
    QString detail;
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const ApiError& e) {
        detail = e.message().trimmed();
    } catch (...) {
    }
    if (detail.isEmpty()) detail = userFacingError(failure);
    return QStringLiteral("Falha ao carregar: ") + detail;
}

OrdersClientGainsTabController::OrdersClientGainsTabController(SalesLocalDataSource& dataSource,
                                                               QObject* parent)
    : StateController(OrdersClientGainsTabState{}, parent), m_dataSource(dataSource) {}

std::pair<QDateTime, QDateTime> OrdersClientGainsTabController::resolveRange() const {
    const auto& s = state();
    return client_gains::resolveRange(s.period, Clock::instance().now(), s.customStart, s.customEnd);
}

QDate OrdersClientGainsTabController::pickerLastDate() const {
    // Allows one day past today: at 15:00 on 10 March the last day offered is 11 March.
    return Clock::instance().now().addSecs(24 * 3600).date();
}

std::pair<QDate, QDate> OrdersClientGainsTabController::pickerInitialRange() const {
    const auto& s = state();
    // Both ends must be set to be reused; otherwise the picker opens on the first of this month up
    // to today.
    if (s.customStart && s.customEnd) return {s.customStart->date(), s.customEnd->date()};
    const QDate today = Clock::instance().now().date();
    return {QDate(today.year(), today.month(), 1), today};
}

OwnedTask<void> OrdersClientGainsTabController::load() {
    const RequestTicket::Number ticket = m_tickets.next();
    update([](auto& s) {
        s.loading = true;
        s.error.reset();
    });
    // Range and grouping are fixed before the wait, so a control changed meanwhile cannot alter
    // this request.
    const auto [start, end] = resolveRange();
    const QString groupBy = client_gains::groupByText(state().groupMode);
    std::exception_ptr failure;
    GainsReport report;
    try {
        const JsonObject answer = co_await m_dataSource.fetchOrdersClientGains(start, end, groupBy);
        report = client_gains::readReport(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    // The tab went away, or a newer load started: that one publishes and clears "loading".
    if (!m_tickets.isLatest(ticket)) co_return;
    if (failure) {
        const QString text = analysisTabLoadFailure(failure);
        update([&](auto& s) {
            s.loading = false;
            s.error = text;
            s.summary = GainsSummary{};
            s.points.clear();
            s.all.clear();
            s.visible.clear();
        });
        co_return;
    }
    update([&](auto& s) {
        s.summary = report.summary;
        s.points = std::move(report.points);
        s.all = std::move(report.rows);
        s.loading = false;
        resort(s);
    });
}

// Works on the state being edited inside update(), not on state(), so the new rows are published
// together with the change that caused them.
void OrdersClientGainsTabController::resort(OrdersClientGainsTabState& s) const {
    s.visible = client_gains::applySearchAndSort(s.all, s.search, s.sortKey, s.ascending);
}

void OrdersClientGainsTabController::setPeriod(GainsPeriodFilter period) {
    update([&](auto& s) { s.period = period; });
}

void OrdersClientGainsTabController::setGroupMode(GainsGroupMode mode) {
    update([&](auto& s) { s.groupMode = mode; });
}

void OrdersClientGainsTabController::setCustomRange(const QDate& start, const QDate& end) {
    update([&](auto& s) {
        s.period = GainsPeriodFilter::custom;
        s.customStart = QDateTime(start, QTime(0, 0));
        // The last millisecond of the end day keeps that whole day inside the range.
        s.customEnd = QDateTime(end, QTime(23, 59, 59, 999));
    });
}

void OrdersClientGainsTabController::setSearch(const QString& text) {
    update([&](auto& s) {
        s.search = text;
        resort(s);
    });
}

void OrdersClientGainsTabController::toggleSort(const QString& key) {
    update([&](auto& s) {
        // The new pair is computed in full from the old key and direction before either is
        // overwritten.
        std::tie(s.sortKey, s.ascending) = client_gains::toggleSort(s.sortKey, s.ascending, key);
        resort(s);
    });
}

}  // namespace vk
