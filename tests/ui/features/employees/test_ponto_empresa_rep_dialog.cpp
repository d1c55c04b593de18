/*
 * Drives the company-data dialog of a time clock end to end, with one fake server for the
 * application's API and one fake clock. Each test registers its canned answers first, because the
 * dialog loads as it opens, then starts the dialog as a task and polls until the form shows. From
 * there it acts through keys and clicks, checks the bodies the clock received, and reads the
 * task's result once the dialog has closed. Teardown closes the dialogs and drains pending I/O
 * before the fakes go away.
 */
#include "core/io/pending_io.h"
#include "core/json/json_object.h"
#include "presentation/features/employees/widgets/ponto_empresa_rep_dialog.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_evo_clock.h"
#include "support/recording_url_launcher.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

namespace ponto_empresa_rep_dialog_test_detail {

PontoDispositivoConfig relogio(const QString& id, const QString& nome, const QString& host, bool padrao) {
    PontoDispositivoConfig d;
    d.id = id;
    d.nome = nome;
    d.host = host;
    d.porta = 3000;
    d.padrao = padrao;
    return d;
}

QString texto(QWidget* root, const QString& nome) {
    auto* e = test::findByName<QLineEdit>(root, nome);
    return e ? e->text() : QStringLiteral("<none>");
}

// The message under a field, empty while it is hidden.
QString erro(QWidget* root, const QString& nome) {
    // Relies on the naming rule that a field's message label is the field's name plus "Erro":
    // "empresaRepLocal" has "empresaRepLocalErro". A label that is not found also reads as empty.
    auto* l = test::findByName<QLabel>(root, nome + QStringLiteral("Erro"));
    return l && l->isVisibleTo(root) ? l->text() : QString();
}

// False while the form is absent or hidden, as during a load. It does not tell which load filled
// the form, so after a change of clock the tests also wait for a field's text.
bool formularioPronto(QWidget* dialog) {
    auto* form = test::findByName<QWidget>(dialog, QStringLiteral("empresaRepForm"));
    return form && form->isVisibleTo(dialog);
}

// Picks an entry of a drop-down from the keyboard, as the clerk would.
void escolherComTeclado(QComboBox* combo, const QString& rotulo) {
    combo->setFocus(Qt::OtherFocusReason);
    // A label that is not in the list gives -1. The loop then never meets its target and ends by
    // the guard, leaving the checks after it to fail.
    const int alvo = combo->findText(rotulo);
    // Each key moves one entry, so `count()` presses are enough to reach the farthest one. From
    // "Portaria" at index 1 to "Fundos" at index 0 it takes a single Up.
    for (int guard = 0; combo->currentIndex() != alvo && guard < combo->count(); ++guard)
        QTest::keyClick(combo, combo->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
}

}  // namespace ponto_empresa_rep_dialog_test_detail

namespace perdt_d = ponto_empresa_rep_dialog_test_detail;

class PontoEmpresaRepDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Both fakes have to outlive the dialog's requests, which is why `cleanup()` resets them after
    // the host.
    std::unique_ptr<test::FakeEvoClock> m_evo;
    std::unique_ptr<QWidget> m_host;

  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_evo = std::make_unique<test::FakeEvoClock>();
        // The clock accepts the login for both tests, so each one only has to register what
        // "/api/enterprise" answers.
        m_evo->aceitarLogin();
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        // Focus, key presses and visibility checks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void cleanup() {
        test::closeVisibleDialogs();
        // A request still in flight could finish after its server or data source is gone, so
        // teardown waits for the count to reach zero first.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        m_host.reset();
        // Widgets released with deleteLater() are destroyed here, while the fakes still exist.
        // Processing ordinary events would not guarantee that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_evo.reset();
        m_fx.reset();
    }

    // The server's company fills the form and the default clock's record replaces it; another
    // clock loads again (that one does not answer, so the server's data stays); the write sends
    // what the form shows and closes with true.
    void clockRecordIsShownAndWritten() {
        // The name and address are worded differently from the clock's record below, so each check
        // tells which source filled the form.
        m_fx->server.onJson("GET", "/empresa/logada", 200,
                            R"({"empresa":{"razao_social":"Sucata Boa Ltda","rua":"Rua A","numero":"12",)"
                            R"("cidade":"Campinas","uf":"SP","cnpj":"12.345.678/0001-90"}})");
        m_evo->server.onJson("GET", "/api/enterprise", 200,
                             R"({"social_reason":"Sucata Boa Matriz","place":"Rua A, 12 - Campinas/SP",)"
                             R"("doc_type":"cnpj","doc_number":"12345678000190","extra_type":"cei",)"
                             R"("extra_number":"51.234"})");
        m_evo->server.onJson("POST", "/api/enterprise", 200, R"({"status":"ok"})");
        // The default clock comes second on purpose of the check: choosing the first entry would
        // not pass.
        const QList<PontoDispositivoConfig> relogios{
            perdt_d::relogio("f", "Fundos", QStringLiteral("127.0.0.2"), false),
            perdt_d::relogio("p", "Portaria", QStringLiteral("127.0.0.1"), true)};
        // The task keeps running while the dialog is open, which lets the test drive it. `done`
        // and `result` have meaning once it closes.
        auto task =
            test::startTask(mostrarDialogoCadastroEmpresaRep(m_host.get(), *m_fx->dataSource, relogios));
        VarkenDialog* dialog = nullptr;
        // The lambda both looks for the dialog and stores it, so `dialog` is set as soon as the
        // wait succeeds.
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Empresa no REP"))); }));
        // Checked before waiting for the form: saving is blocked until the load has ended.
        QVERIFY(!dialog->actionButton(QStringLiteral("Salvar no REP"))->isEnabled());
        QVERIFY(test::waitFor([&] { return perdt_d::formularioPronto(dialog); }));
        auto* dispositivo = test::findByName<QComboBox>(dialog, QStringLiteral("empresaRepDispositivo"));
        QVERIFY(dispositivo);
        QCOMPARE(dispositivo->currentText(), QStringLiteral("Portaria (127.0.0.1:3000)"));
        QCOMPARE(perdt_d::texto(dialog, QStringLiteral("empresaRepRazao")),
                 QStringLiteral("Sucata Boa Matriz"));
        QCOMPARE(perdt_d::texto(dialog, QStringLiteral("empresaRepLocal")),
                 QStringLiteral("Rua A, 12 - Campinas/SP"));
        QCOMPARE(perdt_d::texto(dialog, QStringLiteral("empresaRepDocumento")),
                 QStringLiteral("12345678000190"));
        QCOMPARE(test::findByName<QComboBox>(dialog, QStringLiteral("empresaRepTipoExtra"))->currentText(),
                 QStringLiteral("CEI"));
        QCOMPARE(dialog->focusWidget(), test::findByName<QWidget>(dialog, QStringLiteral("empresaRepRazao")));
        test::grabToPng(dialog, QStringLiteral("ponto_empresa_rep"));

        perdt_d::escolherComTeclado(dispositivo, QStringLiteral("Fundos (127.0.0.2:3000)"));
        // The form may still show the previous clock's data when the first poll runs. Waiting for
        // the name as well proves that the new load has landed.
        QVERIFY(test::waitFor([&] {
            return perdt_d::formularioPronto(dialog) &&
                   perdt_d::texto(dialog, QStringLiteral("empresaRepRazao")) ==
                       QLatin1String("Sucata Boa Ltda");
        }));
        // The server sends street, number, city and state apart, and the dialog joins them with ",
        // ". The clock's own text had " - " and "/" instead.
        QCOMPARE(perdt_d::texto(dialog, QStringLiteral("empresaRepLocal")),
                 QStringLiteral("Rua A, 12, Campinas, SP"));
        // The server's record has no extra type, so the drop-down goes back to "CNO" instead of
        // keeping the "CEI" read from the other clock.
        QCOMPARE(test::findByName<QComboBox>(dialog, QStringLiteral("empresaRepTipoExtra"))->currentText(),
                 QStringLiteral("CNO"));
        // Going back loads the clock's record again, which restores the "cei" type and the number
        // "51.234" expected in the body below.
        perdt_d::escolherComTeclado(dispositivo, QStringLiteral("Portaria (127.0.0.1:3000)"));
        QVERIFY(test::waitFor([&] {
            return perdt_d::formularioPronto(dialog) &&
                   perdt_d::texto(dialog, QStringLiteral("empresaRepRazao")) ==
                       QLatin1String("Sucata Boa Matriz");
        }));

        // The spaces at both ends must be gone from the body that is sent.
        test::replaceText(test::findByName<QLineEdit>(dialog, QStringLiteral("empresaRepRazao")),
                          QStringLiteral(" Sucata Boa Matriz Ltda "));
        test::click(dialog->actionButton(QStringLiteral("Salvar no REP")));
        QVERIFY(test::waitFor([&] { return task->done; }));
        QVERIFY(*task->result);
        // Compared as raw text, so key order and compact spacing count too. The document type and
        // extra type travel in lower case, though the drop-down shows "CEI".
        QCOMPARE(
            QString::fromUtf8(m_evo->server.requestsTo("POST", "/api/enterprise").first().body),
            QStringLiteral(R"({"social_reason":"Sucata Boa Matriz Ltda","place":"Rua A, 12 - Campinas/SP",)"
                           R"("doc_type":"cnpj","doc_number":"12345678000190","extra_type":"cei",)"
                           R"("extra_number":"51.234"})"));
        // The dialog has closed by now, so the message appears on the host window.
        QCOMPARE(test::snackText(m_host.get()), QStringLiteral("Dados da empresa gravados no REP."));
    }

    // Nothing from the server or the clock: one clock means no drop-down; the checks stop the
    // save before any call; a refused write offers the web panel, which falls back to a hint.
    void checksAndARefusedWrite() {
        m_fx->server.onJson("GET", "/empresa/logada", 500, "{}");
        m_evo->server.onJson("GET", "/api/enterprise", 500, "{}");
        // The clock takes the request and cuts the connection without an HTTP status, which leads
        // to the special failure message further down.
        m_evo->server.on("POST", "/api/enterprise", [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.dropConnection = true;
            return r;
        });
        // Stands in for the browser and keeps the addresses it was asked to open. With `answer`
        // false it reports that opening failed.
        test::RecordingUrlLauncher launcher;
        launcher.answer = false;
        // The lone clock is not marked as default and is used all the same: the panel's address
        // below carries its host.
        auto task = test::startTask(mostrarDialogoCadastroEmpresaRep(
            m_host.get(), *m_fx->dataSource,
            {perdt_d::relogio("p", "Portaria", QStringLiteral("127.0.0.1"), false)}));
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Empresa no REP"))); }));
        QVERIFY(test::waitFor([&] { return perdt_d::formularioPronto(dialog); }));
        // The name tells a missing drop-down from one that is merely hidden: it must not exist.
        QVERIFY(!test::findByName<QComboBox>(dialog, QStringLiteral("empresaRepDispositivo")));
        QCOMPARE(perdt_d::texto(dialog, QStringLiteral("empresaRepRazao")), QString());
        QCOMPARE(test::findByName<QComboBox>(dialog, QStringLiteral("empresaRepTipoDoc"))->currentText(),
                 QStringLiteral("CNPJ"));

        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("empresaRepRazao")),
                       QStringLiteral("Sucata São João"));
        auto* documento = test::findByName<QLineEdit>(dialog, QStringLiteral("empresaRepDocumento"));
        // Dots, slash, dash and "x" are dropped, which leaves 14 digits. The final "1" would be
        // the fifteenth and is refused.
        test::typeText(documento, QStringLiteral("12.345.678/0001-90x1"));
        QCOMPARE(documento->text(), QStringLiteral("12345678000190"));  // digits only, 14 at most
        perdt_d::escolherComTeclado(test::findByName<QComboBox>(dialog, QStringLiteral("empresaRepTipoDoc")),
                                    QStringLiteral("CPF"));
        QCOMPARE(documento->text(), QStringLiteral("12345678000190"));  // the typed digits stay
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("empresaRepDocumentoRotulo"))->text(),
                 QStringLiteral("CPF"));
        // All fields are checked in one go: the empty place and the 14 digits, too many for a CPF,
        // get their messages together, while the filled name gets none.
        test::click(dialog->actionButton(QStringLiteral("Salvar no REP")));
        QCOMPARE(perdt_d::erro(dialog, QStringLiteral("empresaRepLocal")), QStringLiteral("Obrigatorio"));
        QCOMPARE(perdt_d::erro(dialog, QStringLiteral("empresaRepDocumento")),
                 QStringLiteral("CPF invalido"));
        QCOMPARE(perdt_d::erro(dialog, QStringLiteral("empresaRepRazao")), QString());
        test::grabToPng(dialog, QStringLiteral("ponto_empresa_rep_erros"));

        // The messages follow the corrections.
        test::typeText(test::findByName<QLineEdit>(dialog, QStringLiteral("empresaRepLocal")),
                       QStringLiteral("Rua B, 1"));
        // The same 14 digits fit a CNPJ, so changing the type alone clears the message, without
        // another click on save.
        perdt_d::escolherComTeclado(test::findByName<QComboBox>(dialog, QStringLiteral("empresaRepTipoDoc")),
                                    QStringLiteral("CNPJ"));
        QCOMPARE(perdt_d::erro(dialog, QStringLiteral("empresaRepLocal")), QString());
        QCOMPARE(perdt_d::erro(dialog, QStringLiteral("empresaRepDocumento")), QString());
        // Shows that the refused save stopped before the network; otherwise a POST would already
        // be recorded.
        QVERIFY(m_evo->server.requestsTo("POST", "/api/enterprise").isEmpty());

        // The form is valid now, so this click does reach the clock and meets the dropped
        // connection.
        test::click(dialog->actionButton(QStringLiteral("Salvar no REP")));
        VarkenDialog* falha = nullptr;
        QVERIFY(test::waitFor([&] {
            return (falha = test::openVarkenDialog(QStringLiteral("Nao foi possivel gravar no REP")));
        }));
        QVERIFY(falha->messageLabel()->text().startsWith(
            QLatin1String("Este Evo reinicia a conexao ao gravar empresa pela API HTTP")));
        test::grabToPng(falha, QStringLiteral("ponto_empresa_rep_falha"));
        test::click(falha->actionButton(QStringLiteral("Abrir painel web")));
        QVERIFY(test::waitFor([&] { return !launcher.opened.isEmpty(); }));
        // The panel's address has the clock's host but not port 3000, which belongs to its API.
        QCOMPARE(launcher.opened.first(), QUrl(QStringLiteral("http://127.0.0.1/")));
        QVERIFY(dialog->isVisible());
        // The form is still open after the failure, so the hint goes to the dialog and not to the
        // host window.
        QCOMPARE(test::snackText(dialog), QStringLiteral("Abra manualmente: http://127.0.0.1/"));
        // A failed write must leave the form ready for another try.
        QVERIFY(dialog->actionButton(QStringLiteral("Salvar no REP"))->isEnabled());

        // "Painel web" opens it from the form too; Escape does what "Cancelar" does: false.
        launcher.answer = true;
        test::click(dialog->actionButton(QStringLiteral("Painel web")));
        // The list keeps the earlier attempt as well, so two entries mean one new opening. No wait
        // is needed, as the click opens it directly.
        QCOMPARE(launcher.opened.size(), 2);
        test::pressKey(dialog, Qt::Key_Escape);
        QVERIFY(test::waitFor([&] { return task->done; }));
        QVERIFY(!*task->result);
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included after the class, or its meta-object
// code would not be linked.
VK_TEST_CLASS(PontoEmpresaRepDialogTest)
#include "test_ponto_empresa_rep_dialog.moc"
