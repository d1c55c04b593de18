#pragma once

#include "domain/entities/employee.h"
#include "domain/entities/employee_campos.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// Masks of the employee form: each separator is written as soon as the digit before it is
// typed ("123" reads "123."), so the clerk sees where the next digit goes.
// CPF 000.000.000-00 up to 11 digits, CNPJ 00.000.000/0000-00 from 12 on (at most 14).
QString formatCpfCnpj(const QString& text);
// (00) 0000-0000 up to 10 digits, (00) 00000-0000 with 11.
QString formatPhone(const QString& text);
// 00000-000.
QString formatCep(const QString& text);

// The base-pay label, the help line and the pay-day label for a periodicity ("diaria",
// "semanal", "quinzenal", "mensal"); no help line while none is chosen.
QString labelSalarioBase(const std::optional<QString>& periodicidade);
QString helperPeriodicidade(const std::optional<QString>& periodicidade);
QString labelDiaPagamento(const std::optional<QString>& periodicidade);

// What the clerk typed into the employee form.
struct EmployeeFormInput {
    QString nome;
    QString codigo;
    QString cpfCnpj;
    QString email;
    QString telefone;
    QString cidade;
    QString uf;
    QString rua;
    QString numero;
    QString bairro;
    QString cep;
    QString ctps;
    QString salario;
    QString diaPagamento;
    QString matriculaPonto;
    std::optional<QDateTime> dataNascimento;
    std::optional<QDateTime> dataEfetivacao;
    std::optional<QString> periodicidade;
};

// The messages shown under the fields; all empty when the form can be sent.
struct EmployeeFormErrors {
    QString nome;
    QString codigo;
    QString cpfCnpj;
    QString salario;
    QString diaPagamento;

    bool isEmpty() const {
        return nome.isEmpty() && codigo.isEmpty() && cpfCnpj.isEmpty() && salario.isEmpty() &&
               diaPagamento.isEmpty();
    }
    bool operator==(const EmployeeFormErrors&) const = default;
};

// A form ready to send: the code to save under (none for a new employee), the fields and what a
// time clock needs.
struct EmployeeFormSubmission {
    std::optional<qint64> codigo;
    EmployeeCampos campos;
    QString documentDigits;
    QString matricula;
};

struct EmployeeFormResult {
    EmployeeFormErrors errors;
    std::optional<EmployeeFormSubmission> submission;
};

// The form's initial texts for an employee (empty for none).
EmployeeFormInput employeeFormInputFrom(const std::optional<Employee>& existing);

// Checks the form and builds what is sent. An edit always saves under the edited employee's
// own code; a new employee's typed code must be a whole number above 0 not already held by an
// employee of `known`. Nothing typed is dropped silently: an unreadable base pay or pay day
// stops the save with a message under its field.
EmployeeFormResult buildEmployeeSubmission(const EmployeeFormInput& input,
                                           const std::optional<Employee>& existing,
                                           const QList<Employee>& known);

}  // namespace vk
