/*
 * Drives the sales settings screen through its widgets and checks each edit in three places: the
 * controls, the values published to listeners, and the configuration file in a temporary home.
 * Each test seeds its stored values and printers first and then opens the screen, because the
 * screen reads them during its load. Edits go through a helper that waits for the controller's
 * stored signal, so the file is read only after the write. The print service, the theme and the
 * preference stores are shared by the whole process, so the fixture or the test itself sets them
 * back.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/ui/theme_apply.h"
#include "platform/qt_widgets/qt_print_service.h"
#include "presentation/features/sales/controller/sales_special_functions_settings_controller.h"
#include "presentation/features/sales/view/sales_special_functions_settings_screen.h"
#include "presentation/features/sales/widgets/balanca_operacoes_settings_section.h"
#include "presentation/features/settings/view/balanca_settings_screen.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "support/async.h"
#include "support/cups_fixture.h"
#include "support/fake_print_service.h"
#include "support/printer_sink.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/balanceiro_printer_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace test_special_functions_settings_screen_detail {

// A click on a check box or radio button's own mark (its hit area is the mark and its text).
void press(QAbstractButton* button) {
    // A failed check returns from this helper alone; the calling test goes on and is reported as
    // failed.
    QVERIFY(button);
    // The middle of a stretched control can lie beyond its text, where a click does nothing, so
    // the click goes 8 pixels from the left edge at half height.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// The application's look as the program puts it.
void applyLook() {
    // Reads the controller's settings at the moment of the call, so a test that changes the theme
    // mode has to call this again.
    const ThemeSettings& settings = ThemeController::instance().state();
    applyAppTheme(*qApp, AppTheme::resolve(
                             settings, AppTheme::brightnessFor(settings.themeMode, ThemeBrightness::light)));
}

// Handling one event can post others, so a single pass may leave work behind. The fixed number of
// passes ends even if a widget keeps posting events.
void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// Picks the item of the drop-down with that text, as the mouse does.
void choose(QComboBox* box, const QString& text) {
    // The index is -1 when no item has the text; the check then stops before the box is touched.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // Changing the index from code does not emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand for slots connected to it.
    Q_EMIT box->activated(index);
}

}  // namespace test_special_functions_settings_screen_detail

// Fixture for the screen tests. Each test gets its own home directory, emptied stores, a new page
// table and the look of the current theme settings; the screen itself is made only by open(),
// after the test has seeded its data.
class SpecialFunctionsSettingsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // The page table of the test, where the "Balança" tab's way to the scales leads.
    std::unique_ptr<SettingsPages> m_pages;
    // Declared after the page table, so it is destroyed before it: the screen's callback reaches
    // the table through this fixture.
    std::unique_ptr<SalesSpecialFunctionsSettingsScreen> m_screen;

    void resetStores() {
        // Writes still under way are finished first; otherwise one could land after the reset and
        // show up in the next test.
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        // A new table also drops the page factory a test may have registered.
        m_pages = std::make_unique<SettingsPages>();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
    }
    QByteArray fileText() {
        // Writing happens in the background, so the file is read only once nothing is pending.
        LocalAppConfigStore::waitForPendingWrites();
        return test::readFile(m_home->file(QStringLiteral(".varkendal/config.json")));
    }
    // The screen as opened, after its load.
    void open() {
        SalesSpecialFunctionsSettingsScreen::Options options;
        // The page table is looked up when the callback runs, not here, so a test can register its
        // page factory after open().
        options.openBalancas = [this](QWidget* from) { m_pages->push(from, SettingsPage::balanca); };
        m_screen = std::make_unique<SalesSpecialFunctionsSettingsScreen>(nullptr, std::function<void()>{},
                                                                         std::move(options));
        // Checked before any event is processed: the load must not have finished inside the
        // constructor.
        QVERIFY(m_screen->isShowingLoading());
        m_screen->resize(1366, 700);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QVERIFY(test::waitFor([this] { return !m_screen->isShowingLoading(); }));
    }
    // Makes the edit and waits until the store it started has finished. The spy listens from
    // before the edit: a write that the disk's worker finished before the click returned is
    // stored, and says so, inside the click.
    template <class Edit>
    void storedAfter(Edit edit) {
        QSignalSpy stored(&m_screen->controller(), &SalesSpecialFunctionsSettingsController::stored);
        // The edit may hold checks of its own. A failing one ends only the edit's lambda, and the
        // wait for the signal still follows.
        edit();
        QVERIFY(test::waitForSignal(stored));
    }

  private Q_SLOTS:
    // The home comes first because the stores read their file from it, and the look comes last
    // because it depends on those stored settings.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        resetStores();
        test_special_functions_settings_screen_detail::applyLook();
    }
    // The order matters. The screen goes first, so nothing on display follows the resets; the
    // theme defaults are awaited next; resetStores() then waits for pending writes while the home
    // still exists, and only after that is the home removed.
    void cleanup() {
        m_screen.reset();
        test::await(ThemeController::instance().restoreDefaults());
        test_special_functions_settings_screen_detail::applyLook();
        resetStores();
        m_home.reset();
    }

    // The stored values show once loaded; every edit is stored and published at once.
    void editsAreStoredAndPublished() {
        namespace d = test_special_functions_settings_screen_detail;
        // Filled before open(), which lists the printers as part of its load. The second printer
        // has an empty name to exercise the fallback to its id.
        test::FakePrintService printers;
        printers.list = {PrinterInfo{QStringLiteral("POS58_USB"), QStringLiteral("Térmica balança")},
                         PrinterInfo{QStringLiteral("Laser_Escritorio"), QString()}};
        test::writeFile(
            m_home->file(QStringLiteral(".varkendal/config.json")),
            R"({"sales_finalize_checklist_enabled":"true","sales_quantity_input_mode":"scale_only",)"
            R"("balanceiro_printer_id":"POS58_USB","balanceiro_print_format":"mm80"})");
        // The look is read from the same file when the fixture starts: the store reads it again,
        // as the program does on its next start.
        LocalAppConfigStore::resetForTests();
        open();
        QCOMPARE(m_screen->tabs()->tabText(0), QStringLiteral("Geral"));
        QCOMPARE(m_screen->tabs()->tabText(1), QStringLiteral("Balança"));
        QCOMPARE(m_screen->tabs()->tabText(2), QStringLiteral("Balanceiro"));
        QVERIFY(m_screen->checklistSwitch()->isChecked());
        // The seeded file has no key for the sound, so this is the default: shown as on, but not
        // changeable.
        QVERIFY(m_screen->soundSwitch()->isChecked());
        QVERIFY(!m_screen->soundSwitch()->isEnabled());
        // The file has no key for the decimals either, so 2 is the default. The button ids are the
        // numbers of decimals themselves, which is why button(3) below chooses three.
        QCOMPARE(m_screen->decimalsGroup()->checkedId(), 2);
        QVERIFY(test::findWidgetByText(m_screen.get(),
                                       QStringLiteral("Checklist de conferência na finalização")));
        QVERIFY(test::findWidgetByText(m_screen.get(), QStringLiteral("Ex.: 1,250 KG")));
        test::grabToPng(m_screen.get(), QStringLiteral("desk_settings_geral_light"));

        // Decimals: the listeners hear 3 at once, the file gets "3".
        QSignalSpy decimals(&SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier(),
                            &ValueNotifierBase::changed);
        // The count and the value are checked inside the edit, before the wait, which shows that
        // listeners are told during the click and not after the write.
        storedAfter([&] {
            d::press(m_screen->decimalsGroup()->button(3));
            QCOMPARE(decimals.count(), 1);
            QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 3);
        });
        // The store keeps numbers and switches as text and writes a space after the colon, so the
        // search must match that form exactly. The seeded file above had no such space, so a match
        // also shows that the file was written anew.
        QVERIFY(fileText().contains(R"("sales_quantity_decimal_places": "3")"));
        // The file said "true", so one press must store "false".
        storedAfter([&] { d::press(m_screen->checklistSwitch()); });
        QVERIFY(fileText().contains(R"("sales_finalize_checklist_enabled": "false")"));

        // Balança: the field styles only in the mixed mode.
        QTest::mouseClick(m_screen->tabs()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          m_screen->tabs()->tabBar()->tabRect(1).center());
        BalancaOperacoesSettingsSection* balanca = m_screen->balancaSection();
        // The button ids are the enum's values; the "scale_only" of the file must come back as
        // scaleOnly.
        QCOMPARE(balanca->modeGroup()->checkedId(), int(SalesQuantityInputMode::scaleOnly));
        QVERIFY(!balanca->stylePart()->isVisible());
        // The style part must appear and the mode be published within the click itself, without
        // waiting for the disk.
        storedAfter([&] {
            d::press(balanca->modeGroup()->button(int(SalesQuantityInputMode::manualAndScale)));
            QVERIFY(balanca->stylePart()->isVisible());
            QCOMPARE(SalesMobileSpecialPreferences::quantityInputMode(),
                     SalesQuantityInputMode::manualAndScale);
        });
        QVERIFY(
            test::findWidgetByText(m_screen.get(), QStringLiteral("Manual e balança — campo de quantidade")));
        test::grabToPng(m_screen.get(), QStringLiteral("desk_settings_balanca_light"));
        storedAfter([&] {
            d::press(balanca->styleGroup()->button(int(SalesManualAndScaleEntryStyle::emptyUntilF6)));
            QCOMPARE(balanca->styleGroup()->checkedId(), int(SalesManualAndScaleEntryStyle::emptyUntilF6));
        });
        QVERIFY(fileText().contains(R"("sales_manual_and_scale_entry_style": "empty_until_f6")"));
        // Leaving the mixed mode hides the field styles again.
        storedAfter([&] {
            d::press(balanca->modeGroup()->button(int(SalesQuantityInputMode::manual)));
            QVERIFY(!balanca->stylePart()->isVisible());
        });
        QVERIFY(fileText().contains(R"("sales_quantity_input_mode": "manual")"));

        // Balanceiro: the printers found, the stored one chosen; "Nenhuma" removes the key.
        QTest::mouseClick(m_screen->tabs()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          m_screen->tabs()->tabBar()->tabRect(2).center());
        QComboBox* printer = m_screen->printerChoice();
        // The "no printer" entry plus the two printers found.
        QCOMPARE(printer->count(), 3);
        QCOMPARE(printer->itemText(0), QStringLiteral("Nenhuma (nao imprimir)"));
        QCOMPARE(printer->itemText(2), QStringLiteral("Laser_Escritorio"));  // no name: the id
        // The file holds the id POS58_USB; the box finds that printer and shows its readable name.
        QCOMPARE(printer->currentText(), QStringLiteral("Térmica balança"));
        QVERIFY(!m_screen->noPrintersNote()->isVisible());
        QCOMPARE(m_screen->formatGroup()->checkedId(), int(CouponFormat::mm80));
        test::grabToPng(m_screen.get(), QStringLiteral("desk_settings_balanceiro_light"));
        storedAfter([&] { d::choose(printer, QStringLiteral("Laser_Escritorio")); });
        QVERIFY(fileText().contains(R"("balanceiro_printer_id": "Laser_Escritorio")"));
        storedAfter([&] { d::choose(printer, QStringLiteral("Nenhuma (nao imprimir)")); });
        // The search is for the bare key, so a key left behind with an empty value would fail too.
        // The published value becomes an empty optional, not an empty string.
        QVERIFY(!fileText().contains("balanceiro_printer_id"));
        QCOMPARE(BalanceiroPrinterPreferences::printerNotifier().value(), std::nullopt);
        storedAfter([&] { d::press(m_screen->formatGroup()->button(int(CouponFormat::mm58))); });
        QVERIFY(fileText().contains(R"("balanceiro_print_format": "mm58")"));
        // Without a DVR profile the switch starts off; the manager's choice is stored either way.
        const bool dvrBefore = m_screen->useDvrSwitch()->isChecked();
        // The expected text is the opposite of the state read just before, so the check holds
        // whichever way the switch started.
        storedAfter([&] { d::press(m_screen->useDvrSwitch()); });
        QVERIFY(fileText().contains(dvrBefore ? R"("balanceiro_use_dvr": "false")"
                                              : R"("balanceiro_use_dvr": "true")"));

        // The dark look.
        test::await(ThemeController::instance().setThemeMode(AppThemeMode::dark));
        // The test applies the look itself after the mode has changed, then lets the restyling
        // events run before taking the picture.
        d::applyLook();
        d::settle();
        test::grabToPng(m_screen.get(), QStringLiteral("desk_settings_balanceiro_dark"));
        QTest::mouseClick(m_screen->tabs()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          m_screen->tabs()->tabBar()->tabRect(0).center());
        test::grabToPng(m_screen.get(), QStringLiteral("desk_settings_geral_dark"));
    }

    // No printers: only "Nenhuma" and the note; a stored printer not found leaves no choice;
    // a failing listing keeps the previous list and the screen usable.
    void printerListingEdges() {
        // Its list is left empty for the first load, so the screen opens with no printers.
        test::FakePrintService printers;
        test::writeFile(m_home->file(QStringLiteral(".varkendal/config.json")),
                        R"({"balanceiro_printer_id":"Sumiu"})");
        open();
        QComboBox* printer = m_screen->printerChoice();
        QCOMPARE(printer->count(), 1);
        // The box does hold the "no printer" entry, but it must not be selected: that would look
        // as if no printer were stored, while "Sumiu" still is.
        QCOMPARE(printer->currentIndex(), -1);
        // The printer tab is not the current one, so isVisible() would be false whatever the
        // note's state. isHidden() tells whether the note itself was hidden.
        QVERIFY(!m_screen->noPrintersNote()->isHidden());

        printers.list = {PrinterInfo{QStringLiteral("POS80"), QStringLiteral("POS80")}};
        test::click(m_screen->refreshPrintersButton());
        // The click only starts a listing; its result is awaited. One printer plus the "no
        // printer" entry makes two.
        QVERIFY(test::waitFor([printer] { return printer->count() == 2; }));
        QVERIFY(!!m_screen->noPrintersNote()->isHidden());
        QVERIFY(!m_screen->refreshPrintersButton()->isHidden());

        printers.failListing = true;
        // Has to be set before the load that logs the message. Qt Test also fails the test if the
        // message never comes, so this checks that the failure is logged.
        QTest::ignoreMessage(QtDebugMsg,
                             "Balanceiro: erro ao listar impressoras: falha ao listar impressoras");
        test::await(m_screen->controller().loadBalanceiroPrinters());
        // Still the two entries of the last good listing, and the loading flag below is cleared
        // after a failure as well.
        QCOMPARE(printer->count(), 2);
        QVERIFY(!m_screen->controller().state().loadingPrinters);
        // One listing on opening, one for the refresh button and one for the direct call.
        QCOMPARE(printers.listings, 3);
    }

    // The printers of a real CUPS scheduler (one raw queue) are offered by their queue name.
    void printersOfARealCupsScheduler() {
        test::PrinterSink sink;
        // The queue prints to the sink's port, so the sink is made first and, as locals go in
        // reverse order, outlives the scheduler.
        test::CupsFixture cups(sink.port(), QStringLiteral("vk_balanceiro"));
        QString reason;
        // Without a scheduler that can be started here the test is skipped with the reason, not
        // failed.
        if (!cups.start(&reason)) QSKIP(qPrintable(reason));
        // An unset variable and an empty one both read as empty, so an empty value is put back by
        // unsetting it.
        const QByteArray previous = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", cups.server().toUtf8());
        QtPrintService service;
        // The service is a local object, so the shared pointer to it is cleared again right after
        // open(), by which time the load is over. A failed check inside open() returns only from
        // there, so the service and the variable are still put back.
        PrintService::setInstance(&service);
        open();
        PrintService::setInstance(nullptr);
        if (previous.isEmpty())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", previous);
        QComboBox* printer = m_screen->printerChoice();
        // Searches by the stored id, not the shown text. Index 0 is the "no printer" entry and -1
        // means not found, so a real hit is above 0.
        QVERIFY2(printer->findData(QStringLiteral("vk_balanceiro")) > 0,
                 qPrintable(cups.errorLog().right(2000)));
    }

    // The "Balança" page: the photo channels offer "Desativado" and 16 channels and store the
    // choice ("Desativado" removes the key); the scale register opens the scale settings page.
    void balancaPageChannelsAndRegister() {
        namespace d = test_special_functions_settings_screen_detail;
        // Stored before the screen opens, as text; it must come up as "Canal 5", while the other
        // channel, with nothing stored, shows as switched off.
        test::await(
            PreferenceStore::setString(BalancaDvrCanaisPreferences::kCanalPainel, QStringLiteral("5")));
        open();
        BalancaOperacoesSettingsSection* section = m_screen->balancaSection();
        m_screen->tabs()->setCurrentIndex(1);
        // The channels come with a load of their own, so they are awaited. Visibility is asked
        // relative to the section, which leaves the state of the widgets above it out of the
        // answer.
        QVERIFY(test::waitFor([section] { return section->channelsPart()->isVisibleTo(section); }));
        // The "off" entry sits at index 0 ahead of the 16 channels, so an entry's index equals its
        // channel number.
        QCOMPARE(section->canalPainelChoice()->count(), 17);
        QCOMPARE(section->canalPainelChoice()->itemText(16), QStringLiteral("Canal 16"));
        QCOMPARE(section->canalPainelChoice()->currentText(), QStringLiteral("Canal 5"));
        QCOMPARE(section->canalPlataformaChoice()->currentText(), QStringLiteral("Desativado"));
        QVERIFY(section->noDvrHint()->isVisibleTo(section));
        QCOMPARE(section->noDvrHint()->text(),
                 QStringLiteral("Configure o DVR Intelbras acima para habilitar fotos nas operações."));
        QVERIFY(!section->dvrSection());
        test::grabToPng(m_screen.get(), QStringLiteral("desk_settings_balanca_page"));

        // Chosen by its text and read back through the preferences, which return the number 16.
        storedAfter([&] { d::choose(section->canalPlataformaChoice(), QStringLiteral("Canal 16")); });
        QCOMPARE(test::await(BalancaDvrCanaisPreferences::carregarCanalPlataforma()), std::optional<int>(16));
        storedAfter([&] { d::choose(section->canalPainelChoice(), QStringLiteral("Desativado")); });
        // An empty optional: choosing "off" removes the key instead of storing a blank.
        QVERIFY(!test::await(PreferenceStore::getString(BalancaDvrCanaisPreferences::kCanalPainel)));
        QCOMPARE(section->canalPainelChoice()->currentText(), QStringLiteral("Desativado"));

        // The factory builds the real scale settings page and hands it the table's own way to
        // close it.
        m_pages->setPageFactory(SettingsPage::balanca, [](const SettingsPageContext& page) {
            return new BalancaSettingsScreen(nullptr, page.close);
        });
        test::click(section->openBalancasButton());
        QDialog* page = nullptr;
        // The page opens as a separate window, so it is looked for among the top-level widgets by
        // its object name. Only a visible one counts.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("settingsPage:balanca") && w->isVisible())
                page = qobject_cast<QDialog*>(w);
        QVERIFY(page);
        QVERIFY(page->findChild<BalancaSettingsScreen*>());
        // Closed here, while the screen it was opened from still exists; cleanup() destroys that
        // screen next.
        page->reject();
    }
};

VK_TEST_CLASS(SpecialFunctionsSettingsScreenTest)
#include "test_special_functions_settings_screen.moc"
