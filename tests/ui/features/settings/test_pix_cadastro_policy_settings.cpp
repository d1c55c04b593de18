/*
 * Drives the Conta/PIX registration policy screen against a fake HTTP server and checks loading,
 * editing, saving, refusal by role, failed saves and failed reads. init builds a signed-in data
 * source whose GET answers a fixed policy, and openScreen then puts the screen in a shown window
 * under a chosen privilege. The tests act through key presses and clicks, wait until loading ends,
 * and judge the outcome by the widgets, the recorded requests, the policy cache and a counter of
 * close callbacks. The cache is reached through static calls and outlives a screen, so it is reset
 * before and after each test.
 */
#include "core/auth/user_account.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "domain/entities/pix_cadastro_policy.h"
#include "presentation/features/settings/controller/pix_cadastro_policy_settings_controller.h"
#include "presentation/features/settings/view/pix_cadastro_policy_settings_screen.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

class PixCadastroPolicySettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Parent of the screen, so resetting it deletes the screen too and leaves m_screen dangling
    // until cleanup clears it.
    std::unique_ptr<QWidget> m_window;
    PixCadastroPolicySettingsScreen* m_screen = nullptr;
    // Counts the runs of the close callback: 0 shows that the screen stayed open, 1 that a save
    // closed it.
    int m_closed = 0;

    void openScreen(const QString& privilege) {
        UserAccount user;
        user.usuarioLogin = QStringLiteral("ana");
        user.privilegio = privilege;
        // The lambda holds its own copy of the user, so it stays valid after this function
        // returns.
        auto* controller =
            new PixCadastroPolicySettingsController(*m_fx->dataSource, [user] { return user; });
        m_screen = new PixCadastroPolicySettingsScreen(
            controller, nullptr, [this] { ++m_closed; }, m_window.get());
        m_screen->resize(m_window->size());
        m_screen->show();
    }

    // A switch spans its card: the operator's Space on the focused switch.
    static void toggle(QCheckBox* box) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Space);
    }

  private Q_SLOTS:
    void init() {
        PixCadastroPolicyCache::resetForTests();
        m_closed = 0;
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The three blocks match the switch indexes used below: 0 is endereco, 1 is foto, 2 is
        // documento. They differ on purpose: foto has no avisar key, and documento starts with its
        // warning off so that a test can switch it on.
        m_fx->server.onJson(
            "GET", "/api/pix-cadastro-policy", 200,
            R"({"policy":{"endereco":{"aceitar_sem":true,"avisar":true},"foto":{"aceitar_sem":false},
                                "documento":{"aceitar_sem":true,"avisar":false}}})");
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        m_screen = nullptr;
        // Runs the pending deleteLater calls while the data source still exists; freeing the
        // fixture first would leave those objects with a dead reference.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fx.reset();
        PixCadastroPolicyCache::resetForTests();
    }

    void loadsEditsAndSaves() {
        QByteArray sent;
        m_fx->server.on("PUT", "/api/pix-cadastro-policy", [&](const test::RecordedRequest& r) {
            sent = r.body;
            return test::FakeResponse::json(200, R"({"ok":true})");
        });
        openScreen(QStringLiteral("gerente"));
        // Checked before the event loop has run again, so the answer to the GET cannot have been
        // handled yet.
        QVERIFY(m_screen->isShowingLoading());
        QVERIFY(!m_screen->saveButton()->isEnabled());
        QVERIFY(test::waitFor([&] { return !m_screen->isShowingLoading(); }));
        QVERIFY(PixCadastroPolicyCache::loaded());
        QVERIFY(m_screen->aceitarSem(0)->isChecked());
        QVERIFY(m_screen->avisar(0)->isChecked());
        QVERIFY(!m_screen->aceitarSem(1)->isChecked());
        // Foto does not accept a missing item, so its warning switch has nothing to warn about and
        // is disabled.
        QVERIFY(!m_screen->avisar(1)->isEnabled());
        test::grabToPng(m_window.get(), QStringLiteral("pix_policy_settings"));
        // Address made required: its warning greys out and keeps its value.
        toggle(m_screen->aceitarSem(0));
        QVERIFY(!m_screen->avisar(0)->isEnabled());
        QVERIFY(m_screen->avisar(0)->isChecked());
        test::click(m_screen->saveButton());
        QVERIFY(test::waitFor([&] { return m_closed == 1; }));
        const QJsonObject body = QJsonDocument::fromJson(sent).object();
        // Each fallback is the opposite of the expected value, so a key missing from the body
        // fails the test instead of passing by default.
        QCOMPARE(body.value("aceitar_sem_endereco").toBool(true), false);
        QCOMPARE(body.value("avisar_endereco").toBool(false), true);
        // The loaded policy had true here, so false proves that the save also updated the cache.
        QVERIFY(!PixCadastroPolicyCache::cached().endereco.aceitarSem);
        QCOMPARE(SnackBar::current(m_window.get())->text(),
                 QStringLiteral("Regras de cadastro Conta/PIX salvas."));
    }

    void othersCannotSave() {
        openScreen(QStringLiteral("usuario"));
        QVERIFY(test::waitFor([&] { return !m_screen->isShowingLoading(); }));
        // The switch can still be edited under this privilege; the refusal comes only with the
        // save.
        toggle(m_screen->avisar(2));
        test::click(m_screen->topSaveButton());
        // Compared right after the click without a wait, so the refusal has to be decided locally,
        // before any request.
        QCOMPARE(m_screen->errorLabel()->text(), QStringLiteral("Apenas Master ou Gerente podem alterar."));
        QVERIFY(m_fx->server.requestsTo("PUT", "/api/pix-cadastro-policy").isEmpty());
        QCOMPARE(m_closed, 0);
    }

    void failedSaveKeepsTheEdits() {
        m_fx->server.onJson("PUT", "/api/pix-cadastro-policy", 500, R"({"error":"x"})");
        openScreen(QStringLiteral("master"));
        QVERIFY(test::waitFor([&] { return !m_screen->isShowingLoading(); }));
        toggle(m_screen->avisar(2));
        test::click(m_screen->saveButton());
        QVERIFY(test::waitFor([&] { return m_screen->errorLabel()->isVisible(); }));
        QCOMPARE(m_screen->errorLabel()->text(),
                 QStringLiteral("Falha ao salvar. Verifique a conexão e tente de novo."));
        // The server's policy has this warning off, so a checked switch is the operator's edit and
        // not a reloaded value.
        QVERIFY(m_screen->avisar(2)->isChecked());
        QCOMPARE(m_closed, 0);
    }

    void staysWholeInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void staysWholeInBothLooks() {
        QFETCH(bool, dark);
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        openScreen(QStringLiteral("master"));
        QVERIFY(test::waitFor([&] { return !m_screen->isShowingLoading(); }));
        test::grabToPng(m_screen, QStringLiteral("pix_policy_settings_%1").arg(dark ? "dark" : "light"));
        // Both kinds of fault are joined into one list, so a single failing run names every one of
        // them.
        const QStringList faults = test::cutLabels(m_screen) + test::unreachableButtons(m_screen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A policy that could not be read is not "nothing required": nothing is cached, nothing can
    // be edited or saved over the real rules, and the screen says why.
    void failedFetchEditsAndSavesNothing_data() {
        QTest::addColumn<int>("status");
        test::addFailureRows();
    }
    void failedFetchEditsAndSavesNothing() {
        QFETCH(int, status);
        test::FakeClock clock;
        // Takes the place of the good answer that init registered for the same path, so it must be
        // set before the screen opens and sends its read.
        m_fx->server.on("GET", "/api/pix-cadastro-policy",
                        [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        openScreen(QStringLiteral("master"));
        QVERIFY(test::finishAfterTimeOuts(
            clock, [&] { return !m_screen->isShowingLoading(); },
            [&] {
                // Counted anew at each call, so the helper can follow how many reads have been
                // sent while it works the fake clock.
                return static_cast<int>(m_fx->server.requestsTo("GET", "/api/pix-cadastro-policy").size());
            },
            status));
        QVERIFY(!PixCadastroPolicyCache::loaded());
        QVERIFY(m_screen->errorLabel()->isVisible());
        QCOMPARE(
            m_screen->errorLabel()->text(),
            QStringLiteral("Não foi possível consultar as regras de cadastro Conta/PIX. Tente novamente."));
        for (int i = 0; i < 3; ++i) QVERIFY(!m_screen->aceitarSem(i)->isEnabled());
        QVERIFY(!m_screen->saveButton()->isEnabled());
        QVERIFY(!m_screen->topSaveButton()->isEnabled());
        // The click on the disabled button is deliberate: together with the empty PUT list it
        // shows that no save gets through.
        test::click(m_screen->saveButton());
        QVERIFY(m_fx->server.requestsTo("PUT", "/api/pix-cadastro-policy").isEmpty());
        QCOMPARE(m_closed, 0);
        // Only one row takes the picture, since all rows would write to the same file name.
        if (status == 500) test::grabToPng(m_window.get(), QStringLiteral("pix_policy_settings_failed"));
    }
};

// The .moc include after this line is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the class has no meta-object code to link.
VK_TEST_CLASS(PixCadastroPolicySettingsTest)
#include "test_pix_cadastro_policy_settings.moc"
