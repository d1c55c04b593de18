/*
 * Checks the functions that carry user data between accounts, forms and requests, without a
 * server. Editing runs from a UserAccount through userEditFieldsOf to the typed fields, and
 * through userUpdateOf to the request. A new user runs from NewUserFields through newUserErrors to
 * newUserRequestOf. On the way out blank optional texts become nullopt and phone numbers shrink to
 * their digits. The privilege options and the refusal to create users are checked as well.
 */
#include "presentation/features/user_management/utils/user_form_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {
// nome may be nullopt, for an account without a stored name. The other values are fixed, and the
// tests compare the login, e-mail, phone and id 7 literally.
UserAccount userFormRulesAccount(std::optional<QString> nome,
                                 QString privilegio = QStringLiteral("gerente")) {
    UserAccount a;
    a.id = 7;
    a.usuarioLogin = QStringLiteral("ana");
    a.privilegio = std::move(privilegio);
    a.nomeCompleto = std::move(nome);
    a.email = QStringLiteral("ana@x.br");
    a.telefone = QStringLiteral("4133334444");
    return a;
}
}  // namespace

class UserFormRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The first word becomes nome and the remainder sobrenome. "  Ana Maria de Souza " gives "Ana"
    // and "Maria de Souza", and the doubled blank in "Ana  Maria" must not leave a blank at the
    // start of sobrenome.
    void theEditorSplitsTheFullName_data() {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sobrenome");
        QTest::newRow("one word") << "Ana"
                                  << "Ana"
                                  << "";
        QTest::newRow("four words") << "  Ana Maria de Souza "
                                    << "Ana"
                                    << "Maria de Souza";
        QTest::newRow("doubled blank") << "Ana  Maria"
                                       << "Ana"
                                       << "Maria";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void theEditorSplitsTheFullName() {
        QFETCH(QString, full);
        QFETCH(QString, nome);
        QFETCH(QString, sobrenome);
        // The QString turns into an optional that holds a value, so the empty row tests an empty
        // name. The missing name is covered by the next test.
        const UserEditFields f = userEditFieldsOf(userFormRulesAccount(full));
        QCOMPARE(f.nome, nome);
        QCOMPARE(f.sobrenome, sobrenome);
    }

    void theEditorOpensOnTheAccount() {
        UserAccount account = userFormRulesAccount(std::nullopt, QStringLiteral("motorista"));
        UserEditFields f = userEditFieldsOf(account);
        QCOMPARE(f.login, QStringLiteral("ana"));
        QCOMPARE(f.nome, QString());
        QCOMPARE(f.email, QStringLiteral("ana@x.br"));
        // Ten stored digits open as (DD) five digits, a hyphen and the last three.
        QCOMPARE(f.telefone, QStringLiteral("(41) 33334-444"));
        // Stored privileges are mapped to the names the form offers: motorista and Coleta both
        // open as Coletas, and an empty one as Usuario.
        QCOMPARE(f.privilege, QStringLiteral("Coletas"));
        account.privilegio = QStringLiteral("Coleta");
        QCOMPARE(userEditFieldsOf(account).privilege, QStringLiteral("Coletas"));
        account.privilegio = QString();
        QCOMPARE(userEditFieldsOf(account).privilege, QStringLiteral("Usuario"));
        QCOMPARE(userEditorTitle(account), QStringLiteral("Editar ana"));

        // Either side is enough for the Master option: a Master as first argument, or an account
        // that is already master. Case does not count, as "Master" and "master" both work.
        QVERIFY(editorOffersMaster(QStringLiteral("Master"), account));
        QVERIFY(!editorOffersMaster(QStringLiteral("gerente"), account));
        account.privilegio = QStringLiteral("master");
        QVERIFY(editorOffersMaster(QStringLiteral("gerente"), account));
    }

    void aSaveSendsBlanksAsNone() {
        const UserAccount account = userFormRulesAccount(QStringLiteral("Ana Souza"));
        // Starts from the opened fields, so what is not retyped makes the full trip from account
        // to form to request.
        UserEditFields typed = userEditFieldsOf(account);
        typed.login = QStringLiteral("  ana.s  ");
        typed.sobrenome = QStringLiteral("   ");
        typed.telefone = QString();
        const UserUpdateRequest r = userUpdateOf(account, typed);
        QCOMPARE(r.id, 7);
        QCOMPARE(r.login, std::optional<QString>(QStringLiteral("ana.s")));
        QCOMPARE(r.nome, std::optional<QString>(QStringLiteral("Ana")));
        // Three blanks trim down to nothing, which goes out as no surname and not as an empty one.
        QCOMPARE(r.sobrenome, std::nullopt);
        QCOMPARE(r.email, std::optional<QString>(QStringLiteral("ana@x.br")));
        // A cleared phone is no phone at all, not an empty text.
        QCOMPARE(r.telefone, std::nullopt);
        // The account stores gerente in lower case, and the request carries the form's spelling.
        QCOMPARE(r.privilege, QStringLiteral("Gerente"));
        typed.telefone = QStringLiteral("(41) 99999-8888");
        // The mask is stripped again: "(41) 99999-8888" leaves the 11 digits 41999998888.
        QCOMPARE(userUpdateOf(account, typed).telefone,
                 std::optional<QString>(QStringLiteral("41999998888")));
    }

    // Each field has an error of its own, and one error does not hide another. The last row fails
    // all three checks at once.
    void theNewUserFormRefuses_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("usernameError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("confirmationError");
        QTest::newRow("all good") << "joana"
                                  << "1234"
                                  << "1234"
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("blank login") << "   "
                                     << "1234"
                                     << "1234"
                                     << "Informe o usuário"
                                     << ""
                                     << "";
        // One character below the limit. The confirmation matches, so only the password error may
        // show up.
        QTest::newRow("short password") << "joana"
                                        << "123"
                                        << "123"
                                        << ""
                                        << "Informe ao menos 4 caracteres"
                                        << "";
        // The password is measured as typed: four blanks count as 4 characters, while a login of
        // blanks counts as empty.
        QTest::newRow("four blanks pass") << "joana"
                                          << "    "
                                          << "    "
                                          << ""
                                          << ""
                                          << "";
        // The two differ only in the case of the last letter, so the comparison has to be
        // case-sensitive.
        QTest::newRow("not matching") << "joana"
                                      << "abcd"
                                      << "abcD"
                                      << ""
                                      << ""
                                      << "As senhas não conferem";
        QTest::newRow("everything") << ""
                                    << ""
                                    << "x"
                                    << "Informe o usuário"
                                    << "Informe ao menos 4 caracteres"
                                    << "As senhas não conferem";
    }
    void theNewUserFormRefuses() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, usernameError);
        QFETCH(QString, passwordError);
        QFETCH(QString, confirmationError);
        NewUserFields fields;
        fields.username = username;
        fields.password = password;
        fields.confirmation = confirmation;
        const NewUserErrors errors = newUserErrors(fields);
        QCOMPARE(errors.username.value_or(QString()), usernameError);
        QCOMPARE(errors.password.value_or(QString()), passwordError);
        QCOMPARE(errors.confirmation.value_or(QString()), confirmationError);
        // The joined text is empty only when none of the three errors is expected, so any() must
        // be true exactly when at least one is.
        QCOMPARE(errors.any(), !QString(usernameError + passwordError + confirmationError).isEmpty());
    }

    void theNewUserRequest() {
        NewUserFields fields;
        fields.username = QStringLiteral(" joana ");
        // Blanks at the start and inside a password belong to it, so trimming here would change
        // what the user typed.
        fields.password = QStringLiteral(" 12 4");
        fields.nome = QStringLiteral("  Joana ");
        fields.sobrenome = QStringLiteral("  ");
        fields.telefone = QStringLiteral("(11) 98765-4321");
        const NewUserRequest r = newUserRequestOf(fields);
        // Login and password as typed; the data source trims the login.
        QCOMPARE(r.username, QStringLiteral(" joana "));
        QCOMPARE(r.password, QStringLiteral(" 12 4"));
        // Neither the privilege nor the e-mail was set above: the first falls back to Usuario, the
        // second goes out as nullopt.
        QCOMPARE(r.privilege, QStringLiteral("Usuario"));
        QCOMPARE(r.nome, std::optional<QString>(QStringLiteral("Joana")));
        QCOMPARE(r.sobrenome, std::nullopt);
        QCOMPARE(r.email, std::nullopt);
        QCOMPARE(r.telefone, std::optional<QString>(QStringLiteral("11987654321")));
    }

    void whoCreatesAndPicks() {
        // List comparison includes the order, so this fixes the sequence of the options too.
        // Passing false drops Master and keeps the other four in place.
        QCOMPARE(allowedPrivilegeOptions(true),
                 (QStringList{"Master", "Gerente", "Usuario", "Balanceiro", "Coletas"}));
        QCOMPARE(allowedPrivilegeOptions(false),
                 (QStringList{"Gerente", "Usuario", "Balanceiro", "Coletas"}));
        // nullopt means that creating is allowed, otherwise the result is the text to show.
        QCOMPARE(newUserRefusal(true), std::nullopt);
        QCOMPARE(newUserRefusal(false),
                 std::optional<QString>(QStringLiteral("Somente usuários Master podem criar ou editar.")));
    }
};

VK_TEST_CLASS(UserFormRulesTest)
#include "test_user_form_rules.moc"
