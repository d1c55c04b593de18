/*
 * Loads the stock performance report and holds the search text and order applied to its material
 * list. A load first reads the material catalogue, whose failure is tolerated, and then the
 * report, whose failure sets the error. Search and order only change the state, and
 * materiaisVisiveis works out the list from it at each call. After each wait the load compares its
 * ticket with the newest one before going on.
 */
#include "presentation/features/finance/controller/performance_controller.h"
#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "domain/entities/material_item.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace vk {

PerformanceController::PerformanceController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<PerformanceState>(PerformanceState{}, parent), m_dataSource(dataSource) {}

void PerformanceController::start() {
    // Later calls do nothing; a further load goes through recarregar.
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { recarregar(); });
}

void PerformanceController::recarregar() {
    spawn(this, loadPerformance());
}

OwnedTask<void> PerformanceController::loadPerformance() {
    // Makes any load still running stale, so two quick reloads cannot overwrite each other out of
    // order.
    const RequestTicket::Number ticket = m_ticket.next();
    update([](PerformanceState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    SalesLocalDataSource& ds = m_dataSource;
    PerformanceCodigos codigos;
    try {
        MaterialListQuery query;
        // The report may list materials that are no longer active, and their codes should be found
        // too.
        query.onlyActive = false;
        // Shown only: without the catalogue the search only misses its codes.
        const QList<MaterialItem> materials = (co_await ds.fetchMaterialsResult(query)).valueOr({});
        for (const MaterialItem& m : materials) {
            const QString id = m.id.trimmed();
            const QString code = m.code.trimmed();
            // A pair without id or code could never match anything, so it is left out.
            if (!id.isEmpty() && !code.isEmpty()) codigos.insert(id, code);
        }
    } catch (...) {
        // Without the catalogue the search only misses its codes.
    }
    // Checked before the second request too, so an overtaken load does not ask for a report it
    // would discard.
    if (!m_ticket.isLatest(ticket)) co_return;
    try {
        // A report that could not be read is no empty stock: no "R$ 0,00" stands for it.
        const ReadResult<JsonObject> read = co_await ds.fetchFinancePerformanceResult();
        if (!m_ticket.isLatest(ticket)) co_return;
        if (!read) {
            update([](PerformanceState& s) {
                // Only the error and the flag change; figures and materials of an earlier load
                // stay in the state.
                s.erro = QStringLiteral("Não foi possível carregar os dados de desempenho.");
                s.carregando = false;
            });
            co_return;
        }
        const JsonObject& answer = read.value();
        const PerformanceFiguras figuras = lerFigurasPerformance(answer);
        QList<QVariantMap> materiais = lerMateriaisPerformance(answer);
        // Figures, materials and codes go in with one update, so the list is never searched with
        // the codes of another load.
        update([&](PerformanceState& s) {
            s.figuras = figuras;
            s.materiais = std::move(materiais);
            s.codigoPorMaterialId = codigos;
            s.carregando = false;
        });
    } catch (...) {
        // Also reached when reading the answer's figures or materials throws, not only when the
        // request does.
        const QString error = describeError(std::current_exception());
        qDebug().noquote() << QString(QStringLiteral("PerformanceScreen: erro ao carregar desempenho: ") +
                                      error);
        if (!m_ticket.isLatest(ticket)) co_return;
        update([](PerformanceState& s) {
            s.erro = QStringLiteral("Não foi possível carregar os dados de desempenho.");
            s.carregando = false;
        });
    }
}

void PerformanceController::setBusca(const QString& busca) {
    update([&busca](PerformanceState& s) { s.busca = busca; });
}

void PerformanceController::setOrdenacao(PerformanceOrdenacao ordenacao) {
    update([ordenacao](PerformanceState& s) { s.ordenacao = ordenacao; });
}

QList<QVariantMap> PerformanceController::materiaisVisiveis() const {
    // The vk:: is needed: inside this method the plain name finds the member itself, which takes
    // no arguments.
    return vk::materiaisVisiveis(state().materiais, state().busca, state().ordenacao,
                                 state().codigoPorMaterialId);
}

}  // namespace vk
