/*
 * Checks the sales preferences kept as texts in the local config.json: how each key is read, what
 * the setters publish and write, and what happens when the file cannot be read or written. Most
 * tests put a file in a temporary home, call restart to forget what is in memory, await
 * ensureLoaded and then compare the getters. SalesMobileSpecialPreferences and LocalAppConfigStore
 * are both static, so they are reset together around each test. The last test is separate and
 * covers the number format of fmt::compactNumber.
 */
#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QSignalSpy>
#include <QTest>

#include <QDir>
#include <QFile>

#include <limits>
#include <memory>

using namespace vk;
using vk::test::await;

class SalesMobileSpecialPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // Stands for a new start of the program. Both classes are reset, because the preferences read
    // through the configuration store and either one could otherwise carry values over from
    // before.
    void restart() {
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
    }

  private Q_SLOTS:
    // The home has to exist before the restart, so that the next load looks for its file there.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        restart();
    }
    // Memory is reset before the home goes, so the next test starts with nothing loaded from this
    // one.
    void cleanup() {
        restart();
        m_home.reset();
    }

    // Only 2 and 3 are valid numbers of places, and anything else reads as 2.
    void decimalPlacesReadOnce_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("places");
        QTest::newRow("absent") << QByteArray("{}") << 2;
        // Blanks around the digit are ignored, and the next row shows that a JSON number is taken
        // as well as a text.
        QTest::newRow("three with blanks") << QByteArray(R"({"sales_quantity_decimal_places":" 3 "})") << 3;
        QTest::newRow("hand-edited number") << QByteArray(R"({"sales_quantity_decimal_places":3})") << 3;
        // A value out of range is not brought to the nearest valid one: 4 gives 2, not 3.
        QTest::newRow("four") << QByteArray(R"({"sales_quantity_decimal_places":"4"})") << 2;
        // The text has to be the integer itself; "3.0" is not read as 3.
        QTest::newRow("three point zero") << QByteArray(R"({"sales_quantity_decimal_places":"3.0"})") << 2;
        QTest::newRow("text") << QByteArray(R"({"sales_quantity_decimal_places":"tres"})") << 2;
    }
    void decimalPlacesReadOnce() {
        QFETCH(QByteArray, stored);
        QFETCH(int, places);
        const QString path = m_home->file(QStringLiteral(".varkendal/config.json"));
        test::writeFile(path, stored);
        restart();
        // The getter can be called before loading and then answers with the default, even in the
        // rows whose file says 3.
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 2);  // before loading
        await(SalesMobileSpecialPreferences::ensureLoaded());
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), places);
        // Changes by another program are not seen until the next start.
        test::writeFile(path, R"({"sales_quantity_decimal_places":"3"})");
        // In the rows that first gave 2, reading the file again would turn the result into 3, so
        // this shows that a second ensureLoaded keeps the first reading.
        await(SalesMobileSpecialPreferences::ensureLoaded());
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), places);
    }

    void setterStoresTwoOrThree() {
        QVERIFY(await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3)));
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 3);
        // 7 is stored as the default 2 and not refused: the setter still reports true, because the
        // write succeeded.
        QVERIFY(await(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(7)));
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 2);
        // The file is read directly below, so the pending write has to be finished first.
        LocalAppConfigStore::waitForPendingWrites();
        // The number is stored as a quoted text. The search also depends on the blank the writer
        // puts after the colon.
        QVERIFY(test::readFile(m_home->file(QStringLiteral(".varkendal/config.json")))
                    .contains(R"("sales_quantity_decimal_places": "2")"));
    }

    // Each key as absent, blank, in capitals, with blanks around and unknown; the other keys
    // stay at their defaults.
    void everyKeyReadsByItsRule_data() {
        // The columns are filled by position, so each row must give its values in this order. Enum
        // values travel as int and are converted back or compared as int in the test.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("checklist");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("direction");
        using M = SalesQuantityInputMode;
        using S = SalesManualAndScaleEntryStyle;
        using D = SalesMobileDrawerDirection;
        // The defaults of the three enum keys, named once so that a row shows at a glance which
        // value it changes.
        const int manual = int(M::manual), focus = int(S::focusLiveScale), rtl = int(D::rightToLeft);
        QTest::newRow("no keys") << QByteArray("{}") << true << false << 2 << manual << focus << rtl;
        QTest::newRow("sound false") << QByteArray(R"({"sales_mobile_drawer_animation_sound":"false"})")
                                     << false << false << 2 << manual << focus << rtl;
        // Blank counts as not set and gives the default, true.
        QTest::newRow("sound blank") << QByteArray(R"({"sales_mobile_drawer_animation_sound":"  "})") << true
                                     << false << 2 << manual << focus << rtl;
        // A text that is neither blank nor true turns the sound off, so an unknown word does not
        // give the default here.
        QTest::newRow("sound yes") << QByteArray(R"({"sales_mobile_drawer_animation_sound":"sim"})") << false
                                   << false << 2 << manual << focus << rtl;
        // Capitals are accepted for this key, unlike for the mode and style keys below.
        QTest::newRow("checklist capitals") << QByteArray(R"({"sales_finalize_checklist_enabled":"TRUE"})")
                                            << true << true << 2 << manual << focus << rtl;
        // Blanks are not trimmed for this key: " true" is not true and leaves the checklist off.
        QTest::newRow("checklist leading blank")
            << QByteArray(R"({"sales_finalize_checklist_enabled":" true"})") << true << false << 2 << manual
            << focus << rtl;
        QTest::newRow("checklist blank") << QByteArray(R"({"sales_finalize_checklist_enabled":""})") << true
                                         << false << 2 << manual << focus << rtl;
        // The mode is trimmed before it is compared, but the next row shows that its case must
        // match exactly.
        QTest::newRow("mode scale only blanks")
            << QByteArray(R"({"sales_quantity_input_mode":" scale_only "})") << true << false << 2
            << int(M::scaleOnly) << focus << rtl;
        QTest::newRow("mode capital first letter")
            << QByteArray(R"({"sales_quantity_input_mode":"Scale_only"})") << true << false << 2 << manual
            << focus << rtl;
        QTest::newRow("mode both") << QByteArray(R"({"sales_quantity_input_mode":"manual_and_scale"})")
                                   << true << false << 2 << int(M::manualAndScale) << focus << rtl;
        QTest::newRow("mode unknown") << QByteArray(R"({"sales_quantity_input_mode":"balanca"})") << true
                                      << false << 2 << manual << focus << rtl;
        QTest::newRow("style empty until F6")
            << QByteArray(R"({"sales_manual_and_scale_entry_style":"empty_until_f6 "})") << true << false << 2
            << manual << int(S::emptyUntilF6) << rtl;
        // The same rule as for the mode: blanks around are ignored, capitals are not recognised
        // and the default stays.
        QTest::newRow("style capitals")
            << QByteArray(R"({"sales_manual_and_scale_entry_style":"EMPTY_UNTIL_F6"})") << true << false << 2
            << manual << focus << rtl;
        QTest::newRow("direction top") << QByteArray(R"({"sales_mobile_drawer_direction":" top_to_bottom "})")
                                       << true << false << 2 << manual << focus << int(D::topToBottom);
        // This text is not among the recognised ones, so it reads as the default direction.
        QTest::newRow("direction left") << QByteArray(R"({"sales_mobile_drawer_direction":"left_to_right"})")
                                        << true << false << 2 << manual << focus << rtl;
        // Every key differs from its default here, so a getter that read the wrong key or fell
        // back to its default would show.
        QTest::newRow("all set") << QByteArray(R"({"sales_mobile_drawer_animation_sound":"false",)"
                                               R"("sales_finalize_checklist_enabled":"true",)"
                                               R"("sales_quantity_decimal_places":"3",)"
                                               R"("sales_quantity_input_mode":"scale_only",)"
                                               R"("sales_manual_and_scale_entry_style":"empty_until_f6",)"
                                               R"("sales_mobile_drawer_direction":"top_to_bottom"})")
                                 << false << true << 3 << int(M::scaleOnly) << int(S::emptyUntilF6)
                                 << int(D::topToBottom);
    }
    void everyKeyReadsByItsRule() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, sound);
        QFETCH(bool, checklist);
        QFETCH(int, places);
        QFETCH(int, mode);
        QFETCH(int, style);
        QFETCH(int, direction);
        test::writeFile(m_home->file(QStringLiteral(".varkendal/config.json")), stored);
        restart();
        // Writing the file and restarting load nothing by themselves; only the awaited
        // ensureLoaded does.
        QVERIFY(!SalesMobileSpecialPreferences::isLoaded());
        await(SalesMobileSpecialPreferences::ensureLoaded());
        QVERIFY(SalesMobileSpecialPreferences::isLoaded());
        QCOMPARE(SalesMobileSpecialPreferences::animationSoundEnabled(), sound);
        QCOMPARE(SalesMobileSpecialPreferences::finalizeChecklistEnabled(), checklist);
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), places);
        QCOMPARE(int(SalesMobileSpecialPreferences::quantityInputMode()), mode);
        QCOMPARE(int(SalesMobileSpecialPreferences::manualAndScaleEntryStyle()), style);
        QCOMPARE(int(SalesMobileSpecialPreferences::drawerDirection()), direction);
        // The notifier must hold the loaded value too, since listeners read it from there and not
        // from the getter.
        QCOMPARE(SalesMobileSpecialPreferences::quantityInputModeNotifier().value(),
                 SalesQuantityInputMode(mode));
    }

    // A configuration file that cannot be read as JSON gives every default.
    void anUnreadableFileGivesTheDefaults() {
        test::writeFile(m_home->file(QStringLiteral(".varkendal/config.json")), "{not json");
        restart();
        await(SalesMobileSpecialPreferences::ensureLoaded());
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 2);
        QCOMPARE(SalesMobileSpecialPreferences::quantityInputMode(), SalesQuantityInputMode::manual);
        QVERIFY(SalesMobileSpecialPreferences::animationSoundEnabled());
    }

    // Each setter publishes the new value before its key is written, and the file gets the id.
    void settersPublishThenWrite() {
        // Loaded first, so that a later load cannot replace the values set below.
        await(SalesMobileSpecialPreferences::ensureLoaded());
        const QString path = m_home->file(QStringLiteral(".varkendal/config.json"));
        QStringList seen;
        // Waits for the pending writes before reading, so a negative answer means the write had
        // not been queued yet, not merely that it was still running.
        auto fileHas = [&path](const char* text) {
            LocalAppConfigStore::waitForPendingWrites();
            return test::readFile(path).contains(text);
        };
        // Starts as true so that the check below fails if the signal is never sent.
        bool fileHadItWhenPublished = true;
        const QMetaObject::Connection watch = QObject::connect(
            &SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier(), &ValueNotifierBase::changed,
            this, [&] {
                // Published: the value is in force, the file does not have it yet.
                seen << QString::number(SalesMobileSpecialPreferences::quantityDecimalPlaces());
                fileHadItWhenPublished = fileHas(R"("sales_quantity_decimal_places": "3")");
            });
        // The task is kept without being awaited, so that what the call does before it first waits
        // can be checked on its own.
        QCoro::Task<bool> setting = SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3);
        // The lambda holds references to local variables while the connection is tied to the test
        // object, which outlives them, so it is cut as soon as the call returns.
        QObject::disconnect(watch);
        // Exactly one signal, and the getter already gave 3 inside it.
        QCOMPARE(seen, QStringList{QStringLiteral("3")});
        QVERIFY(!fileHadItWhenPublished);
        QVERIFY(await(std::move(setting)));
        QVERIFY(fileHas(R"("sales_quantity_decimal_places": "3")"));

        QSignalSpy mode(&SalesMobileSpecialPreferences::quantityInputModeNotifier(),
                        &ValueNotifierBase::changed);
        QCoro::Task<bool> modeSet =
            SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly);
        // Checked before the task is awaited: the mode is published during the call itself.
        QCOMPARE(mode.count(), 1);
        await(std::move(modeSet));
        await(SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(
            SalesManualAndScaleEntryStyle::emptyUntilF6));
        await(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(true));
        QVERIFY(fileHas(R"("sales_quantity_input_mode": "scale_only")"));
        QVERIFY(fileHas(R"("sales_manual_and_scale_entry_style": "empty_until_f6")"));
        QVERIFY(fileHas(R"("sales_finalize_checklist_enabled": "true")"));

        // The next start reads what was stored.
        restart();
        // After the restart the four values can only come from the file, which shows that the
        // stored texts are read back as the values they were written from.
        await(SalesMobileSpecialPreferences::ensureLoaded());
        QCOMPARE(SalesMobileSpecialPreferences::quantityDecimalPlaces(), 3);
        QCOMPARE(SalesMobileSpecialPreferences::quantityInputMode(), SalesQuantityInputMode::scaleOnly);
        QCOMPARE(SalesMobileSpecialPreferences::manualAndScaleEntryStyle(),
                 SalesManualAndScaleEntryStyle::emptyUntilF6);
        QVERIFY(SalesMobileSpecialPreferences::finalizeChecklistEnabled());
    }

    // A file that cannot be written keeps the new value in force for this run.
    void aFailedWriteKeepsTheValueForTheRun() {
        await(SalesMobileSpecialPreferences::ensureLoaded());
        // The configuration folder's place is taken by a file: nothing can be written there.
        const QString folder = m_home->file(QStringLiteral(".varkendal"));
        // The folder has to go first, since a file cannot be created under the name of an existing
        // folder.
        QDir(folder).removeRecursively();
        test::writeFile(folder, "ocupado");
        QSignalSpy published(&SalesMobileSpecialPreferences::quantityInputModeNotifier(),
                             &ValueNotifierBase::changed);
        const bool written = await(
            SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manualAndScale));
        // The failure is reported only through the result; the single signal and the getter below
        // show that the value is not taken back.
        QVERIFY(!written);
        QCOMPARE(published.count(), 1);
        QCOMPARE(SalesMobileSpecialPreferences::quantityInputMode(), SalesQuantityInputMode::manualAndScale);
        // Frees the folder's place again before cleanup resets the stores and drops the home.
        QFile::remove(folder);
    }

    // Brazilian format: a comma before the decimals, a point between thousands, at most three
    // decimals and no trailing zeros. So 1234.5 gives 1.234,5 and 0.12345 is cut to 0,123.
    void compactNumberPattern_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("22.5") << 22.5 << "22,5";
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("three decimals") << 1.234 << "1,234";
        QTest::newRow("grouped") << 1234.5 << "1.234,5";
        QTest::newRow("rounded") << 0.12345 << "0,123";
        QTest::newRow("zero") << 0.0 << "0";
        // Infinity has no digits to show and is written as 0.
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << "0";
    }
    void compactNumberPattern() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(fmt::compactNumber(value), text);
    }
};

VK_TEST_CLASS(SalesMobileSpecialPreferencesTest)
#include "test_sales_mobile_special_preferences.moc"
