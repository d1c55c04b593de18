#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesOrderSubmitOps;

struct QuickPartnerRegisterState {
    bool saving = false;
    std::optional<QString> nameError;

    bool operator==(const QuickPartnerRegisterState&) const = default;
};

// "Cadastrar sócio": registers a partner on the server by its name alone. Partners are known
// to the program by their names.
class QuickPartnerRegisterController : public StateController<QuickPartnerRegisterState> {
    Q_OBJECT
  public:
    explicit QuickPartnerRegisterController(SalesOrderSubmitOps& dataSource, QObject* parent = nullptr);

    // Refuses a blank name ("Informe o nome do sócio."); sends the trimmed name once, however
    // often it is asked while a send runs.
    OwnedTask<void> save(QString name);

  Q_SIGNALS:
    void registered(const QString& name);
    // "Falha ao salvar sócio."
    void failed(const QString& message);

  private:
    SalesOrderSubmitOps& m_dataSource;
};

}  // namespace vk
