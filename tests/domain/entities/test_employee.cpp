/*
 * Checks how an employee record is built from JSON that names and types the same field in several
 * ways. Tests run short texts through one helper, which parses them and calls Employee::fromMap,
 * and then look at single fields of the result. Most are table-driven, and since many fields are
 * optional, the tables use a marker such as "-" or -1 for "no value". Together they fix which key
 * wins, which types are accepted and when a value is dropped instead of guessed.
 */
#include "core/json/json_object.h"
#include "domain/entities/employee.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace employee_entity_test_detail {

// Goes through the parser instead of building the map by hand, so differences in the JSON text,
// such as 12 against 12.0, reach fromMap as they would from real input.
Employee read(const QByteArray& json) {
    return Employee::fromMap(JsonObject::parse(json));
}

}  // namespace employee_entity_test_detail

class EmployeeEntityTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void status_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("status");  // "" for none
        // The text "Sim" is not among the accepted true values, unlike "1" and "Ativado" below, so
        // the status becomes INATIVO.
        QTest::newRow("ativo Sim") << QByteArray("{\"codigo\":\"7\",\"ativo\":\"Sim\"}") << "INATIVO";
        QTest::newRow("ativo true") << QByteArray("{\"ativo\":true}") << "ATIVO";
        QTest::newRow("ativo false") << QByteArray("{\"ativo\":false}") << "INATIVO";
        QTest::newRow("ativo text 1") << QByteArray("{\"ativo\":\"1\"}") << "ATIVO";
        QTest::newRow("ativo Ativado") << QByteArray("{\"ativo\":\"Ativado\"}") << "ATIVO";
        QTest::newRow("status afastado") << QByteArray("{\"status\":\"afastado\"}") << "AFASTADO";
        QTest::newRow("situacao") << QByteArray("{\"situacao\":\"demitido\"}") << "DEMITIDO";
        // When both fields are present, ativo decides and the status text is ignored.
        QTest::newRow("ativo wins") << QByteArray("{\"ativo\":true,\"status\":\"DEMITIDO\"}") << "ATIVO";
        // A null ativo counts as absent, so the status text is used, converted to upper case.
        QTest::newRow("ativo null") << QByteArray("{\"ativo\":null,\"status\":\"afastado\"}") << "AFASTADO";
        QTest::newRow("none") << QByteArray("{\"nome\":\"Ana\"}") << "";
    }
    void status() {
        QFETCH(QByteArray, json);
        QFETCH(QString, status);
        const Employee e = employee_entity_test_detail::read(json);
        // A missing status and an empty one look the same in this comparison.
        QCOMPARE(e.status.value_or(QString()), status);
    }

    // What the time-control matching reads: whether the person counts among the active ones,
    // and how the clocks know them.
    void activeForTheClock_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ativo");
        // The flag defaults to true: a person without an ativo field counts as active.
        QTest::newRow("absent") << QByteArray("{}") << true;
        QTest::newRow("null") << QByteArray("{\"ativo\":null}") << true;
        QTest::newRow("false") << QByteArray("{\"ativo\":false}") << false;
        QTest::newRow("Ativado") << QByteArray("{\"ativo\":\"Ativado\"}") << true;
        QTest::newRow("number 1") << QByteArray("{\"ativo\":1}") << true;
        QTest::newRow("number 0") << QByteArray("{\"ativo\":0}") << false;
        // The flag follows the same reading of text as the status above, so "sim" is false here
        // too.
        QTest::newRow("sim") << QByteArray("{\"ativo\":\"sim\"}") << false;
        QTest::newRow("inativo") << QByteArray("{\"ativo\":\" INATIVO \"}") << false;
        // The flag looks at ativo alone. This record has the status DEMITIDO and still counts as
        // active.
        QTest::newRow("status alone") << QByteArray("{\"status\":\"DEMITIDO\"}") << true;
    }
    void activeForTheClock() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ativo);
        QCOMPARE(employee_entity_test_detail::read(json).ativo, ativo);
    }

    void clockReferences_data() {
        QTest::addColumn<QByteArray>("json");
        // The marker is "-" and not an empty text, because the "blank kept" row must tell an empty
        // value from a missing one.
        QTest::addColumn<QString>("cpfPonto");        // "-" for none
        QTest::addColumn<QString>("matriculaPonto");  // "-" for none
        QTest::newRow("snake case") << QByteArray(
                                           "{\"cpf_ponto\":\"529.982.247-25\",\"matricula_ponto\":\"0077\"}")
                                    << "529.982.247-25"
                                    << "0077";
        QTest::newRow("camel case") << QByteArray("{\"cpfPonto\":\"123\",\"matriculaPonto\":\"55\"}") << "123"
                                    << "55";
        // With both spellings present, the snake case key wins; the camel case one is read when
        // the first is absent or null.
        QTest::newRow("snake first") << QByteArray("{\"cpf_ponto\":\"1\",\"cpfPonto\":\"2\"}") << "1"
                                     << "-";
        QTest::newRow("null falls to camel")
            << QByteArray("{\"matricula_ponto\":null,\"matriculaPonto\":\"9\"}") << "-"
            << "9";
        // Numbers become their plain digits. Leading zeros, as in "0077" above, survive only when
        // the value is sent as text.
        QTest::newRow("numbers") << QByteArray("{\"cpf_ponto\":52998224725,\"matricula_ponto\":77}")
                                 << "52998224725"
                                 << "77";
        // An empty text is a value here and is not turned into "none".
        QTest::newRow("blank kept") << QByteArray("{\"cpf_ponto\":\"\"}") << ""
                                    << "-";
        QTest::newRow("absent") << QByteArray("{}") << "-"
                                << "-";
    }
    void clockReferences() {
        QFETCH(QByteArray, json);
        QFETCH(QString, cpfPonto);
        QFETCH(QString, matriculaPonto);
        const Employee e = employee_entity_test_detail::read(json);
        QCOMPARE(e.cpfPonto.value_or(QStringLiteral("-")), cpfPonto);
        QCOMPARE(e.matriculaPonto.value_or(QStringLiteral("-")), matriculaPonto);
    }

    void code_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("code");  // -1 for none
        QTest::newRow("integer") << QByteArray("{\"codigo\":12}") << qint64(12);
        QTest::newRow("text") << QByteArray("{\"codigo\":\"7\"}") << qint64(7);
        // A number written with a decimal part is refused even when that part is zero, so 12.0
        // gives no code while 12 does.
        QTest::newRow("real") << QByteArray("{\"codigo\":12.0}") << qint64(-1);
        QTest::newRow("comma text") << QByteArray("{\"codigo\":\"12,0\"}") << qint64(-1);
        // The text is not cut at the first letter: "12a" gives no code instead of 12.
        QTest::newRow("letters") << QByteArray("{\"codigo\":\"12a\"}") << qint64(-1);
        QTest::newRow("absent") << QByteArray("{}") << qint64(-1);
    }
    void code() {
        QFETCH(QByteArray, json);
        QFETCH(qint64, code);
        QCOMPARE(employee_entity_test_detail::read(json).codigo.value_or(-1), code);
    }

    void salary_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("salary");  // -1 for none
        QTest::newRow("text point") << QByteArray("{\"salario_base\":\"1500.50\"}") << 1500.5;
        QTest::newRow("integer") << QByteArray("{\"salario_base\":1500}") << 1500.0;
        QTest::newRow("decimal comma") << QByteArray("{\"salario_base\":\"1500,50\"}") << 1500.5;
        // The point groups thousands and the comma marks the decimals, so "1.500,00" is 1500.0. In
        // "1500.50", which has no comma, the point is the decimal mark and the result is 1500.5.
        QTest::newRow("pt_BR grouping") << QByteArray("{\"salario_base\":\"1.500,00\"}") << 1500.0;
        QTest::newRow("letters") << QByteArray("{\"salario_base\":\"abc\"}") << -1.0;
        // Exponent notation is refused, although many number parsers would read it as 1000.
        QTest::newRow("exponent") << QByteArray("{\"salario_base\":\"1e3\"}") << -1.0;
        QTest::newRow("absent") << QByteArray("{}") << -1.0;
    }
    void salary() {
        QFETCH(QByteArray, json);
        QFETCH(double, salary);
        const Employee e = employee_entity_test_detail::read(json);
        QCOMPARE(e.salarioBase.value_or(-1.0), salary);
    }

    void payDay_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("day");  // -1 for none
        // The second key is tried when the first is present but unreadable, not just when it is
        // missing: "x" is skipped and 10 is used.
        QTest::newRow("fallback") << QByteArray("{\"dia_pagamento\":\"x\",\"diaPagamento\":10}") << 10;
        QTest::newRow("first wins") << QByteArray("{\"dia_pagamento\":5,\"diaPagamento\":10}") << 5;
        QTest::newRow("text") << QByteArray("{\"dia_pagamento\":\"15\"}") << 15;
        QTest::newRow("camel only") << QByteArray("{\"diaPagamento\":\"20\"}") << 20;
        // With no second key to fall back on, unreadable text leaves the day unset.
        QTest::newRow("none") << QByteArray("{\"dia_pagamento\":\"x\"}") << -1;
    }
    void payDay() {
        QFETCH(QByteArray, json);
        QFETCH(int, day);
        QCOMPARE(employee_entity_test_detail::read(json).diaPagamento.value_or(-1), day);
    }

    void dates() {
        // The day-first form is not read as a date; the field stays empty and the rest of the
        // record is still built.
        const Employee br = employee_entity_test_detail::read("{\"data_nascimento\":\"31/12/1990\"}");
        QVERIFY(!br.dataNascimento);
        // Both keys are in camel case here. The first value has no time and the second does, and
        // both have to be accepted.
        const Employee iso = employee_entity_test_detail::read(
            "{\"dataNascimento\":\"1990-12-31\",\"nextPaymentDate\":\"2026-01-05T08:30:00\"}");
        QVERIFY(iso.dataNascimento);
        QCOMPARE(iso.dataNascimento->date(), QDate(1990, 12, 31));
        QCOMPARE(iso.nextPaymentDate->time(), QTime(8, 30));
    }

    void textFieldsAndNumero() {
        // The short English keys are alternative names for the Portuguese fields, for example name
        // for nome and city for cidade.
        const Employee e = employee_entity_test_detail::read(
            "{\"name\":\"Ana\",\"cpf\":\"123.456.789-09\",\"pix\":\"ana@x\",\"phone\":11999,"
            "\"numero\":\"S/N\",\"city\":\"Campinas\",\"state\":\"SP\",\"zip\":\"13000000\"}");
        QCOMPARE(e.nome, QStringLiteral("Ana"));
        QCOMPARE(e.cpfCnpj.value_or(QString()), QStringLiteral("123.456.789-09"));
        QCOMPARE(e.chavePix.value_or(QString()), QStringLiteral("ana@x"));
        // The phone was sent as a number and is kept as text.
        QCOMPARE(e.telefone.value_or(QString()), QStringLiteral("11999"));
        // This field keeps the type it arrived with, so "S/N" stays text and the number 12 below
        // stays usable as a number.
        QCOMPARE(e.numero, QVariant(QStringLiteral("S/N")));
        QCOMPARE(e.cidade.value_or(QString()), QStringLiteral("Campinas"));
        QCOMPARE(e.uf.value_or(QString()), QStringLiteral("SP"));
        QCOMPARE(e.cep.value_or(QString()), QStringLiteral("13000000"));
        const Employee n = employee_entity_test_detail::read("{\"numero\":12}");
        QCOMPARE(n.numero.toLongLong(), 12);
        // A missing key gives an invalid QVariant, which callers can tell apart from an empty text
        // or zero.
        QVERIFY(!employee_entity_test_detail::read("{}").numero.isValid());
    }
};

VK_TEST_CLASS(EmployeeEntityTest)
#include "test_employee.moc"
