#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "domain/entities/employee_campos.h"
#include "domain/entities/pagamento_funcionario.h"
#include "domain/errors/read_result.h"
#include "presentation/features/employees/state/employees_state.h"

#include <QDateTime>
#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The active employees, loaded page by page, merged without repeats and filtered by the search
// text, plus the writes of the register. Never throws to the screens: writes answer a boolean,
// failed loads publish their text in the state.
class EmployeesController : public StateController<EmployeesState> {
  public:
    static constexpr int pageSize = 50;

    explicit EmployeesController(SalesLocalDataSource& dataSource, QObject* parent = nullptr);

    // The first page again (reset) or the next one. A load overtaken by a later one is
    // dropped whole: neither its list nor its paging position is applied.
    OwnedTask<void> loadEmployees(std::optional<QString> q = std::nullopt, bool reset = true);
    // Nothing while a load runs or once the server has no page left.
    OwnedTask<void> loadMoreEmployees(std::optional<QString> q);

    // Creates (no code) or updates the whole record; the first page is reloaded after a save.
    OwnedTask<bool> upsertEmployee(std::optional<qint64> codigo, EmployeeCampos campos);
    // Changes only the fields given of an existing employee; the first page is reloaded after
    // a save.
    OwnedTask<bool> updateEmployeeFields(qint64 codigo, EmployeeCampos campos);
    // Refused locally for a listed employee who is not active; reloads after a payment.
    OwnedTask<bool> addPayment(qint64 codigo, QDateTime date, std::optional<QString> observacao,
                               std::optional<QString> tipo, QString usuarioLogin, double valor,
                               std::optional<qint64> lembreteId = std::nullopt);
    // One employee's payments, or why they could not be read.
    OwnedTask<ReadResult<QList<PagamentoFuncionario>>> fetchPaymentsForResult(qint64 codigo);

    int offset() const { return m_offset; }
    bool hasMore() const { return m_hasMore; }

    // The merge of a load, apart for testing: the employees without a code and the repeats of
    // a code go, then the repeats of one person keep the smallest code at the first position.
    static QList<Employee> deduplicate(const QList<Employee>& combined);
    static QList<Employee> filtered(const QList<Employee>& list, const QString& q);

  private:
    SalesLocalDataSource& m_dataSource;
    int m_offset = 0;
    bool m_hasMore = true;
    RequestTicket m_ticket;
};

}  // namespace vk
