#pragma once

#include "core/state/state_controller.h"
#include "presentation/features/sales/state/quick_client_register_state.h"
#include "utils/ordered_map.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesController;
class SalesLocalDataSource;

// Registers a new client or supplier without leaving the desk. Its work stops with it: an
// answer that arrives after the dialog closed changes nothing.
class QuickClientRegisterController : public StateController<QuickClientRegisterState> {
    Q_OBJECT
  public:
    QuickClientRegisterController(SalesLocalDataSource& dataSource, SalesController& sales,
                                  QObject* parent = nullptr);

    // The next free code and the price tables, asked once when the dialog opens. A failure
    // leaves what was shown, and is said: a code that was not read stays blank and refused, and
    // without the tables no client is saved (on "Padrão" or any other table).
    void start();
    void setName(const QString& name);
    void setCode(const QString& code);
    void setDocument(const QString& document);
    void setType(const QString& type);
    void setChosenTable(const QString& table);
    // Ticking asks for the next code; unticking leaves the code as it is, editable.
    void setAutomaticCode(bool on);
    // The code button: asks the server for the next free code and turns the automatic code on.
    void requestNextCode();
    // "Cadastrar": validates, then sends the record; ends with registered or failed.
    void save();

    // The record as sent, keys in the register's order.
    OrderedMap<QString> buildRecord() const;

  Q_SIGNALS:
    // The trimmed name of the client just registered.
    void registered(const QString& name);
    void failed(const QString& message);

  private:
    void load(bool withCode);

    SalesLocalDataSource& m_dataSource;
    SalesController& m_sales;
};

// Background table assignments of new clients still running (for an orderly shutdown and tests).
int pendingNewClientAssignments();

// After a registration: finds the new client's server id by its exact name and sends its table
// under that id, or under the trimmed name when no id is found; never under the bare code,
// which the server would read as another client's id. Never fails.
QCoro::Task<void> assignTableToNewClient(SalesLocalDataSource& dataSource, QString name, QString table,
                                         OrderedMap<qint64> tableIds);

}  // namespace vk
