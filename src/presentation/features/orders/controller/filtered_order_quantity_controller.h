#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/orders/state/filtered_order_quantity_state.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OrdersController;

// The material quantities screen's logic: the period (the opener's, a quick one or a picked
// one), the two summary reads of it and their parsing, and the list's search and sort. Period
// changes may overlap a running load: only the load of the latest period publishes, so the
// figures always belong to the period on screen.
class FilteredOrderQuantityController : public StateController<FilteredOrderQuantityState> {
    Q_OBJECT
  public:
    FilteredOrderQuantityController(OrdersController& orders, FilteredOrderQuantityInputs inputs,
                                    QObject* parent = nullptr);

    const FilteredOrderQuantityInputs& inputs() const { return m_inputs; }
    bool isSaleMode() const;
    // "sale" or "purchase".
    QString statusMode() const;

    // Reads both summaries of the present period. A failed or malformed answer shows zeros and
    // no rows, never a message.
    OwnedTask<void> loadQuantities();
    // Sets the period (swapped when the start comes after the end) and loads it.
    OwnedTask<void> applyPeriod(QDateTime start, QDateTime end);
    OwnedTask<void> applyQuickPeriod(orders_quantities::QuickPeriod period);

    // Narrowing and sorting only redraw; they never reload.
    void setSearch(const QString& text);
    void setSortMode(orders_quantities::SortMode mode);
    // The narrow menu's toggle between quantity and names.
    void toggleSort();
    QList<orders_quantities::MaterialQuantityRow> filteredRows() const;
    // The quick period the present period is, if it is one (its button shows chosen).
    std::optional<orders_quantities::QuickPeriod> activeQuickPeriod() const;

  private:
    OrdersController& m_orders;
    FilteredOrderQuantityInputs m_inputs;
    RequestTicket m_tickets;
};

}  // namespace vk
