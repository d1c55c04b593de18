/*
 * Guards an employee's status change, dismissal and payment, and hands each write to the shared
 * EmployeesController. Status and dismissal raise a busy flag before the write is spawned and
 * lower it in the callback, ahead of the outcome text. A payment takes no flag and only reports
 * its outcome.
 */
#include "presentation/features/employees/controller/employee_actions_controller.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/utils/employee_details_rules.h"

namespace vk {

namespace ed = employee_details;

EmployeeActionsController::EmployeeActionsController(EmployeesController& employees,
                                                     UsuarioLoginFn usuarioLogin, QObject* parent)
    : StateController<EmployeeActionsState>(EmployeeActionsState{}, parent),
      m_employees(employees),
      m_usuarioLogin(std::move(usuarioLogin)) {}

QString EmployeeActionsController::usuario() const {
    // No function, no login and a blank login all give "api"; a login such as " ana " is returned
    // with its spaces.
    const std::optional<QString> login = m_usuarioLogin ? m_usuarioLogin() : std::nullopt;
    return login && !login->trimmed().isEmpty() ? *login : QStringLiteral("api");
}

void EmployeeActionsController::salvarStatus(const Employee& e, const QString& escolhido) {
    if (state().salvandoStatus) return;
    std::optional<EmployeeCampos> payload = ed::payloadStatus(e, escolhido);
    if (!payload) return;
    // Relies on payloadStatus() giving no payload for an employee without a code.
    const qint64 codigo = *e.codigo;
    update([](EmployeeActionsState& s) { s.salvandoStatus = true; });
    // The code is captured by value because the callback runs after `e` may be gone.
    spawn(this, m_employees.updateEmployeeFields(codigo, std::move(*payload)), [this, codigo](bool ok) {
        update([](EmployeeActionsState& s) { s.salvandoStatus = false; });
        Q_EMIT aviso(ok ? QStringLiteral("Status atualizado") : QStringLiteral("Falha ao atualizar status"));
        if (ok) Q_EMIT statusSalvo(codigo);
    });
}

void EmployeeActionsController::desligar(const Employee& e) {
    if (state().desligando || !e.codigo) return;
    update([](EmployeeActionsState& s) { s.desligando = true; });
    // The answer comes after the first page's reload, so the flag stays up until then.
    spawn(this, m_employees.updateEmployeeFields(*e.codigo, ed::payloadDesligamento()), [this](bool ok) {
        update([](EmployeeActionsState& s) { s.desligando = false; });
        Q_EMIT aviso(ok ? QStringLiteral("Desligado") : QStringLiteral("Falha ao desligar"));
    });
}

void EmployeeActionsController::registrarPagamento(qint64 codigo,
                                                   const employee_payments::PagamentoEnviado& p,
                                                   std::optional<qint64> lembreteId) {
    spawn(this, m_employees.addPayment(codigo, p.data, p.observacao, p.tipo, usuario(), p.valor, lembreteId),
          [this](bool ok) {
              // The failure text also covers a payment refused locally for an inactive employee.
              Q_EMIT aviso(ok ? QStringLiteral("Pagamento registrado")
                              : QStringLiteral("Falha ao registrar pagamento"));
          });
}

}  // namespace vk
