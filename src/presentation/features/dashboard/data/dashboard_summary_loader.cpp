/*
 * Gathers the purchase and sale figures for today and for the current month into one bundle.
 * carregar derives both windows from one clock reading and starts a period load for each; every
 * period load starts four reads, waits for all of them, checks their shape and converts the
 * values. Failures are held back until everything started together has finished, then the first
 * one collected is thrown, so a caller gets a complete bundle or an exception. The reads are
 * replaceable functions, by default calls to the sales data source.
 */
#include "presentation/features/dashboard/data/dashboard_summary_loader.h"

#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace vk {

namespace dashboard_summary_loader_detail {

QString purchase() {
    return QStringLiteral("purchase");
}

QString sale() {
    return QStringLiteral("sale");
}

// Waits for a read and keeps its failure, so every read started together is awaited before
// any failure leaves the load.
QCoro::Task<JsonObject> settleRead(QCoro::Task<JsonObject> task, std::exception_ptr& error) {
    try {
        JsonObject value = co_await std::move(task);
        co_return value;
    } catch (...) {
        // Only the first failure is kept; the caller shares one error slot among its reads and
        // would otherwise report the last.
        if (!error) error = std::current_exception();
    }
    // The empty object is a placeholder, so callers must look at error before they use any value.
    co_return JsonObject();
}

// The dashboard's reads throw on a failure: figures that were not read are no zero figures.
QCoro::Task<JsonObject> orThrow(QCoro::Task<ReadResult<JsonObject>> read) {
    ReadResult<JsonObject> answer = co_await std::move(read);
    // Turns a failed result into an exception that keeps the status code, the form in which
    // settleRead collects failures.
    if (!answer) throw ApiError(answer.error(), answer.failure().statusCode);
    co_return std::move(answer).value();
}

// Does for a whole period what settleRead does for one read: the zero summary it returns on
// failure only counts once error has been found empty.
QCoro::Task<DashboardPeriodSummary> settlePeriod(QCoro::Task<DashboardPeriodSummary> task,
                                                 std::exception_ptr& error) {
    try {
        DashboardPeriodSummary value = co_await std::move(task);
        co_return value;
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    co_return DashboardPeriodSummary{};
}

// Without this check, an answer of another shape would go on to the conversions, where unreadable
// values become 0 and pass for real figures.
void requireObject(const JsonObject& answer, const char* what) {
    if (!answer.isObject())
        throw std::runtime_error(std::string("resposta inesperada do servidor (") + what + ")");
}

// Converting a double outside the range of qint64 is undefined in C++, hence the clamp: 12.9 gives
// 12, -12.9 gives -12 and 1e30 gives 9.2e18. NaN passes through, so the caller has to rule it out
// first.
double truncatedToInt64(double value) {
    constexpr double limit = 9.2e18;  // inside qint64 either way
    return std::clamp(std::trunc(value), -limit, limit);
}

// The highlight ranking: a later candidate wins on a greater number, or on an equal number
// with a name that sorts first (plain code-unit order, so among equal names the earlier stays).
bool replaces(double candidate, const QString& candidateName, double best, const QString& bestName) {
    // With 500 on both sides, "Alumínio" replaces "Cobre", but "Cobre" does not replace
    // "Alumínio", so the winner does not depend on the order of the list.
    if (candidate > best) return true;
    return candidate == best && candidateName < bestName;
}

}  // namespace dashboard_summary_loader_detail

bool DashboardMaterialHighlight::temDados() const {
    // A NaN compares false, so it never counts as a positive figure.
    return !material.trimmed().isEmpty() && (quantidadeKg > 0 || valorTotal > 0);
}

DashboardSummaryLoader::DashboardSummaryLoader(SalesLocalDataSource& dataSource) {
    // The lambdas keep a bare pointer, so the data source must outlive the loader and its copies.
    SalesLocalDataSource* ds = &dataSource;
    m_reads.appliedSummary = [ds](QDateTime inicio, QDateTime fim, QString status) {
        return dashboard_summary_loader_detail::orThrow(
            ds->fetchOrdersAppliedSummary(std::move(inicio), std::move(fim), std::move(status)));
    };
    m_reads.materialQuantities = [ds](QDateTime inicio, QDateTime fim, QString status) {
        return dashboard_summary_loader_detail::orThrow(
            ds->fetchOrderMaterialQuantities(std::move(inicio), std::move(fim), std::move(status)));
    };
}

DashboardSummaryLoader::DashboardSummaryLoader(Reads reads) : m_reads(std::move(reads)) {}

DashboardWindow DashboardSummaryLoader::janelaHoje(const QDateTime& agora) {
    const QDate dia = agora.date();
    return {QDateTime(dia, QTime(0, 0, 0)), QDateTime(dia, QTime(23, 59, 59))};
}

DashboardWindow DashboardSummaryLoader::janelaMes(const QDateTime& agora) {
    const QDate primeiro(agora.date().year(), agora.date().month(), 1);
    // The day before the first of the next month is the last of this one, which covers every month
    // length, leap years and the step from December to January.
    const QDate ultimo = primeiro.addMonths(1).addDays(-1);
    return {QDateTime(primeiro, QTime(0, 0, 0)), QDateTime(ultimo, QTime(23, 59, 59))};
}

QCoro::Task<DashboardBundle> DashboardSummaryLoader::carregar() {
    namespace d = dashboard_summary_loader_detail;
    // One reading of the clock serves all four bounds.
    const QDateTime agora = Clock::instance().now().toLocalTime();
    const DashboardWindow hoje = janelaHoje(agora);
    const DashboardWindow mes = janelaMes(agora);
    // Both periods start their reads before either is awaited.
    QCoro::Task<DashboardPeriodSummary> hojeTask = carregarPeriodo(hoje.inicio, hoje.fim);
    QCoro::Task<DashboardPeriodSummary> mesTask = carregarPeriodo(mes.inicio, mes.fim);
    std::exception_ptr error;
    DashboardBundle bundle;
    bundle.hoje = co_await d::settlePeriod(std::move(hojeTask), error);
    bundle.mes = co_await d::settlePeriod(std::move(mesTask), error);
    // One failed period fails the whole bundle, but only after both have finished.
    if (error) std::rethrow_exception(error);
    // The clock is read again because this stamp marks the end of the load, not its start.
    bundle.atualizadoEm = Clock::instance().now().toLocalTime();
    co_return bundle;
}

// The bounds come by value: a coroutine keeps its own copies across the awaits, where references
// could outlive what they point to.
QCoro::Task<DashboardPeriodSummary> DashboardSummaryLoader::carregarPeriodo(QDateTime inicio, QDateTime fim) {
    namespace d = dashboard_summary_loader_detail;
    // All four go out at once; the awaits below only collect them.
    QCoro::Task<JsonObject> resumoCompraTask = m_reads.appliedSummary(inicio, fim, d::purchase());
    QCoro::Task<JsonObject> qtdCompraTask = m_reads.materialQuantities(inicio, fim, d::purchase());
    QCoro::Task<JsonObject> resumoVendaTask = m_reads.appliedSummary(inicio, fim, d::sale());
    QCoro::Task<JsonObject> qtdVendaTask = m_reads.materialQuantities(inicio, fim, d::sale());
    std::exception_ptr error;
    const JsonObject resumoCompra = co_await d::settleRead(std::move(resumoCompraTask), error);
    const JsonObject qtdCompra = co_await d::settleRead(std::move(qtdCompraTask), error);
    const JsonObject resumoVenda = co_await d::settleRead(std::move(resumoVendaTask), error);
    const JsonObject qtdVenda = co_await d::settleRead(std::move(qtdVendaTask), error);
    // The error thrown is the first in the order of the awaits above, which need not be the first
    // that occurred.
    if (error) std::rethrow_exception(error);
    d::requireObject(resumoCompra, "resumo de compras");
    d::requireObject(qtdCompra, "quantidades de compras");
    d::requireObject(resumoVenda, "resumo de vendas");
    d::requireObject(qtdVenda, "quantidades de vendas");

    DashboardPeriodSummary period;
    // The positions are fixed: index 0 ranks by quantity, index 1 by money spent.
    const std::array<DashboardMaterialHighlight, 2> destaques = destaquesCompra(qtdCompra);
    period.maisComprado = destaques[0];
    period.maiorGasto = destaques[1];
    period.compras.valorTotal = paraDouble(resumoCompra.variant({"total_compras", "total_geral"}));
    period.compras.pesoKg = paraDouble(qtdCompra.variant("totalWeight"));
    period.compras.pedidos = paraInt(resumoCompra.variant("order_count"));
    period.vendas.valorTotal = paraDouble(resumoVenda.variant({"total_vendas", "total_geral"}));
    period.vendas.pesoKg = paraDouble(qtdVenda.variant("totalWeight"));
    period.vendas.pedidos = paraInt(resumoVenda.variant("order_count"));
    co_return period;
}

std::array<DashboardMaterialHighlight, 2> DashboardSummaryLoader::destaquesCompra(
    const JsonObject& resposta) {
    namespace d = dashboard_summary_loader_detail;
    // One pass keeps two separate rankings. With copper at 100 kg for 5000 and iron at 900 kg for
    // 3000, iron is the most bought and copper the greatest spend; one material may also win both.
    std::optional<DashboardMaterialHighlight> maisComprado;
    std::optional<DashboardMaterialHighlight> maiorGasto;
    // Elements that are not objects are left out by list().
    for (const JsonObject& elemento : resposta.list("data")) {
        const QString nome = elemento.text("material");
        // An entry without a name could not be shown as a highlight, so it does not compete.
        if (nome.isEmpty()) continue;
        DashboardMaterialHighlight candidato;
        candidato.material = nome;
        candidato.quantidadeKg = paraDouble(elemento.variant("quantity"));
        candidato.valorTotal = paraDouble(elemento.variant({"totalValue", "total_value", "valor"}));
        // A number that is not a number never ranks, not even as the first candidate: it
        // would stand unbeaten and show as a figure.
        if (!std::isnan(candidato.quantidadeKg) &&
            (!maisComprado ||
             d::replaces(candidato.quantidadeKg, nome, maisComprado->quantidadeKg, maisComprado->material)))
            maisComprado = candidato;
        if (!std::isnan(candidato.valorTotal) &&
            (!maiorGasto ||
             d::replaces(candidato.valorTotal, nome, maiorGasto->valorTotal, maiorGasto->material)))
            maiorGasto = candidato;
    }
    // A list without any usable entry yields empty highlights rather than a failure.
    return {maisComprado.value_or(DashboardMaterialHighlight::vazio()),
            maiorGasto.value_or(DashboardMaterialHighlight::vazio())};
}

qint64 DashboardSummaryLoader::paraInt(const QVariant& value) {
    namespace d = dashboard_summary_loader_detail;
    // Reads a count from whichever type the value arrived in; types not listed, an invalid variant
    // among them, give 0.
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            return value.toLongLong();
        case QMetaType::ULongLong: {
            const qulonglong u = value.toULongLong();
            // An unsigned value above the qint64 maximum would turn negative in the cast, so it
            // stops at the maximum.
            return u > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                      : qint64(u);
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double real = value.toDouble();
            // NaN and the infinities count as 0, which also keeps NaN away from the clamp.
            if (!std::isfinite(real)) return 0;
            return static_cast<qint64>(d::truncatedToInt64(real));
        }
        case QMetaType::QString: {
            bool ok = false;
            // The entire text must be a decimal integer: " 12 " gives 12, while "12.5", an empty
            // text or a number too large gives 0.
            const qint64 parsed = value.toString().trimmed().toLongLong(&ok, 10);
            return ok ? parsed : 0;
        }
        default:
            return 0;
    }
}

// A value that cannot be read as a number becomes 0. A NaN that the reader lets through is passed
// on, which is why the ranking tests for it.
double DashboardSummaryLoader::paraDouble(const QVariant& value) {
    return json::readNumberVariant(value).value_or(0.0);
}

}  // namespace vk
