/*
 * Turns employee, payment and pay-rule calls into requests to the server and its answers into
 * records. A write builds a JSON body, sends it through client() and reports a bool, with any
 * exception caught and answered as false. A read builds a query, checks the status and the shape
 * of the answer, and gives either records or a failure that carries the reason. The newer reads
 * hand that checking to sales::checkedGet with a small reader lambda, while the others do it in
 * their own try block. Nothing is kept between calls.
 */
#include "infrastructure/sales/ops/employees_ops.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/employee_payment_entry.h"
#include "infrastructure/sales/sales_support.h"

#include <QDate>
#include <QDebug>

#include <variant>

namespace vk {

namespace {

using json::stringOf;

// The tail is joined as given, so text that goes into it must already be fit for a path:
// employeePath(42, "/payments") gives "/api/employees/42/payments".
QString employeePath(qint64 code, const QString& tail = {}) {
    return QStringLiteral("/api/employees/") + QString::number(code) + tail;
}

// The upsert body in the server's order. With onlyGiven a field is written only when it is set,
// so a partial change leaves the rest untouched; the whole record always carries the register's
// texts (blank when not set) and its house number (null when none).
Json employeeBody(const EmployeeCampos& c, std::optional<qint64> code, bool onlyGiven) {
    Json body = Json::object();
    // Without a code the key is absent altogether, not null; that absence is what marks a new
    // employee.
    if (code) body["codigo"] = *code;
    // A text that is set is sent in both modes, even when it trims to nothing, so a partial change
    // can blank a field. A telefone not set becomes "" on a whole record and is absent on a
    // partial one; a telefone of "  " becomes "" in both.
    const auto text = [&](const char* key, const std::optional<QString>& value) {
        if (value || !onlyGiven) body[key] = toStd(value.value_or(QString()).trimmed());
    };
    // Dates travel as the day the server stores ("yyyy-MM-dd").
    const auto day = [&](const char* key, const std::optional<QDate>& value) {
        // A date that is not set or not valid is left out in both modes, so a whole-record save
        // never sends a blank or null date.
        if (value && value->isValid()) body[key] = toStd(json::formatSqlDate(*value));
    };
    // Written only when set, even on a whole record.
    const auto given = [&](const char* key, const std::optional<QString>& value) {
        if (value) body[key] = toStd(value->trimmed());
    };
    text("nome", c.nome);
    text("cpf_cnpj", c.cpfCnpj);
    text("chave_pix", c.chavePix);
    text("telefone", c.telefone);
    text("email", c.email);
    text("rua", c.rua);
    // The number keeps the kind it was held in: 120 goes as a JSON number, "120 A" as text. This
    // text is sent as it stands, without the trimming the other texts get. A value not set becomes
    // null on a whole record only.
    if (c.numero) {
        if (const qint64* n = std::get_if<qint64>(&*c.numero))
            body["numero"] = *n;
        else
            body["numero"] = toStd(std::get<QString>(*c.numero));
    } else if (!onlyGiven) {
        body["numero"] = nullptr;
    }
    text("bairro", c.bairro);
    text("cidade", c.cidade);
    text("uf", c.uf);
    text("cep", c.cep);
    text("ctps", c.ctps);
    day("data_nascimento", c.dataNascimento);
    day("data_efetivacao", c.dataEfetivacao);
    day("data_criacao", c.dataCriacao);
    // The explicit flag wins: when ativo is set, the status text is not sent at all. Otherwise the
    // flag is derived from the status, and only the word INATIVO switches it off: " inativo "
    // sends ativo false with status "INATIVO", while "afastado" sends ativo true with status
    // "AFASTADO". A blank status sends neither key.
    if (c.ativo) {
        body["ativo"] = *c.ativo;
    } else if (const QString status = c.status.value_or(QString()).trimmed().toUpper(); !status.isEmpty()) {
        body["ativo"] = status != QLatin1String("INATIVO");
        body["status"] = toStd(status);
    }
    if (c.salarioBase) body["salario_base"] = *c.salarioBase;
    given("periodicidade_pagamento", c.periodicidadePagamento);
    // Two levels of optional give three outcomes: outer not set leaves the key out, outer set with
    // nothing inside sends null to clear the day, and a value inside sends that day.
    if (c.diaPagamento) body["dia_pagamento"] = *c.diaPagamento ? Json(**c.diaPagamento) : Json(nullptr);
    given("cpf_ponto", c.cpfPonto);
    given("matricula_ponto", c.matriculaPonto);
    return body;
}

// Each field is looked up under several spellings, since an entry may carry English or Portuguese
// keys. Add a new spelling to the list of its field here, so that the callers need no knowledge of
// it.
EmployeePaymentEntry paymentEntryFrom(const Json& e) {
    EmployeePaymentEntry entry;
    entry.employeeCode = stringOf(e, {"code", "codigo"});
    entry.employeeName = stringOf(e, {"name", "nome"});
    entry.transaction = stringOf(e, {"transaction", "transacao"});
    entry.amount = json::doubleOf(e, {"value", "valor"});
    entry.paymentMethod = stringOf(e, {"paymentMethod", "forma_pagamento"});
    entry.paymentId = stringOf(e, {"id", "codigo_pagamento", "payment_id"});
    entry.user = stringOf(e, {"usuario_login", "usuario", "user"});
    entry.date = json::dateTimeOf(e, {"date", "data"});
    entry.paymentDate = json::dateTimeOf(e, {"paymentDate", "data_pagamento"});
    return entry;
}

// Sends an explicit null for a text not set, where the optional keys of the payment bodies are
// simply left out. The text is not trimmed.
Json optionalText(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

// The member under key when it is an object, copied.
std::optional<JsonObject> objectMember(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_object()) return std::nullopt;
    return JsonObject(*it);
}

// A 200's member under key when it is an object; none when the member is not one (the server
// has none to give). The body of a 200 that is no object does not read.
std::optional<std::optional<JsonObject>> memberOfAnswer(const Json& body, const char* key) {
    // The two levels must not be merged: an empty outer value means the answer could not be read
    // and becomes a failure, while a filled outer value with nothing inside is a good answer
    // saying there is none. For the key "regra", a body [] gives the first and {"regra": null}
    // gives the second.
    if (!body.is_object()) return std::nullopt;
    return std::optional<std::optional<JsonObject>>(std::in_place, objectMember(body, key));
}

// The record under key of a 200's body: the record, none when the server has none to give, or
// nothing read when the body is no object.
template <class Record>
std::optional<std::optional<Record>> recordOfAnswer(const Json& body, const char* key) {
    const std::optional<std::optional<JsonObject>> member = memberOfAnswer(body, key);
    // The outer level is tested before the inner one is touched, as dereferencing an empty
    // optional is undefined.
    if (!member) return std::nullopt;
    // std::in_place builds a filled outer value around an empty record. A plain default
    // construction would leave the outer level empty and turn "none" into "not read".
    if (!*member) return std::optional<std::optional<Record>>(std::in_place);
    return std::optional<std::optional<Record>>(Record::fromJson(**member));
}

}  // namespace

// Gives the raw objects of one page. Blank filters are dropped before the request, so a search
// text of spaces lists the same as no search text.
QCoro::Task<ReadResult<QList<JsonObject>>> SalesEmployeesOps::fetchEmployeesResult(
    int pageSize, EmployeeListFilter filter) {
    const QString what = QStringLiteral("os funcionários");
    try {
        QList<QPair<QString, QString>> query;
        const QString q = filter.query.value_or(QString()).trimmed();
        if (!q.isEmpty()) query.append({QStringLiteral("q"), q});
        const QString status = filter.status.value_or(QString()).trimmed();
        if (!status.isEmpty()) {
            // The status goes out trimmed but in the caller's own letter case; only the comparison
            // with the word lists below ignores case.
            query.append({QStringLiteral("status"), status});
            const QString word = status.toLower();
            static const QStringList activeWords{QStringLiteral("ativo"), QStringLiteral("ativado"),
                                                 QStringLiteral("true"), QStringLiteral("t"),
                                                 QStringLiteral("1")};
            static const QStringList inactiveWords{QStringLiteral("inativo"), QStringLiteral("false"),
                                                   QStringLiteral("f"), QStringLiteral("0")};
            // "Ativado" sends status=Ativado and ativo=true, "0" sends status=0 and ativo=false. A
            // word in neither list sends the status alone, leaving its meaning to the server.
            if (activeWords.contains(word))
                query.append({QStringLiteral("ativo"), QStringLiteral("true")});
            else if (inactiveWords.contains(word))
                query.append({QStringLiteral("ativo"), QStringLiteral("false")});
        }
        query.append({QStringLiteral("limit"), QString::number(pageSize)});
        // An offset of 0 that was set is still sent; only an offset not set leaves the key out.
        if (filter.offset) query.append({QStringLiteral("offset"), QString::number(*filter.offset)});
        if (filter.includeNextPayment)
            query.append({QStringLiteral("include_next_payment"), QStringLiteral("true")});
        const http::HttpResponse response = co_await client().get(QStringLiteral("/api/employees"), query);
        const Json body = sales::bodyJson(response);
        // Both tests are needed: a 200 that carries an object instead of a list would otherwise
        // pass for a page without employees.
        if (response.statusCode != 200 || !body.is_array())
            co_return sales::readFailure(response.statusCode, what);
        co_return sales::objectList(body);
    } catch (...) {
        // Covers the request as well as the reading of its body, so a caller meets one kind of
        // failure and no exception from either.
        co_return sales::readFailure(std::current_exception(), what);
    }
}

// Builds on fetchEmployeesResult, so filters, checks and failure texts are the same for both; only
// the conversion into Employee is added, in the order of the page.
QCoro::Task<ReadResult<QList<Employee>>> SalesEmployeesOps::fetchEmployeeRecordsResult(
    int pageSize, EmployeeListFilter filter) {
    ReadResult<QList<JsonObject>> page = co_await fetchEmployeesResult(pageSize, std::move(filter));
    // The failure is passed on unchanged. It has to leave here, before value() is used, because a
    // failed read has no page to convert.
    if (!page) co_return page.failure();
    QList<Employee> records;
    records.reserve(page.value().size());
    for (const JsonObject& item : page.value()) records.append(Employee::fromMap(item));
    co_return records;
}

// Whole-record mode: a field left unset in the argument reaches the server as a blank text, so the
// caller must pass the complete record and not just its changes.
QCoro::Task<bool> SalesEmployeesOps::upsertEmployee(std::optional<qint64> employeeCode,
                                                    EmployeeCampos fields) {
    const bool saved = co_await postEmployee(employeeCode, std::move(fields), false);
    co_return saved;
}

// Partial mode: setting only salarioBase for employee 42 posts just "codigo" and "salario_base".
// It goes to the same endpoint as the whole-record save, so the absent keys are what protect the
// other values.
QCoro::Task<bool> SalesEmployeesOps::updateEmployeeFields(qint64 employeeCode, EmployeeCampos fields) {
    const bool saved = co_await postEmployee(employeeCode, std::move(fields), true);
    co_return saved;
}

// Shared by both saves, which differ in the onlyGiven flag alone. Success means the post returned
// without throwing; the answer itself is not looked at.
QCoro::Task<bool> SalesEmployeesOps::postEmployee(std::optional<qint64> employeeCode, EmployeeCampos fields,
                                                  bool onlyGiven) {
    try {
        // Built inside the try block, so a body that cannot be assembled also ends as false
        // instead of an exception.
        const Json body = employeeBody(fields, employeeCode, onlyGiven);
        const http::Body payload = sales::jsonBody(body);
        co_await client().post(QStringLiteral("/api/employees/upsert"), payload);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

// The post carries no body, since the reminder is named by the path. False does not tell a refusal
// from a server that could not be reached.
QCoro::Task<bool> SalesEmployeesOps::markReminderPaid(qint64 reminderId) {
    try {
        const QString path =
            QStringLiteral("/api/reminders/") + QString::number(reminderId) + QStringLiteral("/mark-paid");
        co_await client().post(path);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

// Records a new payment. The keys for type, note and reminder are sent only when set, whereas
// amount, date and user are present in every request.
QCoro::Task<bool> SalesEmployeesOps::addEmployeePayment(qint64 employeeCode, QDateTime paymentDate,
                                                        std::optional<qint64> reminderId,
                                                        std::optional<QString> note,
                                                        std::optional<QString> paymentType, double amount,
                                                        std::optional<QString> userLogin) {
    try {
        Json body = Json::object();
        // The employee is named twice, here and in the path; both come from the same argument and
        // must stay equal.
        body["codigo_funcionario"] = employeeCode;
        body["data_pagamento"] = toStd(json::formatSqlDateTime(paymentDate));
        body["valor"] = amount;
        // The one payment type fills two keys. Editing a payment sends it as "tipo" only, so the
        // two bodies are not interchangeable.
        if (paymentType) {
            body["forma_pagamento"] = toStd(*paymentType);
            body["tipo"] = toStd(*paymentType);
        }
        if (note) body["observacao"] = toStd(*note);
        // Unlike the note, the user key is sent even when unknown, as null.
        body["usuario_login"] = optionalText(userLogin);
        if (reminderId) body["lembrete_id"] = *reminderId;
        const QString path = employeePath(employeeCode, QStringLiteral("/payments"));
        const http::Body payload = sales::jsonBody(body);
        co_await client().post(path, payload);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

// Changes an existing payment. A date, type or note not set is left out of the body, but the
// amount is always written, so a caller changing only the note must pass the current amount too.
QCoro::Task<bool> SalesEmployeesOps::editEmployeePayment(qint64 employeeCode,
                                                         std::optional<QDateTime> paymentDate,
                                                         QString paymentId, std::optional<QString> note,
                                                         std::optional<QString> paymentType, double amount,
                                                         std::optional<QString> userLogin) {
    try {
        Json body = Json::object();
        if (paymentDate) body["data_pagamento"] = toStd(json::formatSqlDateTime(*paymentDate));
        body["valor"] = amount;
        if (paymentType) body["tipo"] = toStd(*paymentType);
        if (note) body["observacao"] = toStd(*note);
        body["usuario_login"] = optionalText(userLogin);
        // The payment id is text, so it goes through json::pathSegment before joining the path;
        // the numeric employee code needs no such step.
        const QString path =
            employeePath(employeeCode, QStringLiteral("/payments/") + json::pathSegment(paymentId));
        const http::Body payload = sales::jsonBody(body);
        co_await client().put(path, payload);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

// The payment is found by employee and id together, in the same path form that editing uses. As
// with the other writes, a call that returns without throwing counts as done.
QCoro::Task<bool> SalesEmployeesOps::deleteEmployeePayment(qint64 employeeCode, QString paymentId) {
    try {
        const QString path =
            employeePath(employeeCode, QStringLiteral("/payments/") + json::pathSegment(paymentId));
        co_await client().del(path);
        co_return true;
    } catch (...) {
    }
    co_return false;
}

// Reads across employees, which is why it uses a finance path and not employeePath.
QCoro::Task<ReadResult<QList<EmployeePaymentEntry>>> SalesEmployeesOps::fetchEmployeePaymentsResult(
    int year, std::optional<int> month) {
    const QString what = QStringLiteral("os pagamentos");
    try {
        QList<QPair<QString, QString>> query;
        query.append({QStringLiteral("year"), QString::number(year)});
        // Leaving the month out asks for the whole year; no month value stands for "all".
        if (month) query.append({QStringLiteral("month"), QString::number(*month)});
        const http::HttpResponse response =
            co_await client().get(QStringLiteral("/api/finance/employee-payments"), query);
        const Json body = sales::bodyJson(response);
        if (response.statusCode != 200 || !body.is_array())
            co_return sales::readFailure(response.statusCode, what);
        QList<EmployeePaymentEntry> entries;
        // List members that are not objects are skipped, so one odd member does not cost the
        // caller the rest of the list.
        for (const Json& e : body)
            if (e.is_object()) entries.append(paymentEntryFrom(e));
        co_return entries;
    } catch (const std::exception& e) {
        // This handler exists for the log line, which needs what(). The catch-all after it takes
        // anything not derived from std::exception, and both pass the current exception on so that
        // the failure is built from the original cause.
        qDebug().noquote() << QStringLiteral(
                                  "SalesLocalDataSource: erro ao carregar pagamentos de funcionários: ") +
                                  QString::fromUtf8(e.what());
        co_return sales::readFailure(std::current_exception(), what);
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

QCoro::Task<ReadResult<QList<PagamentoFuncionario>>> SalesEmployeesOps::fetchEmployeePaymentsForResult(
    qint64 employeeCode) {
    const QString what = QStringLiteral("os pagamentos");
    try {
        const QString path = employeePath(employeeCode, QStringLiteral("/payments"));
        const http::HttpResponse response = co_await client().get(path);
        const Json body = sales::bodyJson(response);
        if (response.statusCode != 200 || !body.is_array())
            co_return sales::readFailure(response.statusCode, what);
        // The objects are filtered out of the list first, then converted together by the record
        // type itself.
        co_return PagamentoFuncionario::fromJsonList(sales::objectList(body));
    } catch (...) {
        co_return sales::readFailure(std::current_exception(), what);
    }
}

// The reader lambda tells three answers apart through recordOfAnswer. The last argument is the
// result for a 404: a filled outer value with no rule inside, so an employee without a rule is a
// successful read and not a failure.
QCoro::Task<ReadResult<std::optional<RegraPagamento>>> SalesEmployeesOps::fetchRegraPagamentoResult(
    qint64 employeeCode) {
    co_return co_await sales::checkedGet<std::optional<RegraPagamento>>(
        client(), employeePath(employeeCode, QStringLiteral("/regra-pagamento")), {},
        QStringLiteral("a regra de pagamento"), "fetchRegraPagamento",
        [](const Json& body) { return recordOfAnswer<RegraPagamento>(body, "regra"); },
        std::optional<std::optional<RegraPagamento>>(std::in_place));
}

// Stricter than the other writes here: the post must not throw and its answer must also be a JSON
// object. A reply of plain text or a list counts as not saved.
QCoro::Task<bool> SalesEmployeesOps::saveRegraPagamento(qint64 employeeCode, RegraPagamento rule) {
    try {
        const QString path = employeePath(employeeCode, QStringLiteral("/regra-pagamento"));
        const http::Body payload = sales::jsonBody(rule.toJson().json());
        const http::HttpResponse response = co_await client().post(path, payload);
        co_return sales::bodyJson(response).is_object();
    } catch (...) {
    }
    co_return false;
}

// Reads "previsao" the way the pay rule reads "regra", with the same meaning for a missing member
// and for a 404.
QCoro::Task<ReadResult<std::optional<PrevisaoPagamento>>> SalesEmployeesOps::fetchPrevisaoPagamento(
    qint64 employeeCode) {
    // Asks the server to compute the forecast afresh.
    const QList<QPair<QString, QString>> query{{QStringLiteral("recalcular"), QStringLiteral("1")}};
    co_return co_await sales::checkedGet<std::optional<PrevisaoPagamento>>(
        client(), employeePath(employeeCode, QStringLiteral("/previsao-pagamento")), query,
        QStringLiteral("a previsão de pagamento"), "fetchPrevisaoPagamento",
        [](const Json& body) { return recordOfAnswer<PrevisaoPagamento>(body, "previsao"); },
        std::optional<std::optional<PrevisaoPagamento>>(std::in_place));
}

QCoro::Task<ReadResult<QList<PrevisaoPagamento>>> SalesEmployeesOps::fetchHistoricoPrevisaoPagamento(
    qint64 employeeCode) {
    const QList<QPair<QString, QString>> query{{QStringLiteral("limit"), QStringLiteral("24")}};
    co_return co_await sales::checkedGet<QList<PrevisaoPagamento>>(
        client(), employeePath(employeeCode, QStringLiteral("/previsao-pagamento/historico")), query,
        QStringLiteral("o histórico da previsão de pagamento"), "fetchHistoricoPrevisaoPagamento",
        [](const Json& body) -> std::optional<QList<PrevisaoPagamento>> {
            // A missing or null "historico" is an employee without past forecasts and gives an
            // empty list. Any other value that is no list, such as {"historico": "x"}, is an
            // unreadable answer and becomes a failure, so it cannot pass for an empty history.
            if (!body.is_object()) return std::nullopt;
            const auto list = body.find("historico");
            if (list == body.end() || list->is_null()) return QList<PrevisaoPagamento>();
            if (!list->is_array()) return std::nullopt;
            return PrevisaoPagamento::fromJsonList(sales::objectList(*list));
        },
        std::optional<QList<PrevisaoPagamento>>(QList<PrevisaoPagamento>()));
}

// No fallback value is passed to checkedGet, unlike the reads above, so a 404 is a failure here:
// it would say nothing about whether payments are due.
QCoro::Task<ReadResult<LembretesPagamento>> SalesEmployeesOps::fetchEmployeeReminders() {
    const QList<QPair<QString, QString>> query{{QStringLiteral("within_days"), QStringLiteral("7")}};
    co_return co_await sales::checkedGet<LembretesPagamento>(
        client(), QStringLiteral("/api/employees/reminders"), query,
        QStringLiteral("os lembretes de pagamento"), "fetchEmployeeReminders",
        [](const Json& body) -> std::optional<LembretesPagamento> {
            if (!body.is_object()) return std::nullopt;
            return LembretesPagamento::fromJson(JsonObject(body));
        });
}

}  // namespace vk
