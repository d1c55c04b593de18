/*
 * Loads the supplier behaviour list, recomputes and counts it, and keeps a filtered copy beside
 * the full one. The state's full list is the source: each change of search or status runs
 * filterRows over it again, so narrowing never loses rows. A load replaces the list and the counts
 * but applies the filter and search that are set when the answer arrives. Opening a row goes
 * through resolveDetail, which leaves the state alone and returns its own result.
 */
#include "presentation/features/orders/controller/fornecedor_comportamento_tab_controller.h"
#include "core/async/owned_task.h"

#include "core/http/http_error.h"
#include "core/json/json_readers.h"
#include "domain/errors/api_error.h"
#include "domain/usecases/fornecedor_comportamento_calculator.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <exception>

namespace vk {

namespace fornecedor_tab_detail {

// The first key present decides, so the order of the keys is their priority. A value that isn't
// text is converted, a number 12 giving "12"; an absent or null one gives an empty string.
QString rowText(const JsonObject& row, JsonObject::Keys keys) {
    // A text member as it is, without going through a Qt value first (the filter reads two
    // members of every row at each keystroke).
    if (const Json* value = json::firstPresent(row.json(), keys); value && value->is_string())
        return toQString(value->get_ref<const std::string&>());
    const QVariant v = row.variant(keys);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

}  // namespace fornecedor_tab_detail

// Falls back from the detail's name to the list row's, then to a generic word chosen by kind.
// Names are trimmed first, so one made of blanks counts as missing.
QString FornecedorComportamentoDetail::name(const JsonObject& listRow) const {
    const QString own = fornecedor_tab_detail::rowText(shown, {"nome"}).trimmed();
    if (!own.isEmpty()) return own;
    const QString listed = fornecedor_tab_detail::rowText(listRow, {"nome"}).trimmed();
    if (!listed.isEmpty()) return listed;
    return opensClient() ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
}

QString OrdersFornecedorComportamentoTabController::serverFailureText() {
    return QStringLiteral(
        "Falha no servidor ao carregar comportamento. Tente Atualizar; se persistir, avise o suporte.");
}

OrdersFornecedorComportamentoTabController::OrdersFornecedorComportamentoTabController(
    SalesLocalDataSource& dataSource, QObject* parent)
    : StateController(OrdersFornecedorComportamentoTabState{}, parent), m_dataSource(dataSource) {}

OwnedTask<void> OrdersFornecedorComportamentoTabController::load() {
    // The rows of the last load stay in place while the new ones are read; only the old error
    // goes.
    update([](auto& s) {
        s.loading = true;
        s.error.reset();
    });
    QString failure;
    QList<JsonObject> rows;
    bool failed = false;
    // An ApiError brings its own message to the screen; an HTTP error or anything else gets the
    // general server text. The failure is noted here and published after the handlers.
    try {
        const JsonObject answer = co_await m_dataSource.fetchFornecedorComportamento();
        // Only the object entries of "lista" count, in the server's order.
        rows = answer.list("lista");
    } catch (const http::HttpError&) {
        failed = true;
        failure = serverFailureText();
    } catch (const ApiError& e) {
        failed = true;
        failure = e.message();
    } catch (...) {
        failed = true;
        failure = serverFailureText();
    }
    if (failed) {
        // Both lists are emptied, so rows of an earlier load don't stand beside the error.
        update([&](auto& s) {
            s.loading = false;
            s.error = failure;
            s.all.clear();
            s.visible.clear();
        });
        co_return;
    }
    const QList<JsonObject> recomputed = FornecedorComportamentoCalculator::refreshLista(rows);
    const FornecedorComportamentoResumo resumo = FornecedorComportamentoCalculator::resumoOf(recomputed);
    // The state is copied after the wait, which keeps a search or filter changed during the load.
    // No wait lies between this copy and setState, so nothing changed meanwhile can be
    // overwritten.
    OrdersFornecedorComportamentoTabState next = state();
    next.normal = resumo.normal;
    next.atencao = resumo.atencao;
    next.risco = resumo.risco;
    // Suppliers without history and those with too little share one count: 3 and 2 show as 5.
    // filterRows joins the same two statuses, so count and filter agree.
    next.semHistorico = resumo.semHistorico + resumo.insuficiente;
    next.total = resumo.total;
    next.all = recomputed;
    next.loading = false;
    next.visible = filterRows(next.all, next.statusFilter, next.search);
    setState(std::move(next));
}

// A row must pass both the status and the name test; an absent filter or a blank search lets all
// rows through that test. The row's status is lowercased but the filter is compared as given, so
// callers must pass it in lower case.
QList<JsonObject> OrdersFornecedorComportamentoTabController::filterRows(const QList<JsonObject>& rows,
                                                                         const std::optional<QString>& filter,
                                                                         const QString& search) {
    const QString q = search.trimmed().toLower();
    QList<JsonObject> out;
    for (const JsonObject& row : rows) {
        if (filter) {
            const QString status = fornecedor_tab_detail::rowText(row, {"status"}).toLower();
            // "insuficiente" also keeps rows marked "sem_historico"; "risco" keeps exactly
            // "risco".
            const bool keep =
                *filter == QLatin1String("insuficiente")
                    ? (status == QLatin1String("insuficiente") || status == QLatin1String("sem_historico"))
                    : status == *filter;
            if (!keep) continue;
        }
        // A part of the name is enough, whatever its case: the search " FERRO " finds "Casa do
        // Ferro".
        if (!q.isEmpty() && !fornecedor_tab_detail::rowText(row, {"nome"}).toLower().contains(q)) continue;
        out.append(row);
    }
    return out;
}

void OrdersFornecedorComportamentoTabController::applyLocalFilter() {
    update([](auto& s) { s.visible = filterRows(s.all, s.statusFilter, s.search); });
}

void OrdersFornecedorComportamentoTabController::setSearch(const QString& text) {
    // Text and visible rows change in the same update, so no listener sees the new search with the
    // rows of the old one.
    update([&](auto& s) {
        s.search = text;
        s.visible = filterRows(s.all, s.statusFilter, s.search);
    });
}

void OrdersFornecedorComportamentoTabController::selectStatus(std::optional<QString> filter) {
    update([&](auto& s) {
        s.statusFilter = std::move(filter);
        s.visible = filterRows(s.all, s.statusFilter, s.search);
    });
}

// The row is taken by value because it must outlive the waits. Kind and id are set before any
// read, so opensClient() gives the same answer even when the reads fail.
OwnedTask<FornecedorComportamentoDetail> OrdersFornecedorComportamentoTabController::resolveDetail(
    JsonObject row) {
    FornecedorComportamentoDetail detail;
    detail.kind = fornecedor_tab_detail::rowText(row, {"entidadeTipo", "entidade_tipo"});
    detail.id = FornecedorComportamentoCalculator::asInt(row.variant({"entidadeId", "entidade_id"}));
    // The list row is the fallback from the start; a successful detail read replaces it.
    detail.shown = row;
    if (detail.kind.isEmpty() || detail.id <= 0) co_return detail;
    try {
        // The order decides what survives a failure. If the detail read throws, shown is still the
        // list row and the evolution isn't asked for; if the evolution read throws, the detail
        // already read stays and only the series is empty.
        detail.shown = co_await m_dataSource.fetchFornecedorComportamentoDetalhe(detail.id, detail.kind);
        const JsonObject evolution =
            co_await m_dataSource.fetchFornecedorComportamentoEvolucao(detail.id, detail.kind);
        detail.serie = evolution.list("serie");
        detail.tendenciaReducao = evolution.boolean("tendenciaReducao");
    } catch (...) {
        // read-default: only shown; the dialog opens with what was read
        // Silent: the dialog opens with what was read.
        detail.serie.clear();
        detail.tendenciaReducao = false;
    }
    co_return detail;
}

}  // namespace vk
