/*
 * Exercises the two schedule dialogs, the company's week and one employee's week, against a fake
 * server. Each test registers the answers, starts the dialog as a task, edits through the widgets
 * and then compares the JSON that was sent with the task's result. Day cards and value blocks are
 * rebuilt after changes, so the helpers find them by name each time and skip hidden ones, and the
 * tests poll until the new one is there. The time picker is replaced by a preset answer, which
 * teardown clears for the next test.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/employees/widgets/ponto_horario_dialogs.h"
#include "presentation/features/employees/widgets/ponto_horario_semana_editor.h"
#include "support/data_source_fixture.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace ponto_horario_dialogs_test_detail {

// A week worked from Monday to Friday, with 10 minutes of tolerance. The days are generated last
// because they derive from the journey's fields; done earlier, they would miss the values set
// here.
PontoJornadaConfig jornada() {
    PontoJornadaConfig j;
    j.saida = {17, 0};
    j.toleranciaMinutos = 10;
    j.dias = j.diasGerados();
    return j;
}

// Ends each open dialog as rejected, so a task waiting on it can finish. Several rounds catch a
// dialog that shows up when another closes, and the event turns after them let the waiting code
// run on.
void closeOpenDialogs() {
    for (int round = 0; round < 3; ++round)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The day's card now shown (a replaced card waits hidden for its deletion).
QWidget* cartao(QWidget* root, int diaSemana) {
    // The old and the new card share one object name for a while, so a plain findChild() could
    // return the one about to be deleted.
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("semanaDia%1").arg(diaSemana)))
        if (!w->isHidden()) return w;
    return nullptr;
}

// Same search as `cartao()`, for the block with the day's pay. Null also when the day has no
// block, as with a day off.
QWidget* blocoValor(QWidget* root, int diaSemana) {
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("escalaValorDia%1").arg(diaSemana)))
        if (!w->isHidden()) return w;
    return nullptr;
}

// A check box or radio button toggled from the keyboard (a click at the centre of a full-width
// box lands beside its label).
void alternar(QAbstractButton* botao) {
    // Space acts on the widget that has the focus, so the focus has to come first.
    botao->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(botao, Qt::Key_Space);
}

// Opens a day's card (the cards are rebuilt after each change, so look them up again).
void abrir(QWidget* root, int diaSemana) {
    // The card must already be there, since the result is used without a null check. The header is
    // checked while its card is open, and clicking it then would close it.
    auto* cabecalho = cartao(root, diaSemana)->findChild<QPushButton*>(QStringLiteral("semanaDiaCabecalho"));
    if (!cabecalho->isChecked()) test::click(cabecalho);
}

}  // namespace ponto_horario_dialogs_test_detail

namespace phd_t = ponto_horario_dialogs_test_detail;

class PontoHorarioDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Parent of the dialogs under test; it goes before the data source they use.
    std::unique_ptr<QWidget> m_host;

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void cleanup() {
        // The preset answer is not tied to a dialog or fixture, so it would carry over into the
        // next test if it stayed set.
        setTimePickerAnswerForTests({});
        phd_t::closeOpenDialogs();
        // The order matters: requests finish first, then the widgets go, deferred deletions
        // included, and the data source they work with goes last.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fx.reset();
    }

    // Switches hide rows, a picked time replaces one time, the copy reaches every worked day,
    // the tolerance text is read, and "Salvar" sends the journey and closes with true.
    void companyJourneyIsEditedAndSaved() {
        m_fx->server.onJson("POST", "/api/ponto/jornada", 200, "{}");
        auto task =
            test::startTask(mostrarDialogoJornadaEmpresa(m_host.get(), *m_fx->dataSource, phd_t::jornada()));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Horario da empresa"))); }));
        // Kept for the whole test, unlike the cards, which have to be looked up again after each
        // change.
        auto* tolerancia = test::findByName<QLineEdit>(dialog, QStringLiteral("semanaTolerancia"));
        QCOMPARE(tolerancia->text(), QString("10"));

        phd_t::abrir(dialog, 1);
        // Seeing the break's time button first gives meaning to its absence after the switch is
        // turned off.
        QVERIFY(
            phd_t::cartao(dialog, 1)->findChild<QPushButton*>(QStringLiteral("semanaHora_saidaIntervalo")));
        phd_t::alternar(
            phd_t::cartao(dialog, 1)->findChild<QCheckBox*>(QStringLiteral("semanaUsaIntervalo")));
        // During the rebuild there may be no visible card at all, hence the null check before
        // searching inside it.
        QVERIFY(test::waitFor([&] {
            return phd_t::cartao(dialog, 1) && !phd_t::cartao(dialog, 1)->findChild<QPushButton*>(
                                                   QStringLiteral("semanaHora_saidaIntervalo"));
        }));
        // Any time button clicked from here on gets 07:30 at once, whatever time it showed before.
        setTimePickerAnswerForTests([](QTime) { return std::optional<QTime>(QTime(7, 30)); });
        // The card is rebuilt: its times are clicked once they are laid out.
        QVERIFY(test::waitFor([&] {
            auto* b = phd_t::cartao(dialog, 1)->findChild<QPushButton*>(QStringLiteral("semanaHora_entrada"));
            return b && !b->rect().isEmpty();
        }));
        test::click(phd_t::cartao(dialog, 1)->findChild<QPushButton*>(QStringLiteral("semanaHora_entrada")));
        QVERIFY(test::waitFor([&] {
            auto* b = phd_t::cartao(dialog, 1)->findChild<QPushButton*>(QStringLiteral("semanaHora_entrada"));
            return b && b->text() == QLatin1String("07:30");
        }));
        // Cancelling the picker changes nothing.
        setTimePickerAnswerForTests([](QTime) { return std::nullopt; });
        // The picker now answers with no value, as when it is cancelled, so the end time must stay
        // as it was.
        test::click(phd_t::cartao(dialog, 1)->findChild<QPushButton*>(QStringLiteral("semanaHora_saida")));
        QCoreApplication::processEvents();
        // Only Monday was edited. Friday's header showing 07:30 proves that the copy went through
        // to the last worked day.
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("horarioCopiar")));
        QVERIFY(test::waitFor([&] {
            auto* cab =
                phd_t::cartao(dialog, 5)->findChild<QPushButton*>(QStringLiteral("semanaDiaCabecalho"));
            return cab && cab->text().contains(QLatin1String("07:30"));
        }));
        // Sunday is off: its card shows only the work switch.
        phd_t::abrir(dialog, 7);
        // A missing time button is the sign of a day off here, even with the card open.
        QVERIFY(!phd_t::cartao(dialog, 7)->findChild<QPushButton*>(QStringLiteral("semanaHora_entrada")));
        test::grabToPng(dialog, QStringLiteral("ponto_horario_empresa"));

        // A tolerance that does not read is told under the field and on saving, and nothing is
        // sent: the old value is not saved in its place.
        auto* aviso = test::findByName<QLabel>(dialog, QStringLiteral("semanaToleranciaRecusada"));
        // Covers plain text, a number followed by its unit, a negative number and an empty field.
        // Each must be refused as a whole: "12 min" is not read as 12.
        for (const QString& recusado :
             {QStringLiteral("abc"), QStringLiteral("12 min"), QStringLiteral("-5"), QString()}) {
            test::replaceText(tolerancia, recusado);
            // The notice appears while typing, before any click on save.
            QVERIFY2(aviso->isVisible(), qPrintable(recusado));
            test::click(dialog->actionButton(QStringLiteral("Salvar")));
            QCOMPARE(test::snackText(dialog),
                     QStringLiteral("Tolerancia invalida: informe so os minutos, como 15."));
            // Checked in each round, so the first refused text that got sent would be named by the
            // failing step.
            QVERIFY(m_fx->server.requestsTo("POST", "/api/ponto/jornada").isEmpty());
            if (recusado == QLatin1String("abc"))
                test::grabToPng(dialog, QStringLiteral("ponto_tolerancia_recusada"));
            // Out of the way of the next clicks, and so the next refusal shows a snack of its own.
            SnackBar::current(dialog)->dismiss();
            QVERIFY(test::snackText(dialog).isEmpty());
        }
        test::replaceText(tolerancia, QStringLiteral("12"));
        // A readable number removes the notice at once, without waiting for the save.
        QVERIFY(!aviso->isVisible());
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return task->done; }));
        QVERIFY(*task->result);
        const JsonObject sent =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/jornada").first().body);
        // The journey's own start time follows the edited week, not just the entries in the list
        // of days.
        QCOMPARE(sent.text("entrada"), QString("07:30"));
        QCOMPARE(sent.integer("tolerancia_minutos"), 12);
        // The default of true makes the check fail if the key is missing, so the switch must
        // really have been sent as off.
        QVERIFY(!sent.boolean("usa_intervalo", true));
        // The list starts at zero while the days start at one: index 4 is Friday, day 5, and index
        // 6 is Sunday, day 7.
        QCOMPARE(sent.list("dias").at(4).text("entrada"), QString("07:30"));
        QCOMPARE(sent.list("dias").at(6).text("entrada"), QString());  // a day off sends no times
    }

    // A server error must not lose the edits: the dialog stays open with a message, and the button
    // can be used again.
    void failedJourneySaveStaysOpen() {
        m_fx->server.onJson("POST", "/api/ponto/jornada", 500, "{}");
        auto task =
            test::startTask(mostrarDialogoJornadaEmpresa(m_host.get(), *m_fx->dataSource, phd_t::jornada()));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Horario da empresa"))); }));
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(dialog) == QLatin1String("Nao foi possivel salvar o horario."); }));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->actionButton(QStringLiteral("Salvar"))->isEnabled());
        // Escape does what "Cancelar" does: false.
        test::pressKey(dialog, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return task->done; }));
        // The task finishes only after Escape, and its false tells the caller that nothing was
        // saved.
        QVERIFY(!*task->result);
    }

    // The saved schedule loads; a custom day value is typed ("80,5"), its value per hour shows,
    // and the save merges it into the days.
    void employeeScheduleWithADailyValue() {
        // Three days cover three cases: Monday has no pay mode, Tuesday has its own value of 100,
        // and Saturday is off. The list is partial on purpose of the check, as the save is
        // expected to send back the same three days.
        m_fx->server.onJson(
            "GET", "/api/ponto/escala", 200,
            "{\"item\":{\"id\":5,\"nome\":\"Turno A\",\"tolerancia_minutos\":5,\"dias\":["
            "{\"dia_semana\":1,\"trabalha\":true,\"entrada\":\"08:00\",\"saida_intervalo\":\"12:00\","
            "\"volta_intervalo\":\"13:00\",\"saida\":\"17:00\"},"
            "{\"dia_semana\":2,\"trabalha\":true,\"entrada\":\"08:00\",\"saida_intervalo\":\"12:00\","
            "\"volta_intervalo\":\"13:00\",\"saida\":\"17:00\",\"modo_valor_diaria\":\"personalizado\","
            "\"valor_diaria\":100},"
            "{\"dia_semana\":6,\"trabalha\":false}]}}");
        m_fx->server.onJson("POST", "/api/ponto/escala", 200, "{}");
        // 12 is the employee's code and comes back as "codigo_funcionario" in the body. The name
        // only has to appear in the dialog's title here.
        auto task = test::startTask(mostrarDialogoEscalaColaborador(
            m_host.get(), 12, *m_fx->dataSource, phd_t::jornada(), QStringLiteral("Ana Souza")));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Escala - Ana Souza"))); }));
        // Loaded: Tuesday's own value shows in its field.
        QVERIFY(test::waitFor([&] {
            // The value field exists just for a day with its own value, so finding it on Tuesday
            // means the saved schedule has replaced the initial week.
            QWidget* b = phd_t::blocoValor(dialog, 2);
            return b && b->findChild<QLineEdit*>(QStringLiteral("escalaValor"));
        }));
        QWidget* terca = phd_t::blocoValor(dialog, 2);
        QCOMPARE(terca->findChild<QLineEdit*>(QStringLiteral("escalaValor"))->text(), QString("100,00"));
        // 08:00 to 12:00 and 13:00 to 17:00 make 8 hours, and 100 / 8 = 12.50. The label must use
        // an ordinary space after "R$", so the expected text has its non-breaking space replaced.
        QCOMPARE(
            terca->findChild<QLabel*>(QStringLiteral("escalaValorHora"))->text(),
            QString::fromUtf8("Valor/hora neste dia: R$\u00a012,50").replace(QChar(0xa0), QLatin1Char(' ')));
        QVERIFY(!phd_t::blocoValor(dialog, 6));

        // Monday: "Personalizado", then 80,5.
        QWidget* segunda = phd_t::blocoValor(dialog, 1);
        // Monday came without a mode and so inherits the base value. Choosing the custom mode is
        // what brings up its value field.
        phd_t::alternar(segunda->findChild<QRadioButton*>(QStringLiteral("escalaPersonalizado")));
        QVERIFY(test::waitFor([&] {
            QWidget* s = phd_t::blocoValor(dialog, 1);
            return s && s->findChild<QLineEdit*>(QStringLiteral("escalaValor"));
        }));
        // Found again after the choice, because `segunda` may now be the replaced block.
        auto* campo = phd_t::blocoValor(dialog, 1)->findChild<QLineEdit*>(QStringLiteral("escalaValor"));
        test::typeText(campo, QStringLiteral("80,5"));
        // 80.5 over the same 8 hours is 10.0625, shown as "10,06". The value per hour follows the
        // typing, before any save.
        QVERIFY(test::waitFor([&] {
            QWidget* s = phd_t::blocoValor(dialog, 1);
            auto* l = s ? s->findChild<QLabel*>(QStringLiteral("escalaValorHora")) : nullptr;
            return l && l->isVisibleTo(s) && l->text().contains(QLatin1String("10,06"));
        }));
        test::grabToPng(dialog, QStringLiteral("ponto_escala_colaborador"));

        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return task->done; }));
        // The result is an optional: true after a save, no value after a cancel. Comparing the
        // whole optional keeps the two apart.
        QCOMPARE(*task->result, std::optional<bool>(true));
        const JsonObject sent =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/escala").first().body);
        // The loaded id goes back with the save, which ties it to the existing schedule, and the
        // name and tolerance are kept as loaded.
        QCOMPARE(sent.integer("id"), 5);
        QCOMPARE(sent.text("nome"), QString("Turno A"));
        QCOMPARE(sent.integer("codigo_funcionario"), 12);
        QCOMPARE(sent.integer("tolerancia_minutos"), 5);
        const QList<JsonObject> dias = sent.list("dias");
        QCOMPARE(dias.size(), 3);
        QCOMPARE(dias.at(0).text("modo_valor_diaria"), QString("personalizado"));
        // The decimal comma typed in the field has become a JSON number. Tuesday's 100, never
        // touched, must survive the merge.
        QCOMPARE(dias.at(0).number("valor_diaria"), 80.5);
        QCOMPARE(dias.at(1).number("valor_diaria"), 100.0);
        // Saturday had no mode in the loaded data; the save writes the inherited mode out
        // explicitly.
        QCOMPARE(dias.at(2).text("modo_valor_diaria"), QString("herda_base"));
    }

    // Without a saved schedule the company week shows with "Igual ao padrao da regra"; a failed
    // save keeps it open; "Cancelar" gives no answer.
    void scheduleWithoutSavedOneAndFailedSave() {
        // A successful answer with a null item means there is no saved schedule, and the dialog
        // falls back on the journey passed to it.
        m_fx->server.onJson("GET", "/api/ponto/escala", 200, "{\"item\":null}");
        m_fx->server.onJson("POST", "/api/ponto/escala", 500, "{}");
        auto task = test::startTask(mostrarDialogoEscalaColaborador(
            m_host.get(), 12, *m_fx->dataSource, phd_t::jornada(), QStringLiteral("Bruno")));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Escala - Bruno"))); }));
        // The loading label hides when the answer has been handled; until then the blocks could
        // still be those of the initial week.
        QVERIFY(test::waitFor([&] {
            return test::findByName<QLabel>(dialog, QStringLiteral("escalaCarregando"))->isHidden();
        }));
        // The rebuilt blocks go into a shown dialog, which shows them one event later.
        QVERIFY(test::waitFor([&] { return phd_t::blocoValor(dialog, 5) && phd_t::blocoValor(dialog, 1); }));
        QVERIFY(phd_t::blocoValor(dialog, 1)
                    ->findChild<QRadioButton*>(QStringLiteral("escalaHerda"))
                    ->isChecked());
        // Saturday is off in the company week too, so it gets no pay block.
        QVERIFY(!phd_t::blocoValor(dialog, 6));
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(dialog) == QLatin1String("Falha ao salvar escala."); }));
        QVERIFY(dialog->isVisible());
        // The server records the request even though it answers 500, so the body can still be
        // read.
        const JsonObject sent =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/escala").first().body);
        // The name is the dialog's own default for a new schedule, while the 10 minutes come from
        // `jornada()`.
        QCOMPARE(sent.text("nome"), QString("Padrao seg-sex"));
        QCOMPARE(sent.integer("tolerancia_minutos"), 10);
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return task->done; }));
        // Cancelling leaves the optional empty, whereas the company dialog returns false in the
        // same case.
        QCOMPARE(*task->result, std::nullopt);
    }
};

// Makes the class known to the test runner; the generated .moc after it supplies the slots'
// meta-object code.
VK_TEST_CLASS(PontoHorarioDialogsTest)
#include "test_ponto_horario_dialogs.moc"
