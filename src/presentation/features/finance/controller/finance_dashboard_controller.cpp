/*
 * Loads today's finance totals into the dashboard state and derives the expense figures shown from
 * it. The first start sets the day's window and queues a load, which reads a ready snapshot and
 * then the employee payments; if the snapshot cannot be had, the totals are summed from the day's
 * orders. Flags in the state keep loads from overlapping, and a recent success holds back the next
 * one. The purchase rows for the fiscal report are fetched apart, when they are not already held.
 */
#include "presentation/features/finance/controller/finance_dashboard_controller.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/finance/utils/finance_fiscal_report.h"
#include "presentation/state/load_state.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace vk {

FinanceDashboardController::FinanceDashboardController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<FinanceDashboardState>(FinanceDashboardState{}, parent), m_dataSource(dataSource) {}

void FinanceDashboardController::start() {
    if (m_started) return;
    m_started = true;
    definirPeriodoHoje();
    // A zero timer runs once control is back in the event loop, so the caller finishes first. With
    // this as context, the call is dropped if the controller is destroyed before then.
    QTimer::singleShot(0, this, [this] { recarregar(); });
}

void FinanceDashboardController::recarregar() {
    spawn(loadTotals());
}

void FinanceDashboardController::definirPeriodoHoje() {
    // Both ends come from one reading of the clock, so they cannot land on different days around
    // midnight.
    const QDate today = Clock::instance().now().date();
    update([today](FinanceDashboardState& s) {
        s.periodoInicio = QDateTime(today, QTime(0, 0, 0));
        s.periodoFim = QDateTime(today, QTime(23, 59, 59));
    });
}

OwnedTask<void> FinanceDashboardController::loadTotals() {
    // The flag is set before the first wait, so a second call arriving during a load ends here.
    if (state().carregandoTotais) co_return;
    // Only a successful load sets ultimaAtualizacao. After a failure the next call is therefore
    // not held back by a new timestamp.
    if (state().ultimaAtualizacao &&
        state().ultimaAtualizacao->msecsTo(Clock::instance().now()) < kReloadGuardMs)
        co_return;
    // The window is taken at each load, so a load after midnight covers the new day.
    definirPeriodoHoje();
    update([](FinanceDashboardState& s) {
        s.carregandoTotais = true;
        s.carregando = true;
    });
    // Nothing of this object is touched after a wait until self is checked.
    SalesLocalDataSource& ds = m_dataSource;
    // definirPeriodoHoje has just set both ends, so the optionals hold values here.
    const QDateTime start = *state().periodoInicio;
    const QDateTime end = *state().periodoFim;

    // Stays empty both when the read returns an error and when it throws, so one test below sends
    // either case to the fallback.
    std::optional<FinanceSnapshot> snapshot;
    try {
        const ReadResult<FinanceSnapshot> read = co_await ds.fetchFinanceSnapshot(start, end);
        if (read)
            snapshot = read.value();
        else
            // Today's orders are read instead.
            qDebug().noquote()
                << QStringLiteral(
                       "FinanceDashboard: snapshot indisponível, totais a partir dos pedidos do dia: ") +
                       read.error();
    } catch (...) {
        qDebug().noquote() << QString(QStringLiteral("FinanceDashboard: erro ao carregar snapshot: ") +
                                      describeError(std::current_exception()));
    }
    if (!snapshot) {
        const bool lidos = co_await loadTotalsFallbackPedidos(ds);
        const QDateTime now = Clock::instance().now();
        // The fallback has already written its totals; this update ends the load. The busy flags
        // are cleared before the failure branch returns, or no later load could start.
        update([now, lidos](FinanceDashboardState& s) {
            s.carregandoTotais = false;
            s.carregando = false;
            if (!lidos) {
                // Neither read answered: no zero passes for today's totals.
                s.falhaTotais = textoFalhaTotais();
                return;
            }
            s.falhaTotais.clear();
            s.totaisLidos = true;
            s.ultimaAtualizacao = now;
        });
        co_return;
    }

    // Takes the first entry labelled Suprimentos; without one the supplies are 0.
    double supplies = 0.0;
    for (const auto& [label, amount] : snapshot->expenseBreakdown)
        if (label == QLatin1String("Suprimentos")) {
            supplies = amount;
            break;
        }
    // A failed payments read is told apart from a day without payments: the panel says the part
    // was not read instead of counting it as zero.
    const ReadResult<double> employees = co_await somarPagamentosColaboradoresHoje(ds);
    if (!employees)
        qDebug().noquote() << QStringLiteral("FinanceDashboard: pagamentos colaboradores falhou: ") +
                                  employees.error();
    const QDateTime now = Clock::instance().now();
    const FinanceSnapshot snap = *snapshot;
    // The figures, messages and cleared flags go in with one update, so the state never holds new
    // totals beside the previous payments.
    update([&snap, supplies, &employees, now](FinanceDashboardState& s) {
        s.totalComprasHoje = snap.totalPurchases;
        s.totalDespesasHoje = snap.totalExpenses;
        s.totalReceitasHoje = snap.totalRevenue;
        s.qtdComprasHoje = snap.purchasesCount;
        s.qtdVendasHoje = snap.salesCount;
        s.qtdVendasRecuperadosHoje = snap.recuperadosSalesCount;
        // The snapshot brings totals and counts but not the purchase rows kept here. Rows from an
        // earlier load are dropped and marked as not loaded, so garantirComprasHojeCarregadas
        // reads them again.
        s.comprasHoje.clear();
        s.comprasHojeCarregadas = false;
        s.tendenciaReceitas = snap.revenueTrend;
        s.suprimentosHoje = supplies;
        // Shown only: the figure beside its own failure sentence (falhaPagamentosColaboradores).
        s.pagamentosColaboradoresHoje = employees.valueOr(0.0);
        s.falhaPagamentosColaboradores = employees ? QString() : employees.error();
        // Uses the revenue assigned a few lines above, so this must stay after that assignment.
        s.composicaoReceitasHoje = atualizarComposicaoHoje(snap, s.totalReceitasHoje);
        s.falhaTotais.clear();
        s.totaisLidos = true;
        s.carregando = false;
        s.ultimaAtualizacao = now;
        s.carregandoTotais = false;
    });
}

