#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/finance/state/performance_state.h"

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The performance tab: the stock's projected value from the server, the material list with its
// search and order, and the catalogue codes the search also looks at. Only the newest load
// reaches the state.
class PerformanceController : public StateController<PerformanceState> {
    Q_OBJECT
  public:
    explicit PerformanceController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    void start();
    void recarregar();
    OwnedTask<void> loadPerformance();

    void setBusca(const QString& busca);
    void setOrdenacao(PerformanceOrdenacao ordenacao);
    // The materials as the list shows them now.
    QList<QVariantMap> materiaisVisiveis() const;

  private:
    SalesLocalDataSource& m_dataSource;
    RequestTicket m_ticket;
    bool m_started = false;
};

}  // namespace vk
