/*
 * Loads the cash sessions of a range of days into the state and lets the operator move either end
 * of that range. The constructor and pickDate keep the last day from falling before the first, and
 * load reads whatever range the state holds at that moment. The state's loading flag is the lock
 * between them: while it is set, both methods return without doing anything.
 */
#include "presentation/features/caixa/controller/caixa_session_history_controller.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "domain/entities/cash_desk.h"
#include "infrastructure/sales/ops/cash_ops.h"

#include <QPointer>

namespace vk {

CaixaSessionHistoryController::CaixaSessionHistoryController(SalesCashOps& dataSource, QDate start, QDate end,
                                                             DatePicker picker, QObject* parent)
    : StateController<CaixaSessionHistoryState>(CaixaSessionHistoryState{}, parent),
      m_dataSource(dataSource),
      m_picker(std::move(picker)) {
    // A reversed range collapses to its first day: 10 May to 3 May becomes 10 May to 10 May.
    // Invalid dates are left as given.
    if (end.isValid() && start.isValid() && end < start) end = start;
    update([start, end](CaixaSessionHistoryState& s) {
        s.startDate = start;
        s.endDate = end;
    });
}

OwnedTask<void> CaixaSessionHistoryController::load() {
    if (state().loading) co_return;
    SalesCashOps& ds = m_dataSource;
    const QDateTime start(state().startDate, QTime(0, 0));
    const QDateTime end(state().endDate, QTime(0, 0));
    update([](CaixaSessionHistoryState& s) {
        s.loading = true;
        s.error.reset();
    });
    ReadResult<QList<CashSessionHistoryEntry>> read = co_await ds.fetchCashSessionHistory(start, end, kLimit);
    update([&read](CaixaSessionHistoryState& s) {
        // Cleared on failure too, otherwise every later load or pick would be refused.
        s.loading = false;
        // A history that was not read is no period without sessions.
        if (!read) {
            s.error = read.error();
            return;
        }
        s.rows = std::move(read).value();
    });
}

OwnedTask<void> CaixaSessionHistoryController::pickDate(bool start) {
    if (state().loading || !m_picker) co_return;
    // The coroutine calls its own copy, which lives in its frame across the wait.
    auto picker = m_picker;
    const QDate initial = start ? state().startDate : state().endDate;
    const QDate last = Clock::instance().now().addDays(365).date();
    const std::optional<QDate> picked = co_await picker(initial, QDate(2020, 1, 1), last);
    if (!picked || !picked->isValid()) co_return;
    const QDate day = *picked;
    update([start, day](CaixaSessionHistoryState& s) {
        if (start) {
            s.startDate = day;
            // With 1 to 5 May shown, picking 9 May as first day gives 9 to 9 May.
            if (s.startDate > s.endDate) s.endDate = day;
        } else {
            s.endDate = day;
            if (s.endDate < s.startDate) s.startDate = day;
        }
    });
    co_await load();
}

}  // namespace vk
