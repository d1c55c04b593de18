/*
 * Checks the other collection pages: the list pages that show an under-development notice, the
 * detail of one operation, the notes and the driver's login. Each test sets up a fixture with a
 * fake server, registers the replies, shows a page at 1366x768 and waits on a controller flag or a
 * widget before it reads the texts. ColetasServer points the pages at that server, or at a closed
 * address. Stored logins, device data and notes go through the real stores, so they have to be
 * saved before the page that reads them is built.
 */
#include "core/config/device_registration.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "infrastructure/coletas/coletas_notes_store.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/coletas/controller/coletas_controllers.h"
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "presentation/features/coletas/view/coletas_home_screen.h"
#include "presentation/features/coletas/view/coletas_login_screen.h"
#include "presentation/features/coletas/view/erp_coletas_screen.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;

namespace coletas_screens_test_detail {

// Turns {'ok':true} into {"ok":true}. Accented text passes through as UTF-8, but an apostrophe
// inside a value would become a quote and break the JSON.
QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// Collects the text of each visible label under root, so a test can ask whether a text is on the
// page without knowing which label holds it. Hidden labels are left out, which makes a missing
// text meaningful too.
QStringList labelTexts(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisibleTo(root)) out << l->text();
    return out;
}

// Waits for the layout to settle, saves a picture and then fails on faint or cut texts. The
// failure returns from this helper only, so a test that goes on with more steps checks
// currentTestFailed after the call.
void expectReadsWell(QWidget* screen, const QString& name) {
    test::waitFor([screen] { return test::cutLabels(screen).isEmpty(); });
    test::grabToPng(screen, name);
    QStringList faults = test::lowContrastTexts(screen) + test::cutLabels(screen);
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The collections API of the fixture's server, with a fixed machine id; its end waits for the
// pages' writes.
struct ColetasServer {
    explicit ColetasServer(const QString& baseUrl) {
        api.baseUrl = baseUrl;
        // The lambda is a coroutine and captures nothing, so its task depends on no object that
        // could be gone when it resumes.
        api.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-77"); };
    }
    ~ColetasServer() {
        test::waitFor([] { return PendingIo::count() == 0; });
    }
    ColetasServer(const ColetasServer&) = delete;
    ColetasServer& operator=(const ColetasServer&) = delete;

    CompanyApiOptions api;
};

// The titles of the notes shown, top to bottom.
QStringList noteTitles(QWidget* page) {
    QStringList out;
    for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("coletasNotaTitulo")))
        if (l->isVisibleTo(page)) out << l->text();
    return out;
}

// Builds a login reply that succeeds in each field and varies in the privilege alone, so a refusal
// for "gerente" can come from nothing else. The text is put in without escaping and must be plain.
QByteArray loginReply(const char* privilegio) {
    return QByteArray(R"({"status":"ok","id":31,"usuario":"rui","nome":"Rui","privilegio":")") + privilegio +
           R"(","token":"tok-c","api_key":"key-c","permissoes":[]})";
}

}  // namespace coletas_screens_test_detail

namespace cstd = coletas_screens_test_detail;

class ColetasScreensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The rows shared by the tests that vary in the look alone; their own _data slots call it.
    // QTest does not run a slot whose name ends in _data as a test.
    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    // Both entries load their lists, yet show the under-development page.
    void entriesLoadYetShowTheUnderDevelopmentPage_data() { looks_data(); }
    void entriesLoadYetShowTheUnderDevelopmentPage() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        cstd::ColetasServer coletas(fx.server.baseUrl());
        // One reply serves both pages, because the route is given without its query. What tells
        // their requests apart is the limit: 200 for the first page and 40 for the home.
        fx.server.onJson("GET", "/api/coletas/operacoes", 200, R"({"items":[{"id":1},{"id":2}]})");
        ErpColetasScreen erp(coletas.api);
        erp.resize(1366, 768);
        erp.show();
        QVERIFY(test::waitFor([&] { return erp.controller().state().carregado; }));
        QCOMPARE(erp.controller().state().operacoes.size(), 2);
        // The last request is the one the page has just made, so this has to be read before the
        // home page is built and loads its own list.
        QCOMPARE(fx.server.requests.last().query.queryItemValue(QStringLiteral("limit")),
                 QStringLiteral("200"));
        const QStringList texts = cstd::labelTexts(&erp);
        QVERIFY(texts.contains(QStringLiteral("Coletas registradas")));
        QVERIFY(texts.contains(QStringLiteral("Em desenvolvimento")));
        QVERIFY(texts.contains(ColetasEmDesenvolvimentoScreen::textoAviso()));
        cstd::expectReadsWell(&erp, QStringLiteral("coletas_erp_") + look);
        // Stops here when the first page reads badly, before the second one is built.
        if (QTest::currentTestFailed()) return;

        ColetasHomeScreen home(coletas.api);
        home.resize(1366, 768);
        home.show();
        QVERIFY(test::waitFor([&] { return home.controller().state().carregado; }));
        QCOMPARE(home.controller().state().operacoes.size(), 2);
        QCOMPARE(fx.server.requests.last().query.queryItemValue(QStringLiteral("limit")),
                 QStringLiteral("40"));
        QVERIFY(cstd::labelTexts(&home).contains(QStringLiteral("Varkendal_ Coletas")));
        QVERIFY(cstd::labelTexts(&home).contains(QStringLiteral("Em desenvolvimento")));
    }

    void theHomeWithoutAServerShowsTheSamePage() {
        test::DataSourceFixture fx;
        cstd::ColetasServer coletas(test::closedAddress());
        ColetasHomeScreen home(coletas.api);
        home.resize(1366, 768);
        home.show();
        // The flag carregado means that the load has ended, not that it worked: it becomes true
        // here with no server at all.
        QVERIFY(test::waitFor([&] { return home.controller().state().carregado; }));
        // The failure is kept in the state, but the page stays the same and must not show the
        // message.
        QCOMPARE(home.controller().state().erro,
                 QStringLiteral("Sem conexão. A coleta pode ficar na fila offline."));
        QVERIFY(cstd::labelTexts(&home).contains(QStringLiteral("Em desenvolvimento")));
        QVERIFY(!cstd::labelTexts(&home).contains(
            QStringLiteral("Sem conexão. A coleta pode ficar na fila offline.")));
    }

    void theDetailShowsTheOperationsItems_data() { looks_data(); }
    void theDetailShowsTheOperationsItems() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        cstd::ColetasServer coletas(fx.server.baseUrl());
        // The reply mixes key styles, clienteNome beside peso_estimado_kg, and both have to be
        // read. Its four entries are a batch of 120 kg, a material without a weight, a catalogue
        // line without a name, and a 7 that is no object and must not keep the others from being
        // shown.
        fx.server.onJson(
            "GET", "/api/coletas/operacoes/31", 200,
            cstd::js("{'operacao':{'codigoOperacao':'COL-0031','status':'RASCUNHO','clienteNome':"
                     "'Ferro Velho São João','itens':[{'modo':'LOTE_MISTO','peso_estimado_kg':120},"
                     "{'modo':'CATALOGO','material_nome':'Cobre mel'},{'modo':'CATALOGO'},7]}}"));
        ColetasDetalheScreen detail(
            31, [] {}, coletas.api);
        detail.resize(1366, 768);
        detail.show();
        // Read right after show, before the event loop has run, so the reply cannot be in yet and
        // the title is still the general one.
        QCOMPARE(detail.titleLabel()->text(), QStringLiteral("Coleta"));
        QVERIFY(test::waitFor([&] { return !detail.controller().state().carregando; }));
        QCOMPARE(detail.titleLabel()->text(), QStringLiteral("COL-0031"));
        const QStringList texts = cstd::labelTexts(&detail);
        // Missing values have their own texts: a line without a name reads "Material" and one
        // without a weight reads "Peso: — kg". The strings hold accents, so they are decoded as
        // UTF-8 before the comparison.
        for (const char* expected :
             {"RASCUNHO", "Ferro Velho São João", "—", "LOTE MISTO", "Peso: 120 kg", "Cobre mel", "Material",
              "Peso: — kg", "Não move estoque nem cria pedido."})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        cstd::expectReadsWell(&detail, QStringLiteral("coletas_detalhe_") + look);
    }

    void theDetailsOtherStates_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("shown");
        // The list is also accepted under "items", and the weight as a text with a decimal comma:
        // '8,5' is shown as "Peso: 8,5 kg".
        QTest::newRow("items instead of itens")
            << 200 << cstd::js("{'operacao':{'items':[{'material_nome':'Latão','pesoEstimadoKg':'8,5'}]}}")
            << QStringList{"Latão", "Peso: 8,5 kg"};
        // A text where the list should be counts as no lines: the status and the heading are still
        // shown.
        QTest::newRow("itens as text") << 200 << cstd::js("{'operacao':{'itens':'x','status':'ABERTA'}}")
                                       << QStringList{"ABERTA", "Itens"};
        // A 200 without an operation is a failure to the page, which shows its general message.
        // When the server sends a message of its own, as in the 404 row, that one is shown
        // instead.
        QTest::newRow("no operation")
            << 200 << cstd::js("{'ok':true}") << QStringList{"Não foi possível concluir a operação."};
        QTest::newRow("server message")
            << 404 << cstd::js("{'message':'Coleta removida'}") << QStringList{"Coleta removida"};
    }
    void theDetailsOtherStates() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, shown);
        test::DataSourceFixture fx;
        fx.signIn();
        cstd::ColetasServer coletas(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/coletas/operacoes/5", status, reply);
        // The callback is left empty, as this test does not leave the page.
        ColetasDetalheScreen detail(5, {}, coletas.api);
        detail.resize(1366, 768);
        detail.show();
        QVERIFY(test::waitFor([&] { return !detail.controller().state().carregando; }));
        const QStringList texts = cstd::labelTexts(&detail);
        for (const QString& expected : shown) QVERIFY2(texts.contains(expected), qPrintable(expected));
        // None of the replies carries a code, so the title keeps the general word it started with.
        QCOMPARE(detail.titleLabel()->text(), QStringLiteral("Coleta"));
    }

    // Notes typed on the page come back newest first, also after a restart.
    void notesComeBackNewestFirst_data() { looks_data(); }
    void notesComeBackNewestFirst() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        {
            // The block ends this page before the store is reset below, so the second page cannot
            // borrow anything from the first.
            ColetasNotasScreen page([] {});
            page.resize(1366, 768);
            page.show();
            // The empty text appears once the stored notes have been read and there are none, so
            // this also waits for the load.
            QVERIFY(test::waitFor([&] { return page.emptyLabel()->isVisible(); }));
            QCOMPARE(page.emptyLabel()->text(), QStringLiteral("Nenhuma anotação ainda."));
            QVERIFY(page.field()->hasFocus());
            test::typeText(page.field(), QStringLiteral("   "));
            test::pressKey(page.field(), Qt::Key_Return);
            QCOMPARE(page.field()->text(), QStringLiteral("   "));  // nothing stored, nothing cleared
            // One note is added with Return and the next with the button, so both ways are
            // covered. The field is emptied after a note is stored and can be typed in again at
            // once.
            test::replaceText(page.field(), QStringLiteral("Ligar para o pátio"));
            test::pressKey(page.field(), Qt::Key_Return);
            QVERIFY(test::waitFor([&] { return page.deleteButtons().size() == 1; }));
            QCOMPARE(page.field()->text(), QString());
            test::typeText(page.field(), QStringLiteral("Conferir a lona"));
            test::click(page.addButton());
            const QStringList newestFirst{"Conferir a lona", "Ligar para o pátio"};
            // Compares the exact order: the note typed second has to stand first.
            QVERIFY(test::waitFor([&] { return cstd::noteTitles(&page) == newestFirst; }));
            cstd::expectReadsWell(&page, QStringLiteral("coletas_notas_") + look);
            if (QTest::currentTestFailed()) return;
        }
        // Plays the restart. The writes have to be finished before the store is reset, or the new
        // page might read it without the last note.
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        ColetasNotasScreen again;
        again.resize(1366, 768);
        again.show();
        QVERIFY(test::waitFor([&] { return again.deleteButtons().size() == 2; }));
        // The last button belongs to the oldest note, "Ligar para o pátio", since the newest
        // stands first. The newer note is the one that must remain.
        test::click(again.deleteButtons().last());
        QVERIFY(test::waitFor([&] { return again.deleteButtons().size() == 1; }));
        // Asks the store and not the page, so a note removed from the view alone would be noticed.
        const QList<JsonObject> left = test::await(ColetasNotesStore::list());
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().text("texto"), QStringLiteral("Conferir a lona"));
    }

    void timesAreShownToTheSecond() {
        // The T becomes a blank and the fraction is cut off, so 08:15:30.250 reads 08:15:30. A
        // date without a time comes back unchanged.
        QCOMPARE(ColetasNotasController::quando(QStringLiteral("2026-03-02T08:15:30.250")),
                 QStringLiteral("2026-03-02 08:15:30"));
        QCOMPARE(ColetasNotasController::quando(QStringLiteral("2026-03-02")), QStringLiteral("2026-03-02"));
    }

    // The stored login fills the page; a driver logs in and "/coletas" opens.
    void aDriverLogsIn_data() {
        // Two rows cover both looks and both states of the remember box without crossing them.
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("remember");
        QTest::newRow("remember, light") << "light" << true;
        QTest::newRow("forget, dark") << "dark" << false;
    }
    void aDriverLogsIn() {
        QFETCH(QString, look);
        QFETCH(bool, remember);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::AuthHarness h(test::AuthHarness::Repository::real);
        // The stored data has to be there before the page is built, as the page reads it when it
        // starts. The 25 saved here must come back as tenant_id in the login request, while the
        // machine id comes from the function handed to the page.
        test::await(DeviceRegistrationStore::save(DeviceRegistration{QString(), 25, {}, {}}));
        test::await(AuthPreferences::saveCredentials(QStringLiteral("rui"), QStringLiteral("velha")));
        test::await(AuthPreferences::setRememberMe(true));
        h.fx.server.onJson("POST", "/acesso_remoto_login", 200, cstd::loginReply("motorista"));
        QStringList opened;
        ColetasLoginScreen page(
            *h.controller, [&](const QString& to) { opened << to; },
            []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-77"); });
        page.resize(1366, 768);
        page.show();
        // The user field is filled after an asynchronous read, so it is waited for; the password,
        // the box and the focus are then checked against the same stored login.
        QVERIFY(test::waitFor([&] { return page.userField()->text() == QStringLiteral("rui"); }));
        QCOMPARE(page.passwordField()->text(), QStringLiteral("velha"));
        QVERIFY(page.rememberBox()->isChecked());
        // With the user already filled in, typing starts at the password.
        QVERIFY(page.passwordField()->hasFocus());
        QCOMPARE(page.passwordField()->echoMode(), QLineEdit::Password);
        cstd::expectReadsWell(&page, QStringLiteral("coletas_login_") + look);
        if (QTest::currentTestFailed()) return;

        // The box starts ticked because the stored preference is true, so one click is enough to
        // turn it off in the "forget" row.
        if (!remember) test::click(page.rememberBox());
        QCOMPARE(page.controller().state().memorizar, remember);
        // A password unlike the stored one shows below which of the two was kept.
        test::replaceText(page.passwordField(), QStringLiteral("nova"));
        test::pressKey(page.passwordField(), Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return !opened.isEmpty(); }));
        QCOMPARE(opened, QStringList{"/coletas"});
        const QByteArray body = h.fx.server.requestsTo("POST", "/acesso_remoto_login").first().body;
        QVERIFY(body.contains(R"("client_app":"coletas")"));
        QVERIFY(body.contains(R"("machine_id":"maq-77")"));
        QVERIFY(body.contains(R"("tenant_id":25)"));
        // The successful login rewrites what was stored: with the box ticked "nova" takes the
        // place of "velha", and without it both the user and the password are gone.
        const AuthStoredCredentials stored = test::await(AuthPreferences::load());
        QCOMPARE(stored.remember, remember);
        QCOMPARE(stored.username, remember ? std::optional<QString>(QStringLiteral("rui")) : std::nullopt);
        QCOMPARE(stored.password, remember ? std::optional<QString>(QStringLiteral("nova")) : std::nullopt);
        QVERIFY(h.state().isAuthenticated());
    }

    void theFormChecksItsFields() {
        test::AuthHarness h(test::AuthHarness::Repository::real);
        ColetasLoginScreen page(*h.controller, [](const QString&) {});
        page.resize(1366, 768);
        page.show();
        // Waits until the stored login has been read, so that late values cannot overwrite what
        // the test types.
        QVERIFY(test::waitFor([&] { return page.controller().state().lido; }));
        QVERIFY(!page.rememberBox()->isChecked());  // nothing stored
        // Blanks do not count as a user name, unlike in the password below.
        test::typeText(page.userField(), QStringLiteral("   "));
        test::click(page.enterButton());
        QCOMPARE(page.userError()->text(), QStringLiteral("Informe o usuário"));
        QVERIFY(page.userError()->isVisible());
        QCOMPARE(page.passwordError()->text(), QStringLiteral("Informe a senha"));
        test::typeText(page.passwordField(), QStringLiteral("   "));  // blanks are a password
        test::click(page.enterButton());
        QVERIFY(!page.passwordError()->isVisible());
        // The second click clears the password's error, but the user is still blank, so the form
        // stops again and no request has left the page.
        QVERIFY(h.fx.server.requests.isEmpty());
    }

    void otherUsersAndFailuresStayOut_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // The server accepts this login; the page itself turns it down for the privilege and shows
        // its own text.
        QTest::newRow("not a collections user")
            << 200 << cstd::loginReply("gerente") << ColetasLoginController::textoSemPermissao();
        // An empty message means that the wording is not compared: the test then asks only for
        // some text.
        QTest::newRow("wrong password")
            << 401 << QByteArray(R"({"status":"error","message":"Senha incorreta."})") << "";
    }
    void otherUsersAndFailuresStayOut() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        test::AuthHarness h(test::AuthHarness::Repository::real);
        // The device is registered as "reg-dev" and the page gets no function for the machine id,
        // so the id in the request has to come from this registration.
        test::await(DeviceRegistrationStore::save(DeviceRegistration{QStringLiteral("reg-dev"), 0, {}, {}}));
        // The stored user differs from the one typed later, so a failed login that wrote to the
        // store would be seen.
        test::await(AuthPreferences::saveCredentials(QStringLiteral("ana"), QStringLiteral("guardada")));
        test::await(AuthPreferences::setRememberMe(true));
        h.fx.server.onJson("POST", "/acesso_remoto_login", status, reply);
        QStringList opened;
        ColetasLoginScreen page(*h.controller, [&](const QString& to) { opened << to; });
        page.resize(1366, 768);
        page.show();
        QVERIFY(test::waitFor([&] { return page.controller().state().lido; }));
        test::replaceText(page.userField(), QStringLiteral("joao"));
        test::replaceText(page.passwordField(), QStringLiteral("errada"));
        test::click(page.enterButton());
        // The visible error marks the end of the attempt, so the checks below read the final
        // state.
        QVERIFY(test::waitFor([&] { return page.errorLabel()->isVisible(); }));
        if (!message.isEmpty()) QCOMPARE(page.errorLabel()->text(), message);
        QVERIFY(!page.errorLabel()->text().isEmpty());
        // A refusal has three sides: no route is opened, the session stays signed out, and the
        // form can be used again with what was typed still in it.
        QVERIFY(opened.isEmpty());
        QVERIFY(!h.state().isAuthenticated());
        QVERIFY(page.enterButton()->isEnabled());
        QCOMPARE(page.userField()->text(), QStringLiteral("joao"));
        QCOMPARE(page.passwordField()->text(), QStringLiteral("errada"));
        const QByteArray body = h.fx.server.requestsTo("POST", "/acesso_remoto_login").first().body;
        QVERIFY(body.contains(R"("machine_id":"reg-dev")"));
        // The stored login stays as it was.
        const AuthStoredCredentials stored = test::await(AuthPreferences::load());
        // The remember preference is on in this test, and even so "joao" and "errada" must not
        // replace the stored pair after a refusal.
        QCOMPARE(stored.username, std::optional<QString>(QStringLiteral("ana")));
        QCOMPARE(stored.password, std::optional<QString>(QStringLiteral("guardada")));
        // The message pushes "Entrar" down, whole.
        QVERIFY(test::waitFor([&] { return test::unreachableButtons(&page).isEmpty(); }));
        // The status in the name keeps the pictures of the two rows apart.
        test::grabToPng(&page, QStringLiteral("coletas_login_falha_") + QString::number(status));
    }
};

// As in any .cpp that declares a Q_OBJECT class, the .moc is included below it.
VK_TEST_CLASS(ColetasScreensTest)
#include "test_coletas_screens.moc"
