/*
 * Runs the company profile page against a fake server and in-memory secure storage. init() builds
 * the services, points the company preferences at the fake server, stores session values and sets
 * a default GET answer; it runs anew for each data row. A test then adjusts m_user or the routes,
 * calls open() and works through the page's named fields. Results are read from the widgets, from
 * the PUT requests the server recorded and from the local stores. cleanup() closes the page first
 * and waits for requests still under way before the server goes.
 */
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "platform/secure_storage.h"
#include "presentation/features/settings/controller/company_profile_settings_controller.h"
#include "presentation/features/settings/view/company_profile_settings_screen.h"
#include "support/async.h"
#include "support/company_server.h"
#include "support/public_geo_fixture.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace company_profile_screen_test_detail {

// Numbers are bare digits here, so the tests can tell the stored form from the masked one:
// "86010000" is shown as 86010-000. The quoted trade name "Boa Vista" occurs once, which
// carregarDadosBringsTheServersCopyBack relies on when it replaces it.
const QByteArray kProfile =
    R"({"found": true, "profile": {"razao_social": "Reciclagem Boa Vista Ltda", "nome_fantasia": "Boa Vista",)"
    R"( "cnpj": "12345678000195", "rua": "Rua das Palmeiras", "numero": "120", "bairro": "Centro",)"
    R"( "cidade": "Londrina", "uf": "PR", "cep": "86010000", "telefone": "4333334444",)"
    R"( "celular": "43999998888", "email": "contato@boavista.com.br"}})";

// Only the privilege varies; no test here looks at the id or the login.
UserAccount account(const char* privilege) {
    UserAccount a;
    a.id = 7;
    a.usuarioLogin = QStringLiteral("ana");
    a.privilegio = QString::fromUtf8(privilege);
    return a;
}

}  // namespace company_profile_screen_test_detail

class CompanyProfileSettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PublicGeoServices> m_services;
    // SecureStorage is handed a raw pointer to this object, so it must stay alive until cleanup()
    // sets the instance back to null.
    std::unique_ptr<InMemorySecureStorage> m_storage;
    std::unique_ptr<CompanyProfileSettingsScreen> m_screen;
    // The signed-in user, empty for nobody. The controller asks for it through a lambda, so a
    // change made before open() is what the page sees.
    AccessControl::Account m_user;

    test::FakeApiServer& server() { return m_services->server; }
    // Resets the stores in memory while the saved values stay, as if the program had been started
    // again.
    void restart() {
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
    }
    // The load answer and m_user must be in place before this, because the page loads before it
    // returns. A failed check here leaves open() but not the calling test.
    void open() {
        auto* controller = new CompanyProfileSettingsController([this] { return m_user; });
        m_screen = std::make_unique<CompanyProfileSettingsScreen>(controller, nullptr, [] {});
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::waitFor([this] { return !m_screen->isShowingLoading(); }));
    }
    QLineEdit* field(const char* name) const { return m_screen->field(QString::fromLatin1(name)); }
    // Gives the error text the user can see: a missing label and a hidden one both count as empty.
    // isVisibleTo() asks about the label relative to the page, so whether the window itself is
    // shown plays no part.
    QString error(const char* name) const {
        QLabel* label = m_screen->fieldError(QString::fromLatin1(name));
        return label && label->isVisibleTo(m_screen.get()) ? label->text() : QString();
    }
    QList<RecordedRequest> puts() const {
        return m_services->server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/company/profile"));
    }

  private Q_SLOTS:
    void init() {
        m_services = std::make_unique<test::PublicGeoServices>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        vk::test::pointCompanyPreferencesAt(server().baseUrl());
        restart();
        // Settings the geo fixture wrote are read again after the restart.
        await(AuthPreferences::saveSessionToken(QStringLiteral("tok")));
        await(AuthPreferences::saveApiKey(QStringLiteral("key")));
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("1012")));
        // The default answer to the load. A test registers the same path again to change what a
        // later request gets.
        server().onJson(QStringLiteral("GET"), QStringLiteral("/company/profile"), 200,
                        company_profile_screen_test_detail::kProfile);
        m_user = company_profile_screen_test_detail::account("Admin");
    }
    void cleanup() {
        m_screen.reset();
        // A request of the closed page still on its way ends before the addresses go back.
        QTest::qWait(20);
        // Allows up to 30 seconds for slow requests. Without the wait one could finish after the
        // storage and the server are gone.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000);
        restart();
        vk::test::pointCompanyPreferencesAt(QString());
        // Cleared before m_storage goes, so that no dangling pointer stays behind.
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_services.reset();
    }

    void theFormOpensWithTheStoredProfileInItsMasks() {
        open();
        QCOMPARE(field("corporateName")->text(), QStringLiteral("Reciclagem Boa Vista Ltda"));
        // The profile holds 12345678000195, 86010000, 4333334444 and 43999998888. After the area
        // code a ten-digit phone is split 4-4, an eleven-digit one 5-4.
        QCOMPARE(field("cnpj")->text(), QStringLiteral("12.345.678/0001-95"));
        QCOMPARE(field("cep")->text(), QStringLiteral("86010-000"));
        QCOMPARE(field("phone")->text(), QStringLiteral("(43) 3333-4444"));
        QCOMPARE(field("mobile")->text(), QStringLiteral("(43) 99999-8888"));
        QCOMPARE(field("state")->text(), QStringLiteral("PR"));
        QVERIFY(m_screen->pdfReportsSwitch()->isChecked());
        QVERIFY(m_screen->saveButton()->isEnabled());
        QVERIFY(field("corporateName")->hasFocus());
    }

    void theSaveChecksTheFormBeforeAsking_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Three blanks, not an empty text: the check has to trim before it looks.
        QTest::newRow("no legal name") << "corporateName"
                                       << "   "
                                       << "Informe o nome empresarial da empresa.";
        QTest::newRow("no cnpj") << "cnpj"
                                 << ""
                                 << "Informe o CNPJ da empresa.";
        // Right length and layout, but the profile's CNPJ ends in 95, so 99 fails on the check
        // digits alone.
        QTest::newRow("wrong check digits") << "cnpj"
                                            << "12.345.678/0001-99"
                                            << "CNPJ inválido (14 caracteres, numérico ou alfanumérico).";
        // Twelve digits: the number without its two check digits.
        QTest::newRow("short cnpj") << "cnpj"
                                    << "12.345.678/0001"
                                    << "CNPJ inválido (14 caracteres, numérico ou alfanumérico).";
        QTest::newRow("one-letter state") << "state"
                                          << "p"
                                          << "UF inválida";
        QTest::newRow("e-mail without at") << "email"
                                           << "contato.boavista.com.br"
                                           << "E-mail inválido";
    }
    void theSaveChecksTheFormBeforeAsking() {
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open();
        QLineEdit* edit = m_screen->field(fieldName);
        test::replaceText(edit, typed);
        test::click(m_screen->saveButton());
        QTRY_COMPARE(error(fieldName.toLatin1().constData()), message);
        // The refusal happens in the page; the server must see nothing.
        QVERIFY(puts().isEmpty());
        // Mended and saved again: the message goes and the profile is sent.
        server().onJson(QStringLiteral("PUT"), QStringLiteral("/company/profile"), 200, "{}");
        // The last branch serves the e-mail row. The CNPJ goes in unmasked and "pr" in lower case,
        // forms the save has to accept.
        test::replaceText(edit, fieldName == QLatin1String("corporateName") ? QStringLiteral("Boa Vista Ltda")
                                : fieldName == QLatin1String("cnpj")        ? QStringLiteral("12345678000195")
                                : fieldName == QLatin1String("state")       ? QStringLiteral("pr")
                                                                            : QStringLiteral("a@b.com"));
        test::click(m_screen->saveButton());
        QTRY_COMPARE(puts().size(), 1);
        QVERIFY(error(fieldName.toLatin1().constData()).isEmpty());
    }

    void anAdministratorSavesDigitsAndTrimmedTexts() {
        open();
        server().onJson(QStringLiteral("PUT"), QStringLiteral("/company/profile"), 200, "{}");
        test::replaceText(field("tradeName"), QStringLiteral("  Boa Vista Sucatas  "));
        test::replaceText(field("whatsapp"), QStringLiteral("43988887777"));
        test::replaceText(field("state"), QStringLiteral("pr"));
        test::click(m_screen->saveButton());
        QTRY_COMPARE(test::snackText(m_screen.get()), QStringLiteral("Dados da empresa salvos com sucesso."));
        QCOMPARE(puts().size(), 1);
        const Json sent = parseJson(puts().first().body);
        const QString body = QString::fromUtf8(puts().first().body);
        // The closing quote right after the name proves that the trailing blanks were cut. The
        // digits are searched in quotes too, so 86010-000 would not pass for "86010000".
        QVERIFY2(body.contains(QStringLiteral("Boa Vista Sucatas\"")), qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("\"12345678000195\"")), qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("\"86010000\"")), qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("\"43988887777\"")), qPrintable(body));
        // The phone and mobile fields show (43) in their masks, so its absence means the masks
        // were taken off before sending.
        QVERIFY2(!body.contains(QStringLiteral("(43)")), qPrintable(body));
        QVERIFY(sent.is_object());
    }

    void aRefusedServerKeepsTheLocalSaveAndSaysSo() {
        open();
        server().onJson(QStringLiteral("PUT"), QStringLiteral("/company/profile"), 503, "{}");
        test::replaceText(field("tradeName"), QStringLiteral("Sucatas Novo Nome"));
        test::click(m_screen->saveButton());
        QTRY_COMPARE(
            test::snackText(m_screen.get()),
            QStringLiteral("Aviso: nao foi possivel sincronizar com o servidor agora. Os dados ficaram "
                           "salvos localmente."));
        // The local copy must hold the new name although the PUT got 503.
        QCOMPARE(CompanyPreferences::cachedProfile().tradeName, QStringLiteral("Sucatas Novo Nome"));
        QVERIFY(m_screen->saveButton()->isEnabled());
    }

    void onlyMasterAndAdminMaySave_data() {
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("master") << "Master" << true;
        // Written in lower case here and with a capital in init(), so the comparison has to ignore
        // case.
        QTest::newRow("admin") << "admin" << true;
        QTest::newRow("manager") << "Gerente" << false;
        QTest::newRow("weigher") << "balanceiro" << false;
        // A privilege that merely holds the word is no right to the company's data.
        QTest::newRow("sub-admin") << "subadmin" << false;
        QTest::newRow("nobody") << "" << false;
    }
    void onlyMasterAndAdminMaySave() {
        QFETCH(QString, privilege);
        QFETCH(bool, allowed);
        // The empty row means no account at all, not an account with an empty privilege.
        if (privilege.isEmpty())
            m_user.reset();
        else
            m_user = company_profile_screen_test_detail::account(privilege.toUtf8().constData());
        open();
        QCOMPARE(m_screen->saveButton()->isEnabled(), allowed);
        // The rows that may save end here; sending is covered by the administrator test.
        if (allowed) return;
        // Even when asked past the button, the save refuses and sends nothing.
        spawn(m_screen->controller().save(m_screen->typedProfile()));
        QTRY_COMPARE(test::snackText(m_screen.get()),
                     QStringLiteral("Apenas usuários Master/Admin podem alterar os dados da empresa."));
        QVERIFY(puts().isEmpty());
    }

    void buscarCepFillsTheAddress() {
        open();
        server().onJson(QStringLiteral("GET"), QStringLiteral("/cep/ws/80010000/json/"), 200,
                        R"({"cep":"80010-000","logradouro":"Rua XV de Novembro","bairro":"Centro",)"
                        R"("localidade":"Curitiba","uf":"pr","complemento":""})");
        test::replaceText(field("complement"), QStringLiteral("Galpão 2"));
        test::replaceText(field("cep"), QStringLiteral("80010000"));
        // Return in the field has to start the lookup; the failure cases use the button instead.
        test::pressKey(field("cep"), Qt::Key_Return);
        // Once the street is in, the rest of the address is expected at once, so the checks that
        // follow do not wait.
        QTRY_COMPARE(field("street")->text(), QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(field("city")->text(), QStringLiteral("Curitiba"));
        // The answer says "pr"; the field shows capitals.
        QCOMPARE(field("state")->text(), QStringLiteral("PR"));
        QCOMPARE(field("cep")->text(), QStringLiteral("80010-000"));
        // An empty complement in the answer keeps the typed one.
        QCOMPARE(field("complement")->text(), QStringLiteral("Galpão 2"));
        QVERIFY(error("cep").isEmpty());
        QTRY_VERIFY(m_screen->cepButton()->isEnabled());
    }

    void buscarCepTellsWhatWentWrong_data() {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        // Seven digits are refused before the service is asked, hence 0 requests. The other rows
        // expect 1, each with an answer that fails in its own way: a 200 marked as an error, a 200
        // that is an array rather than an object, and a 500.
        QTest::newRow("seven digits") << "8001000" << 200 << QByteArray("{}")
                                      << QString::fromUtf8("Informe um CEP com 8 dígitos.") << 0;
        QTest::newRow("unknown") << "80010999" << 200 << QByteArray(R"({"erro": true})")
                                 << QString::fromUtf8("CEP não encontrado.") << 1;
        QTest::newRow("not an object") << "80010999" << 200 << QByteArray("[]")
                                       << QString::fromUtf8("Resposta inesperada do serviço de CEP.") << 1;
        // Just the start of the message: the test compares with startsWith(), so what follows the
        // colon is left open.
        QTest::newRow("server error")
            << "80010999" << 500 << QByteArray("{}") << QStringLiteral("Erro ao consultar CEP: ") << 1;
    }
    void buscarCepTellsWhatWentWrong() {
        QFETCH(QString, cep);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, requests);
        open();
        // The wildcard answers whichever CEP the row asks for. Values are captured by copy, since
        // the server outlives this test body and its locals.
        server().on(QStringLiteral("GET"), QStringLiteral("/cep/ws/*"),
                    [status, body](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
        // Kept for the last check: a failed lookup must not touch the address already in the form.
        const QString streetBefore = field("street")->text();
        test::replaceText(field("cep"), cep);
        test::click(m_screen->cepButton());
        QTRY_VERIFY(error("cep").startsWith(message));
        QCOMPARE(m_services->count(QStringLiteral("/cep/")), requests);
        QCOMPARE(field("street")->text(), streetBefore);
    }

    void carregarDadosBringsTheServersCopyBack() {
        open();
        test::replaceText(field("tradeName"), QStringLiteral("Digitado e não salvo"));
        // Registered after open(), so the load got the old name and the button gets the new one.
        // The quotes in the pattern keep "Reciclagem Boa Vista Ltda" unchanged, and the QByteArray
        // copy leaves kProfile as it is.
        server().onJson(QStringLiteral("GET"), QStringLiteral("/company/profile"), 200,
                        QByteArray(company_profile_screen_test_detail::kProfile)
                            .replace("\"Boa Vista\"", "\"Boa Vista Reciclagem\""));
        test::click(m_screen->importButton());
        QTRY_COMPARE(field("tradeName")->text(), QStringLiteral("Boa Vista Reciclagem"));
        QVERIFY(!m_screen->isShowingLoading());
    }

    void thePdfSwitchIsStoredAtOnce() {
        open();
        QCheckBox* box = m_screen->pdfReportsSwitch();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        QVERIFY(!box->isChecked());
        // No click on the save button: the switch alone has to reach the store.
        QTRY_VERIFY(!CompanyPreferences::showCompanyOnPdfReportsNotifier().value());
        // After the reset the value has to come from what was saved, not from memory.
        restart();
        QVERIFY(!await(CompanyPreferences::getShowCompanyDataOnPdfReports()));
    }

    // The cards use the page's width: two columns on a wide page, one on a narrow one, and the
    // Tab key walks them in the order they are read.
    void theCardsFillThePageInReadingOrder_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1366 wide") << 1366 << 2;
        QTest::newRow("1024 wide") << 1024 << 1;
    }
    void theCardsFillThePageInReadingOrder() {
        QFETCH(int, width);
        QFETCH(int, columns);
        open();
        m_screen->resize(width, 768);
        // Qt gives keyboard focus to widgets of the active window, so the page is activated before
        // its Tab order is checked.
        m_screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_screen.get()));
        auto* scroll = m_screen->findChild<QScrollArea*>();
        QVERIFY(scroll);
        test::settleLayouts(m_screen.get());
        QList<QWidget*> cards;
        // Cards are picked by their vkRole property, in layout order. Spacers and nested layouts
        // have no widget() and are skipped by the null check.
        for (int i = 0; i < scroll->widget()->layout()->count(); ++i)
            if (QWidget* w = scroll->widget()->layout()->itemAt(i)->widget();
                w && w->property("vkRole").toString() == QLatin1String("card"))
                cards << w;
        QCOMPARE(cards.size(), 5);
        // Two a row on the wide page; the switch card, without a partner, takes its row.
        const QList<QList<QWidget*>> rows =
            columns == 1 ? [&] {
                QList<QList<QWidget*>> single;
                for (QWidget* card : cards) single.append({card});
                return single;
            }()
                         : QList<QList<QWidget*>>{{cards[0], cards[1]}, {cards[2], cards[3]}, {cards[4]}};
        // Both helpers return a list of fault texts, so an empty list passes and a failure prints
        // them all.
        const QStringList misplaced = test::cardRowFaults(rows);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QLatin1Char('\n'))));
        const QStringList order = test::tabOrderFaults(cards);
        QVERIFY2(order.isEmpty(), qPrintable(order.join(QLatin1Char('\n'))));
        // The buttons come after the cards, under them.
        QVERIFY(m_screen->findChild<QPushButton*>(QStringLiteral("companyProfileSalvar"))
                    ->mapTo(scroll->widget(), QPoint(0, 0))
                    .y() > cards.last()->geometry().bottom());
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looks() {
        QFETCH(bool, dark);
        // Declared ahead of applyAppTheme(), which acts on the whole application rather than on
        // this page.
        test::ScopedAppLook scoped;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        open();
        // Three digits are refused without a request, so no CEP route is needed. The page then
        // shows an error line, which the label and contrast checks cover as well.
        test::replaceText(field("cep"), QStringLiteral("800"));
        test::click(m_screen->cepButton());
        QTRY_VERIFY(!error("cep").isEmpty());
        QVERIFY(test::findWidgetByText(m_screen.get(), QStringLiteral("Dados da empresa")));
        for (const char* title : {"Informações gerais", "Endereço", "Contato", "Dados fiscais"})
            QVERIFY2(test::findWidgetByText(m_screen.get(), QString::fromUtf8(title)), title);
        QTest::qWait(100);  // the message line's new room is laid out
        test::grabToPng(m_screen.get(), QStringLiteral("company_profile_") + (dark ? "dark" : "light"));
        const QStringList cut = test::cutLabels(m_screen.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // Tall enough for the whole form, so every field is drawn when its contrast is read.
        m_screen->resize(1366, 1900);
        // Gives the taller page time to be laid out and painted.
        QTest::qWait(50);
        const QStringList faint = test::lowContrastTexts(m_screen.get());
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(CompanyProfileSettingsScreenTest)
#include "test_company_profile_settings_screen.moc"