// Sums the payments that fall inside the window. A missing window counts as a successful 0, while
// a failed read is returned as a failure.
OwnedTask<ReadResult<double>> FinanceDashboardController::somarPagamentosColaboradoresHoje(
    SalesLocalDataSource& dataSource) {
    if (!state().periodoInicio || !state().periodoFim) co_return 0.0;
    const QDateTime start = *state().periodoInicio;
    const QDateTime end = *state().periodoFim;
    std::optional<int> month;
    // The month narrows the read only when both ends share it. The window of one day always does;
    // one from 31 December to 1 January would read both years without a month.
    if (start.date().year() == end.date().year() && start.date().month() == end.date().month())
        month = start.date().month();
    double sum = 0.0;
    for (int year = start.date().year(); year <= end.date().year(); ++year) {
        const ReadResult<QList<EmployeePaymentEntry>> payments =
            co_await dataSource.fetchEmployeePaymentsResult(year, month);
        // One failed year fails the whole sum, so a partial amount is never returned as complete.
        if (!payments) co_return ReadResult<double>(payments.failure());
        for (const EmployeePaymentEntry& payment : payments.value())
            if (pagamentoFuncionarioNoPeriodoCivil(payment, start, end)) sum += payment.amount;
    }
    co_return sum;
}

void FinanceDashboardController::recarregarPagamentosColaboradores() {
    spawn(loadPagamentosColaboradores());
}

// Repeats only the payments part, without the time guard of the full load. It gives way to a
// running full load, which reads the payments itself.
OwnedTask<void> FinanceDashboardController::loadPagamentosColaboradores() {
    if (state().carregandoTotais || state().carregandoPagamentos) co_return;
    update([](FinanceDashboardState& s) { s.carregandoPagamentos = true; });
    const ReadResult<double> employees = co_await somarPagamentosColaboradoresHoje(m_dataSource);
    update([&employees](FinanceDashboardState& s) {
        s.carregandoPagamentos = false;
        // A failed retry keeps what an earlier read gave.
        if (employees) s.pagamentosColaboradoresHoje = employees.value();
        s.falhaPagamentosColaboradores = employees ? QString() : employees.error();
    });
}

