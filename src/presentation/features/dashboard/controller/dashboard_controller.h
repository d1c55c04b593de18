#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/dashboard/state/dashboard_state.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The purchases and sales dashboard: read only, today and the current month. The right is
// asked afresh at every load (and by the screen at every build); a refused load sends
// nothing. Loads may overlap (F5 while one runs): only the newest one reaches the state.
class DashboardController : public StateController<DashboardState> {
    Q_OBJECT
  public:
    struct Services {
        // The application-wide data source.
        SalesLocalDataSource* dataSource = nullptr;
        // The signed-in user, asked at each load and each build; none when nobody is.
        std::function<std::optional<UserAccount>()> currentUser;
        // Replaces the data source's reads (tests).
        std::optional<DashboardSummaryLoader::Reads> reads;
    };

    explicit DashboardController(Services services, QObject* parent = nullptr);

    // Whether the signed-in user may see the dashboard now.
    bool permitido() const;
    // The first load, right after the current event (once).
    void start();
    // Starts a load without waiting for it (F5, "Atualizar", "Tentar de novo").
    void recarregar();
    OwnedTask<void> carregar();

    static QString textoSemPermissao();
    static QString textoFalha();

  private:
    Services m_services;
    RequestTicket m_ticket;
    bool m_started = false;
};

}  // namespace vk
