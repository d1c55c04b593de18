#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "presentation/features/caixa/state/caixa_session_history_state.h"

#include <QDate>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesCashOps;

// "Histórico de abertura/fechamento de caixa": the cash sessions of a range of days. A failed
// request keeps the rows shown before and says why (state().error).
class CaixaSessionHistoryController : public StateController<CaixaSessionHistoryState> {
    Q_OBJECT
  public:
    static constexpr int kLimit = 300;
    // The picker: a day between first and last opening on initial; none when cancelled.
    using DatePicker =
        std::function<QCoro::Task<std::optional<QDate>>(QDate initial, QDate first, QDate last)>;

    CaixaSessionHistoryController(SalesCashOps& dataSource, QDate start, QDate end, DatePicker picker,
                                  QObject* parent = nullptr);

    // Reloads the rows of the current range; nothing while a load runs.
    OwnedTask<void> load();
    // Picks the first (start true) or the last day, moves the other end along when the range
    // would turn over, and loads again. Nothing while a load runs or when cancelled.
    OwnedTask<void> pickDate(bool start);

  private:
    SalesCashOps& m_dataSource;
    DatePicker m_picker;
};

}  // namespace vk
