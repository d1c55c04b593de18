#pragma once

#include "core/state/state_controller.h"
#include "domain/entities/employee.h"
#include "presentation/features/employees/controller/payments_tab_controller.h"
#include "presentation/features/employees/state/employee_actions_state.h"
#include "presentation/features/employees/utils/employee_payments_rules.h"

#include <optional>

namespace vk {

class EmployeesController;

// What an employee's details and menu do on the register: the status change, the dismissal
// and a payment. Each tells its outcome through aviso(); the register's first page is
// reloaded after a success. A second tap while a status save or a dismissal runs is ignored.
class EmployeeActionsController : public StateController<EmployeeActionsState> {
    Q_OBJECT
  public:
    EmployeeActionsController(EmployeesController& employees, UsuarioLoginFn usuarioLogin,
                              QObject* parent = nullptr);

    // Nothing when the status did not change or the employee has no code; else the name and
    // the status alone are written, then statusSalvo() on success.
    void salvarStatus(const Employee& e, const QString& escolhido);
    // After the user confirmed: the "ativo" flag alone goes false.
    void desligar(const Employee& e);
    // A payment of the menu's or a reminder's dialog; a reminder is marked paid after it.
    void registrarPagamento(qint64 codigo, const employee_payments::PagamentoEnviado& pagamento,
                            std::optional<qint64> lembreteId = std::nullopt);
    // The user's login, else "api".
    QString usuario() const;

  Q_SIGNALS:
    void aviso(const QString& texto);
    void statusSalvo(qint64 codigo);

  private:
    EmployeesController& m_employees;
    UsuarioLoginFn m_usuarioLogin;
};

}  // namespace vk
