/*
 * Drives the forgotten-password and new-password pages the way a user would, with typed text,
 * Return and button clicks, while a fake HTTP server answers for the portal. A test registers its
 * canned replies first, then builds the page on a data source pointing at that server, shows it,
 * acts, and waits on the controller's state because replies arrive through the event loop. It then
 * compares three views of the outcome: the labels on screen, the controller's state and the
 * requests the server recorded. Server and navigator are new for each data row, so request counts
 * start at zero. The password rule is also checked by itself, without a page.
 */
#include "infrastructure/auth/portal_auth_remote_data_source.h"
#include "presentation/features/auth/controller/password_reset_controllers.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/features/auth/view/reset_password_screen.h"
#include "support/app_look.h"
#include "support/fake_api_server.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/recording_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace test_password_reset_screens_detail {

// True only when the label exists, is visible and holds exactly this text. Qt reports a child as
// visible only while its parents are shown too, so this is meaningful only after showPage(). A
// missing label gives false instead of a null access.
bool shows(QWidget* page, const char* name, const QString& text) {
    auto* label = test::findByName<QLabel>(page, QString::fromLatin1(name));
    return label && label->isVisible() && label->text() == text;
}

}  // namespace test_password_reset_screens_detail

// The two password pages of the portal, driven with real keys against a fake portal.
class PasswordResetScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeApiServer> m_portal;
    // The pages are not handed this object, yet their navigation ends up in its `gone` list, so it
    // has to exist before a page is driven.
    std::unique_ptr<test::RecordingNavigator> m_nav;

    // Makes a new data source on each call, bound to the address of the current fake server. It
    // dereferences m_portal, so it works only between init() and cleanup().
    std::shared_ptr<PortalAuthRemoteDataSource> portal() {
        return std::make_shared<PortalAuthRemoteDataSource>(m_portal->baseUrl());
    }
    // Waits until the window system has exposed the window. The later checks of visibility,
    // keyboard focus and key input depend on a window that is really on screen.
    template <typename Page>
    void showPage(Page& page) {
        page.resize(1366, 768);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }
    // Saves the page once per look, with the look as suffix: "forgot_password_sent" gives
    // "forgot_password_sent_light" and "forgot_password_sent_dark". The scope object lives for one
    // pass of the loop, and the events are processed before the grab so that the page has taken
    // the new look when it is drawn.
    void shoot(QWidget* page, const QString& name) {
        for (const QString look : {QStringLiteral("light"), QStringLiteral("dark")}) {
            test::ScopedAppLook keep;
            test::applyLook(look);
            QCoreApplication::processEvents();
            test::grabToPng(page, name + QLatin1Char('_') + look);
        }
    }
    // Looks the input up by object name at each use, so renaming an input in a page breaks the
    // tests here and not at compile time.
    QLineEdit* field(QWidget* page, const char* name) {
        return test::findByName<QLineEdit>(page, QString::fromLatin1(name));
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and, for data-driven ones, before each row. A
    // request or a route left from one row therefore cannot satisfy the checks of the next.
    void init() {
        m_portal = std::make_unique<test::FakeApiServer>();
        m_nav = std::make_unique<test::RecordingNavigator>();
    }
    // The pages are locals of the test functions, so they are already destroyed when the navigator
    // and the server go away here.
    void cleanup() {
        m_nav.reset();
        m_portal.reset();
    }

    // A field with three blanks must give the same message as an empty one, so the text is judged
    // after trimming. The last row has a dot and a domain and lacks only the "@", which leads to
    // the other message.
    void forgotPageValidatesTheEmail_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QString() << QStringLiteral("Informe o e-mail.");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Informe o e-mail.");
        QTest::newRow("without at") << QStringLiteral("joao.empresa.com")
                                    << QStringLiteral("Informe um e-mail válido.");
    }
    // Return in the field submits the form. The error is checked directly after the key press,
    // with no wait, so validation has to finish synchronously; the empty request list shows that a
    // refused address never reaches the network.
    void forgotPageValidatesTheEmail() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        ForgotPasswordScreen page(portal());
        showPage(page);
        test::typeText(field(&page, "forgotEmail"), typed);
        test::pressKey(field(&page, "forgotEmail"), Qt::Key_Return);
        QVERIFY(test_password_reset_screens_detail::shows(&page, "forgotEmailError", error));
        QVERIFY(m_portal->requests.isEmpty());
    }

    // All three rows answer with status 200, so each counts as success whatever the body holds. A
    // "message" is shown with its outer blanks removed; an object without one, or a body that is
    // an array, falls back to the fixed text, which does not reveal whether the account exists.
    void forgotPageSendsTheTrimmedEmail_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("success");
        QTest::newRow("server message")
            << QByteArray(R"({"message":"  Enviamos o link para j***@empresa.com  "})")
            << QStringLiteral("Enviamos o link para j***@empresa.com");
        QTest::newRow("no message") << QByteArray(R"({"ok":true})")
                                    << QStringLiteral(
                                           "Se existir uma conta vinculada a este e-mail, enviaremos "
                                           "instruções para redefinição de senha.");
        QTest::newRow("not an object") << QByteArray(R"(["ok"])")
                                       << QStringLiteral(
                                              "Se existir uma conta vinculada a este e-mail, enviaremos "
                                              "instruções para redefinição de senha.");
    }
    void forgotPageSendsTheTrimmedEmail() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, success);
        m_portal->onJson(QStringLiteral("POST"), QStringLiteral("/api/portal/password/forgot"), 200, answer);
        ForgotPasswordScreen page(portal());
        showPage(page);
        test::typeText(field(&page, "forgotEmail"), QStringLiteral("  joao@empresa.com "));
        test::click(test::findByName<QPushButton>(&page, QStringLiteral("forgotSend")));
        // This relies on the click having set `sending` before it returns. If the flag were raised
        // later, the wait would end at once and the success label would be looked for too early.
        QVERIFY(test::waitFor([&] { return !page.controller().state().sending; }));
        QVERIFY(test_password_reset_screens_detail::shows(&page, "forgotSuccess", success));
        QVERIFY(!test::findByName<QLabel>(&page, QStringLiteral("forgotError"))->isVisible());
        const auto sent =
            m_portal->requestsTo(QStringLiteral("POST"), QStringLiteral("/api/portal/password/forgot"));
        QCOMPARE(sent.size(), 1);
        // Compares bytes, so the body must hold this one key and no extra spacing. The typed text
        // had two blanks in front and one behind; none of them may arrive.
        QCOMPARE(sent.first().body, QByteArray(R"({"email":"joao@empresa.com"})"));
        // A plain client: no session headers go to the portal.
        QVERIFY(!sent.first().hasHeader("Authorization") && !sent.first().hasHeader("X-API-KEY"));
        // The picture's name does not depend on the row, so only one row takes it; otherwise each
        // row would write under the same name.
        if (QTest::currentDataTag() == QLatin1String("server message"))
            shoot(&page, QStringLiteral("forgot_password_sent"));
    }

    // Two different causes, a refusal by the server and a data source with an empty address, must
    // lead to the same text on the page.
    void forgotPageShowsItsOwnFailureText_data() {
        QTest::addColumn<bool>("emptyBase");
        QTest::newRow("server error with message") << false;
        QTest::newRow("no portal address") << true;
    }
    void forgotPageShowsItsOwnFailureText() {
        QFETCH(bool, emptyBase);
        // The reply carries its own "error" text, and the page must not show it: the fixed
        // sentence is expected instead. The page for the new password behaves the other way and
        // does show the server's words. With the empty address this reply stays registered but is
        // never asked for.
        m_portal->onJson(QStringLiteral("POST"), QStringLiteral("/api/portal/password/forgot"), 422,
                         R"({"error":"E-mail desconhecido"})");
        ForgotPasswordScreen page(emptyBase ? std::make_shared<PortalAuthRemoteDataSource>(QString())
                                            : portal());
        showPage(page);
        test::typeText(field(&page, "forgotEmail"), QStringLiteral("joao@empresa.com"));
        test::pressKey(field(&page, "forgotEmail"), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return !page.controller().state().sending; }));
        QVERIFY(test_password_reset_screens_detail::shows(
            &page, "forgotError", QStringLiteral("Não foi possível enviar a solicitação. Tente novamente.")));
        // With an empty address the failure has to come about before anything is sent, hence 0
        // requests; the 422 row must send exactly one, so a failure is not repeated automatically.
        QCOMPARE(m_portal->requests.size(), emptyBase ? 0 : 1);
        if (emptyBase) shoot(&page, QStringLiteral("forgot_password_failed"));
        // The way back to the login has to work after a failure as well, and must navigate exactly
        // once.
        test::click(test::findByName<QPushButton>(&page, QStringLiteral("forgotBack")));
        QCOMPARE(m_nav->gone, QStringList{QStringLiteral("/login")});
    }

    // Pins the compiled-in address to empty. A page built without a data source must then end with
    // an error text after a submit, rather than stay in its sending state.
    void builtInPortalAddressIsEmpty() {
        QCOMPARE(PortalAuthRemoteDataSource::builtInBaseUrl(), QString());
        ForgotPasswordScreen page;
        showPage(page);
        test::typeText(field(&page, "forgotEmail"), QStringLiteral("joao@empresa.com"));
        test::pressKey(field(&page, "forgotEmail"), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return page.controller().state().errorText.has_value(); }));
    }

    // A null string and a string of blanks both count as no token.
    void resetPageWithoutTokenRefusesAtOnce_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
    }
    void resetPageWithoutTokenRefusesAtOnce() {
        QFETCH(QString, token);
        ResetPasswordScreen page(token, portal());
        showPage(page);
        // The page must leave its validating state even though no reply will ever come, since
        // without a token nothing is asked of the server. The request list below confirms that.
        QVERIFY(test::waitFor([&] { return !page.controller().state().validating; }));
        // This text differs from "Link inválido ou expirado.", which belongs to a token that was
        // checked and refused, so a mix-up of the two paths would show here.
        QVERIFY(test_password_reset_screens_detail::shows(
            &page, "resetLinkError",
            QStringLiteral("Link inválido. Solicite uma nova redefinição de senha.")));
        QVERIFY(m_portal->requests.isEmpty());
        // True for the first row only: the blank token has a length of three, so it is not empty
        // and takes no picture.
        if (token.isEmpty()) shoot(&page, QStringLiteral("reset_password_no_token"));
        test::click(test::findByName<QPushButton>(&page, QStringLiteral("resetInvalidBack")));
        QCOMPARE(m_nav->gone, QStringList{QStringLiteral("/login")});
    }

    // Only status 200 with a JSON boolean true opens the form; the string "true" is refused. For a
    // failure the text is picked in order: a non-blank "error", then "message", then the fixed
    // sentence. So {"error":"  ","message":"Token vencido"} shows "Token vencido", and the plain
    // body "falha" with status 500 shows the fixed one.
    void resetPageLinkCheck_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("linkError");
        QTest::newRow("valid") << 200 << QByteArray(R"({"valid":true})") << true << QString();
        QTest::newRow("valid as text") << 200 << QByteArray(R"({"valid":"true"})") << false
                                       << QStringLiteral("Link inválido ou expirado.");
        QTest::newRow("not valid") << 200 << QByteArray(R"({"valid":false})") << false
                                   << QStringLiteral("Link inválido ou expirado.");
        QTest::newRow("server's words") << 410 << QByteArray(R"({"error":"Este link já foi usado."})")
                                        << false << QStringLiteral("Este link já foi usado.");
        QTest::newRow("message when no error")
            << 400 << QByteArray(R"({"error":"  ","message":"Token vencido"})") << false
            << QStringLiteral("Token vencido");
        QTest::newRow("bare failure")
            << 500 << QByteArray("falha") << false << QStringLiteral("Link inválido ou expirado.");
    }
    void resetPageLinkCheck() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, valid);
        QFETCH(QString, linkError);
        // The handler runs later, when the request arrives while the test waits, and keeps its own
        // copies of the row's status and body.
        m_portal->on(QStringLiteral("GET"), QStringLiteral("/api/portal/password/reset/validate"),
                     [status, answer](const test::RecordedRequest&) {
                         return test::FakeResponse::guessed(status, answer);
                     });
        // The token has a blank on each side, as a badly copied link might; the query must carry
        // "tok-abc" without them.
        ResetPasswordScreen page(QStringLiteral(" tok-abc "), portal());
        showPage(page);
        QVERIFY(test::waitFor([&] { return !page.controller().state().validating; }));
        const auto asked = m_portal->requestsTo(QStringLiteral("GET"),
                                                QStringLiteral("/api/portal/password/reset/validate"));
        // One request exactly: opening the page checks the link once and does not repeat it, not
        // even after a 500.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().query.queryItemValue(QStringLiteral("token")), QStringLiteral("tok-abc"));
        QCOMPARE(page.controller().state().tokenValid, valid);
        // The form appears only for a valid link. Otherwise the password field stays hidden and
        // the link error stands in its place.
        QCOMPARE(field(&page, "resetPassword")->isVisible(), valid);
        if (!valid) QVERIFY(test_password_reset_screens_detail::shows(&page, "resetLinkError", linkError));
        // After a good check the cursor must already be in the first password field, so the user
        // can type without a click.
        if (valid) QCOMPARE(QApplication::focusWidget(), field(&page, "resetPassword"));
    }

    // With a token but no address the check itself fails. The page must show the general link
    // error and stop validating instead of waiting for a reply.
    void resetPageWithNoPortalAddress() {
        ResetPasswordScreen page(QStringLiteral("tok"),
                                 std::make_shared<PortalAuthRemoteDataSource>(QString()));
        showPage(page);
        QVERIFY(test::waitFor([&] { return !page.controller().state().validating; }));
        QVERIFY(test_password_reset_screens_detail::shows(&page, "resetLinkError",
                                                          QStringLiteral("Link inválido ou expirado.")));
    }

    // An empty expected error means that field must have none. "çãéí1234" has eight characters and
    // four digits but no unaccented letter, so the policy refuses it. "senha1234" against
    // "senha12345" meets the policy, which leaves only the mismatch to report. The first row shows
    // that both fields are judged in one go, not just the first bad one.
    void resetPageValidatesThePasswords_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("confirmError");
        const QString policy =
            QStringLiteral("A senha deve ter no mínimo 8 caracteres, com pelo menos uma letra e um número.");
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("Informe a nova senha.")
                                    << QStringLiteral("Confirme a nova senha.");
        QTest::newRow("seven characters")
            << QStringLiteral("abc1234") << QStringLiteral("abc1234") << policy << QString();
        QTest::newRow("letters only")
            << QStringLiteral("abcdefgh") << QStringLiteral("abcdefgh") << policy << QString();
        QTest::newRow("digits only") << QStringLiteral("12345678") << QStringLiteral("12345678") << policy
                                     << QString();
        QTest::newRow("accented letters only")
            << QStringLiteral("çãéí1234") << QStringLiteral("çãéí1234") << policy << QString();
        QTest::newRow("different") << QStringLiteral("senha1234") << QStringLiteral("senha12345") << QString()
                                   << QStringLiteral("As senhas não coincidem.");
    }
    void resetPageValidatesThePasswords() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordError);
        QFETCH(QString, confirmError);
        m_portal->onJson(QStringLiteral("GET"), QStringLiteral("/api/portal/password/reset/validate"), 200,
                         R"({"valid":true})");
        ResetPasswordScreen page(QStringLiteral("tok"), portal());
        showPage(page);
        // Waits for tokenValid and not merely for the end of validating, so a refused link stops
        // the test here. The fields are typed into only after that, as they are hidden before.
        QVERIFY(test::waitFor([&] { return page.controller().state().tokenValid; }));
        test::typeText(field(&page, "resetPassword"), password);
        test::typeText(field(&page, "resetConfirm"), confirmation);
        test::pressKey(field(&page, "resetConfirm"), Qt::Key_Return);
        const ResetPasswordState& s = page.controller().state();
        // value_or turns "no error" into an empty string, which lets a row state both cases with
        // one column.
        QCOMPARE(s.newPasswordError.value_or(QString()), passwordError);
        QCOMPARE(s.confirmError.value_or(QString()), confirmError);
        if (!passwordError.isEmpty())
            QVERIFY(test_password_reset_screens_detail::shows(&page, "resetPasswordError", passwordError));
        // Counts only the POSTs, since the link check has already put a GET in the list.
        QVERIFY(m_portal->requestsTo(QStringLiteral("POST"), QStringLiteral("/api/portal/password/reset"))
                    .isEmpty());
        if (QTest::currentDataTag() == QLatin1String("both empty"))
            shoot(&page, QStringLiteral("reset_password_errors"));
    }

    // Each row fills either the success or the error column. An answer without a message gives the
    // standard success text, a 400 shows the server's own "error", and a body that is not JSON
    // gives the standard failure text.
    void resetPageSavesThePasswordsAsTyped_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("error");
        QTest::newRow("saved with message") << 200 << QByteArray(R"({"message":"Senha alterada."})")
                                            << QStringLiteral("Senha alterada.") << QString();
        QTest::newRow("saved") << 200 << QByteArray("{}") << QStringLiteral("Senha redefinida com sucesso.")
                               << QString();
        QTest::newRow("server's words") << 400 << QByteArray(R"({"error":"Senha já usada antes."})")
                                        << QString() << QStringLiteral("Senha já usada antes.");
        QTest::newRow("bare failure")
            << 502 << QByteArray("bad gateway") << QString()
            << QStringLiteral("Não foi possível redefinir a senha. Tente novamente.");
    }
    void resetPageSavesThePasswordsAsTyped() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, success);
        QFETCH(QString, error);
        m_portal->onJson(QStringLiteral("GET"), QStringLiteral("/api/portal/password/reset/validate"), 200,
                         R"({"valid":true})");
        m_portal->on(QStringLiteral("POST"), QStringLiteral("/api/portal/password/reset"),
                     [status, answer](const test::RecordedRequest&) {
                         return test::FakeResponse::guessed(status, answer);
                     });
        // The token is trimmed, blanks and tab alike, while the passwords typed below keep their
        // blanks: a blank can be a deliberate part of a password.
        ResetPasswordScreen page(QStringLiteral("  tok-abc\t"), portal());
        showPage(page);
        QVERIFY(test::waitFor([&] { return page.controller().state().tokenValid; }));
        test::typeText(field(&page, "resetPassword"), QStringLiteral(" nova1234 "));
        QCOMPARE(field(&page, "resetPassword")->echoMode(), QLineEdit::Password);
        // The eye button reveals only its own field; the confirmation must stay masked.
        test::click(test::findByName<QToolButton>(&page, QStringLiteral("resetPasswordEye")));
        QCOMPARE(field(&page, "resetPassword")->echoMode(), QLineEdit::Normal);
        QCOMPARE(field(&page, "resetConfirm")->echoMode(), QLineEdit::Password);
        test::typeText(field(&page, "resetConfirm"), QStringLiteral(" nova1234 "));
        test::click(test::findByName<QPushButton>(&page, QStringLiteral("resetSave")));
        // `submitting` is also false before the save begins, so by itself it could end the wait
        // too early. Requiring the recorded POST as well ties the wait to a save that really took
        // place.
        QVERIFY(test::waitFor([&] {
            return !page.controller().state().submitting &&
                   !m_portal->requestsTo(QStringLiteral("POST"), QStringLiteral("/api/portal/password/reset"))
                        .isEmpty();
        }));
        const auto sent =
            m_portal->requestsTo(QStringLiteral("POST"), QStringLiteral("/api/portal/password/reset"));
        // An exact comparison, so it fixes the key names, their order and the blanks around both
        // passwords.
        QCOMPARE(
            sent.first().body,
            QByteArray(R"({"token":"tok-abc","password":" nova1234 ","confirm_password":" nova1234 "})"));
        const ResetPasswordState& s = page.controller().state();
        // Checks both values in each row, so a success may not leave an error behind, nor a
        // failure a success text.
        QCOMPARE(s.successText.value_or(QString()), success);
        QCOMPARE(s.submitError.value_or(QString()), error);
        if (!success.isEmpty())
            QVERIFY(test_password_reset_screens_detail::shows(&page, "resetSuccess", success));
        if (!error.isEmpty())
            QVERIFY(test_password_reset_screens_detail::shows(&page, "resetSubmitError", error));
        // The form stays; the user leaves with "Voltar ao login".
        QVERIFY(field(&page, "resetPassword")->isVisible());
        if (QTest::currentDataTag() == QLatin1String("server's words"))
            shoot(&page, QStringLiteral("reset_password_server_error"));
        test::click(test::findByName<QPushButton>(&page, QStringLiteral("resetBack")));
        QCOMPARE(m_nav->gone, QStringList{QStringLiteral("/login")});
    }

    // The rule needs at least eight characters, one of a-z or A-Z, and one of 0-9. "ááááá123" is
    // long enough yet has no plain letter; changing one "á" to "a" makes it pass. Blanks count
    // towards the length. The last row has eight characters and fails only because its digit is
    // not an ASCII one.
    void passwordPolicy_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("meets");
        QTest::newRow("eight with letters and digits") << QStringLiteral("abcdef12") << true;
        QTest::newRow("just short") << QStringLiteral("abcde12") << false;
        QTest::newRow("no digit") << QStringLiteral("abcdefgh") << false;
        QTest::newRow("no letter") << QStringLiteral("12345678") << false;
        QTest::newRow("accented only") << QStringLiteral("ááááá123") << false;
        QTest::newRow("accented plus ascii letter") << QStringLiteral("ááááa123") << true;
        QTest::newRow("blanks count") << QStringLiteral(" a      1") << true;
        QTest::newRow("arabic-indic digits") << QStringLiteral("abcdefg\u0661") << false;
    }
    // Calls the static rule directly, so a failure here points to the rule itself and not to the
    // page that uses it.
    void passwordPolicy() {
        QFETCH(QString, password);
        QFETCH(bool, meets);
        QCOMPARE(PortalAuthRemoteDataSource::passwordMeetsPolicy(password), meets);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated meta-object code has to be
// included here, after the class; without it the slots could not be run or linked.
VK_TEST_CLASS(PasswordResetScreensTest)
#include "test_password_reset_screens.moc"
