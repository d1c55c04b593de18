/*
 * Checks the rules and Portuguese texts behind the user list: which actions a row offers, why a
 * removal is refused, what a row shows and which password entries are turned down. The functions
 * under test take plain values and return plain values, so no window or server is involved. Slots
 * ending in _data fill a table, and QTest then runs the slot of the matching name once per row.
 * Functions that may have nothing to report return an optional, which the tests turn into an empty
 * string to fit the table cells.
 */
#include "presentation/features/user_management/utils/user_list_actions.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// QTest keeps table cells by meta-type, so the list of actions is declared as one to serve as the
// expected column and be fetched back from it.
Q_DECLARE_METATYPE(QList<vk::UserAction>)

namespace {
// Builds a row with a fixed id and the two fields the rules look at. E-mail and phone stay at
// their defaults, which rowDetails relies on when it expects the privilege line alone.
UserAccount userListRow(const QString& login, const QString& privilege) {
    UserAccount user;
    user.id = 3;
    user.usuarioLogin = login;
    user.privilegio = privilege;
    return user;
}
}  // namespace

class UserListActionsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The expected lists are compared in order, so the table fixes the menu's sequence (edit,
    // reset, remove) as well as its content.
    void menuByRights_data() {
        QTest::addColumn<bool>("isMaster");
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("canReset");
        QTest::addColumn<bool>("canRemove");
        QTest::addColumn<QString>("rowPrivilege");
        QTest::addColumn<QList<UserAction>>("actions");
        const QList<UserAction> all{UserAction::edit, UserAction::resetPassword, UserAction::remove};
        QTest::newRow("master, everything") << true << "Master" << true << true << true << "master" << all;
        // All three rights are granted here, yet remove is missing: a manager may not remove a
        // master, and the row's own privilege decides that.
        QTest::newRow("manager on a master's row")
            << false << "gerente" << true << true << true << "Master"
            << QList<UserAction>{UserAction::edit, UserAction::resetPassword};
        // Same rights as the row above, but the target is no master, so remove comes back.
        QTest::newRow("manager on an operator's row")
            << false << " Gerente " << true << true << true << "Operador" << all;
        QTest::newRow("only reset") << false << "usuario" << false << true << false << "Operador"
                                    << QList<UserAction>{UserAction::resetPassword};
        QTest::newRow("no rights, empty menu")
            << false << "usuario" << false << false << false << "Operador" << QList<UserAction>{};
    }
    void menuByRights() {
        QFETCH(bool, isMaster);
        QFETCH(QString, privilege);
        QFETCH(bool, canEdit);
        QFETCH(bool, canReset);
        QFETCH(bool, canRemove);
        QFETCH(QString, rowPrivilege);
        QFETCH(QList<UserAction>, actions);
        // The rights take remove before reset, while the table lists reset before remove. Swapping
        // the two would make the "only reset" row yield the remove action.
        UserListRights rights{isMaster, canEdit, canRemove, canReset, privilege};
        QCOMPARE(userActionsFor(rights, userListRow(QStringLiteral("ana"), rowPrivilege)), actions);
    }

    void labels() {
        QCOMPARE(userActionLabel(UserAction::edit), QStringLiteral("Editar dados"));
        QCOMPARE(userActionLabel(UserAction::resetPassword), QStringLiteral("Redefinir senha"));
        QCOMPARE(userActionLabel(UserAction::remove), QStringLiteral("Remover usuário"));
    }

    // The refusal depends on the pair of privileges. Of the three pairs, just a manager against a
    // master gives a text; an empty cell means the removal may go on.
    void removalRefusal_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<QString>("rowPrivilege");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("manager removing a master") << "gerente"
                                                   << "master"
                                                   << "Gerente não pode excluir usuário Master.";
        QTest::newRow("manager removing an operator") << "gerente"
                                                      << "Operador"
                                                      << "";
        QTest::newRow("master removing a master") << "master"
                                                  << "master"
                                                  << "";
    }
    void removalRefusal() {
        QFETCH(QString, privilege);
        QFETCH(QString, rowPrivilege);
        QFETCH(QString, refusal);
        // The master flag is false in each row, so the master who may remove another master is
        // recognised by the privilege text and not by the flag.
        UserListRights rights{false, true, true, true, privilege};
        QCOMPARE(
            userRemovalRefusal(rights, userListRow(QStringLiteral("ana"), rowPrivilege)).value_or(QString()),
            refusal);
    }

    void rowDetails() {
        UserAccount user = userListRow(QStringLiteral("bia"), QStringLiteral("gerente"));
        // The letter is the first of the login in upper case: "bia" gives "B".
        QCOMPARE(userAvatarLetter(user), QStringLiteral("B"));
        // With no e-mail or phone set, their lines are left out instead of being shown with an
        // empty value.
        QCOMPARE(userRowDetails(user), QStringList{QStringLiteral("Privilégio: gerente")});
        user.email = QStringLiteral("b@x.br");
        user.telefone = QStringLiteral("11987654321");
        // The order is privilege, e-mail, phone, and the phone appears as the stored digits,
        // without the mask used while typing.
        QCOMPARE(userRowDetails(user),
                 (QStringList{QStringLiteral("Privilégio: gerente"), QStringLiteral("E-mail: b@x.br"),
                              QStringLiteral("Telefone: 11987654321")}));
        // An empty login has no first letter, so a question mark stands in for it.
        QCOMPARE(userAvatarLetter(userListRow(QString(), QStringLiteral("x"))), QStringLiteral("?"));
    }

    // One password goes through three checks: as a new password, against its confirmation, and as
    // the password asked for before a deletion. The columns differ because the checks treat blanks
    // and length differently.
    void passwordChecks_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("newError");
        QTest::addColumn<QString>("confirmError");
        QTest::addColumn<QString>("deletionError");
        QTest::newRow("three characters") << "abc"
                                          << "abc"
                                          << "Informe ao menos 4 caracteres"
                                          << ""
                                          << "Informe a senha para continuar";
        // With its blanks " ab " has four characters and passes as a new password; without them
        // two remain, and the deletion check rejects it.
        QTest::newRow("blanks count when typed, not when deleting") << " ab "
                                                                    << " ab "
                                                                    << ""
                                                                    << ""
                                                                    << "Informe a senha para continuar";
        // The confirmation is compared with case, so "Senha1" and "senha1" do not match. The
        // deletion check sees just the first of them and accepts it.
        QTest::newRow("case differs") << "Senha1"
                                      << "senha1"
                                      << ""
                                      << "As senhas não conferem"
                                      << "";
        // Two empty entries are equal, so the confirmation has no complaint and the length message
        // is the one shown.
        QTest::newRow("empty") << ""
                               << ""
                               << "Informe ao menos 4 caracteres"
                               << ""
                               << "Informe a senha para continuar";
    }
    void passwordChecks() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, newError);
        QFETCH(QString, confirmError);
        QFETCH(QString, deletionError);
        QCOMPARE(newPasswordError(password).value_or(QString()), newError);
        QCOMPARE(passwordConfirmationError(password, confirmation).value_or(QString()), confirmError);
        QCOMPARE(deletionPasswordError(password).value_or(QString()), deletionError);
    }

    void removalTexts() {
        QCOMPARE(
            removalFirstQuestion(QStringLiteral("ana")),
            QStringLiteral("Deseja realmente remover o usuário \"ana\"? Esta ação não pode ser desfeita."));
        QCOMPARE(removalSecondQuestion(QStringLiteral("ana")),
                 QStringLiteral("Confirme novamente a remoção do usuário \"ana\". A exclusão é permanente."));
        // The login is trimmed before it goes into the prompt: " ana " appears between the quotes
        // as "ana".
        QCOMPARE(removalPasswordPrompt(QStringLiteral(" ana ")),
                 QStringLiteral("Digite a senha do usuário \"ana\" para confirmar a exclusão."));
    }
};

VK_TEST_CLASS(UserListActionsTest)
#include "test_user_list_actions.moc"
