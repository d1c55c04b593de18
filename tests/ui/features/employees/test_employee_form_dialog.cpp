/*
 * Drives the employee form dialog with simulated typing and clicks, then checks the text it shows
 * and the HTTP requests it sends. A save goes from the dialog through the action returned by
 * saveAction() into the controller, and from there to the fake data server; when a time clock is
 * selected, a second request goes to a separate fake clock server. The fixtures in the members are
 * rebuilt around every test and data row, so recorded requests and canned replies do not carry
 * over. Tests that save must call waitIdle() before reading results, because the save is a
 * coroutine that finishes later.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/view/employee_colaborador_form_dialog.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::RecordedRequest;

namespace employee_form_dialog_test_detail {

// Builds a clock entry for the form's device list. For id "b" the name is "Portaria b". The padrao
// flag decides which entry the combo box starts on when there are several.
PontoDispositivoConfig clock(const QString& id, bool padrao) {
    PontoDispositivoConfig d;
    d.id = id;
    d.nome = QStringLiteral("Portaria ") + id;
    d.host = QStringLiteral("127.0.0.1");
    d.porta = 3000;
    d.padrao = padrao;
    return d;
}

// The name is the widget's object name, so renaming a widget in the dialog breaks these tests at
// run time, not at compile time.
QLineEdit* field(QWidget* root, const char* name) {
    return test::findByName<QLineEdit>(root, QLatin1String(name));
}

// The employee an edit opens on, as the register read it.
Employee storedEmployee() {
    // The "edit" row of saveBodies expects these values back in the request body, so a change here
    // must be repeated there. Fields left unset, such as email and cidade, come out of the form as
    // empty strings, not as missing keys.
    Employee e;
    e.codigo = 41;
    e.nome = QStringLiteral("Ana Souza");
    e.cpfCnpj = QStringLiteral("52998224725");
    e.chavePix = QStringLiteral("ana@pix.com");
    e.telefone = QStringLiteral("11999998888");
    e.rua = QStringLiteral("Rua B");
    // Held as an integer, so the edit sends 40 unquoted; a house number such as S/N is sent as a
    // JSON string instead.
    e.numero = qint64(40);
    e.cep = QStringLiteral("13000123");
    e.salarioBase = 1500.5;
    e.periodicidadePagamento = QStringLiteral("semanal");
    e.diaPagamento = 5;
    e.dataEfetivacao = QDate(2020, 1, 1).startOfDay();
    e.status = QStringLiteral("ATIVO");
    return e;
}

}  // namespace employee_form_dialog_test_detail

// Qt Test finds the private slots by name: init() and cleanup() surround each test function and
// each of its data rows, and a slot ending in _data supplies the rows for the slot it is named
// after.
class EmployeeFormDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeEvoClock> m_web;
    // Owns the fake server and the data source that the controller refers to, so it has to outlive
    // m_controller.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Paces typing and waiting, so helpers taking *m_time need init() to have run.
    std::unique_ptr<test::FakeClock> m_time;
    std::unique_ptr<EmployeesController> m_controller;

    // The dialog receives its save step as a callable, which lets the tests put the real
    // controller behind it. codigo is empty for a new employee and holds the stored code for an
    // edit. campos is taken by value so that it lives in the coroutine frame until the
    // controller's answer arrives.
    EmployeeSaveAction saveAction() {
        return [this](EmployeeCampos campos, std::optional<qint64> codigo) -> QCoro::Task<bool> {
            const bool saved = co_await m_controller->upsertEmployee(codigo, campos);
            co_return saved;
        };
    }

    // Both conditions are needed: a dialog that has not started saving is also "not saving", so
    // the message is what shows that the save ended. The tests use a fresh dialog for each save,
    // so a message left from an earlier one cannot end the wait too soon.
    void waitIdle(EmployeeColaboradorFormDialog& dialog) {
        QVERIFY(
            test::waitPaced([&] { return !dialog.isSaving() && !dialog.lastMessage().isEmpty(); }, *m_time));
    }

  private Q_SLOTS:
    void init() {
        m_time = std::make_unique<test::FakeClock>();
        m_web = std::make_unique<test::FakeEvoClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        // Signed in before the controller is built, so the session is there for the first request.
        m_fx->signIn();
        m_fx->server.onJson("GET", "/api/employees", 200, "[]");
        // Saves succeed by default; a test that needs a failure registers another reply for this
        // route.
        m_fx->server.onJson("POST", "/api/employees/upsert", 200, "{\"ok\":true}");
        m_controller = std::make_unique<EmployeesController>(*m_fx->dataSource);
    }
    void cleanup() {
        // The date picker answer is global and may hold references to locals of the test that just
        // ended, so it is cleared first.
        setDatePickerAnswerForTests({});
        // Requests still in flight may use the controller and the fake servers. They get up to 15
        // seconds to drain before anything is destroyed.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        // Torn down in the reverse order of init(): the controller refers to the data source
        // inside m_fx and must go before it.
        m_controller.reset();
        m_fx.reset();
        m_web.reset();
        m_time.reset();
    }

    void masksWhileTyping_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The document field picks its mask by length: 11 digits get the CPF pattern, 14 digits
        // the CNPJ pattern.
        QTest::newRow("cpf") << "cpf"
                             << "52998224725"
                             << "529.982.247-25";
        QTest::newRow("cnpj") << "cpf"
                              << "11222333000181"
                              << "11.222.333/0001-81";
        // The letter is dropped and the separator appears as soon as its group is full: "5a29"
        // leaves 529, and the third digit brings the dot.
        QTest::newRow("letters in cpf") << "cpf"
                                        << "5a29"
                                        << "529.";
        QTest::newRow("phone") << "telefone"
                               << "11999998888"
                               << "(11) 99999-8888";
        // The mask holds eight digits, so the ninth, the final 4, is discarded.
        QTest::newRow("cep 9 digits") << "cep"
                                      << "130001234"
                                      << "13000-123";
    }
    void masksWhileTyping() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        EmployeeColaboradorFormDialog dialog(std::nullopt, {}, saveAction());
        dialog.show();
        auto* edit = test::findByName<QLineEdit>(&dialog, name);
        QVERIFY(edit);
        edit->setFocus();
        // Sent key by key because the mask has to reformat after each keystroke, with the cursor
        // moving as it would for a user.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
        // Reformatting adds characters, so the cursor must be moved past them. For the CPF row it
        // has to stand at 14 after 11 keystrokes; if it lagged, the next digit would land in the
        // middle of the number.
        QCOMPARE(edit->cursorPosition(), int(shown.size()));
    }

    void newEmployeeIsSavedAndSentThenEdited() {
        using employee_form_dialog_test_detail::field;
        m_web->aceitarLogin();
        m_web->server.onJson("POST", "/api/employees/save", 200, "{\"success\":true}");
        // The default clock is second on purpose: preselecting "b" shows that the choice follows
        // padrao and not the list order.
        const QList<PontoDispositivoConfig> clocks{employee_form_dialog_test_detail::clock("a", false),
                                                   employee_form_dialog_test_detail::clock("b", true)};
        // Declared before the dialogs parented to it, so they are destroyed first. In the opposite
        // order the host would try to delete children that live on the stack.
        QWidget host;
        host.resize(1366, 768);
        host.show();
        EmployeeColaboradorFormDialog dialog(std::nullopt, clocks, saveAction(), {}, &host);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Cadastrar colaborador"));
        QVERIFY(test::findByName<QCheckBox>(&dialog, "enviarDispositivo")->isChecked());
        QCOMPARE(test::findByName<QComboBox>(&dialog, "dispositivo")->currentData().toString(),
                 QStringLiteral("b"));
        test::typeAtPace(field(&dialog, "nome"), QStringLiteral("ana souza"), *m_time);
        QCOMPARE(field(&dialog, "nome")->text(), QStringLiteral("Ana Souza"));
        test::typeAtPace(field(&dialog, "cpf"), QStringLiteral("52998224725"), *m_time);
        test::typeAtPace(field(&dialog, "telefone"), QStringLiteral("11999998888"), *m_time);
        test::typeAtPace(field(&dialog, "cep"), QStringLiteral("13000123"), *m_time);
        // Brazilian notation: the dot groups thousands and the comma marks decimals, so this must
        // reach the server as 1500.0.
        test::typeAtPace(field(&dialog, "salario"), QStringLiteral("1.500,00"), *m_time);
        // Captured before the save, since an accepted dialog hides itself.
        vk::test::grabToPng(&dialog, QStringLiteral("employee_form"));
        test::click(test::findByName<QPushButton>(&dialog, "salvar"));
        waitIdle(dialog);
        QCOMPARE(dialog.lastMessage(), QStringLiteral("Colaborador salvo. Cadastre a biometria no REP."));
        QCOMPARE(dialog.lastMessageDurationMs(), 4000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const JsonObject body =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/employees/upsert").first().body);
        QCOMPARE(body.variant("ativo"), QVariant(true));
        // The masks are for display only: 529.982.247-25 on screen travels as bare digits, and so
        // do the phone and the CEP.
        QCOMPARE(body.text("cpf_cnpj"), QStringLiteral("52998224725"));
        QCOMPARE(body.text("telefone"), QStringLiteral("11999998888"));
        QCOMPARE(body.text("cep"), QStringLiteral("13000123"));
        QCOMPARE(body.number("salario_base"), 1500.0);
        // The code was left blank, so the key is left out altogether instead of being sent as zero
        // or null.
        QVERIFY(!body.contains("codigo"));
        const JsonObject sent =
            JsonObject::parse(m_web->server.requestsTo("POST", "/api/employees/save").first().body);
        QCOMPARE(sent.text("cpf"), QStringLiteral("52998224725"));

        // The edit keeps the code and sends the stored PIX key back.
        Employee stored = Employee::fromMap(
            JsonObject::parse("{\"codigo\":41,\"nome\":\"Ana "
                              "Souza\",\"cpf_cnpj\":\"52998224725\",\"chave_pix\":\"ana@pix.com\"}"));
        // Drops the first save's request, so that first() below finds the one made by the edit.
        m_fx->server.clear();
        // The clock server's log is not cleared, so its length is noted here and compared at the
        // end: the send box starts unticked for an edit, and saving must add no call.
        const int webCalls = int(m_web->server.requests.size());
        EmployeeColaboradorFormDialog edit(stored, clocks, saveAction(), {}, &host);
        edit.show();
        QCOMPARE(edit.windowTitle(), QStringLiteral("Editar colaborador"));
        QVERIFY(field(&edit, "codigo")->isReadOnly());
        QVERIFY(!test::findByName<QCheckBox>(&edit, "enviarDispositivo")->isChecked());
        field(&edit, "cidade")->setFocus();
        QTest::keyClicks(field(&edit, "cidade"), QStringLiteral("Campinas"));
        test::click(test::findByName<QPushButton>(&edit, "salvar"));
        waitIdle(edit);
        QCOMPARE(edit.lastMessage(), QStringLiteral("Colaborador salvo."));
        const JsonObject edited =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/employees/upsert").first().body);
        QCOMPARE(edited.integer("codigo"), 41);
        QCOMPARE(edited.text("chave_pix"), QStringLiteral("ana@pix.com"));
        QCOMPARE(edited.text("cidade"), QStringLiteral("Campinas"));
        // Unlike a new employee, an edit does not send the active flag.
        QVERIFY(!edited.contains("ativo"));
        QCOMPARE(int(m_web->server.requests.size()), webCalls);
    }

    // What the server receives from the form, byte for byte: a new employee with every field
    // (the clock's own badge, the picked days), a company's document with a house number as typed,
    // and an edit, which sends the whole record back under its own code with the stored PIX key.
    void saveBodies_data() {
        // The rows compare raw bytes, so key order, number format and absent keys all count. A
        // blank code, salary or unpicked date leaves its key out, while blank text fields are sent
        // as "".
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("withClocks");
        QTest::addColumn<QStringList>("typed");  // field name, text, field name, text...
        QTest::addColumn<int>("periodicityDowns");
        QTest::addColumn<QDate>("nascimento");
        QTest::addColumn<QDate>("efetivacao");
        QTest::addColumn<QByteArray>("body");
        // Shows the conversions: the name is capitalised, the spaces around the e-mail are
        // trimmed, "1.500,50" becomes 1500.5, and the house number "120" becomes a number. The
        // badge 0091 stays a string, which keeps its leading zeros. Four presses of Down take the
        // periodicity to "mensal".
        QTest::newRow("new, every field")
            << false << true
            << QStringList{"nome",
                           "bia rocha",
                           "codigo",
                           "15",
                           "cpf",
                           "52998224725",
                           "email",
                           " bia@x.com ",
                           "telefone",
                           "11988887777",
                           "cidade",
                           "Campinas",
                           "uf",
                           "SP",
                           "rua",
                           "Rua A",
                           "numero",
                           "120",
                           "bairro",
                           "Centro",
                           "cep",
                           "13000123",
                           "ctps",
                           "77",
                           "salario",
                           "1.500,50",
                           "diaPagamento",
                           "5",
                           "matriculaPonto",
                           "0091"}
            << 4 << QDate(1990, 5, 2) << QDate(2020, 1, 1)
            << QByteArray(R"({"codigo":15,"nome":"Bia Rocha","cpf_cnpj":"52998224725","chave_pix":"",)"
                          R"("telefone":"11988887777","email":"bia@x.com","rua":"Rua A","numero":120,)"
                          R"("bairro":"Centro","cidade":"Campinas","uf":"SP","cep":"13000123","ctps":"77",)"
                          R"("data_nascimento":"1990-05-02","data_efetivacao":"2020-01-01","ativo":true,)"
                          R"("salario_base":1500.5,"periodicidade_pagamento":"mensal","dia_pagamento":5,)"
                          R"("cpf_ponto":"52998224725","matricula_ponto":"0091"})");
        // A 14-digit document gives no cpf_ponto key, and with no badge typed matricula_ponto
        // falls back to the document. " S/N " is trimmed and stays text.
        QTest::newRow("new company, house number as typed")
            << false << false << QStringList{"nome", "Firma", "cpf", "11222333000181", "numero", " S/N "} << 0
            << QDate() << QDate()
            << QByteArray(R"({"nome":"Firma","cpf_cnpj":"11222333000181","chave_pix":"","telefone":"",)"
                          R"("email":"","rua":"","numero":"S/N","bairro":"","cidade":"","uf":"","cep":"",)"
                          R"("ctps":"","ativo":true,"matricula_ponto":"11222333000181"})");
        // Only the city is typed; the rest of the body comes from storedEmployee(). Zero Down
        // presses leave the stored "semanal" in place.
        QTest::newRow("edit") << true << false << QStringList{"cidade", "Campinas"} << 0 << QDate() << QDate()
                              << QByteArray(
                                     R"({"codigo":41,"nome":"Ana Souza","cpf_cnpj":"52998224725",)"
                                     R"("chave_pix":"ana@pix.com","telefone":"11999998888","email":"",)"
                                     R"("rua":"Rua B","numero":40,"bairro":"","cidade":"Campinas","uf":"",)"
                                     R"("cep":"13000123","ctps":"","data_efetivacao":"2020-01-01",)"
                                     R"("salario_base":1500.5,"periodicidade_pagamento":"semanal",)"
                                     R"("dia_pagamento":5,"cpf_ponto":"52998224725",)"
                                     R"("matricula_ponto":"52998224725"})");
    }
    void saveBodies() {
        using employee_form_dialog_test_detail::field;
        QFETCH(bool, edit);
        QFETCH(bool, withClocks);
        QFETCH(QStringList, typed);
        QFETCH(int, periodicityDowns);
        QFETCH(QDate, nascimento);
        QFETCH(QDate, efetivacao);
        QFETCH(QByteArray, body);
        QList<PontoDispositivoConfig> clocks;
        if (withClocks) clocks.append(employee_form_dialog_test_detail::clock("a", true));
        std::optional<Employee> existing;
        if (edit) existing = employee_form_dialog_test_detail::storedEmployee();
        EmployeeColaboradorFormDialog dialog(existing, clocks, saveAction());
        dialog.show();
        // With a clock configured, a new employee starts with sending switched on. It is turned
        // off here so that the row exercises only the upsert. Without clocks the box does not
        // exist, hence the null check.
        if (auto* enviar = test::findByName<QCheckBox>(&dialog, "enviarDispositivo");
            enviar && enviar->isChecked())
            test::click(enviar);
        // Walks the flat list in pairs, name then text. Testing i + 1 keeps a trailing name
        // without a text from reading past the end.
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2) {
            QLineEdit* line = field(&dialog, qPrintable(typed.at(i)));
            QVERIFY2(line, qPrintable(typed.at(i)));
            // The pay day is still hidden at this point and cannot take typing, so it is left for
            // after the periodicity is chosen.
            if (typed.at(i) == QLatin1String("diaPagamento")) continue;
            line->setFocus();
            QTest::keyClicks(line, typed.at(i + 1));
        }
        auto* periodicidade = test::findByName<QComboBox>(&dialog, "periodicidade");
        periodicidade->setFocus();
        for (int i = 0; i < periodicityDowns; ++i) QTest::keyClick(periodicidade, Qt::Key_Down);
        // The pay day shows once a periodicity is chosen.
        const qsizetype dia = typed.indexOf(QStringLiteral("diaPagamento"));
        // indexOf gives -1 for rows without a pay day; otherwise the text sits right after the
        // name.
        if (dia >= 0) {
            field(&dialog, "diaPagamento")->setFocus();
            QTest::keyClicks(field(&dialog, "diaPagamento"), typed.at(dia + 1));
        }
        // Installs the answer before the click, because the click is what asks for it. The day is
        // captured by value since the installed answer outlives this call.
        const auto pick = [&](const char* button, QDate day) {
            setDatePickerAnswerForTests([day](QDate, QDate, QDate) { return std::optional<QDate>(day); });
            test::click(test::findByName<QPushButton>(&dialog, QLatin1String(button)));
        };
        if (nascimento.isValid()) {
            pick("escolherNascimento", nascimento);
            // The picked day reaches the form after the click has returned, so it is polled for.
            // Saving or opening the next picker earlier could miss it.
            QTRY_VERIFY(dialog.input().dataNascimento.has_value());
        }
        if (efetivacao.isValid()) {
            pick("dataEfetivacao", efetivacao);
            QTRY_VERIFY(dialog.input().dataEfetivacao.has_value());
        }
        test::click(test::findByName<QPushButton>(&dialog, "salvar"));
        waitIdle(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QList<RecordedRequest> posts = m_fx->server.requestsTo("POST", "/api/employees/upsert");
        // One click must produce exactly one save, whose body is then compared whole.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().body, body);
    }

    // The edit form over a 1366x768 window, with a clock to send to, in both looks: nothing cut,
    // every text readable.
    void formInBothLooks_data() {
        QTest::addColumn<bool>("escuro");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void formInBothLooks() {
        QFETCH(bool, escuro);
        // Created before the theme changes and declared ahead of the widgets, so it is destroyed
        // after them.
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{},
                                               escuro ? ThemeBrightness::dark : ThemeBrightness::light));
        QWidget host;
        host.resize(1366, 768);
        host.show();
        EmployeeColaboradorFormDialog dialog(employee_form_dialog_test_detail::storedEmployee(),
                                             {employee_form_dialog_test_detail::clock("a", true)},
                                             saveAction(), {}, &host);
        dialog.show();
        // The checks below need a laid-out, shown window, so they wait for it to be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        test::grabToPng(
            &dialog, escuro ? QStringLiteral("employee_form_escuro") : QStringLiteral("employee_form_claro"));
        // Comparing with an empty list, instead of testing for emptiness, lets a failure show how
        // the lists differ.
        QCOMPARE(test::cutLabels(&dialog), QStringList());
        QCOMPARE(test::lowContrastTexts(&dialog), QStringList());
    }

    void refusingClockAndFailedSave() {
        using employee_form_dialog_test_detail::field;
        m_web->aceitarLogin();
        // The clock answers with HTTP 200 but a message in place of success, so a refusal has to
        // be read from the body and not from the status.
        m_web->server.onJson("POST", "/api/employees/save", 200,
                             "{\"message\":\"Limite de usuarios atingido\"}");
        // The only clock is not marked as default, yet it is still the one the employee is sent
        // to.
        const QList<PontoDispositivoConfig> clocks{employee_form_dialog_test_detail::clock("a", false)};
        EmployeeColaboradorFormDialog dialog(std::nullopt, clocks, saveAction());
        dialog.show();
        test::replaceText(field(&dialog, "nome"), QStringLiteral("Bia"));
        test::replaceText(field(&dialog, "cpf"), QStringLiteral("529.982.247-25"));
        test::click(test::findByName<QPushButton>(&dialog, "salvar"));
        waitIdle(dialog);
        // The employee is already stored when the clock refuses, so the message reports both
        // outcomes. It stays for 8000 ms, against 4000 for a plain success.
        QVERIFY2(dialog.lastMessage().startsWith(QStringLiteral("Colaborador salvo, mas o REP recusou: ")),
                 qPrintable(dialog.lastMessage()));
        QCOMPARE(dialog.lastMessageDurationMs(), 8000);

        // Takes over from the 200 reply set in init(), so the next save fails at the data server
        // itself.
        m_fx->server.onJson("POST", "/api/employees/upsert", 500, "{\"error\":\"x\"}");
        EmployeeColaboradorFormDialog failing(std::nullopt, {}, saveAction());
        failing.show();
        test::replaceText(field(&failing, "nome"), QStringLiteral("Caio"));
        test::replaceText(field(&failing, "codigo"), QStringLiteral("12"));
        test::click(test::findByName<QPushButton>(&failing, "salvar"));
        waitIdle(failing);
        QCOMPARE(failing.lastMessage(), QStringLiteral("Falha ao salvar colaborador."));
        // After a failed save the dialog stays open with the typed values intact, so the user can
        // try again without retyping.
        QVERIFY(failing.isVisible());
        QCOMPARE(field(&failing, "nome")->text(), QStringLiteral("Caio"));
        QCOMPARE(field(&failing, "codigo")->text(), QStringLiteral("12"));
    }

    void errorsUnderFieldsSendNothing() {
        using employee_form_dialog_test_detail::field;
        EmployeeColaboradorFormDialog dialog(std::nullopt, {}, saveAction());
        dialog.show();
        // With no clocks to send to, neither the send box nor the clock hint is created.
        QVERIFY(!test::findByName<QCheckBox>(&dialog, "enviarDispositivo"));
        QVERIFY(!test::findByName<QLabel>(&dialog, "infoRep"));
        // The valid number ends in 5; ending it in 4 breaks the check digit while the length and
        // mask stay right.
        test::replaceText(field(&dialog, "cpf"), QStringLiteral("529.982.247-24"));
        test::replaceText(field(&dialog, "codigo"), QStringLiteral("12a"));
        test::click(test::findByName<QPushButton>(&dialog, "salvar"));
        // The name was left empty. One click fills in all three errors, so validation does not
        // stop at the first bad field, and they can be read at once because nothing is sent.
        QCOMPARE(test::findByName<QLabel>(&dialog, "nomeError")->text(), QStringLiteral("Informe o nome"));
        QCOMPARE(test::findByName<QLabel>(&dialog, "cpfError")->text(), QStringLiteral("CPF invalido"));
        QCOMPARE(test::findByName<QLabel>(&dialog, "codigoError")->text(), QStringLiteral("Codigo invalido"));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/employees/upsert").isEmpty());
    }

    void pickedDatesGoInThePayload() {
        using employee_form_dialog_test_detail::field;
        QDate first, last;
        // The second and third arguments are the limits the dialog passes to the picker; they are
        // kept for checking below. The locals are captured by reference, which holds only until
        // cleanup() removes the answer.
        setDatePickerAnswerForTests([&](QDate, QDate f, QDate l) -> std::optional<QDate> {
            first = f;
            last = l;
            return QDate(1990, 12, 31);
        });
        EmployeeColaboradorFormDialog dialog(std::nullopt, {}, saveAction());
        dialog.show();
        test::click(test::findByName<QPushButton>(&dialog, "escolherNascimento"));
        // Waits for the answer to arrive, which also guarantees that first and last have been
        // filled in.
        QTRY_COMPARE(field(&dialog, "dataNascimento")->text(), QStringLiteral("1990-12-31"));
        QCOMPARE(first, QDate(1900, 1, 1));
        // The upper limit moves with the current year: in 2030 it would be 1 January 2035.
        QCOMPARE(last, QDate(QDate::currentDate().year() + 5, 1, 1));
        QVERIFY(dialog.input().dataNascimento);
        // The field shows text while input() holds a date and time, so the day is checked in both
        // forms.
        QCOMPARE(dialog.input().dataNascimento->date(), QDate(1990, 12, 31));
    }
};

VK_TEST_CLASS(EmployeeFormDialogTest)
#include "test_employee_form_dialog.moc"
