#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/orders/state/orders_client_fidelizacao_tab_state.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The "Fidelizacao" tab's logic: reads the whole PIX base with its classes; the status filter
// and the search narrow it here without asking the server again. Only the newest load
// publishes.
class OrdersClientFidelizacaoTabController : public StateController<OrdersClientFidelizacaoTabState> {
    Q_OBJECT
  public:
    explicit OrdersClientFidelizacaoTabController(SalesLocalDataSource& dataSource,
                                                  QObject* parent = nullptr);

    // The filter and the search stay; on a failure the counts keep the last load's values.
    OwnedTask<void> load();
    void setFiltro(FidelizacaoFiltro filtro);
    // A tap on a count card: a class card chosen again goes back to "todos".
    void tapCard(FidelizacaoFiltro filtro);
    void setSearch(const QString& text);

  private:
    SalesLocalDataSource& m_dataSource;
    RequestTicket m_tickets;
};

}  // namespace vk
