#pragma once

#include "core/json/json_object.h"
#include "domain/entities/employee.h"
#include "domain/entities/employee_campos.h"
#include "domain/entities/lembrete_pagamento.h"
#include "domain/entities/pagamento_funcionario.h"
#include "domain/entities/previsao_pagamento.h"
#include "domain/entities/regra_pagamento.h"
#include "domain/errors/read_result.h"
#include "infrastructure/sales/sales_data_source_core.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct EmployeePaymentEntry;

// Filters of the employee list. status "ativo"/"inativo" (and their synonyms) also send the
// matching "ativo" flag.
struct EmployeeListFilter {
    std::optional<QString> query;
    std::optional<QString> status;
    std::optional<int> offset;
    bool includeNextPayment = false;
};

// Employees, payments and payroll rules (EmployeePaymentEntry in
// domain/entities/employee_payment_entry.h; JSON objects through core/json/json_object.h). No
// operation throws: reads answer a ReadResult (a read the server could not answer is a failure,
// never an empty list, no rule or nothing to pay), writes false.
class SalesEmployeesOps : public virtual SalesDataSourceCore {
  public:
    // A page of the register, or why it could not be read (a status other than 200, an answer that is no
    // list): never an empty register then.
    QCoro::Task<ReadResult<QList<JsonObject>>> fetchEmployeesResult(int pageSize,
                                                                    EmployeeListFilter filter = {});
    // The same page read here into the register's records (the list's members that are no
    // object are left out), for the screens that show and edit employees.
    QCoro::Task<ReadResult<QList<Employee>>> fetchEmployeeRecordsResult(int pageSize,
                                                                        EmployeeListFilter filter = {});

    // Saves the whole record from the register form: every text field is sent, those not set
    // as empty texts, a house number not set as null. Without a code the server creates a new
    // employee. The body is written in the server's own order (dates as "yyyy-MM-dd" texts,
    // texts trimmed).
    QCoro::Task<bool> upsertEmployee(std::optional<qint64> employeeCode, EmployeeCampos fields);
    // Changes only the fields set (a status change, a dismissal, the base salary) of an
    // existing employee, each written as the whole-record save writes it; everything else stays
    // as the server has it.
    QCoro::Task<bool> updateEmployeeFields(qint64 employeeCode, EmployeeCampos fields);

    QCoro::Task<bool> markReminderPaid(qint64 reminderId);
    // Mark the reminder paid (markReminderPaid) only after this answered true.
    QCoro::Task<bool> addEmployeePayment(qint64 employeeCode, QDateTime paymentDate,
                                         std::optional<qint64> reminderId, std::optional<QString> note,
                                         std::optional<QString> paymentType, double amount,
                                         std::optional<QString> userLogin);
    QCoro::Task<bool> editEmployeePayment(qint64 employeeCode, std::optional<QDateTime> paymentDate,
                                          QString paymentId, std::optional<QString> note,
                                          std::optional<QString> paymentType, double amount,
                                          std::optional<QString> userLogin);
    QCoro::Task<bool> deleteEmployeePayment(qint64 employeeCode, QString paymentId);
    // The payments of a year (or one month of it), every employee, or why they could not be read
    // (a status other than 200, an answer that is no list): never an empty year then.
    QCoro::Task<ReadResult<QList<EmployeePaymentEntry>>> fetchEmployeePaymentsResult(
        int year, std::optional<int> month = {});
    // One employee's payments, read here once into their records (the list's members that are
    // no object are left out), or why they could not be read: never an employee without
    // payments then.
    QCoro::Task<ReadResult<QList<PagamentoFuncionario>>> fetchEmployeePaymentsForResult(qint64 employeeCode);

    // The employee's pay rule, read here once from the answer's "regra": none when the employee
    // has no rule (a 200 without "regra", a 404), else a failure for anything but a 200 — never
    // "no rule" for a rule unread.
    QCoro::Task<ReadResult<std::optional<RegraPagamento>>> fetchRegraPagamentoResult(qint64 employeeCode);
    // Whether the server took the rule (it answers an object).
    QCoro::Task<bool> saveRegraPagamento(qint64 employeeCode, RegraPagamento rule);
    // The current pay forecast, recomputed by the server on every call and read here once from
    // the answer's "previsao": none when the employee has none (a 200 without "previsao", a
    // 404), else a failure for anything but a 200 — never "nothing to pay" for a forecast unread.
    QCoro::Task<ReadResult<std::optional<PrevisaoPagamento>>> fetchPrevisaoPagamento(qint64 employeeCode);
    // The past forecasts (at most 24; the members of "historico" that are objects): empty for a
    // 200 without "historico" or a 404, else a failure for anything but a 200 whose "historico"
    // is a list.
    QCoro::Task<ReadResult<QList<PrevisaoPagamento>>> fetchHistoricoPrevisaoPagamento(qint64 employeeCode);

    // Payments falling due within 7 days, read here once ("count" and "reminders"), or why they
    // could not be read (anything but a 200 with an object): never "no reminders" then.
    QCoro::Task<ReadResult<LembretesPagamento>> fetchEmployeeReminders();

  private:
    QCoro::Task<bool> postEmployee(std::optional<qint64> employeeCode, EmployeeCampos fields, bool onlyGiven);
};

}  // namespace vk
