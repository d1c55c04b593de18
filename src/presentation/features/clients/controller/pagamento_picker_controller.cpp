/*
 * Keeps the payee picker's state in step with the typed text. A search stores the raw text, asks
 * the data source with the trimmed one for up to kLimit payees, and writes the answer back while
 * its ticket is still the latest. The shown list and the count line are computed from that state
 * at each call, so no filtered list is stored.
 */
#include "presentation/features/clients/controller/pagamento_picker_controller.h"

#include "domain/usecases/client_register_rules.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"

namespace vk {

PagamentoPickerController::PagamentoPickerController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<PagamentoPickerState>(PagamentoPickerState{}, parent), m_dataSource(dataSource) {}

void PagamentoPickerController::runSearch(const QString& query) {
    const RequestTicket::Number ticket = m_searches.next();
    update([&](PagamentoPickerState& s) {
        s.query = query;
        s.loading = true;
    });
    spawn(
        this, m_dataSource.listUsuariosPagamentoComTotais(query.trimmed(), kLimit),
        [this, ticket](UsuariosPagamentoListResult answer) {
            if (!m_searches.isLatest(ticket)) return;
            update([&](PagamentoPickerState& s) {
                s.options = answer.items;
                s.totalCadastros = answer.totalCadastros;
                s.totalFiltrados = answer.totalFiltrados;
                s.loading = false;
            });
        },
        [this, ticket](std::exception_ptr) {
            // A late failure is checked as well, or it would clear the options of a newer search.
            if (!m_searches.isLatest(ticket)) return;
            update([](PagamentoPickerState& s) {
                // The two totals keep the values of the last accepted answer.
                s.options.clear();
                s.loading = false;
            });
        });
}

QList<JsonObject> PagamentoPickerController::shownOptions() const {
    return ClientRegisterRules::filterPagamentoOptions(state().options, state().query);
}

QString PagamentoPickerController::countLine() const {
    return ClientRegisterRules::pagamentoCountLine(static_cast<int>(shownOptions().size()),
                                                   state().totalFiltrados, state().totalCadastros);
}

}  // namespace vk
