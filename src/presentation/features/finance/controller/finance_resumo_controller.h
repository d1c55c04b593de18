#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/finance/state/finance_resumo_state.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The month summary tab: one month at a time, its totals, the purchases of the month (so far)
// against the same stretch of the month before, and its compositions. Only the newest load
// reaches the state, so a month's figures never show under another month's label.
class FinanceResumoController : public StateController<FinanceResumoState> {
    Q_OBJECT
  public:
    static constexpr int kSnapshotLimit = 2000;
    // Opens the month picker: initial, first and last selectable days; none when cancelled.
    using MonthPicker =
        std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)>;

    explicit FinanceResumoController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    // The first load right after the current event (once).
    void start();
    // Starts a load without waiting for it.
    void recarregar();
    OwnedTask<void> carregarResumo();
    // Both reads of one comparison window at the same time.
    static QCoro::Task<ResumoComprasPeriodo> carregarComprasPeriodo(SalesLocalDataSource& dataSource,
                                                                    QDateTime inicio, QDateTime fim);

    void irMesAnteriorResumo();
    void irProximoMesResumo();
    void irMesAtualResumo();
    // The picker from 1 January ten years back to today; the chosen day's month is loaded.
    OwnedTask<void> escolherMesResumo(MonthPicker picker);

    QDate hoje() const;
    bool ehMesAtual() const { return ehMesAtualResumo(state().mesRef, hoje()); }
    bool nextEnabled() const { return proximoMesHabilitadoResumo(state().mesRef, hoje()); }
    QString rotuloMes() const { return rotuloMesResumo(state().mesRef); }

  private:
    void irParaMes(const QDate& mes);

    SalesLocalDataSource& m_dataSource;
    RequestTicket m_ticket;
    bool m_started = false;
};

}  // namespace vk
