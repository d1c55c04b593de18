/*
 * Checks the employee form's free functions with Qt Test: the input masks, the texts that depend
 * on the payment period, and the step that turns typed text into field errors or a submission.
 * buildEmployeeSubmission takes the form, the employee being edited (nullopt for a new one) and
 * the employees already known. Its result carries both the errors and an optional submission.
 * Table-driven tests pair a slot ending in _data with the slot of the same name, which runs once
 * per row.
 */
#include "presentation/features/employees/utils/employee_form_logic.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace employee_form_logic_test_detail {

// A name alone is enough for a form to be accepted, so a test that sets one more field sees only
// that field's effect.
EmployeeFormInput named(const QString& nome) {
    EmployeeFormInput in;
    in.nome = nome;
    return in;
}

Employee stored(qint64 code, const QString& nome) {
    Employee e;
    e.codigo = code;
    e.nome = nome;
    return e;
}

// A CPF whose check digits are right.
const QString kCpf = QStringLiteral("52998224725");

}  // namespace employee_form_logic_test_detail

class EmployeeFormLogicTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // In a document the separator appears as soon as the group before it is full: 529 already
    // shows as 529. with its point. Characters other than digits are dropped before grouping, and
    // digits past the longest form (14, 11 or 8) are cut.
    void masks_data() {
        QTest::addColumn<int>("kind");  // 0 document, 1 phone, 2 postal code
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cpf 3") << 0 << "529"
                               << "529.";
        QTest::newRow("cpf 7") << 0 << "5299822"
                               << "529.982.2";
        QTest::newRow("cpf 9") << 0 << "529982247"
                               << "529.982.247-";
        QTest::newRow("cpf 11") << 0 << "52998224725"
                                << "529.982.247-25";
        // From 12 digits on the CNPJ grouping 2-3-3-4-2 applies; the shorter rows above are
        // grouped as a CPF.
        QTest::newRow("cnpj 12") << 0 << "112223330001"
                                 << "11.222.333/0001-";
        QTest::newRow("cnpj 14") << 0 << "11222333000181"
                                 << "11.222.333/0001-81";
        QTest::newRow("cnpj 15 cut") << 0 << "112223330001819"
                                     << "11.222.333/0001-81";
        QTest::newRow("pasted mask and letters") << 0 << "a529.982.247-25"
                                                 << "529.982.247-25";
        QTest::newRow("phone empty") << 1 << "abc"
                                     << "";
        // Phone and postal code add no trailing separator: two digits give (11 without the closing
        // bracket, and five digits of a postal code get no hyphen.
        QTest::newRow("phone 2") << 1 << "11"
                                 << "(11";
        QTest::newRow("phone 6") << 1 << "119999"
                                 << "(11) 9999";
        QTest::newRow("phone 10") << 1 << "1133334444"
                                  << "(11) 3333-4444";
        QTest::newRow("phone 11") << 1 << "11999998888"
                                  << "(11) 99999-8888";
        // The country code gets no special treatment: the 13 digits 5511999998888 are cut to the
        // first eleven, 55119999988, so 55 takes the area code's place.
        QTest::newRow("phone +55") << 1 << "+55 11 99999-8888"
                                   << "(55) 11999-9988";
        QTest::newRow("cep 5") << 2 << "13000"
                               << "13000";
        QTest::newRow("cep 8") << 2 << "13000123"
                               << "13000-123";
        QTest::newRow("cep 9 cut") << 2 << "130001234"
                                   << "13000-123";
    }
    void masks() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const QString out = kind == 0   ? formatCpfCnpj(typed)
                            : kind == 1 ? formatPhone(typed)
                                        : formatCep(typed);
        QCOMPARE(out, shown);
        // Masking again changes nothing.
        QCOMPARE(kind == 0 ? formatCpfCnpj(out) : kind == 1 ? formatPhone(out) : formatCep(out), shown);
    }

    // With no period chosen the monthly label is used and the helper text is empty.
    void labelsFollowPeriodicity() {
        QCOMPARE(labelSalarioBase(std::nullopt), QStringLiteral("Salario mensal"));
        QVERIFY(helperPeriodicidade(std::nullopt).isEmpty());
        QCOMPARE(labelSalarioBase(QStringLiteral("diaria")), QStringLiteral("Valor por diaria"));
        QCOMPARE(labelDiaPagamento(QStringLiteral("semanal")),
                 QStringLiteral("Dia da semana (1=Seg .. 7=Dom)"));
        QCOMPARE(labelSalarioBase(QStringLiteral("quinzenal")), QStringLiteral("Valor quinzenal"));
        QCOMPARE(labelDiaPagamento(QStringLiteral("mensal")), QStringLiteral("Dia do mes (1-31)"));
        QCOMPARE(helperPeriodicidade(QStringLiteral("outra")),
                 QStringLiteral("Salario mensal; extras e faltas calculados por horas no periodo."));
    }

    // Length decides the message: 11 digits with wrong check digits are reported as a CPF, while
    // 13 digits fit neither kind. An empty document is no error. For 529982247 the weighted sum
    // 295 leaves 9 modulo 11, giving 11 - 9 = 2, and the second sum 347 leaves 6, giving 5; hence
    // 25 passes and 24 does not.
    void documentChecks_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("valid cpf masked") << "529.982.247-25"
                                          << "";
        QTest::newRow("wrong check digits") << "529.982.247-24"
                                            << "CPF invalido";
        QTest::newRow("13 digits") << "1122233300018"
                                   << "CPF/CNPJ invalido";
        QTest::newRow("14 digits") << "11.222.333/0001-81"
                                   << "";
    }
    void documentChecks() {
        QFETCH(QString, document);
        QFETCH(QString, error);
        EmployeeFormInput in = employee_form_logic_test_detail::named("Ana");
        in.cpfCnpj = document;
        const auto r = buildEmployeeSubmission(in, std::nullopt, {});
        QCOMPARE(r.errors.cpfCnpj, error);
        QCOMPARE(bool(r.submission), error.isEmpty());
    }

    // Blank passes as no code; a typed code is trimmed and must be a whole number above zero that
    // no known employee holds. The qint64 casts matter, since Qt Test requires a value of exactly
    // the column's type.
    void codeChecks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("code");  // -1 for none
        QTest::newRow("blank") << "  "
                               << "" << qint64(-1);
        QTest::newRow("free") << " 15 "
                              << "" << qint64(15);
        QTest::newRow("letters") << "12a"
                                 << "Codigo invalido" << qint64(-1);
        QTest::newRow("zero") << "0"
                              << "Codigo invalido" << qint64(-1);
        QTest::newRow("negative") << "-5"
                                  << "Codigo invalido" << qint64(-1);
        QTest::newRow("held") << "7"
                              << "Codigo ja usado por Bruno" << qint64(-1);
    }
    void codeChecks() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(qint64, code);
        EmployeeFormInput in = employee_form_logic_test_detail::named("Ana");
        in.codigo = typed;
        // Bruno holds code 7 in the list of known employees, which makes the held row fail and
        // puts his name in its message.
        const auto r =
            buildEmployeeSubmission(in, std::nullopt, {employee_form_logic_test_detail::stored(7, "Bruno")});
        QCOMPARE(r.errors.codigo, error);
        if (error.isEmpty())
            QCOMPARE(r.submission->codigo.value_or(-1), code);
        else
            QVERIFY(!r.submission);
    }

    // The point groups thousands and the comma starts the cents, so 1.500,50 reads as 1500.5,
    // while 1,500.50 is refused rather than reinterpreted. 1e3 is refused too, though a general
    // number parser would take it as 1000.
    void amountsAndDays_data() {
        QTest::addColumn<QString>("salario");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<double>("sent");  // -1 for not sent
        QTest::addColumn<QString>("salarioError");
        QTest::addColumn<QString>("diaError");
        QTest::newRow("pt_BR grouping") << "1.500,00"
                                        << "5" << 1500.0 << ""
                                        << "";
        QTest::newRow("grouped with cents") << "1.500,50"
                                            << "" << 1500.5 << ""
                                            << "";
        QTest::newRow("point grouping") << "1,500.50"
                                        << "" << -1.0 << "Valor invalido"
                                        << "";
        QTest::newRow("decimal comma") << "1500,50"
                                       << "" << 1500.5 << ""
                                       << "";
        QTest::newRow("blank") << " "
                               << "" << -1.0 << ""
                               << "";
        QTest::newRow("letters") << "abc"
                                 << "" << -1.0 << "Valor invalido"
                                 << "";
        QTest::newRow("exponent") << "1e3"
                                  << "" << -1.0 << "Valor invalido"
                                  << "";
        // The salary 100 reads well, so only the day carries an error; sent is -1 because no
        // amount may go out while another field is wrong.
        QTest::newRow("bad day") << "100"
                                 << "dez" << -1.0 << ""
                                 << "Dia invalido";
    }
    void amountsAndDays() {
        QFETCH(QString, salario);
        QFETCH(QString, dia);
        QFETCH(double, sent);
        QFETCH(QString, salarioError);
        QFETCH(QString, diaError);
        EmployeeFormInput in = employee_form_logic_test_detail::named("Ana");
        in.salario = salario;
        in.diaPagamento = dia;
        const auto r = buildEmployeeSubmission(in, std::nullopt, {});
        QCOMPARE(r.errors.salario, salarioError);
        QCOMPARE(r.errors.diaPagamento, diaError);
        if (!r.submission) return;
        const EmployeeCampos& p = r.submission->campos;
        // A blank salary must be missing from the submission, which is not the same as sending 0.
        QCOMPARE(p.salarioBase.has_value(), sent >= 0);
        if (sent >= 0) QCOMPARE(*p.salarioBase, sent);
        // The day is an optional inside an optional, and the outer one tells whether the field is
        // sent. A gap at either level gives -1, which fails against 5.
        if (!dia.isEmpty()) QCOMPARE(p.diaPagamento.value_or(std::nullopt).value_or(-1), dia.toLongLong());
    }

    // Text is trimmed, and document, phone and postal code go out as bare digits. The one CPF
    // typed fills three fields: the document, cpfPonto and matriculaPonto, the last because none
    // was typed. A new employee is also sent as active.
    void payloadOfNewEmployee() {
        EmployeeFormInput in = employee_form_logic_test_detail::named("  Ana Souza ");
        in.cpfCnpj = QStringLiteral("529.982.247-25");
        in.telefone = QStringLiteral("(11) 99999-8888");
        in.cep = QStringLiteral("13000-123");
        in.numero = QStringLiteral(" S/N ");
        in.uf = QStringLiteral(" SP ");
        in.periodicidade = QStringLiteral("mensal");
        const auto r = buildEmployeeSubmission(in, std::nullopt, {});
        QVERIFY(r.submission);
        const EmployeeCampos& p = r.submission->campos;
        QCOMPARE(p.nome.value_or(QString()), QStringLiteral("Ana Souza"));
        QCOMPARE(p.cpfCnpj.value_or(QString()), employee_form_logic_test_detail::kCpf);
        QCOMPARE(p.cpfPonto.value_or(QString()), employee_form_logic_test_detail::kCpf);
        QCOMPARE(p.matriculaPonto.value_or(QString()), employee_form_logic_test_detail::kCpf);
        QCOMPARE(p.telefone.value_or(QString()), QStringLiteral("11999998888"));
        QCOMPARE(p.cep.value_or(QString()), QStringLiteral("13000123"));
        // The extra brackets are needed because the comma between the template arguments would
        // otherwise split the macro's argument in two.
        QVERIFY((p.numero == std::variant<qint64, QString>(QStringLiteral("S/N"))));
        QCOMPARE(p.uf.value_or(QString()), QStringLiteral("SP"));
        QCOMPARE(p.periodicidadePagamento.value_or(QString()), QStringLiteral("mensal"));
        QCOMPARE(p.ativo, std::optional<bool>(true));
        // Fields left blank must be absent, not sent as empty text. The name in each pair is the
        // failure message, telling which field turned up.
        const QList<std::pair<const char*, bool>> absent{{"email", p.email.has_value()},
                                                         {"cidade", p.cidade.has_value()},
                                                         {"rua", p.rua.has_value()},
                                                         {"bairro", p.bairro.has_value()},
                                                         {"ctps", p.ctps.has_value()},
                                                         {"salario_base", p.salarioBase.has_value()},
                                                         {"dia_pagamento", p.diaPagamento.has_value()},
                                                         {"data_nascimento", p.dataNascimento.has_value()},
                                                         {"data_efetivacao", p.dataEfetivacao.has_value()},
                                                         {"chave_pix", p.chavePix.has_value()}};
        for (const auto& [name, present] : absent) QVERIFY2(!present, name);
        QVERIFY(!r.submission->codigo);
    }

    // A CNPJ is no CPF, so cpfPonto stays unset, while matriculaPonto still falls back to the
    // document's digits.
    void cnpjHasNoClockDocument() {
        EmployeeFormInput in = employee_form_logic_test_detail::named("Firma");
        in.cpfCnpj = QStringLiteral("11.222.333/0001-81");
        in.numero = QStringLiteral("12");
        const auto r = buildEmployeeSubmission(in, std::nullopt, {});
        const EmployeeCampos& p = r.submission->campos;
        QCOMPARE(p.cpfCnpj.value_or(QString()), QStringLiteral("11222333000181"));
        QVERIFY(!p.cpfPonto);
        QCOMPARE(p.matriculaPonto.value_or(QString()), QStringLiteral("11222333000181"));
        // A whole number goes out as the integer alternative. Variants are equal only when they
        // hold the same alternative, so the text 12 would fail here.
        QVERIFY((p.numero == std::variant<qint64, QString>(qint64(12))));
    }

    // Takes an employee into the form and back, passing the same employee as the one being edited.
    // The stored 1500.5 shows as 1500,50, with a comma and no grouping, and must parse back to the
    // same amount.
    void editKeepsCodeAndPixKey() {
        Employee e = employee_form_logic_test_detail::stored(30, "Ana");
        e.chavePix = QStringLiteral("ana@pix.com");
        e.cpfCnpj = QStringLiteral("529.982.247-25");
        e.salarioBase = 1500.5;
        e.diaPagamento = 5;
        e.numero = qint64(40);
        EmployeeFormInput in = employeeFormInputFrom(e);
        QCOMPARE(in.codigo, QStringLiteral("30"));
        QCOMPARE(in.salario, QStringLiteral("1500,50"));
        QCOMPARE(in.numero, QStringLiteral("40"));
        QCOMPARE(in.diaPagamento, QStringLiteral("5"));
        // The code typed over is ignored: an edit never lands on another employee.
        in.codigo = QStringLiteral("7");
        // A typed matriculaPonto wins over the document's digits. Its hyphen is dropped but the
        // leading zeros stay, so the value has to remain text.
        in.matriculaPonto = QStringLiteral("00-91");
        in.dataNascimento = QDateTime(QDate(1990, 5, 2), QTime(0, 0));
        const auto r = buildEmployeeSubmission(in, e, {employee_form_logic_test_detail::stored(7, "Bruno")});
        QVERIFY(r.errors.isEmpty());
        QCOMPARE(r.submission->codigo.value_or(-1), 30);
        const EmployeeCampos& p = r.submission->campos;
        QCOMPARE(p.chavePix.value_or(QString()), QStringLiteral("ana@pix.com"));
        QCOMPARE(p.matriculaPonto.value_or(QString()), QStringLiteral("0091"));
        QCOMPARE(p.salarioBase.value_or(-1), 1500.5);
        QCOMPARE(p.dataNascimento, std::optional<QDate>(QDate(1990, 5, 2)));
        // An edit leaves the active flag unset, whereas a new employee is sent with true.
        QVERIFY(!p.ativo);
    }

    // Spaces alone count as no name.
    void blankNameIsRefused() {
        const auto r =
            buildEmployeeSubmission(employee_form_logic_test_detail::named("   "), std::nullopt, {});
        QCOMPARE(r.errors.nome, QStringLiteral("Informe o nome"));
        QVERIFY(!r.submission);
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included after the class.
VK_TEST_CLASS(EmployeeFormLogicTest)
#include "test_employee_form_logic.moc"
