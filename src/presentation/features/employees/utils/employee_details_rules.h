#pragma once

#include "domain/entities/employee.h"
#include "domain/entities/employee_campos.h"
#include "presentation/features/employees/state/payments_tab_state.h"
#include "presentation/features/employees/utils/employee_payments_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What an employee's details, the employee's menu and its payment dialogs show and send.
namespace vk::employee_details {

// The details open as a dialog from this window width, else as a bottom sheet.
constexpr int kLarguraDialogo = 900;
inline bool abreComoDialogo(int larguraJanela) {
    return larguraJanela >= kLarguraDialogo;
}

// "ATIVO", "DEMITIDO", "AFASTADO".
const QStringList& statusOpcoes();
// The employee's status in upper case, "ATIVO" when none.
QString statusAtual(const Employee& e);

// The register lines of the data view; every missing value shows "-". The sheet writes
// "Codigo: " where the dialog writes "Código: ".
QStringList linhasDados(const Employee& e, bool folha);

// What "Salvar Status" sends: the name and the chosen status. None when the status did not
// change or the employee has no code.
std::optional<EmployeeCampos> payloadStatus(const Employee& e, const QString& escolhido);
// A dismissal changes the "ativo" flag alone.
EmployeeCampos payloadDesligamento();
QString perguntaDesligamento(const Employee& e);

// Only active employees (none stored counts as active) are paid from the menu.
bool podeReceberPagamento(const Employee& e);

// The menu's entries, as their codes.
inline const QString kMenuPagamento = QStringLiteral("add_payment");
inline const QString kMenuEditar = QStringLiteral("edit");
inline const QString kMenuDesligar = QStringLiteral("deactivate");

// The name the reminder's dialog is titled with: the first listed employee with that code,
// else the code itself.
QString nomeDoLembrete(const QList<Employee>& lista, qint64 codigo);
// The reminder's payment form, prefilled with the expected amount and the due date.
employee_payments::FormularioPagamento formularioLembrete(const QString& nome,
                                                          std::optional<double> valorPrevisto,
                                                          std::optional<QDateTime> dataVencimento);

// What the employee's payments page starts from: the code (0 without one), the name, the
// status ("ATIVO" without one), the base pay and its periodicity.
PaymentsTabInput entradaPagamentos(const Employee& e);

}  // namespace vk::employee_details
