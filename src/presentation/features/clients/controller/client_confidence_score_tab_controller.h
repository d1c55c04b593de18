#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_confidence_score_tab_state.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The "Confiança" tab of one client: computes the score and reads the server's credit profile
// and grant history at the same time, and rebuilds the evolution chart per period chip from
// this computation's own lists, without asking the server again.
class ClientConfidenceScoreTabController : public StateController<ClientConfidenceScoreTabState> {
  public:
    // Whether the signed-in user may see the score now; asked before every change of state.
    using AccessCheck = std::function<bool()>;

    ClientConfidenceScoreTabController(ContactSummary client, SalesLocalDataSource& dataSource,
                                       AccessCheck canAccess, QObject* parent = nullptr);

    const ContactSummary& client() const { return m_client; }
    bool isRunning() const { return m_running; }

    // Inert while a load runs and while access is refused.
    OwnedTask<void> loadScore();
    void onEvolutionFilterChanged(ClientEvolutionFilter filter);
    // The sign-in changed: ask the gate again.
    void refreshAccess();

  private:
    void apply(ClientConfidenceScoreTabState next);

    ContactSummary m_client;
    SalesLocalDataSource& m_dataSource;
    AccessCheck m_canAccess;
    bool m_running = false;
};

}  // namespace vk
