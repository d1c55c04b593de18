/*
 * Checks the page where an additional point device is given the host and port of the main
 * computer. Each test runs in a temporary home with a fake clock and a recording navigator, so the
 * settings file starts out absent and a change of page shows up as an entry in a list. showPage
 * builds the page and waits until it has loaded the stored address. The tests then type, save and
 * compare the fields, the snack bar, the recorded routes and the stored settings.
 */
#include "core/config/points_preferences.h"
#include "core/ui/snack_bar.h"
#include "presentation/features/settings/view/point_server_setup_screen.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/support/recording_navigator.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;

class PointServerSetupScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::RecordingNavigator> m_nav;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so it is invalid once cleanup has reset the window.
    PointServerSetupScreen* m_page = nullptr;

    // The page reads the stored settings while it loads, so a test must write its file or values
    // before calling this.
    void showPage() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_page = new PointServerSetupScreen(m_window.get());
        m_page->resize(800, 600);
        m_window->show();
        QTRY_VERIFY(m_page->isLoaded());
    }
    // Reads the settings back from storage rather than from the page. A failed load gives an empty
    // map, so the comparisons fail on an empty host or a port of 0.
    QVariantMap stored() {
        return vk::test::await(PointsPreferences::loadPointServerConfig()).value_or(QVariantMap());
    }
    // An empty string means that no snack bar is showing, which spares the callers a null check.
    QString snack() {
        SnackBar* bar = SnackBar::current(m_window.get());
        return bar ? bar->text() : QString();
    }
    void setField(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // Clears the old text by itself, because keyClicks with an empty string presses no key and
        // would leave the field as it was.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        // Removed so that a value set in the environment of the machine cannot reach the page and
        // change the addresses compared below.
        m_home->unsetEnv("POINT_SERVER_HOST");
        m_home->unsetEnv("POINT_SERVER_PORT");
        m_clock = std::make_unique<test::FakeClock>();
        m_nav = std::make_unique<test::RecordingNavigator>();
    }
    void cleanup() {
        // The page goes first, while the navigator, the clock and the temporary home it was built
        // under still exist.
        m_window.reset();
        m_nav.reset();
        m_clock.reset();
        m_home.reset();
    }

    // Opening the page is enough to write the file; nothing is typed or saved here.
    void firstVisitCreatesTheFileWithTheDefaults() {
        QVERIFY(!QFile::exists(PointsPreferences::resolveFilePath()));
        showPage();
        QVERIFY(QFile::exists(PointsPreferences::resolveFilePath()));
        const QVariantMap defaults = PointsPreferences::defaultPointServerConfig();
        QCOMPARE(m_page->hostField()->text(), defaults.value("host").toString());
        QCOMPARE(m_page->portField()->text(), QStringLiteral("5050"));
    }

    void texts() {
        showPage();
        QStringList labels;
        // Gathers all label texts into one list, so the checks do not depend on the order or
        // nesting of the labels.
        for (auto* l : m_page->findChildren<QLabel*>()) labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("Configurar conexao do ponto")));
        QVERIFY(labels.contains(
            QStringLiteral("Este dispositivo é um ponto adicional. Ele precisa do endereço de rede "
                           "do app principal para enviar pedidos e materiais.")));
        QVERIFY(labels.contains(QStringLiteral("IP do computador principal")));
        QVERIFY(labels.contains(QStringLiteral("Porta de conexao")));
        QVERIFY(labels.contains(
            QStringLiteral("Não há validações extras no ponto. O app principal controla "
                           "autenticação e validade; o ponto apenas consome a API do principal "
                           "usando este endereço.")));
        QCOMPARE(m_page->hostField()->placeholderText(), QStringLiteral("Ex.: 192.168.0.10"));
        QCOMPARE(m_page->portField()->placeholderText(), QStringLiteral("Ex.: 5002"));
        QCOMPARE(m_page->saveButton()->text(), QStringLiteral("Salvar e continuar"));
        QVERIFY(m_page->findChild<QLabel*>(QStringLiteral("appBarTitle"))->isVisible());
        vk::test::grabToPng(m_window.get(), QStringLiteral("point_server_setup"));
    }

    void storedValuesFillTheFields() {
        vk::test::await(PointsPreferences::savePointServerConfig(QStringLiteral("10.0.0.9"), 6001));
        showPage();
        QCOMPARE(m_page->hostField()->text(), QStringLiteral("10.0.0.9"));
        QCOMPARE(m_page->portField()->text(), QStringLiteral("6001"));
    }

    // A file that exists but lacks host and port is not treated like a missing file: the port
    // falls back to 5002, while a newly created file gets 5050.
    void missingMembersFallBack() {
        test::writeFile(PointsPreferences::resolveFilePath(), R"({"other":1})");
        showPage();
        QCOMPARE(m_page->hostField()->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(m_page->portField()->text(), QStringLiteral("5002"));
    }

    void saveStoresAndOpensTheLogin_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("storedHost");
        QTest::addColumn<int>("storedPort");
        // The blanks around the host are trimmed before it is stored.
        QTest::newRow("typed") << " 192.168.0.10 "
                               << "5003"
                               << "192.168.0.10" << 5003;
        QTest::newRow("empty port") << "192.168.0.10"
                                    << ""
                                    << "192.168.0.10" << 5002;
        // Text that is no number is not refused: like an empty port, it is stored as 5002.
        QTest::newRow("port not a number") << "192.168.0.10"
                                           << "abc"
                                           << "192.168.0.10" << 5002;
    }
    void saveStoresAndOpensTheLogin() {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, storedHost);
        QFETCH(int, storedPort);
        showPage();
        setField(m_page->hostField(), host);
        // setText is not held back by a validator as typed keys are, so "abc" reaches the save in
        // any case.
        m_page->portField()->setText(port);
        QTest::mouseClick(m_page->saveButton(), Qt::LeftButton);
        // The only wait of this test. The checks after it do not wait, so the settings must be
        // stored and the snack bar shown by the time the login route is recorded.
        QTRY_COMPARE(m_nav->gone, QStringList{"/login"});
        QCOMPARE(snack(), QStringLiteral("Configuração salva"));
        QCOMPARE(stored().value("host").toString(), storedHost);
        QCOMPARE(stored().value("port").toInt(), storedPort);
        QVERIFY(!m_page->isSaving());
        QCOMPARE(m_page->saveButton()->text(), QStringLiteral("Salvar e continuar"));
    }

    void emptyHostIsRefused_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyHostIsRefused() {
        QFETCH(QString, host);
        vk::test::await(PointsPreferences::savePointServerConfig(QStringLiteral("10.0.0.9"), 6001));
        showPage();
        m_page->hostField()->setText(host);
        // Return in the port field submits the form, so this covers the keyboard path while the
        // test above covers the button.
        QTest::keyClick(m_page->portField(), Qt::Key_Return);
        QCOMPARE(snack(), QStringLiteral("Informe o IP do computador principal"));
        QVERIFY(m_nav->gone.isEmpty());
        QCOMPARE(stored().value("host").toString(), QStringLiteral("10.0.0.9"));
        QVERIFY(m_page->saveButton()->isEnabled());
    }

    void noAppBarInsideTheShell() {
        // The shell draws the app bar of the pages it holds.
        auto shell = std::make_unique<QWidget>();
        // Set before the page is built, so the page can find the mark on its parent at any point
        // of its setup.
        shell->setProperty("vkAppShell", true);
        auto* page = new PointServerSetupScreen(shell.get());
        // The shell has to be shown: isVisible is false for every child of a hidden window, and
        // the last check would then pass for the wrong reason.
        shell->show();
        QTRY_VERIFY(page->isLoaded());
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("appBarTitle"))->isVisible());
    }
};

VK_TEST_CLASS(PointServerSetupScreenTest)
#include "test_point_server_setup_screen.moc"
