#pragma once

#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_detail_state.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class ClientFormController;

// The questions the client register asks its user. The screen implements them with the standard
// dialogs; tests answer them directly or drive the dialogs.
class ClientsScreenPrompts {
  public:
    virtual ~ClientsScreenPrompts() = default;

    // "Excluir cadastro": true only for "Continuar".
    virtual QCoro::Task<bool> confirmDeletion(QString name) = 0;
    // "Confirmar exclusão": the typed code after "Excluir", none after "Cancelar".
    virtual QCoro::Task<std::optional<QString>> askDeletionCode(QString expectedCode) = 0;
    // The table dialog; none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickTable(QString clientName, QStringList tableNames,
                                                          QString current) = 0;
    // The payee picker: the chosen payee id, 0 for "no payee", none when cancelled.
    virtual QCoro::Task<std::optional<qint64>> pickPagamento(std::optional<qint64> currentId,
                                                             QString title) = 0;
    // Shows the form until it closes; true when it closed after a successful save.
    virtual QCoro::Task<bool> showClientForm(ClientFormController* form) = 0;
    // "Novo lancamento - <client>": the client's new balance after a save, nothing when cancelled.
    virtual QCoro::Task<std::optional<double>> showAccountEntry(ContactSummary client) = 0;
    // The client detail dialog opened on the tab, until it closes.
    virtual QCoro::Task<void> showClientDetail(ContactSummary client, ClientDetailMainTab tab) = 0;

    virtual void showMessage(const QString& text) = 0;
};

}  // namespace vk
