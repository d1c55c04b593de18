/*
 * Checks the dialog that asks from which day punches are to be imported, and the employee form
 * opened from the time control. openImport() starts the import task on the fake clock's present
 * and hands back the open dialog; the tests then pick a day or leave, and read the answer from the
 * shared m_import once it is done. The two registration tests bring a fake server of their own and
 * look at the request that was sent, or at its absence. A picker answer has to be installed before
 * the day button is clicked.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/employees/view/employee_colaborador_form_dialog.h"
#include "presentation/features/employees/view/ponto_time_control_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace ponto_time_control_dialogs_test_detail {

// openImport() finds the dialog by this title, so it must match the window's text exactly.
const QString kTitle = QStringLiteral("Importar registros do ponto");

// A clock entry with just enough filled in to be listed. The host is the loopback address, so
// nothing outside this machine is named.
PontoDispositivoConfig relogio(const QString& id) {
    PontoDispositivoConfig d;
    d.id = id;
    d.nome = QStringLiteral("Portaria ") + id;
    d.host = QStringLiteral("127.0.0.1");
    d.porta = 3000;
    d.padrao = true;
    return d;
}

// Ends each visible dialog as rejected, so a task waiting on it gets its answer and can finish.
// The sweep is repeated for dialogs that show up only after another has closed, and the event
// rounds afterwards let the resumed code run.
void closeOpenDialogs() {
    for (int round = 0; round < 3; ++round)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace ponto_time_control_dialogs_test_detail

class PontoTimeControlDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_time;
    std::unique_ptr<QWidget> m_host;
    // Kept as a member because the task has to outlive openImport(), which returns while the
    // dialog is still open.
    std::unique_ptr<test::RunningTask<std::optional<QDateTime>>> m_import;

    // Gives null when no dialog turns up in time. QVERIFY can't be used in here, as it leaves with
    // a plain return that a function with a result doesn't allow; each caller therefore checks the
    // pointer itself.
    VarkenDialog* openImport() {
        m_import = test::startTask(
            mostrarDialogoImportarDesde(m_host.get(), m_time->now(), QStringLiteral("Portaria Norte")));
        VarkenDialog* dialog = nullptr;
        if (!test::waitFor([&] {
                return (dialog = test::openVarkenDialog(ponto_time_control_dialogs_test_detail::kTitle));
            }))
            return nullptr;
        return dialog;
    }
    QPushButton* dayButton(VarkenDialog* dialog) {
        return test::findByName<QPushButton>(dialog, QStringLiteral("importarDesdeData"));
    }

  private Q_SLOTS:
    void init() {
        // The time of day is off midnight on purpose, so that the reduction to 00:00 in the
        // results can be seen.
        m_time = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 30)));
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    // The picker's answer goes first, since its lambda refers to locals of the test that has
    // ended. Dialogs and requests are then brought to an end before the task, the host and the
    // clock they may use are released.
    void cleanup() {
        setDatePickerAnswerForTests({});
        ponto_time_control_dialogs_test_detail::closeOpenDialogs();
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_import.reset();
        m_host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_time.reset();
    }

    void importUntouchedGivesTheStartDay_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Untouched, "Importar" gives the start day reduced to its local midnight.
    void importUntouchedGivesTheStartDay() {
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        VarkenDialog* dialog = openImport();
        QVERIFY(dialog);
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("importarDesdeDispositivo"))->text(),
                 QStringLiteral("Dispositivo: Portaria Norte"));
        QVERIFY(test::findByName<QLabel>(dialog, QStringLiteral("importarDesdeExplicacao"))
                    ->text()
                    .startsWith(QStringLiteral("Primeira importacao: escolha a partir de qual data")));
        QCOMPARE(dayButton(dialog)->text(), QStringLiteral("15/01/2026"));
        QVERIFY(!dayButton(dialog)->icon().isNull());
        test::grabToPng(dialog, dark ? QStringLiteral("ponto_importar_desde_dark")
                                     : QStringLiteral("ponto_importar_desde_light"));
        // The start value was 10:30 on 15 January; the answer must be 00:00 of the same day, or
        // the punches of that morning would be left out.
        test::click(dialog->actionButton(QStringLiteral("Importar")));
        QVERIFY(test::waitFor([this] { return m_import->done; }));
        QCOMPARE(*m_import->result, std::optional<QDateTime>(QDateTime(QDate(2026, 1, 15), QTime(0, 0))));
    }

    // The picker opens on the chosen day within 2020-01-01 .. today + 365 under its help text; a
    // picked day shows on the button at once and is what "Importar" gives; a cancelled pick
    // changes nothing; "Cancelar" or Escape give nothing whatever was picked.
    void pickedDayAndTheWaysOut_data() {
        // "leave" is a button's text or the word Escape, and "label" is what the day button shows
        // once the picker is done. An invalid date and time stands for no answer.
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime none;
        QTest::newRow("picked, imported") << true << "Importar"
                                          << "03/11/2025" << QDateTime(QDate(2025, 11, 3), QTime(0, 0));
        QTest::newRow("picker cancelled, imported")
            << false << "Importar"
            << "15/01/2026" << QDateTime(QDate(2026, 1, 15), QTime(0, 0));
        QTest::newRow("picked, cancelled") << true << "Cancelar"
                                           << "03/11/2025" << none;
        QTest::newRow("picked, escape") << true << "Escape"
                                        << "03/11/2025" << none;
    }
    void pickedDayAndTheWaysOut() {
        QFETCH(bool, pick);
        QFETCH(QString, leave);
        QFETCH(QString, label);
        QFETCH(QDateTime, expected);
        QDate initial, first, last;
        int asked = 0;
        // Records what the picker was given, so the range can be checked afterwards, and counts
        // the calls, so the test knows when the picker was really asked. Without a pick it answers
        // as a cancelled picker would.
        setDatePickerAnswerForTests([&](QDate i, QDate f, QDate l) -> std::optional<QDate> {
            ++asked;
            initial = i;
            first = f;
            last = l;
            if (!pick) return std::nullopt;
            return QDate(2025, 11, 3);
        });
        VarkenDialog* dialog = openImport();
        QVERIFY(dialog);
        test::click(dayButton(dialog));
        QVERIFY(test::waitFor([&] { return asked == 1; }));
        QCOMPARE(initial, QDate(2026, 1, 15));
        QCOMPARE(first, QDate(2020, 1, 1));
        // The start day plus 365 days; no 29 February lies in between, so it is the same date a
        // year later.
        QCOMPARE(last, QDate(2027, 1, 15));
        QCOMPARE(lastDatePickerHelpText(), QStringLiteral("Importar a partir de"));
        QVERIFY(test::waitFor([&] { return dayButton(dialog)->text() == label; }));
        // Choosing a day, or giving up the choice, must leave the import dialog itself open.
        QVERIFY(dialog->isVisible());

        if (leave == QLatin1String("Escape"))
            test::pressKey(dialog, Qt::Key_Escape);
        else
            test::click(dialog->actionButton(leave));
        QVERIFY(test::waitFor([this] { return m_import->done; }));
        // Turns the invalid date of the cancelled rows into the empty optional the dialog is
        // expected to give.
        const std::optional<QDateTime> want = expected.isValid() ? std::optional(expected) : std::nullopt;
        QCOMPARE(*m_import->result, want);
    }

    // Asked again, the picker opens on the day picked before.
    void pickerOpensOnTheChosenDay() {
        QList<QDate> initials;
        setDatePickerAnswerForTests([&](QDate i, QDate, QDate) -> std::optional<QDate> {
            initials.append(i);
            return QDate(2024, 6, 1);
        });
        VarkenDialog* dialog = openImport();
        QVERIFY(dialog);
        test::click(dayButton(dialog));
        // The second click has to wait for the new text on the button. Sent earlier, it could open
        // the picker before the first choice had been taken over.
        QVERIFY(test::waitFor([&] { return dayButton(dialog)->text() == QStringLiteral("01/06/2024"); }));
        test::click(dayButton(dialog));
        QVERIFY(test::waitFor([&] { return initials.size() == 2; }));
        QCOMPARE(initials, (QList<QDate>{QDate(2026, 1, 15), QDate(2024, 6, 1)}));
    }

    void bounds() {
        QCOMPARE(primeiroDiaImportacao(), QDate(2020, 1, 1));
        QCOMPARE(ultimoDiaImportacao(QDate(2026, 1, 15)), QDate(2027, 1, 15));
        // The limit counts days and not calendar years: 365 days after 29 February 2024 is 28
        // February 2025.
        QCOMPARE(ultimoDiaImportacao(QDate(2024, 2, 29)), QDate(2025, 2, 28));
    }

    // The entry from the time control: the form for a new employee, without the clock fields
    // when no clock is registered, saved through the server's upsert.
    void registrationWithoutClocksSavesThroughTheServer() {
        // The import tests need no server, so this one makes its own. The reply is registered
        // before the form opens, ready for the save.
        test::DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("POST", "/api/employees/upsert", 200, "{\"ok\":true}");
        auto running =
            test::startTask(mostrarDialogoCadastroColaboradorPonto(m_host.get(), *fx.dataSource, {}));
        EmployeeColaboradorFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = test::openDialog<EmployeeColaboradorFormDialog>()); }));
        QCOMPARE(form->windowTitle(), QStringLiteral("Cadastrar colaborador"));
        // The last argument above was an empty list of clocks, so neither the box for sending to a
        // device nor its heading may appear.
        QVERIFY(!test::findByName<QCheckBox>(form, QStringLiteral("enviarDispositivo")));
        QVERIFY(!test::findByText<QLabel>(form, QStringLiteral("Integracao REP")));
        auto* nome = test::findByName<QLineEdit>(form, QStringLiteral("nome"));
        test::replaceText(nome, QStringLiteral("Joana Lima"));
        test::replaceText(test::findByName<QLineEdit>(form, QStringLiteral("cpf")),
                          QStringLiteral("52998224725"));
        test::click(test::findByName<QPushButton>(form, QStringLiteral("salvar")));
        QVERIFY(test::waitPaced([&] { return running->done; }, *m_time));
        QCOMPARE(*running->result, true);
        const auto posts = fx.server.requestsTo("POST", "/api/employees/upsert");
        QCOMPARE(posts.size(), 1);
        const JsonObject body = JsonObject::parse(posts.first().body);
        QCOMPARE(body.text("nome"), QStringLiteral("Joana Lima"));
        QCOMPARE(body.text("cpf_cnpj"), QStringLiteral("52998224725"));
        QCOMPARE(body.variant("ativo"), QVariant(true));
        // No code was typed for the new employee, so the field is left out instead of being sent
        // empty.
        QVERIFY(!body.contains("codigo"));
        // Compares the raw bytes, which also fixes the order of the fields. Untouched texts go out
        // empty, the house number as null, and the document number is repeated as the employee's
        // identification and registration at the clock.
        QCOMPARE(posts.first().body,
                 QByteArray(R"({"nome":"Joana Lima","cpf_cnpj":"52998224725","chave_pix":"","telefone":"",)"
                            R"("email":"","rua":"","numero":null,"bairro":"","cidade":"","uf":"","cep":"",)"
                            R"("ctps":"","ativo":true,"cpf_ponto":"52998224725",)"
                            R"("matricula_ponto":"52998224725"})"));
    }

    // Closed without saving gives false and sends nothing; with clocks the form offers them, and
    // a code held by a known employee is refused.
    void registrationClosedWithoutSaving() {
        test::DataSourceFixture fx;
        fx.signIn();
        // Holds code 7, the one typed into the form below, so the refusal can name its owner.
        Employee known = Employee::fromMap(JsonObject::parse("{\"codigo\":7,\"nome\":\"Rui Prado\"}"));
        auto running = test::startTask(mostrarDialogoCadastroColaboradorPonto(
            m_host.get(), *fx.dataSource, {ponto_time_control_dialogs_test_detail::relogio("a")}, {known}));
        EmployeeColaboradorFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = test::openDialog<EmployeeColaboradorFormDialog>()); }));
        QVERIFY(test::findByName<QCheckBox>(form, QStringLiteral("enviarDispositivo")));
        test::replaceText(test::findByName<QLineEdit>(form, QStringLiteral("nome")), QStringLiteral("Lia"));
        test::replaceText(test::findByName<QLineEdit>(form, QStringLiteral("codigo")), QStringLiteral("7"));
        test::click(test::findByName<QPushButton>(form, QStringLiteral("salvar")));
        // Read right after the click without a wait, so the code is compared with the known
        // employees in the form and not by the server.
        QCOMPARE(test::findByName<QLabel>(form, QStringLiteral("codigoError"))->text(),
                 QStringLiteral("Codigo ja usado por Rui Prado"));
        test::pressKey(form, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return running->done; }));
        QCOMPARE(*running->result, false);
        // Covers both the refused save and the Escape: neither may have sent a request.
        QVERIFY(fx.server.requestsTo("POST", "/api/employees/upsert").isEmpty());
    }
};

VK_TEST_CLASS(PontoTimeControlDialogsTest)
#include "test_ponto_time_control_dialogs.moc"
