/*
 * Runs the punch dialogs, the HR panel and the history sheet with simulated keys and clicks, and
 * checks the rules behind them directly on plain values. A dialog function returns a coroutine
 * task: the test starts it, spins the event loop until the dialog turns up, works its widgets,
 * then waits for the task to be done and reads its answer. The signed-in data source, the fake
 * clock and the host window are made anew around each test function and data row. Server replies
 * and picker answers must be in place before the click that uses them, since they are read at that
 * moment.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "core/ui/date_picker.h"
#include "presentation/features/employees/utils/ponto_registro_acoes_rules.h"
#include "presentation/features/employees/widgets/ponto_invalidacao_dialogs.h"
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"
#include "presentation/features/employees/widgets/ponto_registro_historico_sheet.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
namespace pa = vk::ponto_acoes;

// QFETCH and addColumn carry the category inside a QVariant, which needs the type known to Qt's
// meta-type system. The macro has to stand outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(vk::PontoCategoriaInvalidacao)

namespace ponto_registro_acoes_test_detail {

// Sends one key event per character, so the dialog re-evaluates its buttons as it would for a
// user. It does not clear the field: a second call goes on at the cursor, so "abcd" followed by
// "e" leaves "abcde".
void digitar(QPlainTextEdit* campo, const QString& texto) {
    campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(campo, texto);
}

// Select all, then Delete, again through key events. Needed between two texts in one field,
// because typing alone would append.
void apagar(QPlainTextEdit* campo) {
    campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Delete);
}

// Searches the whole subtree for labels with the chip's object name, so the result doesn't depend
// on how deep the panel nests them. The callers compare the list in order as well as in content.
QStringList textosChips(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(QStringLiteral("invalidacaoChip"))) out << l->text();
    return out;
}

// The two totals are taken as given and not summed from the categories, so the caller keeps them
// consistent, or leaves them apart on purpose.
PontoResumoInvalidacoes resumo(int total, int pendentes,
                               QList<PontoResumoInvalidacoes::Categoria> categorias) {
    PontoResumoInvalidacoes r;
    r.total = total;
    r.pendentes = pendentes;
    r.categorias = std::move(categorias);
    return r;
}

// A task without a value, watched as one that answers true when it ends.
QCoro::Task<bool> ateFechar(QCoro::Task<void> t) {
    // The task is a by-value parameter and so lives in this coroutine's frame; the temporary
    // handed in by the caller may end while the sheet is still open.
    co_await std::move(t);
    co_return true;
}

}  // namespace ponto_registro_acoes_test_detail

namespace prat_d = ponto_registro_acoes_test_detail;

// The members are declared in the order they depend on each other. Destruction runs backwards,
// host first and data source last, which is also the order cleanup() follows by hand.
class PontoRegistroAcoesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_host;

  private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row, so no server
    // reply or widget carries over from one row to the next.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The 37 seconds matter: with a full minute here, manualPunch() couldn't tell a dialog
        // that cuts the seconds from one that merely shows the time.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2024, 7, 1), QTime(14, 25, 37)));
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        // Focus, key events and isVisible() on children need a window that is really on screen, so
        // nothing starts before it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    // Runs after failed tests too, so it can't assume that a dialog was closed or a task ended.
    // The steps go from the outside in: global answers, dialogs, running requests, widgets, and
    // only then the clock and the data source those may still use.
    void cleanup() {
        // The pickers' answers are global and outlive the test. The date lambda in manualPunch()
        // holds references to that function's locals, which are gone by now, so it must not be
        // callable any longer.
        setDatePickerAnswerForTests({});
        setTimePickerAnswerForTests({});
        test::closeVisibleDialogs();
        // The comparison keeps the event loop turning while it waits, up to 15 seconds, so that
        // replies still under way can arrive while their receivers exist.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_host.reset();
        // Objects released with deleteLater() go only when this event is delivered. Forcing it
        // here ends them while the clock and the data source are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_clock.reset();
        m_fx.reset();
    }

    // Each row gives the five inputs of the choice and whether it may be confirmed. The inner
    // C(...) turns the enumerator into the column's own type, because a row's values must match
    // the declared column types exactly.
    void reasonAndAcknowledgement_data() {
        QTest::addColumn<bool>("reativar");
        QTest::addColumn<bool>("comAviso");
        QTest::addColumn<PontoCategoriaInvalidacao>("categoria");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("ciente");
        QTest::addColumn<bool>("pode");
        using C = PontoCategoriaInvalidacao;
        QTest::newRow("reactivate, two characters")
            << true << false << C(C::duplicata) << "ab" << false << false;
        // Six characters typed, but two after trimming, so still below the three a reactivation
        // asks for.
        QTest::newRow("reactivate, blanks do not count")
            << true << false << C(C::duplicata) << "  ab  " << false << false;
        QTest::newRow("reactivate, three characters")
            << true << false << C(C::duplicata) << "abc" << false << true;
        // Four against five letters pins the limit for "outro" from both sides; the next row is
        // the first length that passes.
        QTest::newRow("other, four letters") << false << false << C(C::outro) << "abcd" << false << false;
        QTest::newRow("other, five letters") << false << false << C(C::outro) << "abcde" << false << true;
        // A category other than "outro" needs no reason at all, so the two warning rows after this
        // one vary nothing but the acknowledgement.
        QTest::newRow("test, empty reason") << false << false << C(C::teste) << "" << false << true;
        QTest::newRow("warning not acknowledged") << false << true << C(C::teste) << "" << false << false;
        QTest::newRow("warning acknowledged") << false << true << C(C::teste) << "" << true << true;
        // The reason is long enough here, so the refusal can only come from the warning. The rule
        // holds for a reactivation too, although its dialog is opened without a warning further
        // down.
        QTest::newRow("reactivate, warning not acknowledged")
            << true << true << C(C::duplicata) << "abc" << false << false;
    }
    // Asks the rule object without any dialog. podeConfirmar(), which answers yes or no, and
    // confirmar(), which gives the result, must agree in every row; otherwise a button could be
    // enabled with nothing to hand back.
    void reasonAndAcknowledgement() {
        QFETCH(bool, reativar);
        QFETCH(bool, comAviso);
        QFETCH(PontoCategoriaInvalidacao, categoria);
        QFETCH(QString, motivo);
        QFETCH(bool, ciente);
        QFETCH(bool, pode);
        pa::PontoInvalidarEscolha e{reativar, comAviso, categoria, motivo, ciente};
        QCOMPARE(e.podeConfirmar(), pode);
        QCOMPARE(e.confirmar().has_value(), pode);
        // Reached by the row "reactivate, three characters" alone. It goes in with "duplicata" and
        // no acknowledgement, yet comes out as "outro" with the inconsistency confirmed: a
        // reactivation overrides both inputs.
        if (pode && reativar) {
            QCOMPARE(e.confirmar()->categoria, PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::outro));
            QVERIFY(e.confirmar()->confirmarInconsistencia);
        }
    }

    // Known codes by their label in any case; unknown ones as sent, underscores as blanks.
    void categoryLabelsAndSummary() {
        QCOMPARE(pa::rotuloCategoria(QStringLiteral("BATIDA_INCORRETA")),
                 PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::batidaIncorreta).rotulo());
        QCOMPARE(pa::rotuloCategoria(QStringLiteral("duplicata")),
                 PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::duplicata).rotulo());
        QCOMPARE(pa::rotuloCategoria(QStringLiteral("FERIAS_COLETIVAS")), QStringLiteral("FERIAS COLETIVAS"));
        // Deliberately untidy input: numbers sent as text, a count that is no number, and a bare 7
        // among the categories. "3" is read as 3, "x" falls back to 0, and the 7 is skipped, which
        // leaves two of the three entries.
        const PontoResumoInvalidacoes r = PontoResumoInvalidacoes::fromJson(JsonObject::parse(
            R"({"total_invalidacoes":"3","pendentes_confirmacao":"x","por_categoria":[)"
            R"({"categoria":"DUPLICATA","total":2,"pendentes":"1"},7,{"categoria":"NOVA_CAT","total":1}]})"));
        QCOMPARE(r.total, 3);
        QCOMPARE(r.pendentes, 0);
        QCOMPARE(r.categorias.size(), 2);
        QCOMPARE(pa::rotuloChip(r.categorias.at(0)),
                 PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::duplicata).rotulo() +
                     QStringLiteral(": 2 (1 pend.)"));
        // This entry has no pending count, which reads as zero, and with zero the bracketed part
        // of the chip disappears.
        QCOMPARE(pa::rotuloChip(r.categorias.at(1)), QStringLiteral("NOVA CAT: 1"));
        // A map where a list is expected counts as no categories instead of failing the whole
        // summary.
        QVERIFY(PontoResumoInvalidacoes::fromJson(JsonObject::parse(R"({"por_categoria":{"a":1}})"))
                    .categorias.isEmpty());
    }

    // With the day's warning, "Invalidar" waits for the acknowledgement whatever the reason;
    // "Outro" asks five letters; the result carries what was chosen.
    void invalidateAfterTheWarning() {
        // The task is started, not awaited, because it ends only when the dialog is closed, and
        // closing it is up to the code below.
        auto task = test::startTask(mostrarDialogoInvalidarPontoRegistro(
            m_host.get(), false, QStringLiteral("O dia ficara com numero impar de batidas."),
            PontoCategoriaInvalidacao::batidaIncorreta));
        VarkenDialog* dialog = nullptr;
        // The assignment inside the condition is intended: the wait ends with the first non-null
        // pointer, and dialog then holds it for the rest of the test.
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Invalidar batida?"))); }));
        QPushButton* invalidar = dialog->actionButton(QStringLiteral("Invalidar"));
        auto* categoria = test::findByName<QComboBox>(dialog, QStringLiteral("invalidarCategoria"));
        auto* motivo = test::findByName<QPlainTextEdit>(dialog, QStringLiteral("invalidarMotivo"));
        auto* ciente = test::findByName<QCheckBox>(dialog, QStringLiteral("invalidarCiente"));
        auto* rotulo = test::findByName<QLabel>(dialog, QStringLiteral("invalidarMotivoRotulo"));
        QCOMPARE(categoria->count(), 5);
        QCOMPARE(categoria->currentText(),
                 PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::batidaIncorreta).rotulo());
        QCOMPARE(rotulo->text(), QStringLiteral("Detalhe (opcional)"));
        // The label has just said that the detail is optional, so it is the open acknowledgement
        // that keeps the button disabled here.
        QVERIFY(!invalidar->isEnabled());
        categoria->setFocus(Qt::OtherFocusReason);
        // End jumps to the last entry of the list, which has to be "outro": the label changes at
        // once to ask for a reason, and the result below carries that category.
        QTest::keyClick(categoria, Qt::Key_End);
        QCOMPARE(rotulo->text(), QStringLiteral("Descreva o motivo"));
        ciente->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(ciente, Qt::Key_Space);
        QVERIFY(ciente->isChecked());
        // With the box ticked, the length of the reason is all that is left to decide: four
        // letters are refused, and the fifth opens the button.
        prat_d::digitar(motivo, QStringLiteral("abcd"));
        QVERIFY(!invalidar->isEnabled());
        prat_d::digitar(motivo, QStringLiteral("e"));
        QVERIFY(invalidar->isEnabled());
        // Taking the tick back must close the button again even with a valid reason, so the state
        // is worked out anew on each change and not merely unlocked once. The next key press
        // restores the tick for the confirmation.
        QTest::keyClick(ciente, Qt::Key_Space);
        QVERIFY(!invalidar->isEnabled());
        QTest::keyClick(ciente, Qt::Key_Space);
        test::grabToPng(dialog, QStringLiteral("ponto_invalidar_batida"));
        QCOMPARE(test::cutLabels(dialog), QStringList());
        test::click(invalidar);
        QVERIFY(test::waitFor([&] { return task->done; }));
        QVERIFY(task->result->has_value());
        // Two layers: the first dereference reaches the task's answer, the second the optional
        // inside it, which is empty after a cancel.
        const PontoInvalidarResultado r = **task->result;
        QCOMPARE(r.categoria, PontoCategoriaInvalidacao(PontoCategoriaInvalidacao::outro));
        QCOMPARE(r.motivo, QStringLiteral("abcde"));
        QVERIFY(r.confirmarInconsistencia);
    }

    // Reactivation: no category, three characters, always acknowledged; cancel gives nothing.
    void reactivateAndCancel() {
        // The second argument switches the same dialog function from invalidating to reactivating,
        // which changes the title, the button and the reason's label and drops the category and
        // the checkbox.
        auto task = test::startTask(mostrarDialogoInvalidarPontoRegistro(m_host.get(), true));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Reativar batida?"))); }));
        QVERIFY(!dialog->findChild<QComboBox*>(QStringLiteral("invalidarCategoria")));
        QVERIFY(!dialog->findChild<QCheckBox*>(QStringLiteral("invalidarCiente")));
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("invalidarMotivoRotulo"))->text(),
                 QStringLiteral("Motivo da reativação"));
        auto* motivo = test::findByName<QPlainTextEdit>(dialog, QStringLiteral("invalidarMotivo"));
        QPushButton* reativar = dialog->actionButton(QStringLiteral("Reativar"));
        // Four characters typed, two after trimming, so below the limit of three.
        prat_d::digitar(motivo, QStringLiteral(" ok "));
        QVERIFY(!reativar->isEnabled());
        // Without this the field would go on from " ok " and pass the limit with the leftovers,
        // proving nothing about the new text.
        prat_d::apagar(motivo);
        prat_d::digitar(motivo, QStringLiteral(" lido "));
        QVERIFY(reativar->isEnabled());
        test::click(reativar);
        QVERIFY(test::waitFor([&] { return task->done; }));
        // The reason comes back trimmed. The category and the acknowledgement are filled in by the
        // rules, as the dialog had no control for either.
        QCOMPARE(**task->result,
                 (PontoInvalidarResultado{PontoCategoriaInvalidacao::outro, QStringLiteral("lido"), true}));

        // No warning and no category given this time, so the dialog falls back on its defaults.
        // Its title differs from the one before, so the wait below can't settle for the dialog
        // just confirmed.
        auto cancelado = test::startTask(mostrarDialogoInvalidarPontoRegistro(m_host.get(), false));
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Invalidar batida?"))); }));
        QVERIFY(
            dialog->actionButton(QStringLiteral("Invalidar"))->isEnabled());  // duplicate: no reason needed
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return cancelado->done; }));
        QVERIFY(!cancelado->result->has_value());
    }

    // HR's dialog: an empty observation confirms with an empty text; cancel gives none.
    void hrConfirmation() {
        // Three runs of the same dialog, for the three answers a caller must tell apart: confirmed
        // without text, confirmed with text, and cancelled.
        auto task = test::startTask(mostrarDialogoConfirmarInvalidacaoRh(m_host.get()));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Confirmar invalidacao?"))); }));
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        QVERIFY(test::waitFor([&] { return task->done; }));
        // An optional that holds an empty string, not an empty optional. The second means
        // cancelled, so mixing them up would turn a confirmation without a remark into a refusal.
        QCOMPARE(*task->result, std::optional<QString>(QString()));

        auto com = test::startTask(mostrarDialogoConfirmarInvalidacaoRh(m_host.get()));
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Confirmar invalidacao?"))); }));
        prat_d::digitar(test::findByName<QPlainTextEdit>(dialog, QStringLiteral("confirmarRhObservacao")),
                        QStringLiteral("  conferido com o gestor "));
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        QVERIFY(test::waitFor([&] { return com->done; }));
        // Blanks at both ends are cut before the observation is handed back; those between the
        // words stay.
        QCOMPARE(*com->result, std::optional<QString>(QStringLiteral("conferido com o gestor")));

        auto cancelado = test::startTask(mostrarDialogoConfirmarInvalidacaoRh(m_host.get()));
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Confirmar invalidacao?"))); }));
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return cancelado->done; }));
        QCOMPARE(*cancelado->result, std::optional<QString>());
    }

    // Nothing without counts; the pending chip and the button only with pending ones.
    void hrPanel() {
        // A summary of zeros and a missing summary must look the same to the user. Both panels are
        // on the stack and detach from the host by themselves at the end of the function.
        PontoRhInvalidacaoPanel vazio(prat_d::resumo(0, 0, {}), {}, m_host.get());
        QVERIFY(vazio.isHidden());
        PontoRhInvalidacaoPanel semResumo(std::nullopt, {}, m_host.get());
        QVERIFY(semResumo.isHidden());

        // Made with new and owned by the host, so it is deleted along with the host in cleanup().
        // The three values of a category are its code, its total and its pending count.
        auto* semPendentes =
            new PontoRhInvalidacaoPanel(prat_d::resumo(3, 0, {{"TESTE", 3, 0}}), {}, m_host.get());
        semPendentes->show();
        QVERIFY(!semPendentes->isHidden());
        QVERIFY(test::findByName<QLabel>(semPendentes, QStringLiteral("invalidacoesTitulo")));
        QCOMPARE(prat_d::textosChips(semPendentes), QStringList{QStringLiteral("Teste: 3")});
        QVERIFY(!semPendentes->findChild<QLabel*>(QStringLiteral("invalidacoesPendentes")));
        QVERIFY(!semPendentes->findChild<QPushButton*>(QStringLiteral("invalidacoesRevisar")));

        int revisados = 0;
        // The numbers add up, 3 + 1 punches and 2 + 0 pending, and the codes cover both kinds: one
        // with a label of its own and one shown as sent, with its underscore as a blank.
        auto* pendentes = new PontoRhInvalidacaoPanel(
            prat_d::resumo(4, 2, {{"DUPLICATA", 3, 2}, {"X_Y", 1, 0}}), [&] { ++revisados; }, m_host.get());
        // The host has no layout, so nothing would give the panel a size. It has to be set by hand
        // before the picture is taken and the button is clicked.
        pendentes->resize(600, pendentes->sizeHint().height());
        pendentes->show();
        QCOMPARE(test::findByName<QLabel>(pendentes, QStringLiteral("invalidacoesPendentes"))->text(),
                 QStringLiteral("2 pendente(s)"));
        QCOMPARE(prat_d::textosChips(pendentes), (QStringList{"Duplicata: 3 (2 pend.)", "X Y: 1"}));
        test::grabToPng(pendentes, QStringLiteral("ponto_rh_invalidacoes"));
        test::click(test::findByName<QPushButton>(pendentes, QStringLiteral("invalidacoesRevisar")));
        QCOMPARE(revisados, 1);
    }

    // Options without a code are left out; a chosen day and time drop the seconds, the picker
    // offers a year back up to tomorrow; a failed save stays open, a good one answers true.
    void manualPunch() {
        // The fields are document, name, employee code and kind of pay. The visitor in the middle
        // has no code, so a filter that merely cut the end of the list would be noticed.
        QList<PontoColaboradorOpcao> opcoes{
            {QStringLiteral("12345678901"), QStringLiteral("Ana Souza"), 12, QStringLiteral("mensal")},
            {QStringLiteral("98765432100"), QStringLiteral("Visitante"), std::nullopt, std::nullopt},
            {QStringLiteral("11122233344"), QStringLiteral("Bruno Lima"), 15, QStringLiteral("mensal")}};
        // The first save is meant to fail; the reply for the same route is replaced further down,
        // before the second try.
        m_fx->server.onJson("POST", "/api/ponto/registros/manual", 500, "{}");
        QDate primeiro, ultimo;
        // Stands in for the date picker and notes the range it was offered. The references to the
        // two dates are valid while this function runs, and cleanup() removes the lambda
        // afterwards.
        setDatePickerAnswerForTests([&](QDate, QDate first, QDate last) -> std::optional<QDate> {
            primeiro = first;
            ultimo = last;
            return QDate(2024, 6, 28);
        });
        setTimePickerAnswerForTests([](QTime) -> std::optional<QTime> { return QTime(7, 55); });
        auto task = test::startTask(mostrarDialogoRegistroPontoManual(
            15, opcoes, m_host.get(), *m_fx->dataSource, QStringLiteral("Bruno Lima")));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Incluir ponto manual"))); }));
        auto* colaborador = test::findByName<QComboBox>(dialog, QStringLiteral("pontoManualColaborador"));
        QCOMPARE(colaborador->count(), 2);
        // The box keeps the employee code as the entry's data, so the preselection is checked by
        // code and not by position or name.
        QCOMPARE(colaborador->currentData().toLongLong(), 15);
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("pontoManualBatida"))->text(),
                 QStringLiteral("Batida: 01/07/2024 14:25"));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("pontoManualData")));
        QVERIFY(test::waitFor([&] {
            return test::findByName<QPushButton>(dialog, QStringLiteral("pontoManualData"))->text() ==
                   QLatin1String("Data: 28/06/2024");
        }));
        // A year back means 365 days. 29 February 2024 lies in between, so counting from 1 July
        // 2024 ends on 2 July 2023 and not on the 1st.
        QCOMPARE(primeiro, QDate(2023, 7, 2));
        QCOMPARE(ultimo, QDate(2024, 7, 2));
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("pontoManualHora")));
        QVERIFY(test::waitFor([&] {
            return test::findByName<QLabel>(dialog, QStringLiteral("pontoManualBatida"))->text() ==
                   QLatin1String("Batida: 28/06/2024 07:55");
        }));
        // Blanks alone count as no reason. The request checked below must therefore lack the field
        // altogether, not carry an empty one.
        prat_d::digitar(test::findByName<QPlainTextEdit>(dialog, QStringLiteral("pontoManualMotivo")),
                        QStringLiteral("   "));
        test::grabToPng(dialog, QStringLiteral("ponto_manual"));
        QCOMPARE(test::cutLabels(dialog), QStringList());
        QCOMPARE(test::unreachableButtons(dialog), QStringList());
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(dialog) == QLatin1String("Falha ao registrar ponto manual."); }));
        // After the failure the dialog must still be usable: visible, with its button enabled
        // again and the chosen day and time kept for another try.
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->actionButton(QStringLiteral("Salvar"))->isEnabled());
        // The first request recorded is the one the server refused; its body shows what was sent,
        // whatever the reply was.
        const JsonObject enviado =
            JsonObject::parse(m_fx->server.requestsTo("POST", "/api/ponto/registros/manual").first().body);
        QCOMPARE(enviado.integer("codigo_funcionario"), 15);
        // Compares the beginning only, so the test fixes day, time and the zero seconds but leaves
        // open what may follow them.
        QVERIFY2(enviado.text("data_hora").startsWith(QLatin1String("2024-06-28 07:55:00")),
                 qPrintable(enviado.text("data_hora")));
        QVERIFY(!enviado.contains("motivo"));

        m_fx->server.onJson("POST", "/api/ponto/registros/manual", 201,
                            R"({"item":{"id":90,"manual":true}})");
        // Nothing is entered again: the second click sends the dialog as the failed attempt left
        // it.
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(test::waitFor([&] { return task->done; }));
        QCOMPARE(*task->result, std::optional<bool>(true));
    }

    void eventLabels_data() {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QStringList>("linhas");
        // The code is padded with blanks and still found in the table, so it is trimmed first. The
        // moment loses its seconds, the name gets its "Por", and the lines keep the order moment,
        // user, detail.
        QTest::newRow("code from the table, full lines")
            << R"({"evento":" ponto_registro_invalidado ","data_hora":"2024-06-28T07:55:10","usuario_nome":"Rita",)"
               R"("detalhe":"Duplicata"})"
            << "Batida invalidada" << QStringList{"28/06/2024 07:55", "Por Rita", "Duplicata"};
        QTest::newRow("the label wins over the code") << R"({"rotulo":"Conferido","evento":"UPDATE"})"
                                                      << "Conferido" << QStringList{};
        QTest::newRow("update without label") << R"({"evento":"UPDATE"})"
                                              << "Alteracao" << QStringList{};
        // Here "acao" takes the place of the missing "evento". A moment that can't be read as a
        // date is shown as it came, and a detail of blanks gives no line.
        QTest::newRow("unknown code, odd moment, blank detail")
            << R"({"acao":"ajuste_lote","data_hora":"ontem","detalhe":"  "})"
            << "ajuste_lote" << QStringList{"ontem"};
    }
    void eventLabels() {
        QFETCH(QString, evento);
        QFETCH(QString, rotulo);
        QFETCH(QStringList, linhas);
        const PontoRegistroEvento e = PontoRegistroEvento::fromJson(JsonObject::parse(evento.toUtf8()));
        QCOMPARE(pa::rotuloEvento(e), rotulo);
        QCOMPARE(pa::linhasEvento(e), linhas);
    }

    // The trail in the server's order (non-maps ignored); a failed refresh keeps it; a server
    // without audit table explains itself; "Fechar" ends the sheet.
    void punchHistorySheet() {
        // The bare 3 between the two events is there to be skipped, which is why two titles are
        // awaited. The sheet is looked up among the host's children and not as a dialog.
        m_fx->server.onJson(
            "GET", "/api/ponto/registros/41/historico", 200,
            R"({"itens":[{"evento":"INSERT","data_hora":"2024-06-28 07:55:00"},3,)"
            R"({"evento":"ponto_registro_invalidado","usuario_nome":"Rita"}],"tabelaDisponivel":true})");
        auto task = test::startTask(prat_d::ateFechar(mostrarPontoRegistroHistoricoSheet(
            m_host.get(), *m_fx->dataSource, 41, QStringLiteral("28/06/2024 07:55"))));
        QVERIFY(test::waitFor([&] {
            return m_host->findChildren<QLabel*>(QStringLiteral("historicoEventoTitulo")).size() == 2;
        }));
        QStringList titulos;
        for (QLabel* l : m_host->findChildren<QLabel*>(QStringLiteral("historicoEventoTitulo")))
            titulos << l->text();
        QCOMPARE(titulos, (QStringList{"Registro criado", "Batida invalidada"}));
        test::grabToPng(m_host.get(), QStringLiteral("ponto_historico_batida"));

        m_fx->server.onJson("GET", "/api/ponto/registros/41/historico", 500, "oops");
        auto* atualizar = test::findByName<QToolButton>(m_host.get(), QStringLiteral("historicoAtualizar"));
        test::click(atualizar);
        // Checked straight after the click without waiting, so the button must be disabled within
        // the click itself; this blocks a second refresh while one is running.
        QVERIFY(!atualizar->isEnabled());
        // The button coming back is the sign that the failed refresh is over. Counting the titles
        // any earlier would prove nothing about what a failure leaves behind.
        QVERIFY(test::waitFor([&] { return atualizar->isEnabled(); }));
        QCOMPARE(m_host->findChildren<QLabel*>(QStringLiteral("historicoEventoTitulo")).size(), 2);

        m_fx->server.onJson("GET", "/api/ponto/registros/41/historico", 200,
                            R"({"itens":[],"tabelaDisponivel":false})");
        test::click(atualizar);
        QVERIFY(test::waitFor([&] {
            // The message label may not exist, or be hidden, before this reply is handled, so the
            // wait checks for both before it reads the text.
            auto* m = m_host->findChild<QLabel*>(QStringLiteral("historicoMensagem"));
            return m && m->isVisible() && m->text() == QLatin1String("Auditoria indisponivel.");
        }));
        test::click(test::findByName<QToolButton>(m_host.get(), QStringLiteral("historicoFechar")));
        QVERIFY(test::waitFor([&] { return task->done; }));
    }

    // No option with a code and no name: nobody to choose, nothing to save.
    void manualPunchWithNobody() {
        // The only option lacks a code and is filtered out as in manualPunch(), so the list ends
        // up empty although the caller passed an entry.
        auto task = test::startTask(mostrarDialogoRegistroPontoManual(
            std::nullopt,
            {{QStringLiteral("98765432100"), QStringLiteral("Visitante"), std::nullopt, std::nullopt}},
            m_host.get(), *m_fx->dataSource, std::nullopt));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Incluir ponto manual"))); }));
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("pontoManualNome"))->text(),
                 QStringLiteral("Nenhum colaborador cadastrado."));
        QVERIFY(!dialog->actionButton(QStringLiteral("Salvar"))->isEnabled());
        test::click(dialog->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return task->done; }));
        // Cancelling this dialog answers false, unlike the invalidation dialogs, which answer with
        // an empty optional.
        QCOMPARE(*task->result, std::optional<bool>(false));
    }
};

// The moc include below has to follow the class: with Q_OBJECT in a source file, the generated
// meta-object code needs the full definition above it.
VK_TEST_CLASS(PontoRegistroAcoesTest)
#include "test_ponto_registro_acoes.moc"
