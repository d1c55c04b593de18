/*
 * Loads the active employees page by page and merges each page into the published list, dropping
 * repeats and rows that do not match the search. Each load takes a ticket, and only the latest one
 * may write its result, the offset and the has-more flag that loadMoreEmployees() depends on.
 * Successful writes load the first page again, without a search text, before they answer.
 */
#include "presentation/features/employees/controller/employees_controller.h"
#include "core/async/owned_task.h"

#include "infrastructure/sales/sales_local_data_source.h"

#include <QHash>
#include <QPointer>
#include <QtDebug>

#include <algorithm>
#include <exception>

namespace vk {

namespace employees_controller_detail {

// The name is trimmed and upper-cased, and the document reduced to digits: " Ana " with 12.3 gives
// "ANA|123". Without digits the name alone is the key, so two such rows with one name count as one
// person, while a row with a document and one without stay apart.
QString personKey(const Employee& e) {
    QString digits;
    for (const QChar c : e.cpfCnpj.value_or(QString()))
        if (c.isDigit()) digits.append(c);
    const QString name = e.nome.trimmed().toUpper();
    return digits.isEmpty() ? name : name + QLatin1Char('|') + digits;
}

QString failureText(std::exception_ptr error) {
    try {
        // Rethrowing is how the text inside an exception_ptr is reached; a null pointer or an
        // exception of another type falls to the fixed text.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("erro desconhecido");
}

}  // namespace employees_controller_detail

EmployeesController::EmployeesController(SalesLocalDataSource& dataSource, QObject* parent)
    : StateController<EmployeesState>(EmployeesState{}, parent), m_dataSource(dataSource) {}

// Rows Ana 7, Bia 9 and Ana 3 with the same document for Ana: the first two take slots 0 and 1,
// then code 3 replaces 7 in slot 0, giving Ana 3, Bia 9.
QList<Employee> EmployeesController::deduplicate(const QList<Employee>& combined) {
    // Positions only, so each kept employee is copied once, into the result.
    QList<qsizetype> held;  // per kept person, the position in `combined` of its smallest code
    held.reserve(combined.size());
    QHash<qint64, bool> seenCodes;
    seenCodes.reserve(combined.size());
    QHash<QString, qsizetype> holderAt;  // person key -> position in `held`
    holderAt.reserve(combined.size());
    for (qsizetype i = 0; i < combined.size(); ++i) {
        const Employee& e = combined[i];
        if (!e.codigo) continue;
        // Tested before the person key, so the first row with a code wins even if a later one
        // carries another name.
        if (seenCodes.contains(*e.codigo)) continue;
        seenCodes.insert(*e.codigo, true);
        const QString key = employees_controller_detail::personKey(e);
        const auto it = holderAt.constFind(key);
        if (it == holderAt.constEnd()) {
            holderAt.insert(key, held.size());
            held.append(i);
        } else if (*e.codigo < *combined[held[*it]].codigo) {
            // Only the row in the slot changes; holderAt stores slots, so its entries stay valid.
            held[*it] = i;
        }
    }
    QList<Employee> result;
    result.reserve(held.size());
    for (const qsizetype i : held) result.append(combined[i]);
    return result;
}

// A blank text returns the whole list. The document is compared as stored, punctuation included,
// so "123456" does not find one kept as 123.456. A missing document or city simply does not match.
QList<Employee> EmployeesController::filtered(const QList<Employee>& list, const QString& q) {
    const QString needle = q.trimmed();
    if (needle.isEmpty()) return list;
    QList<Employee> out;
    for (const Employee& e : list) {
        if (e.nome.contains(needle, Qt::CaseInsensitive) ||
            (e.cpfCnpj && e.cpfCnpj->contains(needle, Qt::CaseInsensitive)) ||
            (e.cidade && e.cidade->contains(needle, Qt::CaseInsensitive)))
            out.append(e);
    }
    return out;
}

OwnedTask<void> EmployeesController::loadEmployees(std::optional<QString> q, bool reset) {
    const auto ticket = m_ticket.next();
    const int offset = reset ? 0 : m_offset;
    update([](EmployeesState& s) {
        s.isLoading = true;
        s.error.reset();
    });
    EmployeeListFilter filter;
    filter.query = q;
    filter.status = QStringLiteral("ATIVO");
    filter.offset = offset;
    filter.includeNextPayment = true;
    // The screen may close while the page is on its way: nothing is written then.
    ReadResult<QList<Employee>> read = co_await m_dataSource.fetchEmployeeRecordsResult(pageSize, filter);
    // An overtaken load leaves isLoading up on purpose of the protocol: the later load still runs
    // and lowers it.
    if (!m_ticket.isLatest(ticket)) co_return;
    if (!read) {
        // A page that could not be read is no empty register (nor the end of the paging): the
        // employees shown stay, and the screen says they could not be read. After a failed first
        // page the rows shown belong to the earlier search, so no later page is asked on top of
        // them: "Tentar novamente" starts over.
        if (reset) m_hasMore = false;
        update([](EmployeesState& s) {
            s.isLoading = false;
            s.error = QStringLiteral("Falha ao carregar colaboradores");
        });
        co_return;
    }
    try {
        QList<Employee> page = std::move(read).value();
        // UTF-16 code units, as the server's other lists sort names.
        std::stable_sort(page.begin(), page.end(),
                         [](const Employee& a, const Employee& b) { return a.nome < b.nome; });
        // Only the new page was sorted; the rows already shown stay ahead of it.
        QList<Employee> combined = reset ? page : state().employees + page;
        // Counts the rows as the server sent them, before repeats and non-matches go: a page of 50
        // with 3 repeats moves the offset by 50, not 47, or the next page would read rows again.
        m_offset = offset + int(page.size());
        // Only an empty page ends the paging, so a last page of 12 rows is followed by one more
        // request.
        m_hasMore = !page.isEmpty();
        // The filter runs over the merged list, and its result is what the next page will be added
        // to.
        QList<Employee> list = filtered(deduplicate(combined), q.value_or(QString()));
        update([&](EmployeesState& s) {
            s.isLoading = false;
            s.employees = std::move(list);
            s.error.reset();
        });
    } catch (...) {
        qWarning().noquote() << "EmployeesController.loadEmployees failed: " +
                                    employees_controller_detail::failureText(std::current_exception());
        update([](EmployeesState& s) {
            s.isLoading = false;
            s.error = QStringLiteral("Falha ao carregar colaboradores");
        });
    }
}

OwnedTask<void> EmployeesController::loadMoreEmployees(std::optional<QString> q) {
    // Without the isLoading test, a second call would ask for the same offset and overtake the
    // first.
    if (!m_hasMore || state().isLoading) co_return;
    co_await loadEmployees(std::move(q), false);
}

OwnedTask<bool> EmployeesController::upsertEmployee(std::optional<qint64> codigo, EmployeeCampos campos) {
    const bool saved = co_await m_dataSource.upsertEmployee(codigo, std::move(campos));
    // A reload that fails shows in the state's error and does not change the answer: the save
    // itself succeeded.
    if (saved) co_await loadEmployees();
    co_return saved;
}

OwnedTask<bool> EmployeesController::updateEmployeeFields(qint64 codigo, EmployeeCampos campos) {
    const bool saved = co_await m_dataSource.updateEmployeeFields(codigo, std::move(campos));
    if (saved) co_await loadEmployees();
    co_return saved;
}

OwnedTask<bool> EmployeesController::addPayment(qint64 codigo, QDateTime date,
                                                std::optional<QString> observacao,
                                                std::optional<QString> tipo, QString usuarioLogin,
                                                double valor, std::optional<qint64> lembreteId) {
    // This reference into the state is used only before the first wait, since a load may replace
    // the list during one.
    const auto& list = state().employees;
    const auto listed =
        std::find_if(list.begin(), list.end(), [codigo](const Employee& e) { return e.codigo == codigo; });
    // An employee outside the loaded list is not refused here; the data source decides.
    if (listed != list.end() && listed->statusOrActive() != QLatin1String("ATIVO")) co_return false;
    const bool paid = co_await m_dataSource.addEmployeePayment(codigo, date, lembreteId, observacao, tipo,
                                                               valor, usuarioLogin);
    // The reminder is marked only once the payment was accepted, and the outcome of the marking
    // does not alter the answer.
    if (paid && lembreteId) co_await m_dataSource.markReminderPaid(*lembreteId);
    if (paid) co_await loadEmployees();
    co_return paid;
}

OwnedTask<ReadResult<QList<PagamentoFuncionario>>> EmployeesController::fetchPaymentsForResult(
    qint64 codigo) {
    // Leaves the state untouched; the caller gets the list or the error and shows it.
    co_return co_await m_dataSource.fetchEmployeePaymentsForResult(codigo);
}

}  // namespace vk
