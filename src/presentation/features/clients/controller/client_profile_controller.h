#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_detail_state.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// Which tab the client detail dialog shows first, as a position among the visible tabs
// (score when visible, statement when visible, profile, history). A hidden score asks for the
// statement when it is visible, else for the profile; a hidden statement asks for the profile.
int resolveInitialTabIndex(bool accountVisible, bool scoreVisible, ClientDetailMainTab requested);
// The tabs the dialog offers, in order.
QList<ClientDetailMainTab> visibleClientDetailTabs(bool accountVisible, bool scoreVisible);

// The "Cadastro" tab: the client's stored register, its photo and its trading health (its own
// behaviour, else its linked payee's), and the edit that reopens the client form.
class ClientProfileController : public StateController<ClientProfileTabState> {
    Q_OBJECT
  public:
    using Reload = std::function<QCoro::Task<void>()>;
    // Runs the client form for the client and completes when it closes.
    using Edit = std::function<QCoro::Task<void>(ContactSummary)>;
    ClientProfileController(ContactSummary client, SalesLocalDataSource& dataSource, bool mayEdit,
                            Reload onClientsReload = {}, Edit onEditClient = {}, QObject* parent = nullptr);

    const ContactSummary& client() const { return m_client; }
    bool hasEditAction() const { return static_cast<bool>(m_onEditClient); }

    // Reads the register again ("Falha ao carregar cadastro." when it cannot), then the behaviour.
    OwnedTask<void> load();
    // The behaviour of the client, or of its linked payee when the client's own says nothing.
    OwnedTask<void> loadComportamento(OrderedMap<QString> detail);
    // "Editar cadastro": refused without the right; otherwise the form, then a fresh load and the
    // register's reload (also when the form failed, whose error then reaches the caller).
    OwnedTask<void> editarCadastro();

    // The record card's rows as (label, value), in the card's order, blanks left out.
    static QList<QPair<QString, QString>> recordRows(const OrderedMap<QString>& detail);
    // The stored photo path when it is an absolute path of an existing local file.
    static std::optional<QString> localPhotoPath(const QString& stored);

    int pendingTasks() const { return m_pending; }

  Q_SIGNALS:
    // A short message for the user (the screen shows it as a snack of 4 seconds).
    void message(const QString& text);

  private:
    ContactSummary m_client;
    SalesLocalDataSource& m_dataSource;
    Reload m_onClientsReload;
    Edit m_onEditClient;
    int m_pending = 0;
};

}  // namespace vk
