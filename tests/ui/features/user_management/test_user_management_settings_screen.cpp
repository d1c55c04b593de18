/*
 * Checks the user list screen itself: what the rows show, how the search reaches the server, which
 * menu entries a role gets, and the chains of dialogs behind removing a user and resetting a
 * password. Each test sets up its own signed-in server and screen and waits for the two rows
 * before selecting one. Removal and reset are started by calling the screen directly; their
 * dialogs then open one after another and are found by title among the top-level windows. Input
 * that fails a check must keep the dialog open and send nothing, and the final request body is
 * compared byte for byte.
 */
#include "core/ui/varken_dialog.h"
#include "infrastructure/auth/user_management_data_source.h"
#include "presentation/features/user_management/view/user_management_settings_screen.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/scripted_confirmation.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::RecordedRequest;

namespace {
// The first user has neither e-mail nor phone and the second has both, so the two rows cover the
// short and the full detail line. The tests count on this order.
const QByteArray kUsersScreenList = R"json({"users":[
    {"id":1,"usuario":"chefe","privilegio":"master"},
    {"id":2,"usuario":"ana","privilegio":"gerente","email":"ana@x.br","telefone":"11987654321"}]})json";

// Just visible dialogs count, because a closed one may linger as a top-level widget. A null result
// lets the callers poll: they repeat the search inside waitFor() until the dialog appears, or
// until it is gone.
VarkenDialog* usersScreenDialog(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible() && d->options().title == title)
            return d;
    return nullptr;
}

// Needs a list that has loaded: for a row that does not exist visualRect() is empty, and the click
// would not land on a row.
void usersScreenSelectRow(UserManagementSettingsScreen& screen, int row) {
    QTableView* list = screen.list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 1)).center());
}

// actionsMenu() hands over a menu that the caller owns, so it is read without being shown and
// destroyed on return. When there is no menu the result is an empty list.
QStringList usersScreenMenu(UserManagementSettingsScreen& screen) {
    QStringList labels;
    if (std::unique_ptr<QMenu> menu = screen.actionsMenu())
        for (QAction* action : menu->actions()) labels << action->text();
    return labels;
}

// Takes the content face and the row count together, so that a test does not select rows while the
// list is still loading.
bool usersScreenListed(UserManagementSettingsScreen& screen) {
    return screen.pages()->face() == LoadStateView::Face::content && screen.list()->model()->rowCount() == 2;
}
}  // namespace

class UserManagementSettingsScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() { WriteConfirmationGate::resetForTests(); }

    void listsAndSearches() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/user_management/users", 200, kUsersScreenList);
        UserManagementSettingsScreen screen(std::make_shared<UserManagementDataSource>(fx.server.baseUrl()),
                                            UserListRights{true, true, true, true, QStringLiteral("master")});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return usersScreenListed(screen); }));
        QAbstractItemModel* model = screen.list()->model();
        // The first column shows an initial, here "A" from the login "ana", as these users have no
        // name in the reply.
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("A"));
        QCOMPARE(model->index(1, 2).data().toString(),
                 QStringLiteral("Privilégio: gerente  ·  E-mail: ana@x.br  ·  Telefone: 11987654321"));
        // Missing details leave no trace, not even a separator: with no e-mail and no phone just
        // the privilege remains.
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Privilégio: master"));
        vk::test::grabToPng(&screen, QStringLiteral("usuarios_lista_light"));
        {
            vk::test::ScopedAppLook look;
            vk::test::applyLook(QStringLiteral("dark"));
            vk::test::grabToPng(&screen, QStringLiteral("usuarios_lista_dark"));
        }

        QTest::keyClicks(screen.searchField(), QStringLiteral("an"));
        // Looks at the last list request alone. Whether the first letter "a" causes a request of
        // its own is left open; what counts is that the search settles on "an".
        QVERIFY(vk::test::waitFor([&] {
            const QList<RecordedRequest> lists = fx.server.requestsTo("GET", "/user_management/users");
            return !lists.isEmpty() &&
                   lists.last().query.queryItemValue(QStringLiteral("search")) == QLatin1String("an");
        }));
    }

    // Uses one set of rights on both rows, so the difference between the two menus comes from the
    // selected account: the master in row 0 has no "Remover usuário", while "ana" in row 1 has it.
    void managerGetsNoRemovalOnAMaster() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/user_management/users", 200, kUsersScreenList);
        UserManagementSettingsScreen screen(
            std::make_shared<UserManagementDataSource>(fx.server.baseUrl()),
            UserListRights{false, true, true, true, QStringLiteral("gerente")});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return usersScreenListed(screen); }));
        usersScreenSelectRow(screen, 0);
        QCOMPARE(usersScreenMenu(screen),
                 (QStringList{QStringLiteral("Editar dados"), QStringLiteral("Redefinir senha")}));
        usersScreenSelectRow(screen, 1);
        QCOMPARE(usersScreenMenu(screen),
                 (QStringList{QStringLiteral("Editar dados"), QStringLiteral("Redefinir senha"),
                              QStringLiteral("Remover usuário")}));
    }

    void removesAfterTwoQuestionsAndThePassword() {
        DataSourceFixture fx;
        fx.signIn();
        // Answers the write confirmation by script until the test ends, so the DELETE at the end
        // of the three dialogs can go out.
        vk::test::ScopedConfirmation typedCode(true);
        fx.server.onJson("GET", "/user_management/users", 200, kUsersScreenList);
        fx.server.onJson("DELETE", "/user_management/users/2", 200, R"({"status":"ok"})");
        UserManagementSettingsScreen screen(std::make_shared<UserManagementDataSource>(fx.server.baseUrl()),
                                            UserListRights{true, true, true, true, QStringLiteral("master")});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return usersScreenListed(screen); }));
        usersScreenSelectRow(screen, 1);
        // The questions are answered from the event loop: each wait below runs until the next
        // dialog of the chain is visible.
        screen.removeSelected();

        VarkenDialog* first = nullptr;
        QVERIFY(vk::test::waitFor(
            [&] { return (first = usersScreenDialog(QStringLiteral("Remover usuário"))); }));
        // The login in the text shows that the question is about the selected row.
        QCOMPARE(
            first->messageLabel()->text(),
            QStringLiteral("Deseja realmente remover o usuário \"ana\"? Esta ação não pode ser desfeita."));
        QTest::mouseClick(first->actionButton(QStringLiteral("Continuar")), Qt::LeftButton);
        VarkenDialog* second = nullptr;
        QVERIFY(vk::test::waitFor(
            [&] { return (second = usersScreenDialog(QStringLiteral("Confirmação adicional"))); }));
        QTest::mouseClick(second->actionButton(QStringLiteral("Confirmar remoção")), Qt::LeftButton);
        VarkenDialog* prompt = nullptr;
        QVERIFY(vk::test::waitFor(
            [&] { return (prompt = usersScreenDialog(QStringLiteral("Validação de senha"))); }));
        QCOMPARE(prompt->messageLabel()->text(),
                 QStringLiteral("Digite a senha do usuário \"ana\" para confirmar a exclusão."));
        auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("usuarioSenhaExclusao"));
        // Five characters as typed, but three once trimmed, and that is refused. " senha1 " below,
        // six characters when trimmed, is accepted.
        QTest::keyClicks(field, QStringLiteral(" abc "));
        QTest::mouseClick(prompt->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);
        QCOMPARE(prompt->findChild<QLabel*>(QStringLiteral("usuarioSenhaExclusaoErro"))->text(),
                 QStringLiteral("Informe a senha para continuar"));
        // A refused password keeps the prompt open, so the same field can be filled again without
        // going through the two questions anew.
        QVERIFY(prompt->isVisible());
        field->clear();
        QTest::keyClicks(field, QStringLiteral(" senha1 "));
        QTest::mouseClick(prompt->actionButton(QStringLiteral("Confirmar")), Qt::LeftButton);
        QVERIFY(vk::test::waitFor(
            [&] { return fx.server.requestsTo("DELETE", "/user_management/users/2").size() == 1; }));
        // The password is sent without the spaces typed around it.
        QCOMPARE(fx.server.requestsTo("DELETE", "/user_management/users/2").first().body,
                 QByteArray(R"({"senha":"senha1"})"));
    }

    void resetsAPasswordAfterItsChecks() {
        DataSourceFixture fx;
        fx.signIn();
        vk::test::ScopedConfirmation typedCode(true);
        fx.server.onJson("GET", "/user_management/users", 200, kUsersScreenList);
        fx.server.onJson("POST", "/user_management/users/2/reset_password", 200, R"({"status":"ok"})");
        UserManagementSettingsScreen screen(std::make_shared<UserManagementDataSource>(fx.server.baseUrl()),
                                            UserListRights{true, true, true, true, QStringLiteral("master")});
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return usersScreenListed(screen); }));
        usersScreenSelectRow(screen, 1);
        screen.resetSelectedPassword();
        VarkenDialog* dialog = nullptr;
        QVERIFY(vk::test::waitFor(
            [&] { return (dialog = usersScreenDialog(QStringLiteral("Redefinir senha"))); }));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("usuarioNovaSenha"));
        auto* confirmation = dialog->findChild<QLineEdit*>(QStringLiteral("usuarioConfirmarSenha"));
        auto* error = dialog->findChild<QLabel*>(QStringLiteral("usuarioSenhaErro"));
        // Both fields agree, so the length is the one thing wrong: three characters where 4 are
        // needed.
        QTest::keyClicks(password, QStringLiteral("abc"));
        QTest::keyClicks(confirmation, QStringLiteral("abc"));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Atualizar")), Qt::LeftButton);
        QCOMPARE(error->text(), QStringLiteral("Informe ao menos 4 caracteres"));
        // The keys are added to what is already there, giving "abcD" and "abcd". The length now
        // passes and the two differ in case alone, so the comparison must respect case.
        QTest::keyClicks(password, QStringLiteral("D"));
        QTest::keyClicks(confirmation, QStringLiteral("d"));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Atualizar")), Qt::LeftButton);
        QCOMPARE(error->text(), QStringLiteral("As senhas não conferem"));
        // Neither of the two refused tries may have reached the server.
        QVERIFY(fx.server.requestsTo("POST", "/user_management/users/2/reset_password").isEmpty());
        confirmation->clear();
        QTest::keyClicks(confirmation, QStringLiteral("abcD"));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Atualizar")), Qt::LeftButton);
        // The search by title gives null once the dialog has closed, which happens after the
        // accepted try.
        QVERIFY(vk::test::waitFor(
            [&] { return usersScreenDialog(QStringLiteral("Redefinir senha")) == nullptr; }));
        const QList<RecordedRequest> resets =
            fx.server.requestsTo("POST", "/user_management/users/2/reset_password");
        // Exactly one request for three presses of the button.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(resets.first().body, QByteArray(R"({"senha":"abcD"})"));
    }
};

VK_TEST_CLASS(UserManagementSettingsScreenTest)
#include "test_user_management_settings_screen.moc"
