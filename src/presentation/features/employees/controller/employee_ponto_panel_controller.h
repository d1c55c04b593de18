#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/employee.h"
#include "domain/entities/ponto_jornada_config.h"
#include "presentation/features/employees/state/employee_ponto_panel_state.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The rules of an employee's time-clock ("ponto") panel: which registration number the clock knows the
// employee by, the default clock, sending the employee to it (each send leaves a link record
// with its outcome) and the schedule's journey. Failed link reads and writes change nothing.
class EmployeePontoPanelController : public StateController<EmployeePontoPanelState> {
    Q_OBJECT
  public:
    EmployeePontoPanelController(Employee employee, SalesLocalDataSource& dataSource,
                                 QObject* parent = nullptr);

    // The document's digits when they are a CPF (11), else the code padded to 4 digits, else "".
    static QString refPontoColaborador(const Employee& e);

    const Employee& employee() const { return m_employee; }
    bool temCodigo() const { return m_employee.codigo.has_value(); }
    // "Matrícula no relógio: " and the number, or "—".
    QString linhaMatricula() const;
    // The default clock with its address, or how to set one.
    QString linhaDispositivo() const;
    // The send and capture buttons.
    bool podeEnviar() const { return temCodigo() && !state().enviando; }

    struct LinhaHistorico {
        QString titulo;
        QString subtitulo;
    };
    QList<LinhaHistorico> historico() const;

    // The default clock and the employee's links again.
    OwnedTask<void> carregar();
    OwnedTask<void> sincronizar();
    OwnedTask<void> capturarBiometria();
    // Records the send's outcome for the default clock (with a server id only) and reloads.
    OwnedTask<void> registrarVinculo(QString status, std::optional<QString> ultimoErro = std::nullopt);
    // The company's journey for the schedule dialog; the standard week when the server has none.
    // None, with the reason in the panel's message, when it could not be read.
    OwnedTask<std::optional<PontoJornadaConfig>> jornadaParaEscala();

  private:
    Employee m_employee;
    SalesLocalDataSource& m_dataSource;
};

}  // namespace vk
