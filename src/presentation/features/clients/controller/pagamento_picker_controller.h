#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/clients/state/pagamento_picker_state.h"

namespace vk {

class SalesLocalDataSource;

// Searches the payees on the server at every change of the text (no delay); an older answer
// that arrives after a newer search started is dropped, and the local filter keeps the list in
// step with the text meanwhile. A failed search shows an empty list.
class PagamentoPickerController : public StateController<PagamentoPickerState> {
    Q_OBJECT
  public:
    static constexpr int kLimit = 1000;
    explicit PagamentoPickerController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    void runSearch(const QString& query);
    // The options left by the local filter with the current text.
    QList<JsonObject> shownOptions() const;
    QString countLine() const;

  private:
    SalesLocalDataSource& m_dataSource;
    RequestTicket m_searches;
};

}  // namespace vk
