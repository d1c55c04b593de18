#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/orders/state/orders_client_gains_tab_state.h"

#include <QDate>
#include <QString>

#include <exception>
#include <utility>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// "Falha ao carregar: " and then the read's own message, or for a transport failure the
// program's connection wording (never the network library's English).
QString analysisTabLoadFailure(std::exception_ptr failure);

// The "Ganhos de Clientes" tab's logic: asks the server for one period and one grouping and
// keeps its figures, points and accounts; search and sort run here on every change. Loads
// may overlap (the period controls stay usable): only the newest one publishes.
class OrdersClientGainsTabController : public StateController<OrdersClientGainsTabState> {
    Q_OBJECT
  public:
    explicit OrdersClientGainsTabController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    OwnedTask<void> load();
    // Each sets its value (also when it already is the current one); the caller loads.
    void setPeriod(GainsPeriodFilter period);
    void setGroupMode(GainsGroupMode mode);
    // The picked days become the custom period, from the first day's start to the last's end.
    void setCustomRange(const QDate& start, const QDate& end);
    void setSearch(const QString& text);
    // A tap on a column header.
    void toggleSort(const QString& key);

    // The present period's first and last instants at the clock's now.
    std::pair<QDateTime, QDateTime> resolveRange() const;
    // The custom picker's bounds and opening range at the clock's now.
    QDate pickerFirstDate() const { return QDate(2020, 1, 1); }
    QDate pickerLastDate() const;
    std::pair<QDate, QDate> pickerInitialRange() const;

  private:
    void resort(OrdersClientGainsTabState& s) const;

    SalesLocalDataSource& m_dataSource;
    RequestTicket m_tickets;
};

}  // namespace vk
