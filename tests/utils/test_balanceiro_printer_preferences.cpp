/*
 * Checks how the weigher's printer id, ticket format and DVR switch are read from the config file
 * and written back to it. The tests go through the real file in a temporary home: they write it by
 * hand and load it, or call the setters and search its text. A restart is played by resetting the
 * config store and the preferences together, since either could otherwise answer from memory.
 * After it, nothing is read until ensureLoaded is awaited.
 */
#include "core/config/local_app_config_store.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/balanceiro_printer_preferences.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

class BalanceiroPrinterPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

    // Both layers are reset: with only the preferences cleared, the next load could still get old
    // values from the config store.
    void restart() {
        LocalAppConfigStore::resetForTests();
        BalanceiroPrinterPreferences::resetForTests();
    }
    // Depends on the current home, so it is valid only between init and cleanup.
    QString configPath() const { return m_home->file(QStringLiteral(".varkendal/config.json")); }
    // The store can still have writes under way when a setter has finished, so they are waited for
    // before the file is read.
    QByteArray fileText() {
        LocalAppConfigStore::waitForPendingWrites();
        return test::readFile(configPath());
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        restart();
    }
    void cleanup() {
        restart();
        m_home.reset();
    }

    // Each row sets at most one key; the other columns hold the defaults: no printer, 58 mm and
    // DVR on.
    void weigherKeysRead_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("printer");  // empty: none
        QTest::addColumn<bool>("mm80");
        QTest::addColumn<bool>("useDvr");
        QTest::newRow("no keys") << QByteArray("{}") << QString() << false << true;
        QTest::newRow("printer trimmed") << QByteArray(R"({"balanceiro_printer_id":"  POS58_USB "})")
                                         << QStringLiteral("POS58_USB") << false << true;
        QTest::newRow("printer blank")
            << QByteArray(R"({"balanceiro_printer_id":"   "})") << QString() << false << true;
        // Blanks around the format are ignored but capitals are not: " mm80 " is accepted, while
        // "MM80" in the next row falls back to 58 mm.
        QTest::newRow("format mm80 blanks")
            << QByteArray(R"({"balanceiro_print_format":" mm80 "})") << QString() << true << true;
        QTest::newRow("format capitals")
            << QByteArray(R"({"balanceiro_print_format":"MM80"})") << QString() << false << true;
        // A known coupon format that the weigher does not use also reads as 58 mm.
        QTest::newRow("format a4") << QByteArray(R"({"balanceiro_print_format":"a4"})") << QString() << false
                                   << true;
        // Unlike the format, the switch ignores capitals.
        QTest::newRow("dvr capitals")
            << QByteArray(R"({"balanceiro_use_dvr":"TRUE"})") << QString() << false << true;
        QTest::newRow("dvr false") << QByteArray(R"({"balanceiro_use_dvr":"false"})") << QString() << false
                                   << false;
        // Only the word "true" turns the switch on; "1" and "sim" count as off.
        QTest::newRow("dvr one") << QByteArray(R"({"balanceiro_use_dvr":"1"})") << QString() << false
                                 << false;
        QTest::newRow("dvr sim") << QByteArray(R"({"balanceiro_use_dvr":"sim"})") << QString() << false
                                 << false;
        // An empty text counts as no value and gives the default, on, rather than off like the
        // other texts that are not "true".
        QTest::newRow("dvr empty") << QByteArray(R"({"balanceiro_use_dvr":""})") << QString() << false
                                   << true;
    }
    void weigherKeysRead() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, printer);
        QFETCH(bool, mm80);
        QFETCH(bool, useDvr);
        // The file is written before the restart, so that the load that follows finds it.
        test::writeFile(configPath(), stored);
        restart();
        await(BalanceiroPrinterPreferences::ensureLoaded());
        QCOMPARE(BalanceiroPrinterPreferences::printerId(),
                 printer.isEmpty() ? std::nullopt : std::optional<QString>(printer));
        QCOMPARE(BalanceiroPrinterPreferences::format(), mm80 ? CouponFormat::mm80 : CouponFormat::mm58);
        QCOMPARE(BalanceiroPrinterPreferences::useDvr(), useDvr);
        // The notifiers must agree with the getters after a load too, not only after a setter.
        QCOMPARE(BalanceiroPrinterPreferences::printerNotifier().value(),
                 BalanceiroPrinterPreferences::printerId());
        QCOMPARE(BalanceiroPrinterPreferences::useDvrNotifier().value(), useDvr);
    }

    void settersPublishAndStore() {
        // Loading comes first, so the spy created next counts only what the setter publishes.
        await(BalanceiroPrinterPreferences::ensureLoaded());
        QSignalSpy printer(&BalanceiroPrinterPreferences::printerNotifier(), &ValueNotifierBase::changed);
        await(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral(" Termica_1 ")));
        QCOMPARE(printer.count(), 1);
        // The search includes the blank after the colon, so it depends on the layout in which the
        // file is written, not just on the values.
        QVERIFY(fileText().contains(R"("balanceiro_printer_id": "Termica_1")"));
        // A blank id removes the key rather than storing an empty text.
        await(BalanceiroPrinterPreferences::setPrinterId(QStringLiteral("  ")));
        QCOMPARE(BalanceiroPrinterPreferences::printerId(), std::nullopt);
        QVERIFY(!fileText().contains("balanceiro_printer_id"));

        await(BalanceiroPrinterPreferences::setFormat(CouponFormat::a4));
        // a4 is narrowed to mm58 when it is stored, so the file never holds a format that a load
        // would have to replace.
        QVERIFY(fileText().contains(R"("balanceiro_print_format": "mm58")"));
        await(BalanceiroPrinterPreferences::setFormat(CouponFormat::mm80));
        QVERIFY(fileText().contains(R"("balanceiro_print_format": "mm80")"));
        await(BalanceiroPrinterPreferences::setUseDvr(false));
        // The switch is stored as text, not as a JSON boolean, in line with the texts read in
        // weigherKeysRead.
        QVERIFY(fileText().contains(R"("balanceiro_use_dvr": "false")"));

        // The last fileText call has waited for the writes, so the file is complete when the
        // values are dropped and read again.
        restart();
        await(BalanceiroPrinterPreferences::ensureLoaded());
        QCOMPARE(BalanceiroPrinterPreferences::format(), CouponFormat::mm80);
        QVERIFY(!BalanceiroPrinterPreferences::useDvr());
    }

    // A setter counts as a load: the file is not read afterwards.
    void aSetterMarksTheStoreLoaded() {
        // Both stored values differ from the defaults, so reading the file at any later point
        // would show.
        test::writeFile(configPath(), R"({"balanceiro_use_dvr":"false","balanceiro_print_format":"mm80"})");
        restart();
        await(BalanceiroPrinterPreferences::setFormat(CouponFormat::mm58));
        QVERIFY(BalanceiroPrinterPreferences::isLoaded());
        await(BalanceiroPrinterPreferences::ensureLoaded());
        // On is the default; "false" here would mean that ensureLoaded had read the file after the
        // setter.
        QVERIFY(BalanceiroPrinterPreferences::useDvr());
        QCOMPARE(BalanceiroPrinterPreferences::format(), CouponFormat::mm58);
    }
};

VK_TEST_CLASS(BalanceiroPrinterPreferencesTest)
#include "test_balanceiro_printer_preferences.moc"
