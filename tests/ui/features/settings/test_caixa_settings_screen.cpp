/*
 * Checks the cash desk settings page against the config.json of a temporary home. open() gives the
 * page a controller whose sync callback is the test's own: it counts the calls, keeps a copy of
 * the file as it stood at that moment and can be held open. That makes the order of a save
 * visible, with the file written first and the callback run afterwards. Between two openings
 * restart() resets the stores, so the second page has to go back to the file.
 */
#include "core/config/local_app_config_store.h"
#include "core/time/clock.h"
#include "presentation/features/settings/controller/caixa_settings_controller.h"
#include "presentation/features/settings/view/caixa_settings_screen.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/coupon_preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vk;

class CaixaSettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<CaixaSettingsScreen> m_screen;
    int m_syncs = 0;
    // What the file held when the reader was synchronised.
    QByteArray m_fileAtSync;
    // Together these stall the sync callback: with m_holdSync set it loops until m_syncReleased
    // turns true, which keeps a save in progress while the test looks at the page.
    bool m_holdSync = false;
    bool m_syncReleased = false;

    QString configPath() const { return m_home->file(QStringLiteral(".varkendal/config.json")); }
    void restart() {
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
    }
    void open() {
        auto* controller = new CaixaSettingsController([this]() -> QCoro::Task<void> {
            // Counting and reading come before the first co_await, so m_fileAtSync shows what the
            // save had written when the callback began. A file that cannot be opened leaves the
            // old bytes.
            ++m_syncs;
            QFile file(configPath());
            if (file.open(QIODevice::ReadOnly)) m_fileAtSync = file.readAll();
            while (m_holdSync && !m_syncReleased) co_await Clock::instance().sleep(5);
        });
        m_screen = std::make_unique<CaixaSettingsScreen>(controller, nullptr, [] {});
        m_screen->resize(1366, 768);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::waitFor([this] { return !m_screen->isShowingLoading(); }));
    }
    QString snack() { return test::snackText(m_screen.get()); }
    // A switch is pressed on its indicator, at the start of its row.
    static void press(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        restart();
        m_syncs = 0;
        m_fileAtSync.clear();
        m_holdSync = false;
        m_syncReleased = false;
    }
    void cleanup() {
        // The page goes first, while the stores and the home it works on still exist.
        m_screen.reset();
        restart();
        m_home.reset();
    }

    void freshComputerShowsTheDefaults() {
        open();
        QVERIFY(m_screen->activeSwitch()->isChecked());
        QCOMPARE(m_screen->modeChoice()->currentText(), QString::fromUtf8("Híbrido"));
        QCOMPARE(m_screen->operationChoice()->currentText(), QString::fromUtf8("Transferência + dinheiro"));
        QVERIFY(!m_screen->requirePixSwitch()->isChecked());
        QVERIFY(!m_screen->backgroundSwitch()->isChecked());
        QVERIFY(test::findWidgetByText(m_screen.get(), QString::fromUtf8("Configurações do Caixa")));
        test::grabToPng(m_screen.get(), QStringLiteral("caixa_settings_defaults"));
    }

    // Switching the desk off greys both drop-downs before saving; everything is written, in
    // order, before the reader follows; leaving without saving discards.
    void saveWritesEverythingThenSyncsTheReader() {
        open();
        // Three presses in all: off to see the drop-downs disabled, on again because a disabled
        // drop-down takes no key, and off once more so that the save has cash_active "false"
        // beside a changed mode.
        press(m_screen->activeSwitch());
        QVERIFY(!m_screen->modeChoice()->isEnabled());
        QVERIFY(!m_screen->operationChoice()->isEnabled());
        press(m_screen->activeSwitch());
        m_screen->modeChoice()->setFocus();
        QTest::keyClick(m_screen->modeChoice(), Qt::Key_Up);  // Eletrônico
        QCOMPARE(m_screen->controller().state().mode, QStringLiteral("eletronico"));
        press(m_screen->activeSwitch());
        press(m_screen->requirePixSwitch());
        press(m_screen->backgroundSwitch());
        m_holdSync = true;
        test::click(m_screen->saveButton());
        QVERIFY(test::waitFor([&] { return m_syncs == 1; }));
        QVERIFY(!m_screen->saveButton()->isEnabled());  // disabled while the save runs
        // A second click during the save must do nothing; the final count of one sync proves it.
        test::click(m_screen->saveButton());
        // The copy taken inside the callback is searched, not the file as it is now. Blanks are
        // dropped on both sides, so "cash_mode": "eletronico" also matches
        // "cash_mode":"eletronico". Switches are stored as the strings "true" and "false".
        for (const char* pair : {R"("cash_active": "false")", R"("cash_mode": "eletronico")",
                                 R"("cash_operation_mode": "transferencia_e_dinheiro")",
                                 R"("coupon_require_pix_on_purchase_finalize": "true")",
                                 R"("cash_windows_background_scanner": "true")"})
            QVERIFY2(QString::fromUtf8(m_fileAtSync)
                         .remove(QLatin1Char(' '))
                         .contains(QString::fromUtf8(pair).remove(QLatin1Char(' '))),
                     pair);
        m_syncReleased = true;
        QVERIFY(test::waitFor(
            [&] { return snack() == QString::fromUtf8("Configuração do caixa salva com sucesso"); }));
        QVERIFY(m_screen->saveButton()->isEnabled());
        QCOMPARE(m_syncs, 1);

        // A page opened again reads what was saved; a change left unsaved is gone.
        press(m_screen->requirePixSwitch());
        m_screen.reset();
        restart();
        open();
        QVERIFY(!m_screen->activeSwitch()->isChecked());
        QCOMPARE(m_screen->modeChoice()->currentText(), QString::fromUtf8("Eletrônico"));
        QVERIFY(m_screen->requirePixSwitch()->isChecked());
        QVERIFY(m_screen->backgroundSwitch()->isChecked());
    }

    // A value typed by hand into the file is shown as it is and kept on saving.
    void handTypedModeIsKept() {
        // QFile does not create missing folders, so the folder has to exist before the file is
        // opened.
        QDir().mkpath(m_home->file(QStringLiteral(".varkendal")));
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"cash_mode":"caixa_misto","cash_active":"true"})");
        file.close();
        // Reset after the file is written, so that nothing read earlier stands in for it.
        restart();
        open();
        QCOMPARE(m_screen->modeChoice()->currentText(), QStringLiteral("caixa_misto"));
        // The controller must hold the unknown mode too, not just the text shown.
        QCOMPARE(m_screen->controller().state().mode, QStringLiteral("caixa_misto"));
    }

    // A configuration that cannot be written is reported, and the reader still follows.
    void refusedWriteIsReported() {
        open();
        const QString folder = m_home->file(QStringLiteral(".varkendal"));
        // A plain file takes the place of the folder, so config.json cannot be created under it
        // whatever rights the user has. This happens after open(), which leaves the load
        // undisturbed.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("ocupado");
        blocker.close();
        press(m_screen->backgroundSwitch());
        test::click(m_screen->saveButton());
        QVERIFY(test::waitFor(
            [&] { return snack() == QStringLiteral("Nao foi possivel salvar a configuracao."); }));
        QCOMPARE(m_syncs, 1);
        QFile::remove(folder);
    }
};

VK_TEST_CLASS(CaixaSettingsScreenTest)
#include "test_caixa_settings_screen.moc"
