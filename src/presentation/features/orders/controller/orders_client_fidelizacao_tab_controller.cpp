/*
 * Fetches one report, keeps its rows whole in the state and derives the visible rows from them.
 * The setters store their value and filter again within a single update, so listeners see the new
 * value together with the rows that match it. load() ends in the same filtering, using the filter
 * and search as they stand when the answer arrives, not as they were when it was asked for.
 */
#include "presentation/features/orders/controller/orders_client_fidelizacao_tab_controller.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_client_gains_tab_controller.h"

#include <QPointer>

#include <exception>

namespace vk {

OrdersClientFidelizacaoTabController::OrdersClientFidelizacaoTabController(SalesLocalDataSource& dataSource,
                                                                           QObject* parent)
    : StateController(OrdersClientFidelizacaoTabState{}, parent), m_dataSource(dataSource) {}

OwnedTask<void> OrdersClientFidelizacaoTabController::load() {
    const RequestTicket::Number ticket = m_tickets.next();
    update([](auto& s) {
        s.loading = true;
        s.error.reset();
    });
    // The failure is held until the ticket has been checked, so an overtaken load drops its error
    // as quietly as it would drop its rows.
    std::exception_ptr failure;
    FidelizacaoReport report;
    try {
        const JsonObject answer = co_await m_dataSource.fetchOrdersClientFidelizacao();
        report = client_fidelizacao::readReport(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!m_tickets.isLatest(ticket)) co_return;
    if (failure) {
        const QString text = analysisTabLoadFailure(failure);
        update([&](auto& s) {
            s.loading = false;
            s.error = text;
            s.all.clear();
            s.visible.clear();
        });
        co_return;
    }
    update([&](auto& s) {
        s.resumo = report.resumo;
        s.all = std::move(report.rows);
        s.loading = false;
        // Has to come after s.all is replaced, or the old rows would be filtered.
        s.visible = client_fidelizacao::applyFilter(s.all, s.filtro, s.search);
    });
}

void OrdersClientFidelizacaoTabController::setFiltro(FidelizacaoFiltro filtro) {
    update([&](auto& s) {
        s.filtro = filtro;
        s.visible = client_fidelizacao::applyFilter(s.all, s.filtro, s.search);
    });
}

void OrdersClientFidelizacaoTabController::tapCard(FidelizacaoFiltro filtro) {
    setFiltro(client_fidelizacao::cardTap(state().filtro, filtro));
}

void OrdersClientFidelizacaoTabController::setSearch(const QString& text) {
    update([&](auto& s) {
        s.search = text;
        s.visible = client_fidelizacao::applyFilter(s.all, s.filtro, s.search);
    });
}

}  // namespace vk
