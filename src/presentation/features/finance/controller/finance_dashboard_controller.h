#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/finance_records.h"
#include "domain/errors/read_result.h"
#include "presentation/features/finance/state/finance_dashboard_state.h"
#include "presentation/features/finance/utils/finance_fiscal_report_pdf.h"
#include "presentation/features/finance/utils/finance_today.h"

#include <QList>
#include <QVariant>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The data side of the "Hoje" tab: the day's window, the day's totals from the server's finance
// snapshot (or from the day's orders when the snapshot is not the server's), the employee
// payments of the day, the reload guard and the expense composition. Server failures are
// logged and never shown: the tab keeps what it holds (zeros before any success).
class FinanceDashboardController : public StateController<FinanceDashboardState> {
    Q_OBJECT
  public:
    // No reload within this span after the last finished load.
    static constexpr qint64 kReloadGuardMs = 45'000;
    // Orders read when the snapshot cannot be trusted.
    static constexpr int kFallbackOrderLimit = 200;

    explicit FinanceDashboardController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    // The window, then the first load right after the current event (never guarded: nothing
    // has loaded yet).
    void start();
    // Loads the day's totals unless a load is in flight or the last one finished less than 45
    // seconds ago (a load that read nothing does not count: its retry goes at once).
    void recarregar();
    OwnedTask<void> loadTotals();
    // Today from 00:00:00 to 23:59:59 by the clock, now.
    void definirPeriodoHoje();
    // The employee payments falling in the window, month by month of its years, or why a month
    // could not be read (never a zero for a failed read).
    OwnedTask<ReadResult<double>> somarPagamentosColaboradoresHoje(SalesLocalDataSource& dataSource);
    // Reads the employee payments again after a failed read (the totals stay as they are).
    void recarregarPagamentosColaboradores();
    OwnedTask<void> loadPagamentosColaboradores();
    // The day's totals from the first page of today's orders; its purchases are kept for the
    // fiscal report. False when the orders could not be read either (nothing is changed then).
    OwnedTask<bool> loadTotalsFallbackPedidos(SalesLocalDataSource& dataSource);
    // "Não foi possível carregar os totais do dia. Tente novamente."
    static QString textoFalhaTotais();

    // Today's purchases for the fiscal report: the kept list when it holds today's, else every
    // page of them (kept until the next load of the totals). A controller gone meanwhile drops
    // the answer.
    OwnedTask<void> garantirComprasHojeCarregadas();
    QCoro::Task<QList<QVariantMap>> fetchAllOrders(QDateTime end, QDateTime start);
    // The payee groups of the kept purchases (empty without any, and then without a request).
    QCoro::Task<QList<FinanceFiscalFornecedorGrupo>> montarGruposRelatorioFiscal();

    void setPaginaComposicaoHoje(int page);
    void setGerandoRelatorioFiscal(bool generating);

    // "purchases", "employees", "supplies" and "others" (never negative), in this order.
    QList<QPair<QString, double>> expenseComponentsForCurrentFilter() const;
    // One record per category above 0: "Compras", "Pagamento aos Colaboradores", "Suprimentos".
    QList<FinanceExpenseComponent> itensDespesaHojeDialogo() const;
    double totalDespesasHojeDialogo() const;
    // The "Total Despesas" card: purchases + employees + supplies, added as they are.
    double totalDespesasCartao() const;

    // The revenue composition of a snapshot: its breakdown, else "Vendas" with the revenue when
    // that is above 0, else nothing.
    static QList<QPair<QString, double>> atualizarComposicaoHoje(const FinanceSnapshot& snapshot,
                                                                 double totalReceitas);
    static double toDouble(const QVariant& value) { return financeToDouble(value); }

    SalesLocalDataSource& dataSource() const { return m_dataSource; }

  private:
    SalesLocalDataSource& m_dataSource;
    bool m_started = false;
};

}  // namespace vk