namespace finance_dashboard_controller_detail {

// The text must already be in lower case and so must the parts, since the comparison respects
// case. One matching part is enough, and an empty type matches none of the parts used here.
bool typeHas(const QString& lowerType, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (lowerType.contains(QLatin1String(part))) return true;
    return false;
}

double totalOf(const QList<QVariantMap>& rows) {
    double total = 0.0;
    for (const QVariantMap& row : rows) total += financeToDouble(row.value(QStringLiteral("total")));
    return total;
}

}  // namespace finance_dashboard_controller_detail

QString FinanceDashboardController::textoFalhaTotais() {
    return loadFailedMessage(QStringLiteral("os totais do dia"));
}

// Returns true only after writing totals to the state; the caller clears the busy flags in both
// cases. An error result and an exception end alike, in false.
OwnedTask<bool> FinanceDashboardController::loadTotalsFallbackPedidos(SalesLocalDataSource& dataSource) {
    namespace d = finance_dashboard_controller_detail;
    const std::optional<QDateTime> start = state().periodoInicio;
    const std::optional<QDateTime> end = state().periodoFim;
    try {
        // A single page is read, so the totals cover the orders that page holds.
        const ReadResult<OrdersPage> read =
            co_await dataSource.fetchRecentOrdersPageResult(start, end, kFallbackOrderLimit);
        if (read) {
            const OrdersPage& page = read.value();
            QList<QVariantMap> purchases;
            QList<QVariantMap> sales;
            for (const QVariantMap& row : page.orders) {
                // Lowered once for both tests: Compra becomes compra and matches comp, Venda
                // becomes venda and matches vend.
                const QString type = row.value(QStringLiteral("type")).toString().toLower();
                // The two tests are independent: a row may be in both lists or in neither.
                if (d::typeHas(type, {"purchase", "comp"})) purchases.append(row);
                if (d::typeHas(type, {"sale", "vend"})) sales.append(row);
            }
            const double salesTotal = d::totalOf(sales);
            const double purchasesTotal = d::totalOf(purchases);
            update([&](FinanceDashboardState& s) {
                s.totalReceitasHoje = salesTotal;
                s.totalComprasHoje = purchasesTotal;
                s.qtdComprasHoje = purchases.size();
                s.qtdVendasHoje = sales.size();
                // The orders are not examined for this count, so it is reset instead of keeping
                // the number of an earlier snapshot.
                s.qtdVendasRecuperadosHoje = 0;
                s.comprasHoje = purchases;
                s.comprasHojeCarregadas = true;
                s.composicaoReceitasHoje.clear();
                // The orders give no breakdown, so all revenue forms one slice; a day without
                // sales has none.
                if (salesTotal > 0) s.composicaoReceitasHoje.append({QStringLiteral("Vendas"), salesTotal});
            });
            co_return true;
        }
        qDebug().noquote() << QStringLiteral("FinanceDashboard: fallback erro ao carregar totais: ") +
                                  read.error();
    } catch (...) {
        qDebug().noquote() << QString(QStringLiteral("FinanceDashboard: fallback erro ao carregar totais: ") +
                                      describeError(std::current_exception()));
    }
    // What was read before stays for display (the dashboard says it is not today's); the
    // purchases kept for the fiscal report are dropped, so the report reads its own.
    update([](FinanceDashboardState& s) {
        s.comprasHoje.clear();
        s.comprasHojeCarregadas = false;
    });
    co_return false;
}

// Fetches the purchase rows only if they are not held yet, setting the window first when it is
// missing. If the fetch throws, the state is left as it was and a later call tries again.
OwnedTask<void> FinanceDashboardController::garantirComprasHojeCarregadas() {
    if (state().comprasHojeCarregadas) co_return;
    if (!state().periodoInicio || !state().periodoFim) definirPeriodoHoje();
    SalesLocalDataSource& ds = m_dataSource;
    const QDateTime start = *state().periodoInicio;
    const QDateTime end = *state().periodoFim;
    // The end comes before the start here. Both are QDateTime, so swapped arguments would still
    // compile.
    QList<QVariantMap> compras = co_await FinanceFiscalReportAssembly::fetchAllOrders(ds, end, start);
    update([&compras](FinanceDashboardState& s) {
        s.comprasHoje = std::move(compras);
        // Set for an empty list too, so a day without purchases is not read again on each call.
        s.comprasHojeCarregadas = true;
    });
}

