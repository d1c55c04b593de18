/*
 * Runs the tablet settings screen against a fake server and the preference store, covering the
 * list, the choice of a preferred tablet, failed loads, failed writes and both themes. init()
 * signs in and registers a reply with three tablets; a test may replace that reply or store a
 * preference, and then calls open(), which shows the screen and waits for the first load to end.
 * Results are read from three sides: visible labels found by object name, values loaded through
 * SigvelPreferences, and requests recorded by the server. What the first load should see must
 * therefore be set up before open().
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/settings/controller/sigvel_settings_controller.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/settings/view/sigvel_settings_screen.h"
#include "services/termo_digital/sigvel_preferences.h"
#include "support/async.h"
#include "support/screen_checks.h"
#include "support/sigvel_test_env.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace sigvel_settings_screen_test_detail {

constexpr const char* kDispositivos = "/api/sigvel/dispositivos";

// Each entry serves a different rule. The first has blanks round its id and no name, so its label
// comes from the id. The second has blanks round its name and neither user nor last-seen time. The
// third has a name but an empty id, so it is listed but cannot be chosen.
const QByteArray kDois = R"({"dispositivos":[
  {"device_uuid":" 0123456789abcdef ","nome":"","usuario":"ana","ultimo_visto":"2024-05-10 14:30"},
  {"device_uuid":"tab-b","nome":" Tablet Balança ","usuario":"","ultimo_visto":""},
  {"device_uuid":"","nome":"Sem id"}]})";

// Collects the texts of all labels with this object name that are not hidden within root. Hidden
// ones are skipped because a label can exist without being shown; with no match the list is empty.
QStringList textos(QWidget* root, const QString& name) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(name))
        if (l->isVisibleTo(root)) out << l->text();
    return out;
}

}  // namespace sigvel_settings_screen_test_detail

namespace ssst_d = sigvel_settings_screen_test_detail;

class SigvelSettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SigvelTestEnv> m_env;
    // Null until open() runs. It works with the api that m_env owns, so it must be destroyed
    // before m_env, both in cleanup() and through the order of these members.
    std::unique_ptr<SigvelSettingsScreen> m_screen;

    // Has to return void, because QVERIFY leaves the function with a plain return.
    void open() {
        m_screen = std::make_unique<SigvelSettingsScreen>(
            nullptr, [] {}, m_env->api());
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // An exposed window says nothing about the request, whose reply comes later through the
        // event loop. The flag also drops when a load fails, so the failure tests can use this
        // helper too.
        QVERIFY(test::waitFor([this] { return !m_screen->controller()->state().carregando; }));
    }
    QString snack() { return test::snackText(m_screen.get()); }
    // Looks the cards up afresh on each call. Tests call it again after every action instead of
    // keeping card pointers, which may not survive a change of the list.
    QList<QFrame*> cards() {
        QList<QFrame*> out;
        for (QFrame* f : m_screen->findChildren<QFrame*>(QStringLiteral("sigvelTabletCard")))
            if (f->isVisibleTo(m_screen.get())) out << f;
        return out;
    }
    // Gives null when the card has no such button, which is the case for the tablet that is
    // already preferred.
    QPushButton* usarDe(QFrame* card) { return card->findChild<QPushButton*>(QStringLiteral("sigvelUsar")); }

  private Q_SLOTS:
    void init() {
        m_env = std::make_unique<test::SigvelTestEnv>();
        m_env->signIn();
        // Registered before any screen exists, as the first load happens within open().
        // Registering the same method and path again replaces the reply, which several tests rely
        // on.
        m_env->server.onJson("GET", ssst_d::kDispositivos, 200, ssst_d::kDois);
    }
    void cleanup() {
        m_screen.reset();
        m_env.reset();
    }

    void listsTheTabletsWithTheirLabels() {
        open();
        // The entry without an id still gets its card.
        QCOMPARE(cards().size(), 3);
        // The first label is made from the trimmed id: "0123456789abcdef" gives its first eight
        // characters, "01234567". The other two entries have names, which are shown without their
        // outer blanks.
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelTabletRotulo")),
                 (QStringList{"Sigvel (01234567)", QString::fromUtf8("Tablet Balança"), "Sem id"}));
        // Three cards but only two subtitles: an empty field adds no line, so the second tablet
        // shows its id alone, and the third, with nothing to tell, shows no subtitle label.
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelTabletSubtitulo")),
                 (QStringList{"Usuario: ana\nVisto: 2024-05-10 14:30\n0123456789abcdef", "tab-b"}));
        QVERIFY(test::findWidgetByText(
            m_screen.get(), QStringLiteral("Nenhum tablet selecionado. Com 1 Sigvel online, o sistema usa "
                                           "automaticamente; com 2 ou mais, e preciso escolher.")));
        // Every request was decorated for the signing API.
        const RecordedRequest r = m_env->server.requestsTo("GET", ssst_d::kDispositivos).first();
        // The client code travels twice, as a header and as a query item, and both must be
        // present.
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-9"));
        QCOMPARE(r.header("X-Codigo-Cliente"), QByteArray("1012"));
        QCOMPARE(r.query.queryItemValue(QStringLiteral("codigo_cliente")), QStringLiteral("1012"));
    }

    void labelRule_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("rotulo");
        // A name wins over the id and is trimmed. Without one, the label takes up to eight
        // characters of the id, so "abcdefgh12345678" is cut to "abcdefgh" and "abcde" stays
        // whole. A name of blanks counts as none, and an empty id leaves empty brackets.
        QTest::newRow("name") << " Pátio "
                              << "x" << QString::fromUtf8("Pátio");
        QTest::newRow("16 characters") << ""
                                       << "abcdefgh12345678"
                                       << "Sigvel (abcdefgh)";
        QTest::newRow("5 characters") << "  "
                                      << "abcde"
                                      << "Sigvel (abcde)";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "Sigvel ()";
    }
    void labelRule() {
        QFETCH(QString, nome);
        QFETCH(QString, uuid);
        QFETCH(QString, rotulo);
        // The rule is a static function, so this test needs neither open() nor a screen.
        QCOMPARE(SigvelSettingsController::rotulo(nome, uuid), rotulo);
    }

    // "Usar" makes a tablet preferred; it is still preferred after a restart; "Remover
    // preferencia" clears it.
    void chooseKeepAndClearThePreferredTablet() {
        open();
        test::click(usarDe(cards().at(1)));
        // Saving runs asynchronously; the message is the sign that it has ended, so the store is
        // read only afterwards.
        QVERIFY(test::waitFor(
            [this] { return snack() == QString::fromUtf8("Tablet preferido: Tablet Balança"); }));
        // value_or turns a missing preference into an empty string, so a failure shows up as a
        // plain text difference.
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()), QStringLiteral("tab-b"));
        QVERIFY(m_screen->findChild<QLabel*>(QStringLiteral("sigvelMarcaPreferido")));
        // The chosen card loses its "Usar" button, so the lookup gives null here.
        QVERIFY(!usarDe(cards().at(1)));
        test::grabToPng(m_screen.get(), QStringLiteral("sigvel_preferido"));

        // A new run of the program finds it.
        m_screen.reset();
        // Clears what the store holds in the process but not what was saved. The old screen is
        // destroyed first, so the choice found below can only come from the saved preference.
        PreferenceStore::resetForTests();
        open();
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelPreferidoRotulo")),
                 QStringList{QString::fromUtf8("Tablet Balança")});
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelPreferidoId")), QStringList{"tab-b"});
        QVERIFY(cards().at(1)->findChild<QLabel*>(QStringLiteral("sigvelIconePreferido")));

        test::click(test::findByText<QPushButton>(m_screen.get(), QStringLiteral("Remover preferencia")));
        QVERIFY(test::waitFor(
            [this] { return snack() == QStringLiteral("Preferencia de tablet Sigvel removida."); }));
        // Id and name are two separate values, and both must be gone; a name left behind would
        // have no tablet.
        QVERIFY(!await(SigvelPreferences::carregarDeviceUuid()));
        QVERIFY(!await(SigvelPreferences::carregarDeviceNome()));
        QVERIFY(!m_screen->findChild<QLabel*>(QStringLiteral("sigvelMarcaPreferido")));
    }

    void aPressOnARowChoosesIt() {
        open();
        // The press is sent to the card itself, not to its button, to show that the whole row
        // reacts.
        QTest::mouseClick(cards().at(0), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
        // This tablet has no name, so the message is the general one instead of "Tablet preferido:
        // " with a name.
        QVERIFY(
            test::waitFor([this] { return snack() == QStringLiteral("Tablet Sigvel preferido salvo."); }));
        // The id is stored without the blanks that surround it in the server's reply.
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()),
                 QStringLiteral("0123456789abcdef"));
        // Nothing is stored as the name: the label "Sigvel (01234567)" is worked out from the id
        // whenever it is shown, and must not be saved as if it were a real name.
        QVERIFY(!await(SigvelPreferences::carregarDeviceNome()));
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelPreferidoRotulo")),
                 QStringList{"Sigvel (01234567)"});
        // A tablet without identifier does nothing.
        test::click(usarDe(cards().at(2)));
        QTest::mouseClick(cards().at(2), Qt::LeftButton);
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()),
                 QStringLiteral("0123456789abcdef"));
    }

    void storedPreferenceForATabletOffline() {
        // This id does not occur in the server's reply. The page therefore has to show the stored
        // name, and no card in the list may carry the preferred mark.
        await(SigvelPreferences::salvarPreferido(QStringLiteral("sumiu"), QStringLiteral("Tablet antigo")));
        open();
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelPreferidoRotulo")),
                 QStringList{"Tablet antigo"});
        QVERIFY(!m_screen->findChild<QLabel*>(QStringLiteral("sigvelMarcaPreferido")));
    }

    void failureTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("texto");
        // The text comes from the reply's "message" or, in the next row, its "error". A body that
        // is not JSON falls back to a fixed sentence. A reply with status 200 also counts as a
        // failure when its JSON is not an object, and then the sentence gets an explanation added.
        QTest::newRow("server message")
            << 503 << QByteArray(R"({"message":"Sigvel em manutencao"})") << "Sigvel em manutencao";
        QTest::newRow("server error") << 500 << QByteArray(R"({"error":"falha_interna"})") << "falha_interna";
        QTest::newRow("no map") << 502 << QByteArray("Bad Gateway") << "Falha ao listar tablets Sigvel.";
        QTest::newRow("not an object")
            << 200 << QByteArray("[]")
            << "Falha ao listar tablets Sigvel. Resposta inesperada do servidor Sigvel.";
    }
    void failureTexts() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, texto);
        // With a preference in the store, the page has something to hold back while loading fails
        // and something to mark once it works.
        await(SigvelPreferences::salvarPreferido(QStringLiteral("tab-b"), QStringLiteral("Tab")));
        // The handler runs later, when a request arrives, so it takes copies of the status and the
        // reply.
        m_env->server.on("GET", ssst_d::kDispositivos,
                         [=](const RecordedRequest&) { return FakeResponse::guessed(status, reply); });
        open();
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelErro")), QStringList{texto});
        // Until a load works, the page shows no preference.
        QVERIFY(m_screen->findChild<QLabel*>(QStringLiteral("sigvelNenhumPreferido")));
        QVERIFY(test::findWidgetByText(m_screen.get(), QStringLiteral("Nenhum Sigvel online")));
        // "Atualizar" tries again and the list comes.
        m_env->server.onJson("GET", ssst_d::kDispositivos, 200, ssst_d::kDois);
        test::click(m_screen->atualizarButton());
        // Both conditions are needed: the loading flag may still be down just after the click, and
        // only the three cards show that the new reply has been taken in.
        QVERIFY(test::waitFor(
            [this] { return !m_screen->controller()->state().carregando && cards().size() == 3; }));
        QVERIFY(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelErro")).isEmpty());
        QVERIFY(m_screen->findChild<QLabel*>(QStringLiteral("sigvelMarcaPreferido")));
        // F5 reloads as well.
        const int antes = m_env->server.requestsTo("GET", ssst_d::kDispositivos).size();
        test::pressKey(m_screen.get(), Qt::Key_F5);
        // Waits for exactly one request more than before the key press, and for that load to end.
        QVERIFY(test::waitFor([&] {
            return m_env->server.requestsTo("GET", ssst_d::kDispositivos).size() == antes + 1 &&
                   !m_screen->controller()->state().carregando;
        }));
    }

    void noTabletOnline() {
        // Replaces the reply from init(). An empty list is a good answer, yet it has the same
        // heading as a failed load, so the hint below it is checked as well.
        m_env->server.onJson("GET", ssst_d::kDispositivos, 200, R"({"dispositivos":[]})");
        open();
        QVERIFY(test::findWidgetByText(m_screen.get(), QStringLiteral("Nenhum Sigvel online")));
        QVERIFY(test::findWidgetByText(m_screen.get(),
                                       QStringLiteral("Abra o app Varkendal Sigvel no tablet e aguarde "
                                                      "alguns segundos, depois toque em Atualizar.")));
        QVERIFY(cards().isEmpty());
    }

    void aFailedWriteIsToldAndTheLastChoiceStays() {
        await(SigvelPreferences::salvarPreferido(QStringLiteral("tab-b"), QStringLiteral("Tablet Balança")));
        open();
        // Makes every write fail: the folder of the preference file is deleted and a plain file
        // takes its name, so no file can be created inside it. This comes after open(), which must
        // still load the preference normally.
        const QString folder = QFileInfo(PreferenceStore::resolveFilePath()).absolutePath();
        QDir(folder).removeRecursively();
        test::writeFile(folder, "ocupado");
        test::click(usarDe(cards().at(0)));
        QVERIFY(test::waitFor([this] { return snack() == SigvelSettingsController::falhaGravacaoTexto(); }));
        // The saving flag has to drop after a failure too, and the button checked below must be
        // usable again so that the user can retry.
        QVERIFY(!m_screen->controller()->state().salvando);
        QCOMPARE(ssst_d::textos(m_screen.get(), QStringLiteral("sigvelPreferidoRotulo")),
                 QStringList{QString::fromUtf8("Tablet Balança")});
        // The file on disk is gone by now, so this value comes from what the store keeps in
        // memory; the failed write must not have changed it.
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()), QStringLiteral("tab-b"));
        QVERIFY(usarDe(cards().at(0))->isEnabled());
        // Clearing is a write as well, so it fails in the same way and the old choice stays.
        test::click(test::findByText<QPushButton>(m_screen.get(), QStringLiteral("Remover preferencia")));
        QVERIFY(test::waitFor([this] { return !m_screen->controller()->state().salvando; }));
        QCOMPARE(await(SigvelPreferences::carregarDeviceUuid()).value_or(QString()), QStringLiteral("tab-b"));
        // The path names a plain file at this point, so it is removed as a file and not as a
        // folder.
        QFile::remove(folder);
    }

    // The settings hub opens this page from its card.
    void theHubCardOpensThePage() {
        SettingsPages pages;
        // The screen gets the page's own close callback and is made without a parent; the dialog
        // takes it in, which is why findChild sees it below.
        pages.setPageFactory(SettingsPage::sigvel, [this](const SettingsPageContext& page) {
            return new SigvelSettingsScreen(nullptr, page.close, m_env->api());
        });
        QWidget host;
        host.resize(1366, 768);
        host.show();
        // push returns with the page open instead of blocking until it closes, so the dialog can
        // be examined here.
        QDialog* page = pages.push(&host, SettingsPage::sigvel);
        QVERIFY(page->findChild<SigvelSettingsScreen*>());
        QCOMPARE(page->windowTitle(), QStringLiteral("Varkendal Sigvel"));
        // Closes the page before the local host and page table go out of scope.
        page->accept();
    }

    void looksInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looksInBothThemes() {
        QFETCH(bool, dark);
        // The theme is applied to the whole application, so this guard has to exist before the
        // change and live to the end of the test, or the look would carry over into other tests.
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // With a stored preference the pictures and checks also cover the preferred tablet's mark
        // and header.
        await(SigvelPreferences::salvarPreferido(QStringLiteral("tab-b"), QStringLiteral("Tablet Balança")));
        open();
        test::grabToPng(m_screen.get(), QStringLiteral("sigvel_settings_%1").arg(dark ? "dark" : "light"));
        // Each check returns a list of findings. They are joined before the verdict, so one
        // failure reports all of them, one a line.
        const QStringList faults = test::cutLabels(m_screen.get()) +
                                   test::unreachableButtons(m_screen.get()) +
                                   test::emptyIcons(m_screen.get()) + test::lowContrastTexts(m_screen.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        m_screen->resize(700, 600);
        QVERIFY(test::waitFor([this] { return m_screen->width() == 700; }));
        test::grabToPng(m_screen.get(),
                        QStringLiteral("sigvel_settings_narrow_%1").arg(dark ? "dark" : "light"));
        // Repeats only the two checks that depend on the room available; icons and contrast were
        // tested at full width.
        const QStringList narrow = test::cutLabels(m_screen.get()) + test::unreachableButtons(m_screen.get());
        QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(SigvelSettingsScreenTest)
#include "test_sigvel_settings_screen.moc"
