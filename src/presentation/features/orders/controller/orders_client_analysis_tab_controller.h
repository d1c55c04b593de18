#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/orders/state/orders_state.h"
#include "presentation/features/orders/utils/orders_client_analysis_rules.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OrdersController;
class SalesLocalDataSource;

struct OrdersClientAnalysisTabState {
    bool loading = false;
    // The period's purchases could not be read: the failed face; the clients shown stay those
    // of the last read and are no answer for the period asked.
    std::optional<QString> erro;
    OrdersFilter filter = OrdersFilter::today;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    QString filterText;
    int ordersRead = 0;
    QList<orders_client_analysis::ClientAnalysisEntry> entries;
    QHash<QString, QStringList> ordersByGroup;
    bool operator==(const OrdersClientAnalysisTabState&) const = default;
};

// The "Análise de clientes" tab's logic: the period's purchases by payment date grouped by
// payee, under the order list's limits (own orders only where the list has them; values, profit
// and PIX keys masked in the restricted purchase mode), and the materials of one group.
class OrdersClientAnalysisTabController : public StateController<OrdersClientAnalysisTabState> {
    Q_OBJECT
  public:
    OrdersClientAnalysisTabController(SalesLocalDataSource& dataSource, OrdersController& orders,
                                      std::function<std::optional<UserAccount>()> currentUser,
                                      QObject* parent = nullptr);

    OwnedTask<void> load();
    void setQuickFilter(OrdersFilter filter);
    void setCustomRange(const QDate& first, const QDate& last);
    void setFilterText(const QString& text);
    QList<orders_client_analysis::ClientAnalysisEntry> visibleRows() const;

    struct Details {
        QString pix;
        orders_client_analysis::ClientMaterials materials;
        int orders = 0;
    };
    // None when the group has no orders; the failure when the lines of one of its orders could
    // not be read (the materials would come out short).
    OwnedTask<ReadResult<std::optional<Details>>> details(orders_client_analysis::ClientAnalysisEntry entry);

    bool restricted() const;
    bool mayViewProfit() const;

  private:
    SalesLocalDataSource& m_dataSource;
    OrdersController& m_orders;
    std::function<std::optional<UserAccount>()> m_currentUser;
    QHash<QString, orders_client_analysis::OrderInfo> m_orderInfo;
    // Items read for the details stay for the life of the tab.
    QMap<QString, QList<JsonObject>> m_itemCache;
    RequestTicket m_tickets;
};

}  // namespace vk
