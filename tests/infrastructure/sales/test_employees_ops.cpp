/*
 * Drives the employee, payment, pay rule, forecast and reminder calls of the data source against
 * the scripted server of DataSourceFixture. A test signs in, registers canned answers by method
 * and path, awaits one or more calls, then checks the returned value, the recorded requests, or
 * both. Expected bodies and queries are spelled out literally, so key order, number format and the
 * choice between an omitted key, null and an empty text are part of what is fixed here. Reads are
 * held to a three-way split: a failure with a sentence, a successful "none", and data. Writes are
 * held to a plain true or false. Table-driven tests take their rows from the slot of the same name
 * ending in _data.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "domain/entities/employee.h"
#include "domain/entities/employee_campos.h"
#include "domain/entities/employee_payment_entry.h"
#include "domain/entities/regra_pagamento.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_employees_detail {

using Query = QList<QPair<QString, QString>>;

// Returns the pairs as an ordered list, so a comparison also fails on a changed parameter order or
// a repeated key. Values are fully decoded first, which means percent-encoding is not what these
// comparisons check.
Query queryOf(const RecordedRequest& r) {
    return r.query.queryItems(QUrl::FullyDecoded);
}

QString bodyOf(const RecordedRequest& r) {
    return QString::fromUtf8(r.body);
}

// Serialises the object again, so a whole record can be compared with one literal instead of
// member by member.
QString dump(const JsonObject& o) {
    return QString::fromUtf8(dumpJson(o.json()));
}

// The blank register fields the whole-record save always carries, after "nome".
const QString kBlankRest = QStringLiteral(
    R"("cpf_cnpj":"","chave_pix":"","telefone":"","email":"","rua":"","numero":null,"bairro":"",)"
    R"("cidade":"","uf":"","cep":"","ctps":"")");

}  // namespace test_employees_detail

// Each test builds its own fixture, so answers and recorded requests do not leak from one test or
// data row into the next. QtTest finds the tests as private slots through the meta-object, so a
// test moved out of this section would silently stop running.
class EmployeesOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The filter members are given by position: search text, status, offset, and the flag that
    // asks for the next payment.
    void listQuery_data() {
        QTest::addColumn<EmployeeListFilter>("filter");
        QTest::addColumn<test_employees_detail::Query>("query");
        // The limit is not part of the filter: it is the 50 that listQuery passes as the first
        // argument, and it is sent even when nothing is filtered.
        QTest::newRow("no filters") << EmployeeListFilter{} << test_employees_detail::Query{{"limit", "50"}};
        // Text and status are trimmed, but the status keeps its case: " Ativo " goes out as
        // "Ativo". A known status also adds the ativo flag, here true, right after it.
        QTest::newRow("register page")
            << EmployeeListFilter{QStringLiteral(" ana "), QStringLiteral(" Ativo "), 100, true}
            << test_employees_detail::Query{{"q", "ana"},      {"status", "Ativo"},
                                            {"ativo", "true"}, {"limit", "50"},
                                            {"offset", "100"}, {"include_next_payment", "true"}};
        // A search text of blanks only drops q altogether. The short form "f" is sent unchanged as
        // the status and still yields ativo=false. With no offset given, the key is absent.
        QTest::newRow("blank query, inactive")
            << EmployeeListFilter{QStringLiteral("  "), QStringLiteral("f"), {}, false}
            << test_employees_detail::Query{{"status", "f"}, {"ativo", "false"}, {"limit", "50"}};
        // A status that maps to neither active nor inactive goes out alone, without ativo. An
        // offset of 0 that was given is still sent, unlike the unset one in the row above.
        QTest::newRow("other status word")
            << EmployeeListFilter{{}, QStringLiteral("ferias"), 0, false}
            << test_employees_detail::Query{{"status", "ferias"}, {"limit", "50"}, {"offset", "0"}};
    }
    void listQuery() {
        QFETCH(EmployeeListFilter, filter);
        QFETCH(test_employees_detail::Query, query);
        DataSourceFixture fx;
        fx.signIn();
        // The text "x" between the two objects checks that a stray element is skipped and does not
        // fail the whole page: three elements in, two records out.
        fx.server.onJson("GET", "/api/employees", 200, R"([{"codigo":1,"nome":"Ana"},"x",{"codigo":2}])");
        const QList<JsonObject> employees =
            vk::test::await(fx.dataSource->fetchEmployeesResult(50, filter)).value();
        QCOMPARE(test_employees_detail::queryOf(fx.server.requests.first()), query);
        QCOMPARE(employees.size(), 2);
        // The record comes back with just the members the server sent; nothing is filled in or
        // renamed at this level.
        QCOMPARE(test_employees_detail::dump(employees[0]), QStringLiteral(R"({"codigo":1,"nome":"Ana"})"));
    }

    // A page that does not read is no empty register.
    void listThatDoesNotReadIsAFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a good list, so only the status can make this row fail: the list read does
        // not accept 201.
        QTest::newRow("201") << 201 << QByteArray(R"([{"codigo":1}])");
        // The status is good here and the shape is wrong. A list wrapped in an object is not
        // unwrapped.
        QTest::newRow("object") << 200 << QByteArray(R"({"items":[{"codigo":1}]})");
        QTest::newRow("500") << 500 << QByteArray("{}");
    }
    // All rows must end in the same sentence, whether the status or the shape was at fault. The
    // filter is left to its default, since the answer alone decides.
    void listThatDoesNotReadIsAFailure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/employees", status, body);
        const ReadResult<QList<JsonObject>> page = vk::test::await(fx.dataSource->fetchEmployeesResult(200));
        QVERIFY(!page);
        QCOMPARE(page.error(),
                 QStringLiteral("Não foi possível consultar os funcionários. Tente novamente."));
    }

    // The register's page is read once, at the door, into its records, whatever forms the
    // server sends: numbers as texts, other spellings, missing members, members that are no
    // object. A page that does not read stays a failure.
    void employeeRecordsReadFromTheAnswer() {
        DataSourceFixture fx;
        fx.signIn();
        // Four elements arrive and three records are expected, because the bare 3 is skipped. The
        // two objects without a usable code are kept, so a missing code does not cost a record.
        fx.server.onJson("GET", "/api/employees", 200,
                         R"([{"codigo":"7","nome":"Ana","salario_base":"1.500,00","ativo":"t",)"
                         R"("dia_pagamento":"5","periodicidade":"mensal"},)"
                         R"({"codigo":8.0,"name":"Rui","status":"demitido","salario_base":"abc"},3,)"
                         R"({"nome":"Sem código"}])");
        EmployeeListFilter filter;
        filter.status = QStringLiteral("ativo");
        const ReadResult<QList<Employee>> page =
            vk::test::await(fx.dataSource->fetchEmployeeRecordsResult(50, filter));
        QVERIFY(page);
        // The typed read builds its query as the raw list does: the status "ativo" brings
        // ativo=true with it.
        QCOMPARE(test_employees_detail::queryOf(fx.server.requests.first()),
                 (test_employees_detail::Query{{"status", "ativo"}, {"ativo", "true"}, {"limit", "50"}}));
        QCOMPARE(page.value().size(), 3);
        const Employee& ana = page.value().at(0);
        QCOMPARE(ana.codigo, std::optional<qint64>(7));
        QCOMPARE(ana.nome, QStringLiteral("Ana"));
        // The text follows Brazilian notation, with a dot for thousands and a comma for decimals:
        // "1.500,00" becomes 1500.0, not 1.5.
        QCOMPARE(ana.salarioBase, std::optional<double>(1500.0));
        // Ana's answer has no status member; ATIVO is derived from "ativo":"t".
        QCOMPARE(ana.status, std::optional<QString>(QStringLiteral("ATIVO")));
        QCOMPARE(ana.diaPagamento, std::optional<int>(5));
        // The answer's short key periodicidade fills the same field as the longer name would
        // suggest.
        QCOMPARE(ana.periodicidadePagamento, std::optional<QString>(QStringLiteral("mensal")));
        const Employee& rui = page.value().at(1);
        // The code arrived as 8.0. A number written with a fraction is not taken as a code, even
        // though its value is whole.
        QCOMPARE(rui.codigo, std::nullopt);
        QCOMPARE(rui.nome, QStringLiteral("Rui"));
        // A status that was sent is stored in upper case, so "demitido" reads as DEMITIDO.
        QCOMPARE(rui.status, std::optional<QString>(QStringLiteral("DEMITIDO")));
        // An unreadable salary such as "abc" becomes "none" and not 0, so it can't be mistaken for
        // a real amount.
        QCOMPARE(rui.salarioBase, std::nullopt);
        const Employee& semCodigo = page.value().at(2);
        QCOMPARE(semCodigo.codigo, std::nullopt);
        QCOMPARE(semCodigo.nome, QString::fromUtf8("Sem código"));
        // With neither status nor ativo in the answer, statusOrActive falls back to ATIVO.
        QCOMPARE(semCodigo.statusOrActive(), QStringLiteral("ATIVO"));

        // This registers the same route a second time; the read below relies on the newer answer
        // taking the place of the list above.
        fx.server.onJson("GET", "/api/employees", 200, R"({"items":[{"codigo":1}]})");
        const ReadResult<QList<Employee>> unread =
            vk::test::await(fx.dataSource->fetchEmployeeRecordsResult(50));
        QVERIFY(!unread);
        QCOMPARE(unread.error(),
                 QStringLiteral("Não foi possível consultar os funcionários. Tente novamente."));
    }

    // Rows pair a record with the exact body expected. An empty code must leave the codigo key
    // out, and a given one puts it first.
    void wholeRecordBody_data() {
        QTest::addColumn<std::optional<qint64>>("code");
        QTest::addColumn<EmployeeCampos>("fields");
        QTest::addColumn<QString>("body");

        EmployeeCampos full;
        // The blanks around the name, the key, the periodicity and the clock CPF are deliberate:
        // the expected body has them trimmed.
        full.nome = " Ana Souza ";
        full.cpfCnpj = "123.456.789-00";
        full.chavePix = " ana@pix ";
        full.telefone = "51 9999";
        full.email = "ana@x.com";
        full.rua = "Rua A";
        // The house number can hold an integer or a text. This row sends 120 as a JSON number;
        // partialChangeKeepsTheRest_data covers the text form "12A".
        full.numero = qint64(120);
        full.bairro = "Centro";
        full.cidade = "Canoas";
        full.uf = "RS";
        full.cep = "92000-000";
        full.ctps = "77";
        // Dates are sent as year-month-day with leading zeros, so 2 May 1990 becomes "1990-05-02".
        full.dataNascimento = QDate(1990, 5, 2);
        full.dataEfetivacao = QDate(2020, 1, 1);
        full.dataCriacao = QDate(2019, 12, 3);
        full.ativo = true;
        full.salarioBase = 1500.5;
        full.periodicidadePagamento = " mensal ";
        full.diaPagamento = std::optional<qint64>(5);
        full.cpfPonto = " 999 ";
        full.matriculaPonto = "31";
        QTest::newRow("every field")
            << std::optional<qint64>(7) << full
            << QStringLiteral(
                   R"({"codigo":7,"nome":"Ana Souza","cpf_cnpj":"123.456.789-00","chave_pix":"ana@pix",)"
                   R"("telefone":"51 9999","email":"ana@x.com","rua":"Rua A","numero":120,"bairro":"Centro",)"
                   R"("cidade":"Canoas","uf":"RS","cep":"92000-000","ctps":"77",)"
                   R"("data_nascimento":"1990-05-02","data_efetivacao":"2020-01-01",)"
                   R"("data_criacao":"2019-12-03","ativo":true,"salario_base":1500.5,)"
                   R"("periodicidade_pagamento":"mensal","dia_pagamento":5,"cpf_ponto":"999",)"
                   R"("matricula_ponto":"31"})");

        // Only two fields are set, which shows the two treatments of unset ones: the register
        // fields in kBlankRest go out as empty texts, with null for numero, while the dates, the
        // flag and the pay fields are left out.
        EmployeeCampos fraction;
        fraction.nome = "B";
        fraction.salarioBase = 1500.5;
        QTest::newRow("salary with cents")
            << std::optional<qint64>() << fraction
            << QString(QStringLiteral(R"({"nome":"B",)") + test_employees_detail::kBlankRest +
                       QStringLiteral(R"(,"salario_base":1500.5})"));

        // An unset salary leaves its key out. Sending 0 or null instead would be a statement about
        // the salary, which this record does not make.
        EmployeeCampos noSalary;
        noSalary.nome = "C";
        QTest::newRow("no salary sends none")
            << std::optional<qint64>() << noSalary
            << QString(QStringLiteral(R"({"nome":"C",)") + test_employees_detail::kBlankRest +
                       QStringLiteral("}"));

        // A whole amount keeps its decimal point in the body, 2100.0, and a false flag is sent
        // rather than treated as unset.
        EmployeeCampos numberSalary;
        numberSalary.nome = "D";
        numberSalary.salarioBase = 2100;
        numberSalary.ativo = false;
        QTest::newRow("whole salary, inactive")
            << std::optional<qint64>() << numberSalary
            << QString(QStringLiteral(R"({"nome":"D",)") + test_employees_detail::kBlankRest +
                       QStringLiteral(R"(,"ativo":false,"salario_base":2100.0})"));

        // The status is trimmed and put in upper case, and the flag is derived from it: " inativo
        // " gives "ativo":false plus "status":"INATIVO".
        EmployeeCampos status;
        status.nome = "E";
        status.status = " inativo ";
        QTest::newRow("status without ativo")
            << std::optional<qint64>(3) << status
            << QString(QStringLiteral(R"({"codigo":3,"nome":"E",)") + test_employees_detail::kBlankRest +
                       QStringLiteral(R"(,"ativo":false,"status":"INATIVO"})"));

        // The two fields contradict each other on purpose. When the flag is set, the status key is
        // not sent at all, so the body can't carry both claims.
        EmployeeCampos flagWins;
        flagWins.nome = "G";
        flagWins.ativo = true;
        flagWins.status = "DEMITIDO";
        QTest::newRow("the flag wins over the status")
            << std::optional<qint64>() << flagWins
            << QString(QStringLiteral(R"({"nome":"G",)") + test_employees_detail::kBlankRest +
                       QStringLiteral(R"(,"ativo":true})"));

        // Here the status and the birth date are given but hold nothing usable: blanks only, and
        // an invalid QDate. Both keys are left out, just as if they had never been set.
        EmployeeCampos blanks;
        blanks.nome = "F";
        blanks.status = "  ";
        blanks.dataNascimento = QDate();
        QTest::newRow("blank status and no day send nothing")
            << std::optional<qint64>() << blanks
            << QString(QStringLiteral(R"({"nome":"F",)") + test_employees_detail::kBlankRest +
                       QStringLiteral("}"));
    }
    // The answer must be accepted and the body must match as text, so moving a key in the writer
    // breaks the rows even though the JSON would mean the same.
    void wholeRecordBody() {
        QFETCH(std::optional<qint64>, code);
        QFETCH(EmployeeCampos, fields);
        QFETCH(QString, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/employees/upsert", 200, R"({"ok":true})");
        QVERIFY(vk::test::await(fx.dataSource->upsertEmployee(code, fields)));
        QCOMPARE(test_employees_detail::bodyOf(fx.server.requests.first()), body);
    }

    // In contrast to wholeRecordBody_data, a field that is not set must not appear here. A blank
    // sent for it would tell the server something the caller never said.
    void partialChangeKeepsTheRest_data() {
        QTest::addColumn<EmployeeCampos>("fields");
        QTest::addColumn<QString>("body");
        // No name is set, so the body holds only the code and the flag.
        EmployeeCampos dismissal;
        dismissal.ativo = false;
        QTest::newRow("dismissal") << dismissal << QStringLiteral(R"({"codigo":7,"ativo":false})");
        // On a write, "ferias" counts as active and adds "ativo":true. The list filter treats the
        // same word differently and sends no flag for it.
        EmployeeCampos status;
        status.nome = "Ana";
        status.status = "ferias";
        QTest::newRow("status change")
            << status << QStringLiteral(R"({"codigo":7,"nome":"Ana","ativo":true,"status":"FERIAS"})");
        // The payment day has three states. Unset leaves the key out, as in the dismissal row;
        // given but empty, as here, sends null; a value sends the number.
        EmployeeCampos salary;
        salary.nome = "Ana";
        salary.salarioBase = 1800.0;
        salary.periodicidadePagamento = "quinzenal";
        salary.diaPagamento = std::optional<qint64>();
        QTest::newRow("base salary")
            << salary
            << QStringLiteral(
                   R"({"codigo":7,"nome":"Ana","salario_base":1800.0,"periodicidade_pagamento":"quinzenal","dia_pagamento":null})");
        // A field that was given is sent even when it is empty, and a null QString counts as
        // given, becoming "". The keys follow the writer's fixed order, so chave_pix comes before
        // telefone although it is assigned later.
        EmployeeCampos empties;
        empties.telefone = "";
        empties.chavePix = QString();
        empties.numero = QStringLiteral("12A");
        QTest::newRow("given empties stay empty")
            << empties << QStringLiteral(R"({"codigo":7,"chave_pix":"","telefone":"","numero":"12A"})");
    }
    // The partial change posts to the same route as the whole save; only the body tells the two
    // apart. The code 7 passed to the call is the "codigo":7 of the rows.
    void partialChangeKeepsTheRest() {
        QFETCH(EmployeeCampos, fields);
        QFETCH(QString, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/employees/upsert", 200, "{}");
        QVERIFY(vk::test::await(fx.dataSource->updateEmployeeFields(7, fields)));
        QCOMPARE(test_employees_detail::bodyOf(fx.server.requests.first()), body);
    }

    // Both kinds of save turn a refused request into false. The "error" member of the answer does
    // not reach the caller.
    void saveFailsToFalse() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/employees/upsert", 400, R"({"error":"cpf"})");
        EmployeeCampos named;
        named.nome = "A";
        QVERIFY(!vk::test::await(fx.dataSource->upsertEmployee(std::nullopt, named)));
        EmployeeCampos dismissal;
        dismissal.ativo = false;
        QVERIFY(!vk::test::await(fx.dataSource->updateEmployeeFields(1, dismissal)));
    }

    // --- Payments ---

    void addPaymentBody_data() {
        // The columns are the optional arguments of addEmployeePayment. Employee, date and amount
        // are the same for all rows and are set in addPaymentBody.
        QTest::addColumn<std::optional<qint64>>("reminder");
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<std::optional<QString>>("login");
        QTest::addColumn<QString>("body");
        // One type argument fills two keys: "PIX" is sent as both forma_pagamento and tipo.
        QTest::newRow("everything")
            << std::optional<qint64>(88) << std::optional<QString>("vale") << std::optional<QString>("PIX")
            << std::optional<QString>("rh")
            << QStringLiteral(R"({"codigo_funcionario":5,"data_pagamento":"2026-04-05 08:07:00",)"
                              R"("valor":350.0,"forma_pagamento":"PIX","tipo":"PIX",)"
                              R"("observacao":"vale","usuario_login":"rh","lembrete_id":88})");
        // Unset note, type and reminder leave their keys out, but an unset login is still sent, as
        // null.
        QTest::newRow("bare") << std::optional<qint64>() << std::optional<QString>()
                              << std::optional<QString>() << std::optional<QString>()
                              << QStringLiteral(
                                     R"({"codigo_funcionario":5,"data_pagamento":"2026-04-05 08:07:00",)"
                                     R"("valor":350.0,"usuario_login":null})");
    }
    void addPaymentBody() {
        QFETCH(std::optional<qint64>, reminder);
        QFETCH(std::optional<QString>, note);
        QFETCH(std::optional<QString>, type);
        QFETCH(std::optional<QString>, login);
        QFETCH(QString, body);
        DataSourceFixture fx;
        fx.signIn();
        // A 201 counts as success for this write, whereas the employee list read treats it as a
        // failure.
        fx.server.onJson("POST", "/api/employees/5/payments", 201, "{}");
        // The time is given without seconds and goes out as "08:07:00", and the integer 350 goes
        // out as 350.0. The employee code appears in both the path and the body.
        QVERIFY(vk::test::await(fx.dataSource->addEmployeePayment(
            5, QDateTime(QDate(2026, 4, 5), QTime(8, 7)), reminder, note, type, 350, login)));
        QCOMPARE(test_employees_detail::bodyOf(fx.server.requests.first()), body);
    }

    void editAndDeletePayment() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("PUT", "/api/employees/5/payments/*", 200, "{}");
        // The delete is answered with 204 and no body, so success must not depend on there being
        // JSON to parse.
        fx.server.onJson("DELETE", "/api/employees/5/payments/*", 204, "");
        // The note is left unset here, so observacao must be missing from the first recorded body.
        QVERIFY(vk::test::await(fx.dataSource->editEmployeePayment(
            5, QDateTime(QDate(2026, 4, 6), QTime(9, 0)), "p-9", std::nullopt, QStringLiteral("PIX"), 10.5,
            QStringLiteral("rh"))));
        // The second edit gives no date and no type, so both keys drop out and the stored values
        // are not mentioned. The login again becomes null when unset.
        QVERIFY(vk::test::await(fx.dataSource->editEmployeePayment(
            5, std::nullopt, "p-9", QStringLiteral("obs"), std::nullopt, 11, std::nullopt)));
        // The slash in the id is the point of this call. Unescaped, "p/9" would split into two
        // path segments; it has to arrive as p%2F9.
        QVERIFY(vk::test::await(fx.dataSource->deleteEmployeePayment(5, "p/9")));
        QCOMPARE(fx.server.requests[0].rawPath, QStringLiteral("/api/employees/5/payments/p-9"));
        // The edit sends the type under "tipo" only.
        QCOMPARE(
            test_employees_detail::bodyOf(fx.server.requests[0]),
            QStringLiteral(
                R"({"data_pagamento":"2026-04-06 09:00:00","valor":10.5,"tipo":"PIX","usuario_login":"rh"})"));
        QCOMPARE(test_employees_detail::bodyOf(fx.server.requests[1]),
                 QStringLiteral(R"({"valor":11.0,"observacao":"obs","usuario_login":null})"));
        QCOMPARE(fx.server.requests[2].method, QStringLiteral("DELETE"));
        // The raw path is compared because a decoded one would show "p/9" and hide whether the
        // slash was escaped.
        QCOMPARE(fx.server.requests[2].rawPath, QStringLiteral("/api/employees/5/payments/p%2F9"));
        QVERIFY(fx.server.requests[2].body.isEmpty());
    }

    // A server error, a 404 and a delete with no answer registered must each come back as false.
    // The current time is fine as the payment date because the body is not examined.
    void paymentWritesFailToFalse() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/employees/5/payments", 500, "{}");
        fx.server.onJson("POST", "/api/reminders/3/mark-paid", 404, "{}");
        QVERIFY(!vk::test::await(
            fx.dataSource->addEmployeePayment(5, QDateTime::currentDateTime(), {}, {}, {}, 1, {})));
        QVERIFY(!vk::test::await(fx.dataSource->markReminderPaid(3)));
        QVERIFY(!vk::test::await(fx.dataSource->deleteEmployeePayment(5, "1")));
    }

    void markReminderPaidPostsNoBody() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/reminders/3/mark-paid", 200, "{}");
        QVERIFY(vk::test::await(fx.dataSource->markReminderPaid(3)));
        // The reminder is identified by the path alone, so the request has to go out with an empty
        // body.
        QVERIFY(fx.server.requests.first().body.isEmpty());
    }

    void monthlyPayments() {
        DataSourceFixture fx;
        fx.signIn();
        // The two records use different spellings for the same members: codigo or code, valor or
        // value, codigo_pagamento or id, and so on. The null between them is skipped, which leaves
        // two entries from three elements.
        fx.server.onJson("GET", "/api/finance/employee-payments", 200, R"([
            {"codigo":12,"nome":" Ana ","transacao":"T1","valor":"1.200,00","forma_pagamento":"pix",
             "codigo_pagamento":"p-1","usuario":"rh","data":"2026-04-01 10:00:00","data_pagamento":null},
            null,
            {"code":"13","name":"Bia","transaction":"T2","value":50,"paymentMethod":"dinheiro","id":9,
             "user":"adm","date":null,"paymentDate":"2026-04-02 11:00:00"}
        ])");
        const QList<EmployeePaymentEntry> entries =
            vk::test::await(fx.dataSource->fetchEmployeePaymentsResult(2026, 4)).value();
        QCOMPARE(test_employees_detail::queryOf(fx.server.requests.first()),
                 (test_employees_detail::Query{{"year", "2026"}, {"month", "4"}}));
        QCOMPARE(entries.size(), 2);
        // Codes and payment ids are held as text whichever way they arrive: the number 12 becomes
        // "12", and the number 9 further down becomes "9".
        QCOMPARE(entries[0].employeeCode, QStringLiteral("12"));
        QCOMPARE(entries[0].employeeName, QStringLiteral("Ana"));
        QCOMPARE(entries[0].transaction, QStringLiteral("T1"));
        // The amount "1.200,00" uses a dot for thousands and a comma for decimals, so it reads as
        // 1200.0.
        QCOMPARE(entries[0].amount, 1200.0);
        QCOMPARE(entries[0].paymentMethod, QStringLiteral("pix"));
        QCOMPARE(entries[0].paymentId, QStringLiteral("p-1"));
        QCOMPARE(entries[0].user, QStringLiteral("rh"));
        QVERIFY(entries[0].date);
        // The two dates are independent. The first record has only data and the second only
        // paymentDate, and the null one stays empty instead of being copied from the other.
        QCOMPARE(entries[0].paymentDate, std::optional<QDateTime>());
        QCOMPARE(entries[1].paymentId, QStringLiteral("9"));
        QCOMPARE(entries[1].user, QStringLiteral("adm"));
        QVERIFY(entries[1].paymentDate);

        // A fresh fixture starts with an empty request list, so first() below is the call for 2025
        // and not the one for April 2026.
        DataSourceFixture other;
        other.signIn();
        other.server.onJson("GET", "/api/finance/employee-payments", 200, R"({"items":[]})");
        // The month is omitted, so the query must carry the year alone. The object around an empty
        // list makes the read fail rather than report a year without payments.
        QVERIFY(!vk::test::await(other.dataSource->fetchEmployeePaymentsResult(2025)));
        QCOMPARE(test_employees_detail::queryOf(other.server.requests.first()),
                 (test_employees_detail::Query{{"year", "2025"}}));
    }

    void paymentsOfOneEmployee() {
        DataSourceFixture fx;
        fx.signIn();
        // The bare 2 is skipped and the numeric id 1 is read as the text "1".
        fx.server.onJson("GET", "/api/employees/5/payments", 200, R"([{"id":1},2])");
        const QList<PagamentoFuncionario> payments =
            vk::test::await(fx.dataSource->fetchEmployeePaymentsForResult(5)).value();
        QCOMPARE(payments.size(), 1);
        QCOMPARE(payments.first().id, QStringLiteral("1"));
    }

    // --- Pay rule, forecast, reminders ---

    void payRuleAndForecast() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/employees/5/regra-pagamento", 200,
                         R"({"regra":{"periodicidade":"mensal"}})");
        fx.server.onJson("POST", "/api/employees/5/regra-pagamento", 200,
                         R"({"ok":true,"regra":{"tipo":"diaria"}})");
        fx.server.onJson("GET", "/api/employees/5/previsao-pagamento", 200,
                         R"({"previsao":{"valor_previsto":10,"status":"pendente"}})");
        fx.server.onJson("GET", "/api/employees/5/previsao-pagamento/historico", 200,
                         R"({"historico":[{"mes":"2026-03"},"x"]})");
        const auto rule = vk::test::await(fx.dataSource->fetchRegraPagamentoResult(5));
        // Two questions are asked here: whether the read succeeded, and whether there is a rule.
        // Both must hold before the inner value may be dereferenced.
        QVERIFY(rule && rule.value());
        QCOMPARE(rule.value()->periodicidade, std::optional<QString>(QStringLiteral("mensal")));
        // Only two members are set, and the expected body below holds just those two, so unset
        // members of a rule are not sent.
        RegraPagamento diaria;
        diaria.salarioBase = 80;
        diaria.tipoRemuneracao = QStringLiteral("diaria");
        const bool saved = vk::test::await(fx.dataSource->saveRegraPagamento(5, diaria));
        QVERIFY(saved);
        // Several requests have been recorded by now and the GET of the same path came first, so
        // the POST is picked by method and path.
        QCOMPARE(test_employees_detail::bodyOf(
                     fx.server.requestsTo("POST", "/api/employees/5/regra-pagamento").first()),
                 QStringLiteral(R"({"salario_base":80.0,"tipo_remuneracao":"diaria"})"));
        const auto forecast = vk::test::await(fx.dataSource->fetchPrevisaoPagamento(5));
        QVERIFY(forecast && forecast.value());
        QCOMPARE(forecast.value()->valorPrevisto, std::optional<double>(10.0));
        QCOMPARE(forecast.value()->status, QStringLiteral("pendente"));
        // The forecast read asks for a recalculation by itself; the caller passes nothing but the
        // employee code.
        QCOMPARE(test_employees_detail::queryOf(
                     fx.server.requestsTo("GET", "/api/employees/5/previsao-pagamento").first()),
                 (test_employees_detail::Query{{"recalcular", "1"}}));
        // The history keeps the one object and skips the text "x".
        QCOMPARE(vk::test::await(fx.dataSource->fetchHistoricoPrevisaoPagamento(5)).value().size(), 1);
        // The limit of 24 is the call's own default, since no count is passed.
        QCOMPARE(test_employees_detail::queryOf(
                     fx.server.requestsTo("GET", "/api/employees/5/previsao-pagamento/historico").first()),
                 (test_employees_detail::Query{{"limit", "24"}}));
    }

    // The rule is read once, at the door, from whatever forms the server sends: numbers as
    // texts, the camel-case spelling, other kinds where a text belongs, missing members.
    void payRuleReadFromTheAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<RegraPagamento>("expected");
        // salarioInformado records that the answer carried a salary, apart from the amount itself.
        RegraPagamento clt;
        clt.nome = QStringLiteral("Ana");
        clt.salarioInformado = true;
        clt.salarioBase = 2300;
        clt.periodicidade = QStringLiteral("mensal");
        clt.diaPagamento = 5;
        clt.diaMes1 = 5;
        clt.modoCalendario = QStringLiteral("mensal_dia_mes");
        clt.modoPeriodo = QStringLiteral("mes_calendario_completo");
        clt.tipoRemuneracao = QStringLiteral("fixo");
        QTest::newRow("as the server stores it")
            << QByteArray(R"({"regra":{"nome":"Ana","salario_base":2300,"periodicidade":"mensal",)"
                          R"("dia_pagamento":5,"dia_mes_1":5,"modo_calendario":"mensal_dia_mes",)"
                          R"("modo_periodo":"mes_calendario_completo","tipo_remuneracao":"fixo"}})")
            << clt;
        // "1.500,50" reads as 1500.5, the days "3" and "10" become numbers, and the time part of
        // the anchor date is dropped. The periodicity keeps its blanks and its case, so code
        // comparing it can't assume a normalised word.
        RegraPagamento textos;
        textos.salarioInformado = true;
        textos.salarioBase = 1500.5;
        textos.periodicidade = QStringLiteral(" Diaria ");
        textos.diaSemanaPagamento = 3;
        textos.diaPagamento = 10;
        textos.dataAncora = QDate(2026, 1, 16);
        textos.tipoRemuneracao = QStringLiteral("diaria");
        QTest::newRow("numbers as texts")
            << QByteArray(R"({"regra":{"salario_base":"1.500,50","periodicidade":" Diaria ",)"
                          R"("dia_semana_pagamento":"3","dia_pagamento":"10",)"
                          R"("data_ancora":"2026-01-16T00:00:00","tipoRemuneracao":"diaria"}})")
            << textos;
        // Values of the wrong kind leave their fields at the default: a number or a boolean for a
        // text, "x" for a day, a date that is not year-month-day. The day 10.7 is cut to 10, not
        // rounded to 11. The list given as salary still sets salarioInformado, while the amount
        // stays at its default.
        RegraPagamento estranhos;
        estranhos.salarioInformado = true;
        estranhos.diaMes1 = 10;
        QTest::newRow("other kinds")
            << QByteArray(R"({"regra":{"salario_base":[1],"periodicidade":5,"modo_calendario":true,)"
                          R"("dia_mes_1":10.7,"dia_semana_pagamento":"x","data_ancora":"16/01/2026"}})")
            << estranhos;
        // A null salary leaves salarioInformado at its default, unlike the unusable list in the
        // row above. The periodicity is found under periodicidade_pagamento, which is also the key
        // the rule is written with.
        RegraPagamento pagamento;
        pagamento.periodicidade = QStringLiteral("semanal");
        QTest::newRow("stored name of the periodicity, null salary")
            << QByteArray(R"({"regra":{"salario_base":null,"periodicidade_pagamento":"semanal"}})")
            << pagamento;
        // An empty object is still a rule, with every member at its default. It must not be
        // confused with a null rule, which means there is none.
        QTest::newRow("empty rule") << QByteArray(R"({"regra":{}})") << RegraPagamento();
    }
    void payRuleReadFromTheAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(RegraPagamento, expected);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/employees/5/regra-pagamento", 200, answer);
        const ReadResult<std::optional<RegraPagamento>> rule =
            vk::test::await(fx.dataSource->fetchRegraPagamentoResult(5));
        QVERIFY(rule);
        QVERIFY(rule.value());
        // Members are compared one by one so that a failing row names the member and shows both
        // values; the equality check at the end would only report false.
        QCOMPARE(rule.value()->nome, expected.nome);
        QCOMPARE(rule.value()->salarioInformado, expected.salarioInformado);
        QCOMPARE(rule.value()->salarioBase, expected.salarioBase);
        QCOMPARE(rule.value()->periodicidade, expected.periodicidade);
        QCOMPARE(rule.value()->diaPagamento, expected.diaPagamento);
        QCOMPARE(rule.value()->diaMes1, expected.diaMes1);
        QCOMPARE(rule.value()->diaSemanaPagamento, expected.diaSemanaPagamento);
        QCOMPARE(rule.value()->dataAncora, expected.dataAncora);
        QCOMPARE(rule.value()->modoCalendario, expected.modoCalendario);
        QCOMPARE(rule.value()->modoPeriodo, expected.modoPeriodo);
        QCOMPARE(rule.value()->tipoRemuneracao, expected.tipoRemuneracao);
        // Covers the record's own operator== and with it members that have no line above.
        QVERIFY(*rule.value() == expected);
    }

    // The record goes out as the hand-built body did, byte for byte, for each pay model.
    void payRuleWriteBody_data() {
        QTest::addColumn<RegraPagamento>("rule");
        QTest::addColumn<QByteArray>("body");
        // 1500 goes out as 1500.0 and day 31 as it stands, with no adjustment for shorter months.
        // The periodicity is written as periodicidade_pagamento, though the read also accepts
        // periodicidade.
        RegraPagamento clt;
        clt.nome = QStringLiteral("Ana Souza");
        clt.salarioBase = 1500;
        clt.periodicidade = QStringLiteral("mensal");
        clt.diaPagamento = 31;
        clt.diaMes1 = 31;
        clt.modoCalendario = QStringLiteral("mensal_dia_mes");
        clt.modoPeriodo = QStringLiteral("mes_calendario_completo");
        clt.tipoRemuneracao = QStringLiteral("fixo");
        QTest::newRow("clt") << clt
                             << QByteArray(
                                    R"({"nome":"Ana Souza","salario_base":1500.0,)"
                                    R"("periodicidade_pagamento":"mensal","dia_pagamento":31,)"
                                    R"("dia_mes_1":31,"modo_calendario":"mensal_dia_mes",)"
                                    R"("modo_periodo":"mes_calendario_completo","tipo_remuneracao":"fixo"})");
        // This model sets a weekday and an anchor date instead of days of the month, so
        // dia_pagamento and dia_mes_1 must be missing from the body.
        RegraPagamento quinzenal;
        quinzenal.nome = QStringLiteral("Rui");
        quinzenal.salarioBase = 150.5;
        quinzenal.periodicidade = QStringLiteral("diaria");
        quinzenal.diaSemanaPagamento = 5;
        quinzenal.dataAncora = QDate(2026, 1, 16);
        quinzenal.modoCalendario = QStringLiteral("quinzenal_semana_alternada");
        quinzenal.modoPeriodo = QStringLiteral("semana_anterior_seg_sex");
        quinzenal.tipoRemuneracao = QStringLiteral("diaria");
        QTest::newRow("alternate weeks")
            << quinzenal
            << QByteArray(R"({"nome":"Rui","salario_base":150.5,"periodicidade_pagamento":"diaria",)"
                          R"("dia_semana_pagamento":5,"data_ancora":"2026-01-16",)"
                          R"("modo_calendario":"quinzenal_semana_alternada",)"
                          R"("modo_periodo":"semana_anterior_seg_sex","tipo_remuneracao":"diaria"})");
    }
    // The body is compared as bytes, so key order and number format count as much as the values.
    void payRuleWriteBody() {
        QFETCH(RegraPagamento, rule);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/employees/5/regra-pagamento", 200, R"({"ok":true})");
        QVERIFY(vk::test::await(fx.dataSource->saveRegraPagamento(5, rule)));
        QCOMPARE(fx.server.requestsTo("POST", "/api/employees/5/regra-pagamento").first().body, body);
    }

    // What the server answers for "there is none": a rule or forecast that is null or absent,
    // a history without its list, a 404.
    void payRuleAndForecastNone_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // One body serves all three reads, as each looks only for its own member: regra, previsao
        // or historico.
        QTest::newRow("null members")
            << 200 << QByteArray(R"({"regra":null,"previsao":null,"historico":null})");
        QTest::newRow("absent members") << 200 << QByteArray(R"({"ok":true})");
        // A 404 belongs with the "none" rows: for these reads it is a successful answer without
        // data, while a 500 or 503 is a failure in payReadsThatCouldNotBeReadFail.
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"nao encontrado"})");
    }
    void payRuleAndForecastNone() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/employees/5/*", status, body);
        // The save gets status 200 with a list as its body. It must still report false, so the
        // status alone does not make this save a success.
        fx.server.onJson("POST", "/api/employees/5/regra-pagamento", 200, "[]");
        const auto rule = vk::test::await(fx.dataSource->fetchRegraPagamentoResult(5));
        // The result itself must be good and only its content absent. Checking just one of the two
        // would let a failure pass as "no rule".
        QVERIFY(rule);
        QVERIFY(!rule.value());
        QVERIFY(!vk::test::await(fx.dataSource->saveRegraPagamento(5, RegraPagamento())));
        const auto forecast = vk::test::await(fx.dataSource->fetchPrevisaoPagamento(5));
        QVERIFY(forecast);
        QVERIFY(!forecast.value());
        const auto history = vk::test::await(fx.dataSource->fetchHistoricoPrevisaoPagamento(5));
        QVERIFY(history);
        // The history has no separate "none": null, a missing member and a 404 all become an empty
        // list.
        QVERIFY(history.value().isEmpty());
    }

    // A pay rule, forecast or history that could not be read is never "no rule" or "nothing to
    // pay": a failure with its sentence.
    void payReadsThatCouldNotBeReadFail_data() {
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // empty: the read answers
        // Pairs the last part of each path with the words its failure sentence names.
        const QList<QPair<const char*, const char*>> reads{
            {"regra-pagamento", "a regra de pagamento"},
            {"previsao-pagamento", "a previsão de pagamento"},
            {"previsao-pagamento/historico", "o histórico da previsão de pagamento"},
        };
        for (const auto& [read, what] : reads) {
            // The expected sentence comes from the same helper the library offers, so these rows
            // check which words each read puts in, not how the sentence around them is phrased.
            const QString message = readFailedMessage(QString::fromUtf8(what));
            QTest::addRow("%s 500", read) << QString::fromLatin1(read) << 500 << message;
            QTest::addRow("%s 503", read) << QString::fromLatin1(read) << 503 << message;
            // kTimeOut travels in the status column like an HTTP status and is handed to
            // failingAnswer and finishAfterTimeOuts, which take it from there.
            QTest::addRow("%s time-out", read) << QString::fromLatin1(read) << test::kTimeOut << message;
            // This row and the next share status 200; only the message separates them. With a
            // message the server sends a list, which must fail; with an empty one it sends the
            // proper object.
            QTest::addRow("%s a list", read) << QString::fromLatin1(read) << 200 << message;
            QTest::addRow("%s answered", read) << QString::fromLatin1(read) << 200 << QString();
        }
    }
    void payReadsThatCouldNotBeReadFail() {
        QFETCH(QString, read);
        QFETCH(int, status);
        QFETCH(QString, message);
        // Declared before the fixture, the clock is destroyed after it, so it still exists while
        // the data source and the server are torn down.
        test::FakeClock clock;
        DataSourceFixture fx;
        fx.signIn();
        const QString path = QStringLiteral("/api/employees/5/") + read;
        // Singles out the one row per read that is meant to succeed; every other row, including
        // the list sent with 200, must fail.
        const bool answers = status == 200 && message.isEmpty();
        // The handler runs later, whenever a request comes in, and so takes the two values it
        // needs by copy.
        fx.server.on("GET", path, [status, answers](const RecordedRequest&) {
            if (answers)
                return FakeResponse::json(
                    200,
                    R"({"regra":{"tipo":"mensal"},"previsao":{"valor":10},"historico":[{"mes":"2026-03"}]})");
            if (status == 200) return FakeResponse::json(200, "[]");
            return test::failingAnswer(status);
        });
        // Brings the three differently typed results into one form, so the checks at the end need
        // no case for each read.
        struct Outcome {
            bool ok = false;
            bool some = false;
            QString error;
        };
        // A coroutine lambda reaches its captures through the lambda object, not through a copy in
        // the coroutine. It therefore has to stay a named local that lives until the task is done;
        // calling a temporary here would leave the references dangling.
        const auto run = [&]() -> QCoro::Task<Outcome> {
            Outcome out;
            if (read == QLatin1String("regra-pagamento")) {
                const auto r = co_await fx.dataSource->fetchRegraPagamentoResult(5);
                // The check of ok() comes first so that value() is not asked of a failed read.
                out = {r.ok(), r.ok() && r.value().has_value(), r.error()};
            } else if (read == QLatin1String("previsao-pagamento")) {
                const auto r = co_await fx.dataSource->fetchPrevisaoPagamento(5);
                out = {r.ok(), r.ok() && r.value().has_value(), r.error()};
            } else {
                const auto r = co_await fx.dataSource->fetchHistoricoPrevisaoPagamento(5);
                // The history is a list and not an optional, so "some" means here that it is not
                // empty.
                out = {r.ok(), r.ok() && !r.value().isEmpty(), r.error()};
            }
            co_return out;
        };
        // The task is started without waiting for it, because the helper below has to work the
        // fake clock while the read is still pending. A plain await would leave no room for that.
        auto running = test::startTask(run());
        // The helper gets the clock, a test for completion and the number of requests seen on this
        // path. Its result must be true before running->result is read, as the outcome exists only
        // once the task has finished.
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return running->done; },
            [&] { return static_cast<int>(fx.server.requestsTo("GET", path).size()); }, status));
        if (message.isEmpty()) {
            QVERIFY(running->result->ok);
            // It is not enough that the read succeeds: its data must arrive too, or a read that
            // always answered "none" would pass.
            QVERIFY(running->result->some);
            return;
        }
        QVERIFY(!running->result->ok);
        QCOMPARE(running->result->error, message);
    }

    void reminders() {
        DataSourceFixture fx;
        fx.signIn();
        // The count is sent as a text and must still be read as the number 2, next to the list it
        // comes with.
        fx.server.onJson("GET", "/api/employees/reminders", 200,
                         R"({"count":"2","reminders":[{"id":1},{"id":2}]})");
        const LembretesPagamento lidos = vk::test::await(fx.dataSource->fetchEmployeeReminders()).value();
        QCOMPARE(lidos.quantidade, 2);
        QCOMPARE(lidos.lembretes.size(), 2);
        QCOMPARE(lidos.lembretes.at(0).id, std::optional<qint64>(1));
        QCOMPARE(lidos.lembretes.at(1).id, std::optional<qint64>(2));
        // The window of seven days is the call's own default; the test passes no argument.
        QCOMPARE(test_employees_detail::queryOf(fx.server.requests.first()),
                 (test_employees_detail::Query{{"within_days", "7"}}));
    }

    void remindersWhenTheServerIsUnreachable() {
        DataSourceFixture fx;
        fx.signIn();
        // Replaces the fixture's data source with one pointed at a loopback port where no server
        // is expected, so the call fails in the connection itself and gets no HTTP status at all.
        fx.dataSource = std::make_unique<SalesLocalDataSource>(QStringLiteral("http://127.0.0.1:1"));
        // Reminders that could not be asked for are no "nothing due".
        const ReadResult<LembretesPagamento> reminders =
            vk::test::await(fx.dataSource->fetchEmployeeReminders());
        QVERIFY(!reminders);
        QCOMPARE(reminders.error(),
                 QStringLiteral("Não foi possível consultar os lembretes de pagamento. Tente novamente."));
    }
};

// The class is defined in a source file and uses Q_OBJECT, so its moc output has to be included
// after it, as below. Without that include the meta-object code would be missing when linking.
VK_TEST_CLASS(EmployeesOpsTest)
#include "test_employees_ops.moc"