QCoro::Task<QList<QVariantMap>> FinanceDashboardController::fetchAllOrders(QDateTime end, QDateTime start) {
    return FinanceFiscalReportAssembly::fetchAllOrders(m_dataSource, std::move(end), std::move(start));
}

// Passes comprasHoje as it stands. After a snapshot load that list is empty until
// garantirComprasHojeCarregadas has finished.
QCoro::Task<QList<FinanceFiscalFornecedorGrupo>> FinanceDashboardController::montarGruposRelatorioFiscal() {
    return FinanceFiscalReportAssembly::montarGruposRelatorioFiscal(m_dataSource, state().comprasHoje);
}

void FinanceDashboardController::setPaginaComposicaoHoje(int page) {
    update([page](FinanceDashboardState& s) { s.paginaComposicaoHoje = page; });
}

void FinanceDashboardController::setGerandoRelatorioFiscal(bool generating) {
    update([generating](FinanceDashboardState& s) { s.gerandoRelatorioFiscal = generating; });
}

// Others is what remains of the expenses: 1000 less purchases 600, supplies 100 and employees 200
// leaves 100. With total expenses of 500 the rest would be -400 and becomes 0. Callers pick
// entries by index, so the order is fixed: purchases, employees, supplies, others.
QList<QPair<QString, double>> FinanceDashboardController::expenseComponentsForCurrentFilter() const {
    const FinanceDashboardState& s = state();
    const double purchases = s.totalComprasHoje;
    const double employees = s.pagamentosColaboradoresHoje;
    const double supplies = s.suprimentosHoje.value_or(0.0);
    double others = s.totalDespesasHoje - purchases - supplies - employees;
    if (others < 0) others = 0.0;
    return {{QStringLiteral("purchases"), purchases},
            {QStringLiteral("employees"), employees},
            {QStringLiteral("supplies"), supplies},
            {QStringLiteral("others"), others}};
}

QList<FinanceExpenseComponent> FinanceDashboardController::itensDespesaHojeDialogo() const {
    const auto components = expenseComponentsForCurrentFilter();
    // These rows run parallel to the first three components, so both orders must change together.
    // Others has no row here, and amounts of zero or less are left out.
    const struct {
        QRgb color;
        const char* label;
    } rows[] = {
        {0xFFFF9800, "Compras"}, {0xFF2196F3, "Pagamento aos Colaboradores"}, {0xFF9C27B0, "Suprimentos"}};
    QList<FinanceExpenseComponent> items;
    for (int i = 0; i < 3; ++i) {
        const double amount = components.at(i).second;
        if (amount > 0)
            items.append({QColor::fromRgba(rows[i].color), QString::fromUtf8(rows[i].label), amount});
    }
    return items;
}

// Adds the very items the dialog lists, so the total agrees with its rows.
double FinanceDashboardController::totalDespesasHojeDialogo() const {
    double total = 0.0;
    for (const FinanceExpenseComponent& item : itensDespesaHojeDialogo()) total += item.valor;
    return total;
}

// Leaves out others, like the dialog: purchases 600, employees 200 and supplies 100 give 900, even
// when total expenses are 1000.
double FinanceDashboardController::totalDespesasCartao() const {
    const auto components = expenseComponentsForCurrentFilter();
    return components.at(0).second + components.at(1).second + components.at(2).second;
}

QList<QPair<QString, double>> FinanceDashboardController::atualizarComposicaoHoje(
    const FinanceSnapshot& snapshot, double totalReceitas) {
    // The snapshot's own breakdown comes first; without one, positive revenue becomes a single
    // slice, and no revenue gives an empty list.
    if (!snapshot.revenueBreakdown.isEmpty()) return snapshot.revenueBreakdown;
    if (totalReceitas > 0) return {{QStringLiteral("Vendas"), totalReceitas}};
    return {};
}

}  // namespace vk
