/*
 * Drives the user management screen with simulated mouse clicks and key presses against an
 * in-process HTTP server with scripted replies, then checks the messages, the widgets and the
 * exact JSON bodies sent. Each test builds a rig that signs in, registers the list reply and shows
 * the screen, and has to wait until both users are listed before it acts on the rows or counts
 * requests. Creating goes through a dialog opened by a button, editing through a page opened from
 * the row menu, and a password reset through a dialog found by object name. What outlives a rig,
 * the open dialogs and the write confirmation gate, is reset after each test.
 */
#include "core/ui/snack_bar.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/user_management/view/user_account_form_dialog.h"
#include "presentation/features/user_management/view/user_editor_page.h"
#include "presentation/features/user_management/view/user_form_fields.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

// Row order matters: row 0 is "chefe" with id 1 and row 1 is "ana" with id 2, and the tests pick
// rows by number and expect requests on the matching id. "chefe" has no e-mail or phone, which
// lets a test type a phone into an empty field.
const QByteArray kUserFormsList = R"json({"users":[
    {"id":1,"usuario":"chefe","privilegio":"master","nome":"Carlos","sobrenome":"Chefe"},
    {"id":2,"usuario":"ana","privilegio":"gerente","nome":"Ana","sobrenome":"Maria Souza","email":"ana@x.br",
     "telefone":"4133334444"}]})json";

// The five listed values do not cover canCreate, so it is set on its own. Without it the new user
// button stays hidden, as the end of onlyAMasterGetsTheDialog checks.
UserListRights userFormsMaster() {
    UserListRights r{true, true, true, true, QStringLiteral("master")};
    r.canCreate = true;
    return r;
}

// Holds the server and the screen of one test. The constructor's order counts: the sign-in and the
// list reply have to be in place before the screen is shown and its first load goes out.
struct UserFormsRig {
    explicit UserFormsRig(UserListRights rights) {
        fx.signIn();
        fx.server.onJson("GET", "/user_management/users", 200, kUserFormsList);
        screen = std::make_unique<UserManagementSettingsScreen>(
            std::make_shared<UserManagementDataSource>(fx.server.baseUrl()), std::move(rights));
        screen->resize(1366, 768);
        screen->show();
    }
    // Asks for the content face and for both rows, so a wait on it ends neither on a loading or
    // error face nor on a list of another length.
    bool listed() const {
        return screen->pages()->face() == LoadStateView::Face::content &&
               screen->list()->model()->rowCount() == 2;
    }
    // Returns an empty string both when there is no bar and when the last one was dismissed, so an
    // old message is not mistaken for a new one. It looks at the screen; messages shown on a
    // dialog or a form are read from that widget instead.
    QString snack() const {
        SnackBar* bar = SnackBar::current(screen.get());
        return bar && !bar->isDismissed() ? bar->text() : QString();
    }
    // visualRect() gives coordinates of the viewport, not of the table, so the click must go to
    // the viewport. Any cell of the row would have a rectangle; column 1 is the one used.
    void selectRow(int row) {
        QTableView* list = screen->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 1)).center());
    }
    // Opens the row's "Ações" menu with a click and picks the item with the keyboard.
    void chooseAction(const QString& label) {
        // Queued before the click, so that it runs from the event loop once the menu is up. If the
        // click does not return while the menu is open, code placed after it would come too late
        // to pick anything.
        QTimer::singleShot(0, [label] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup open nothing is pressed, and the caller notices it when its wait for
            // the page or dialog runs out.
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (action->text() == label) menu->setActiveAction(action);
            // Return triggers the menu's active action, which the loop above has set by its label.
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(screen->actionsButton(), Qt::LeftButton);
    }

    // Declared before the screen, so it is destroyed after it: the server is still there while the
    // screen goes away.
    DataSourceFixture fx;
    std::unique_ptr<UserManagementSettingsScreen> screen;
};

}  // namespace

class UserFormsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after a failed test too, since a failing QVERIFY just returns from the test function. A
    // dialog left open would otherwise be found by the next test, and a confirmation setting would
    // carry over.
    void cleanup() {
        vk::test::closeVisibleDialogs();
        WriteConfirmationGate::resetForTests();
    }

    // A master creates a user: the checks run on "Cadastrar", the phone is masked as typed and
    // sent as its digits, blank fields are left out.
    void aMasterCreatesAUser() {
        UserFormsRig rig(userFormsMaster());
        int created = 0;
        // The counter picks the reply: the first POST is refused with 400, and each later one gets
        // 201. The test reads the same counter to know that a request has arrived.
        rig.fx.server.on("POST", "/user_management/users", [&](const RecordedRequest&) {
            return ++created == 1 ? FakeResponse::json(400, R"({"error":"Usuário já existe."})")
                                  : FakeResponse::json(201, R"({"status":"ok","id":3})");
        });
        QVERIFY(vk::test::waitFor([&] { return rig.listed(); }));
        QVERIFY(rig.screen->newUserButton()->isVisible());
        QTest::mouseClick(rig.screen->newUserButton(), Qt::LeftButton);
        UserAccountFormDialog* dialog = rig.screen->newUserDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Novo usuário"));
        // Focus arrives with the activation of the window, which may come some events after
        // show(), hence a wait and not a direct comparison.
        QVERIFY(vk::test::waitFor([&] { return QApplication::focusWidget() == dialog->usernameField(); }));
        QCOMPARE(dialog->privilegeChoice()->count(), 5);
        QCOMPARE(dialog->privilegeChoice()->currentText(), QStringLiteral("Usuario"));

        // Three spaces must count as an empty username. "123" is one character short of the
        // minimum of 4, and the untouched confirmation differs from it, so one click brings out
        // all three errors.
        QTest::keyClicks(dialog->usernameField(), QStringLiteral("   "));
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("123"));
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        QCOMPARE(dialog->usernameError()->text(), QStringLiteral("Informe o usuário"));
        QCOMPARE(dialog->passwordError()->text(), QStringLiteral("Informe ao menos 4 caracteres"));
        QCOMPARE(dialog->confirmationError()->text(), QStringLiteral("As senhas não conferem"));
        // The text alone would not prove that the user sees it, because a hidden label can hold
        // text as well.
        QVERIFY(dialog->usernameError()->isVisible());

        dialog->usernameField()->clear();
        QTest::keyClicks(dialog->usernameField(), QStringLiteral(" joana "));
        // The password field was not cleared and still holds "123", so this one key makes it
        // "1234", equal to the confirmation typed next.
        QTest::keyClicks(dialog->passwordField(), QStringLiteral("4"));
        QTest::keyClicks(dialog->confirmationField(), QStringLiteral("1234"));
        QTest::keyClicks(dialog->nomeField(), QStringLiteral(" Joana "));
        QTest::keyClicks(dialog->emailField(), QStringLiteral("   "));
        // Twelve digits are typed but the mask keeps eleven: 119876543210 becomes (11) 98765-4321
        // and the last 0 is dropped.
        QTest::keyClicks(dialog->telefoneField(), QStringLiteral("119876543210"));
        QCOMPARE(dialog->telefoneField()->text(), QStringLiteral("(11) 98765-4321"));
        // The privilege chosen with the keyboard: "Balanceiro" is two below "Usuario".
        dialog->privilegeChoice()->setFocus();
        // Two steps down from "Usuario" reach "Coletas", and one step up from there gives
        // "Balanceiro". The order of the choices is therefore part of what is checked.
        QTest::keyClick(dialog->privilegeChoice(), Qt::Key_Down);
        QTest::keyClick(dialog->privilegeChoice(), Qt::Key_Down);
        QCOMPARE(dialog->privilegeChoice()->currentText(), QStringLiteral("Coletas"));
        QTest::keyClick(dialog->privilegeChoice(), Qt::Key_Up);
        QCOMPARE(dialog->fields().privilege, QStringLiteral("Balanceiro"));
        {
            vk::test::ScopedAppLook look;
            vk::test::applyLook(QStringLiteral("light"));
            vk::test::grabToPng(dialog, QStringLiteral("usuarios_novo_light"));
            vk::test::applyLook(QStringLiteral("dark"));
            vk::test::grabToPng(dialog, QStringLiteral("usuarios_novo_dark"));
        }

        // The server refuses: its text is told and everything stays as typed.
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        // Checked right after the click, before the reply: input that passes the checks hides the
        // old error at once.
        QVERIFY(!dialog->usernameError()->isVisible());
        // Both halves are needed. isSaving() is also false before a save begins, and the counter
        // alone would let the test go on before the dialog has dealt with the reply.
        QVERIFY(vk::test::waitFor([&] { return !dialog->isSaving() && created == 1; }));
        QVERIFY(dialog->isVisible());
        QCOMPARE(SnackBar::current(dialog)->text(), QStringLiteral("Usuário já existe."));
        // The spaces around the name are still in the field, so trimming touches the value that is
        // sent and not what the user typed.
        QCOMPARE(dialog->usernameField()->text(), QStringLiteral(" joana "));

        // Pressing again resubmits; success closes the dialog and the list is read again.
        const qsizetype lists = rig.fx.server.requestsTo("GET", "/user_management/users").size();
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        // The screen gives no dialog once it has closed, and from here on the local dialog pointer
        // must not be used.
        QVERIFY(vk::test::waitFor([&] { return rig.screen->newUserDialog() == nullptr; }));
        QCOMPARE(rig.snack(), QStringLiteral("Usuário criado com sucesso."));
        const QList<RecordedRequest> posts = rig.fx.server.requestsTo("POST", "/user_management/users");
        QCOMPARE(posts.size(), 2);
        // Compared byte for byte, so the order of the keys counts too. " joana " and " Joana "
        // arrive trimmed, the phone as its eleven digits, and the untouched surname and the e-mail
        // of three spaces have no key at all.
        QCOMPARE(posts.last().body,
                 QByteArray(R"({"usuario":"joana","senha":"1234","privilegio":"Balanceiro",)"
                            R"("nome":"Joana","telefone":"11987654321"})"));
        QVERIFY(vk::test::waitFor([&] {
            // Asks for at least two list requests beyond the count taken before the second press:
            // with 1 before, it waits for 3. The rows are checked as well, so the test ends with
            // the list shown again.
            return rig.fx.server.requestsTo("GET", "/user_management/users").size() >= lists + 2 &&
                   rig.listed();
        }));
    }

    void cancellingCreatesNothing() {
        UserFormsRig rig(userFormsMaster());
        QVERIFY(vk::test::waitFor([&] { return rig.listed(); }));
        // Counted before the dialog opens, to tell the screen's first load from a reload that
        // cancelling might cause.
        const qsizetype lists = rig.fx.server.requestsTo("GET", "/user_management/users").size();
        QTest::mouseClick(rig.screen->newUserButton(), Qt::LeftButton);
        QVERIFY(rig.screen->newUserDialog());
        QTest::keyClicks(rig.screen->newUserDialog()->usernameField(), QStringLiteral("joana"));
        QTest::mouseClick(rig.screen->newUserDialog()->cancelButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return rig.screen->newUserDialog() == nullptr; }));
        // Runs what the closing has queued, so that a reload started from there can show up before
        // the requests are counted.
        QCoreApplication::processEvents();
        QCOMPARE(rig.fx.server.requestsTo("GET", "/user_management/users").size(), lists);
        QVERIFY(rig.fx.server.requestsTo("POST", "/user_management/users").isEmpty());
    }

    // The right to create shows the button; only a master gets the dialog from it.
    void onlyAMasterGetsTheDialog() {
        // Differs from userFormsMaster() in the first flag and the role name; canCreate is set in
        // both. This separates the right that shows the button from the master check behind it.
        UserListRights rights{false, true, true, true, QStringLiteral("gerente")};
        rights.canCreate = true;
        UserFormsRig rig(rights);
        QVERIFY(vk::test::waitFor([&] { return rig.listed(); }));
        QVERIFY(rig.screen->newUserButton()->isVisible());
        QTest::mouseClick(rig.screen->newUserButton(), Qt::LeftButton);
        // Compared without a wait, because the refusal happens during the click itself.
        QCOMPARE(rig.screen->newUserDialog(), nullptr);
        QCOMPARE(rig.snack(), QStringLiteral("Somente usuários Master podem criar ou editar."));

        // The same rights without canCreate. The button's state is fixed when the screen is shown,
        // so there is no need to wait for this rig's list.
        UserFormsRig without(UserListRights{false, true, true, true, QStringLiteral("gerente")});
        QVERIFY(!without.screen->newUserButton()->isVisible());
    }

    // A master edits names, privilege, e-mail and phone; the page closes on success.
    void aMasterEditsAnAccount() {
        // Scripts the answer to the write confirmation for as long as the object lives. It stands
        // before the rig, so it is in force for every save below.
        vk::test::ScopedConfirmation typedCode(true);
        UserFormsRig rig(userFormsMaster());
        // The reply handler reads this flag by reference at each request, so flipping it between
        // two saves turns the refusal into a success.
        bool fail = true;
        rig.fx.server.on("PUT", "/user_management/users/2", [&](const RecordedRequest&) {
            return fail ? FakeResponse::json(400, R"({"error":"E-mail inválido."})")
                        : FakeResponse::json(200, R"({"status":"ok"})");
        });
        QVERIFY(vk::test::waitFor([&] { return rig.listed(); }));
        rig.selectRow(1);
        rig.chooseAction(QStringLiteral("Editar dados"));
        QVERIFY(vk::test::waitFor([&] { return rig.screen->editorPage() != nullptr; }));
        UserEditorPage* page = rig.screen->editorPage();
        UserEditForm* form = page->form();
        QCOMPARE(page->title(), QStringLiteral("Editar ana"));
        QCOMPARE(form->loginField()->text(), QStringLiteral("ana"));
        QCOMPARE(form->nomeField()->text(), QStringLiteral("Ana"));
        QCOMPARE(form->sobrenomeField()->text(), QStringLiteral("Maria Souza"));
        // The mask puts the dash after the fifth digit of the number whatever its length: the ten
        // digits 4133334444 split into 41, 33334 and 444.
        QCOMPARE(form->telefoneField()->text(), QStringLiteral("(41) 33334-444"));
        QCOMPARE(form->privilegeChoice()->currentText(), QStringLiteral("Gerente"));
        QVERIFY(form->loginField()->isEnabled());
        QVERIFY(form->privilegeChoice()->isEnabled());
        QCOMPARE(form->privilegeChoice()->count(), 5);
        {
            vk::test::ScopedAppLook look;
            vk::test::applyLook(QStringLiteral("light"));
            vk::test::grabToPng(page, QStringLiteral("usuarios_editar_light"));
            vk::test::applyLook(QStringLiteral("dark"));
            vk::test::grabToPng(page, QStringLiteral("usuarios_editar_dark"));
        }

        // The form passes "ana@" on without an objection of its own; the refusal comes from the
        // server, which is why two PUT requests are counted at the end.
        vk::test::replaceText(form->emailField(), QStringLiteral("ana@"));
        // Clearing the phone sends no phone at all.
        form->telefoneField()->selectAll();
        QTest::keyClick(form->telefoneField(), Qt::Key_Backspace);
        // The mask must leave nothing behind, such as a bracket or a dash, or the field would not
        // count as blank when the body is built.
        QCOMPARE(form->telefoneField()->text(), QString());
        form->privilegeChoice()->setFocus();
        // One step below "Gerente" is "Usuario", the value expected in the body of the last PUT.
        QTest::keyClick(form->privilegeChoice(), Qt::Key_Down);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Relies on the form being in its saving state by the time the click returns; otherwise
        // the wait would end before the reply and the message below would not be there yet.
        QVERIFY(vk::test::waitFor([&] { return !form->isSaving(); }));
        QVERIFY(page->isVisible());
        QCOMPARE(SnackBar::current(form)->text(), QStringLiteral("E-mail inválido."));
        QCOMPARE(form->emailField()->text(), QStringLiteral("ana@"));
        QVERIFY(form->saveButton()->isEnabled());

        fail = false;
        vk::test::replaceText(form->emailField(), QStringLiteral("ana@y.br"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Once the page is gone, page and form must not be used any more. The success message is
        // therefore read from the screen, while the refusal was read from the form.
        QVERIFY(vk::test::waitFor([&] { return rig.screen->editorPage() == nullptr; }));
        QCOMPARE(rig.snack(), QStringLiteral("Usuário atualizado."));
        const QList<RecordedRequest> puts = rig.fx.server.requestsTo("PUT", "/user_management/users/2");
        QCOMPARE(puts.size(), 2);
        // The unchanged fields are sent along with the changed ones, and the cleared phone has no
        // key, neither as an empty string nor as null.
        QCOMPARE(puts.last().body, QByteArray(R"({"usuario":"ana","privilegio":"Usuario","nome":"Ana",)"
                                              R"("sobrenome":"Maria Souza","email":"ana@y.br"})"));
    }

    // Someone who may edit but is not master keeps the login and the privilege as they are.
    void aManagerEditsNamesOnly() {
        vk::test::ScopedConfirmation typedCode(true);
        // Just the second flag is true here, and that is enough for "Editar dados" to open the
        // editor.
        UserFormsRig rig(UserListRights{false, true, false, false, QStringLiteral("gerente")});
        rig.fx.server.onJson("PUT", "/user_management/users/1", 200, R"({"status":"ok"})");
        QVERIFY(vk::test::waitFor([&] { return rig.listed(); }));
        rig.selectRow(0);
        rig.chooseAction(QStringLiteral("Editar dados"));
        QVERIFY(vk::test::waitFor([&] { return rig.screen->editorPage() != nullptr; }));
        UserEditForm* form = rig.screen->editorPage()->form();
        // Disabled fields still take part in the save: the body below carries the login and the
        // privilege as they were loaded.
        QVERIFY(!form->loginField()->isEnabled());
        QVERIFY(!form->privilegeChoice()->isEnabled());
        // The master account keeps "Master" among the choices even for a manager.
        QCOMPARE(form->privilegeChoice()->currentText(), QStringLiteral("Master"));
        // The login field is disabled and cannot take the focus, so the page starts on the first
        // name.
        QCOMPARE(QApplication::focusWidget(), form->nomeField());
        vk::test::replaceText(form->sobrenomeField(), QStringLiteral("Chefe Geral"));
        QTest::keyClicks(form->telefoneField(), QStringLiteral("41999998888"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return rig.screen->editorPage() == nullptr; }));
        // The list gives the privilege as "master", but the body carries the text of the choice,
        // "Master". There is no e-mail key, as this account has none.
        QCOMPARE(rig.fx.server.requestsTo("PUT", "/user_management/users/1").first().body,
                 QByteArray(R"({"usuario":"chefe","privilegio":"Master","nome":"Carlos",)"
                            R"("sobrenome":"Chefe Geral","telefone":"41999998888"})"));
    }

    void theBackButtonDiscardsTheChanges() {
        UserFormsRig rig(userFormsMaster());
        QVERIFY(vk::test::waitFor([&] { return rig.listed(); }));
        rig.selectRow(1);
        rig.chooseAction(QStringLiteral("Editar dados"));
        QVERIFY(vk::test::waitFor([&] { return rig.screen->editorPage() != nullptr; }));
        // Makes a real change first, so that the missing PUT shows a discarded edit and not merely
        // an untouched form.
        vk::test::replaceText(rig.screen->editorPage()->form()->nomeField(), QStringLiteral("Outra"));
        QTest::mouseClick(rig.screen->editorPage()->backButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return rig.screen->editorPage() == nullptr; }));
        QVERIFY(rig.fx.server.requestsTo("PUT", "/user_management/users/2").isEmpty());
    }

    // Goes the whole way from the row menu to the request. The checks on a short or differing
    // password are tested on the screen's own method in the settings screen tests.
    void theMenuResetsAPassword() {
        vk::test::ScopedConfirmation typedCode(true);
        UserFormsRig rig(userFormsMaster());
        rig.fx.server.onJson("POST", "/user_management/users/2/reset_password", 200, R"({"status":"ok"})");
        QVERIFY(vk::test::waitFor([&] { return rig.listed(); }));
        rig.selectRow(1);
        rig.chooseAction(QStringLiteral("Redefinir senha"));
        QLineEdit* password = nullptr;
        QVERIFY(vk::test::waitFor([&] {
            // The screen offers no accessor for this dialog, so its field is searched by object
            // name under the top-level windows. Hidden fields are passed over, since a closed
            // dialog may still exist.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = w->findChild<QLineEdit*>(QStringLiteral("usuarioNovaSenha"));
                    f && f->isVisible())
                    password = f;
            return password != nullptr;
        }));
        QTest::keyClicks(password, QStringLiteral("nova1"));
        QTest::keyClicks(password->window()->findChild<QLineEdit*>(QStringLiteral("usuarioConfirmarSenha")),
                         QStringLiteral("nova1"));
        // Tab takes the focus out of the confirmation field, as a user would, before the button is
        // pressed.
        QTest::keyClick(password->window()->findChild<QLineEdit*>(QStringLiteral("usuarioConfirmarSenha")),
                        Qt::Key_Tab);
        for (QPushButton* b : password->window()->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Atualizar")) QTest::mouseClick(b, Qt::LeftButton);
        // The success message follows the server's reply, so the request is surely recorded when
        // first() is called below.
        QVERIFY(vk::test::waitFor([&] { return rig.snack() == QStringLiteral("Senha atualizada."); }));
        QCOMPARE(rig.fx.server.requestsTo("POST", "/user_management/users/2/reset_password").first().body,
                 QByteArray(R"({"senha":"nova1"})"));
    }
};

VK_TEST_CLASS(UserFormsTest)
#include "test_user_forms.moc"
