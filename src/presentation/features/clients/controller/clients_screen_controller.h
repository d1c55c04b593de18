#pragma once

#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/clients/state/clients_screen_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class ClientsScreenPrompts;
class ClientsDesk;
class SalesLocalDataSource;

// The client register: loads and searches the list, ranks it, keeps the price-table
// assignments and runs the row actions (form, table, payee, deletion), each right checked again
// when the action is chosen. Only the newest load is applied.
class ClientsScreenController : public StateController<ClientsScreenState> {
    Q_OBJECT
  public:
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        ClientsDesk* sales = nullptr;  // the desk's copy follows each change when given
    };

    ClientsScreenController(SalesLocalDataSource& dataSource, ClientsScreenPrompts& prompts,
                            Services services, QObject* parent = nullptr);

    // The first list and the price tables, neither waiting for the other.
    void start();

    // --- Rights (read afresh each time) ----------------------------------------------------------
    bool canCreate() const;
    bool canEdit() const;
    bool canDelete() const;
    bool canViewAccounts() const;
    bool canAccountEntry() const;

    // --- The list -------------------------------------------------------------------------------
    OwnedTask<void> loadClients(QString query = {}, bool loadMore = false);
    // The next load keeps exact name matches when there are any.
    void setExactNextSearch() { m_exactNextSearch = true; }
    OwnedTask<void> loadTopClientNames();
    void setShowTopClients(bool show);
    // A "Mais selecionados" chip: counts the use and loads that name exactly.
    OwnedTask<void> filterClientsByName(QString name);
    // The search text the reloads after an action use.
    void setSearchText(const QString& text) { m_searchText = text.trimmed(); }
    QString searchText() const { return m_searchText; }

    // --- Row menu -------------------------------------------------------------------------------
    QList<ClientMenuEntry> menuEntries(const ContactSummary& client) const;
    OwnedTask<void> runMenuAction(QString value, ContactSummary client);
    OwnedTask<void> showProfile(ContactSummary client);
    // The client's history (no right needed, no use counted).
    OwnedTask<void> showClientHistoryOptions(ContactSummary client);

    // --- Form -----------------------------------------------------------------------------------
    // The new client's trimmed name after a creation, else nothing.
    OwnedTask<std::optional<QString>> openForm(std::optional<ContactSummary> existing);

    // --- Price tables ---------------------------------------------------------------------------
    OwnedTask<void> loadPricingMeta();
    QString resolveAssignedTable(const ContactSummary& client) const;
    OwnedTask<void> selectTableForClient(ContactSummary client);
    OwnedTask<void> clearAssignment(ContactSummary client);
    OwnedTask<void> persistSingleAssignment(ContactSummary client, QString table);

    // --- Payee and deletion ---------------------------------------------------------------------
    OwnedTask<void> selectPagamentoForClient(ContactSummary client);
    OwnedTask<void> deleteClient(ContactSummary client);
    // The deletion's typed code: the client's code, else its name; compared ignoring case.
    static QString expectedDeletionCode(const ContactSummary& client);
    static bool deletionCodeMatches(const QString& typed, const QString& expected);

    // Background work still running (assignment sends, desk reloads).
    int pendingTasks() const { return m_pending; }

  private:
    std::optional<UserAccount> user() const;
    void reloadDesk();
    OwnedTask<void> persistAssignmentToApiBackground(ContactSummary client, QString table);

    SalesLocalDataSource& m_dataSource;
    ClientsScreenPrompts& m_prompts;
    Services m_services;
    RequestTicket m_loads;
    bool m_exactNextSearch = false;
    QString m_searchText;
    int m_pending = 0;
};

}  // namespace vk
