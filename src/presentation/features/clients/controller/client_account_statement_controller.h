#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "domain/entities/contact_summary.h"
#include "domain/usecases/client_credit_cycles.h"
#include "presentation/features/clients/state/client_account_statement_state.h"
#include "presentation/features/clients/utils/client_statement_rules.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesCurrentAccountOps;

// A client's statement: the filtered movements, the latest 2000 for the credit cycles, and the
// filters. Every change starts a load; the newest load wins, an older answer changes nothing.
class ClientAccountStatementController : public StateController<ClientAccountStatementState> {
    Q_OBJECT
  public:
    ClientAccountStatementController(ContactSummary client, SalesCurrentAccountOps& dataSource,
                                     QObject* parent = nullptr);

    const ContactSummary& client() const { return m_client; }
    OwnedTask<void> load();
    // Starts a load without waiting for it.
    void reload();

    void setPeriod(StatementPeriod period);
    // The custom range from the first day's start to the last day's end, then a load.
    OwnedTask<void> setCustomRange(QDate first, QDate last);
    void toggleCreditKind(StatementCreditKind kind);
    void setTipo(std::optional<QString> tipo);
    void setCreditCycle(std::optional<qint64> movementId);
    void toggleAscending();
    void toggleGroup(const QString& key);
    void toggleEntry(qint64 id);
    void toggleOptions();

    StatementWindow window() const;
    QList<ClientStatementRow> rows() const;
    QList<CreditCycleFilterItem> creditCycleItems() const;
    QList<ClientCreditCycleView> visibleCycles() const;
    QString filterDescription() const;
    // Whether the signed-in user may post an entry; nobody signed in may not.
    bool canPostEntry() const;
    void setCurrentUser(std::function<std::optional<UserAccount>()> currentUser) {
        m_currentUser = std::move(currentUser);
    }
    int pendingLoads() const { return m_pending; }

  private:
    void changeFilters(const std::function<void(ClientStatementFilters&)>& change);

    ContactSummary m_client;
    SalesCurrentAccountOps& m_dataSource;
    RequestTicket m_loads;
    // Some load answered: its balance stays the known one across a later failure.
    bool m_saldoLido = false;
    int m_pending = 0;
    std::function<std::optional<UserAccount>()> m_currentUser;
};

}  // namespace vk
