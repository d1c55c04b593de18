/*
 * Exercises CouponPreferences against a real JSON file in a temporary home, with secure storage
 * held in memory. A typical test writes the file by hand, clears the caches to imitate a program
 * start, then awaits a getter and compares it with the cached copy or the notifier. Write tests go
 * the other way: they await a setter, look at the raw text on disk, and often restart to prove
 * that the text decodes to the same value. The preferences classes keep static state shared by the
 * whole process, so the fixture has to clear it around each test.
 */
#include "core/config/local_app_config_store.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "platform/secure_storage.h"
#include "support/async.h"
#include "support/fake_print_service.h"
#include "support/temp_home.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/auth_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

// The data tables carry these types through QTest::addColumn and QFETCH, which need them known to
// Qt's metatype system. The macro specialises a template and so has to stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(std::optional<vk::EscPosTarget>)
Q_DECLARE_METATYPE(vk::CashLocalConfig)

namespace test_coupon_preferences_detail {

// Ties a stored key to the static getter and setter that serve it, so that one pair of data-driven
// tests can cover all the listed switches through function pointers.
struct SwitchAccess {
    const char* key;
    QCoro::Task<bool> (*get)();
    QCoro::Task<bool> (*set)(bool);
};

// The key texts are matched literally against the rows of switchReads_data and switchWrites_data.
// A new switch needs an entry here before a row can name it.
const SwitchAccess kSwitches[] = {
    {"coupon_show_tara_impureza_purchase", &CouponPreferences::getShowTaraImpurezaOnPurchase,
     &CouponPreferences::setShowTaraImpurezaOnPurchase},
    {"coupon_show_tara_impureza_sale", &CouponPreferences::getShowTaraImpurezaOnSale,
     &CouponPreferences::setShowTaraImpurezaOnSale},
    {"coupon_show_saldo_devedor_apos_abatimento", &CouponPreferences::getShowSaldoDevedorAposAbatimento,
     &CouponPreferences::setShowSaldoDevedorAposAbatimento},
    {"coupon_restricted_print_essentials", &CouponPreferences::getRestrictedPrintEssentials,
     &CouponPreferences::setRestrictedPrintEssentials},
    {"coupon_print_auth_qr_only", &CouponPreferences::getPrintAuthQrOnly,
     &CouponPreferences::setPrintAuthQrOnly},
    {"coupon_pix_qr_include_order_txid", &CouponPreferences::getPixQrIncludeOrderTxid,
     &CouponPreferences::setPixQrIncludeOrderTxid},
    {"coupon_pix_qr_include_amount", &CouponPreferences::getPixQrIncludeAmount,
     &CouponPreferences::setPixQrIncludeAmount},
    {"coupon_print_termo_responsabilidade", &CouponPreferences::getPrintTermoResponsabilidade,
     &CouponPreferences::setPrintTermoResponsabilidade},
    {"coupon_escpos_cut_before_termo", &CouponPreferences::getEscPosCutBeforeTermo,
     &CouponPreferences::setEscPosCutBeforeTermo},
    {"coupon_escpos_pix_after_footer_cut", &CouponPreferences::getEscPosPixAfterFooterCut,
     &CouponPreferences::setEscPosPixAfterFooterCut},
    {"coupon_require_pix_on_purchase_finalize", &CouponPreferences::getRequirePixOnPurchaseFinalize,
     &CouponPreferences::setRequirePixOnPurchaseFinalize},
    {"cash_windows_background_scanner", &CouponPreferences::getWindowsBackgroundScannerEnabled,
     &CouponPreferences::setWindowsBackgroundScannerEnabled},
};

// Wraps the entry's key in a QByteArray so that characters are compared, not pointer addresses. A
// key missing from kSwitches gives -1, which is no valid index.
int switchIndex(const char* key) {
    for (int i = 0; i < int(std::size(kSwitches)); ++i)
        if (QByteArray(kSwitches[i].key) == key) return i;
    return -1;
}

// Stands for "the key is not in the file", both in the data rows and in what storedText returns.
// It differs from an empty QByteArray, which means the key is there with an empty text. Being no
// valid JSON, it cannot be mistaken for a raw value in a row.
const QByteArray kAbsent = "<absent>";

}  // namespace test_coupon_preferences_detail

// QTest calls init and cleanup around each test function and also around each data row, so no row
// sees the files or cached values of the one before.
class CouponPreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // SecureStorage is given only the raw pointer, so the fixture owns the object and must keep it
    // alive for as long as it is registered.
    std::unique_ptr<InMemorySecureStorage> m_storage;

    // Relative to the temporary home, so the tests never touch the user's own configuration. The
    // failed-write test relies on the same folder name to block this path.
    QString configPath() const { return m_home->file(QStringLiteral(".varkendal/config.json")); }

    // A new process: every cache forgets, the files stay.
    void restart() {
        // All four are cleared together because a value may be held in any of them. Were one left
        // out, a later getter could answer from memory and the test would no longer prove anything
        // about the file. The secure storage object is left alone, as it stands for data that
        // outlives a process.
        LocalAppConfigStore::resetForTests();
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        CouponPreferences::resetForTests();
    }
    // A hand-edited configuration file, read at the next start.
    void handEdit(const QByteArray& json) {
        // The whole file is replaced, not merged, so keys from an earlier edit in the same test
        // are gone. That is how the last edit in unreadablePortKeepsTheOneHeld loses its host.
        test::writeFile(configPath(), json);
        restart();
    }
    // Parses the bytes on disk directly instead of asking the configuration store, so an assertion
    // sees what was really written and not a cached copy.
    Json fileJson() const { return parseJson(test::readFile(configPath())); }
    // A missing key, or a file whose root is not an object, gives kAbsent. Otherwise the value is
    // fetched as a string, so this suits keys that are stored as JSON text, which includes
    // switches: they are written as "true" or "false" in quotes.
    QByteArray storedText(const char* key) const {
        const Json j = fileJson();
        if (!j.is_object() || !j.contains(key)) return test_coupon_preferences_detail::kAbsent;
        return QByteArray::fromStdString(j[key].get<std::string>());
    }

  private Q_SLOTS:
    void init() {
        // The home and the storage are put in place before the caches are cleared, so that the
        // first load after restart() finds both.
        m_home = std::make_unique<test::TempHome>();
        m_storage = std::make_unique<InMemorySecureStorage>();
        SecureStorage::setInstance(m_storage.get());
        restart();
    }
    void cleanup() {
        // The order matters: caches go first while the home and storage still exist, then the
        // storage is unregistered, and only then destroyed. Resetting m_storage earlier would
        // leave SecureStorage with a dangling pointer.
        restart();
        SecureStorage::setInstance(nullptr);
        m_storage.reset();
        m_home.reset();
    }

    // The switches do not share one reading rule. The rows fix which texts count as on, what a
    // missing key means, and whether blanks and capitals matter, each for the switch it names.
    void switchReads_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("stored");  // raw JSON value, or <absent>
        QTest::addColumn<bool>("expected");
        // The stored argument is raw JSON, so a text value brings its own escaped quotes while 1
        // and true stand bare. Key and value together form the row name, which keeps the names
        // distinct.
        auto row = [](const char* key, const char* stored, bool expected) {
            QTest::addRow("%s=%s", key, stored) << QByteArray(key) << QByteArray(stored) << expected;
        };
        // Off unless told otherwise: a missing key is off, "1" and "true" in any case mix turn it
        // on, and another word such as "yes" does not.
        row("coupon_show_tara_impureza_purchase", "<absent>", false);
        row("coupon_show_tara_impureza_purchase", "\"1\"", true);
        row("coupon_show_tara_impureza_purchase", "\"TRUE\"", true);
        row("coupon_show_tara_impureza_purchase", "\"yes\"", false);
        // Surrounding blanks are dropped before the comparison, so " true " counts as on.
        row("coupon_show_tara_impureza_sale", "\" true \"", true);
        row("coupon_show_tara_impureza_sale", "1", true);         // a hand-edited number
        row("coupon_restricted_print_essentials", "true", true);  // a hand-edited boolean
        row("coupon_print_auth_qr_only", "\"0\"", false);
        // The opposite rule: this switch is on unless the text names an off value. "yes" therefore
        // stays on, while " OFF " is trimmed and compared without regard to case, which turns it
        // off.
        row("coupon_show_saldo_devedor_apos_abatimento", "<absent>", true);
        row("coupon_show_saldo_devedor_apos_abatimento", "\"yes\"", true);
        row("coupon_show_saldo_devedor_apos_abatimento", "\" OFF \"", false);
        row("coupon_show_saldo_devedor_apos_abatimento", "\" 0 \"", false);
        row("coupon_show_saldo_devedor_apos_abatimento", "false", false);
        // A third rule: missing or empty text means on, but any other tested text must spell
        // "true". So "1" reads as off here, although it turns coupon_show_tara_impureza_purchase
        // on.
        row("coupon_pix_qr_include_order_txid", "<absent>", true);
        row("coupon_pix_qr_include_order_txid", "\"\"", true);
        row("coupon_pix_qr_include_order_txid", "\"1\"", false);
        row("coupon_pix_qr_include_order_txid", "\"TRUE\"", true);
        row("coupon_pix_qr_include_order_txid", "\"false\"", false);
        // Shares the refusal of "1" with the order txid switch but not its default: a missing key
        // is off here.
        row("coupon_pix_qr_include_amount", "\"1\"", false);
        row("coupon_pix_qr_include_amount", "\"true\"", true);
        row("coupon_pix_qr_include_amount", "<absent>", false);
        row("coupon_print_termo_responsabilidade", "\"True\"", true);
        row("coupon_escpos_cut_before_termo", "\"sim\"", false);
        row("coupon_escpos_pix_after_footer_cut", "true", true);
        row("coupon_require_pix_on_purchase_finalize", "\"true\"", true);
        row("cash_windows_background_scanner", "\"TRUE\"", true);
        row("cash_windows_background_scanner", "<absent>", false);
    }
    void switchReads() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, stored);
        QFETCH(bool, expected);
        const int i = test_coupon_preferences_detail::switchIndex(key.constData());
        // Guards the array access below: a mistyped key in a row fails here instead of indexing
        // kSwitches with -1.
        QVERIFY(i >= 0);
        // The raw value is pasted in without added quotes. For instance the key
        // coupon_print_auth_qr_only with the stored text "0" gives {"coupon_print_auth_qr_only":
        // "0"}, while kAbsent gives an empty object.
        handEdit(stored == test_coupon_preferences_detail::kAbsent ? QByteArray("{}")
                                                                   : "{\"" + key + "\": " + stored + "}");
        QCOMPARE(await(test_coupon_preferences_detail::kSwitches[i].get()), expected);
    }

    // Fixes what reaches the file for a given value. Some switches drop their key when set to the
    // default, others write the text for both values, and a reader of the file can tell these
    // apart.
    void switchWrites_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QByteArray>("stored");
        auto row = [](const char* key, bool value, const char* stored) {
            QTest::addRow("%s<-%d", key, int(value)) << QByteArray(key) << value << QByteArray(stored);
        };
        // Off is this switch's default, so switching it off removes the key and only "true" is
        // ever expected in the file.
        row("coupon_show_tara_impureza_purchase", true, "true");
        row("coupon_show_tara_impureza_purchase", false, "<absent>");
        row("coupon_show_tara_impureza_sale", false, "<absent>");
        row("coupon_restricted_print_essentials", true, "true");
        row("coupon_print_auth_qr_only", false, "<absent>");
        // Mirrored because the default is on: true removes the key and false is written out.
        row("coupon_show_saldo_devedor_apos_abatimento", true, "<absent>");
        row("coupon_show_saldo_devedor_apos_abatimento", false, "false");
        // Both values are written out, even true, which a missing key would also yield.
        row("coupon_pix_qr_include_order_txid", false, "false");
        row("coupon_pix_qr_include_order_txid", true, "true");
        // False is written although a missing key already reads as off, so this switch does not
        // follow the removal rule of the tara switches.
        row("coupon_pix_qr_include_amount", false, "false");
        row("coupon_print_termo_responsabilidade", true, "true");
        row("coupon_escpos_cut_before_termo", false, "false");
        row("coupon_escpos_pix_after_footer_cut", true, "true");
        row("coupon_require_pix_on_purchase_finalize", false, "false");
        row("cash_windows_background_scanner", true, "true");
    }
    void switchWrites() {
        QFETCH(QByteArray, key);
        QFETCH(bool, value);
        QFETCH(QByteArray, stored);
        const int i = test_coupon_preferences_detail::switchIndex(key.constData());
        // Start from the opposite stored value so removal and writing both show.
        handEdit("{\"" + key + "\": \"" + (value ? "false" : "true") + "\"}");
        QVERIFY(await(test_coupon_preferences_detail::kSwitches[i].set(value)));
        QCOMPARE(storedText(key.constData()), stored);
        QCOMPARE(await(test_coupon_preferences_detail::kSwitches[i].get()), value);
        // The read before this line may be answered from memory; the one after it must come from
        // the file. For coupon_show_saldo_devedor_apos_abatimento set to true, the key has been
        // removed, and the second read gets true from the default.
        restart();
        QCOMPARE(await(test_coupon_preferences_detail::kSwitches[i].get()), value);
    }

    void aLoadedSwitchIgnoresLaterFileEdits() {
        handEdit("{\"coupon_print_auth_qr_only\": \"true\"}");
        QVERIFY(await(CouponPreferences::getPrintAuthQrOnly()));
        QVERIFY(CouponPreferences::cachedPrintAuthQrOnly());
        // Uses writeFile and not handEdit, because handEdit would restart and drop the loaded
        // value. With the caches kept, the getter must still answer true although the key is gone
        // from the file.
        test::writeFile(configPath(), "{}");
        QVERIFY(await(CouponPreferences::getPrintAuthQrOnly()));
    }

    void termText() {
        handEdit("{\"coupon_termo_responsabilidade_texto\": \"  Declaro a origem lícita.  \"}");
        QCOMPARE(await(CouponPreferences::getTermoResponsabilidadeTexto()),
                 QStringLiteral("Declaro a origem lícita."));
        QVERIFY(await(CouponPreferences::setTermoResponsabilidadeTexto(QStringLiteral("   "))));
        // A text of blanks is trimmed and stored as an empty string, with the key left in place.
        // The custom footer behaves differently: there, blanks remove the key.
        QCOMPARE(storedText("coupon_termo_responsabilidade_texto"), QByteArray(""));
        QCOMPARE(await(CouponPreferences::getTermoResponsabilidadeTexto()), QString());
    }

    // Format names must match exactly. Unlike the switches, neither case nor surrounding blanks
    // are forgiven, and whatever does not match falls back to a4.
    void defaultFormat_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<CouponFormat>("expected");
        QTest::newRow("absent") << test_coupon_preferences_detail::kAbsent << CouponFormat::a4;
        QTest::newRow("mm80") << QByteArray("\"mm80\"") << CouponFormat::mm80;
        QTest::newRow("mm58") << QByteArray("\"mm58\"") << CouponFormat::mm58;
        QTest::newRow("capitals") << QByteArray("\"MM80\"") << CouponFormat::a4;
        QTest::newRow("trailing blank") << QByteArray("\"mm80 \"") << CouponFormat::a4;
        // A bare number is not taken as a paper width, so 58 does not become mm58.
        QTest::newRow("a number") << QByteArray("58") << CouponFormat::a4;
    }
    void defaultFormat() {
        QFETCH(QByteArray, stored);
        QFETCH(CouponFormat, expected);
        handEdit(stored == test_coupon_preferences_detail::kAbsent
                     ? QByteArray("{}")
                     : "{\"coupon_preferred_format\": " + stored + "}");
        // The awaited getter comes first because it loads the file. Only then can the synchronous
        // cached value and the notifier be expected to show the stored format.
        QCOMPARE(await(CouponPreferences::getDefaultPrintFormat()), expected);
        QCOMPARE(CouponPreferences::cachedFormat(), expected);
        QCOMPARE(CouponPreferences::formatNotifier().value(), expected);
    }

    void settingTheFormatNotifiesAndWrites() {
        // The spy must be connected before the setter runs or the signal would be missed. The
        // format starts at a4 after init, so mm58 is a real change, and exactly one signal is
        // expected for it.
        QSignalSpy changed(&CouponPreferences::formatNotifier(), &ValueNotifierBase::changed);
        QVERIFY(await(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm58)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(CouponPreferences::formatNotifier().value(), CouponFormat::mm58);
        QCOMPARE(storedText("coupon_preferred_format"), QByteArray("mm58"));
    }

    void templates() {
        // Each format has its own template key, and the three cases differ: "compact" is matched,
        // "TABULAR" in capitals is not and falls back to standard, and mm58 has no key and is
        // standard too.
        handEdit("{\"coupon_template_a4\": \"compact\", \"coupon_template_mm80\": \"TABULAR\"}");
        QCOMPARE(await(CouponPreferences::getTemplateForFormat(CouponFormat::a4)),
                 CouponTemplateVariant::compact);
        QCOMPARE(await(CouponPreferences::getTemplateForFormat(CouponFormat::mm80)),
                 CouponTemplateVariant::standard);
        QCOMPARE(await(CouponPreferences::getTemplateForFormat(CouponFormat::mm58)),
                 CouponTemplateVariant::standard);
        QCOMPARE(CouponPreferences::cachedTemplateFor(CouponFormat::a4), CouponTemplateVariant::compact);
        QVERIFY(await(
            CouponPreferences::setTemplateForFormat(CouponFormat::mm58, CouponTemplateVariant::tabular)));
        QCOMPARE(storedText("coupon_template_mm58"), QByteArray("tabular"));
        QCOMPARE(CouponPreferences::templateNotifiers(CouponFormat::mm58).value(),
                 CouponTemplateVariant::tabular);
    }

    // There are two levels of fallback. A missing or unusable text yields the built-in layout for
    // the format, while a readable object yields the general field defaults of
    // CouponLayoutSettings with only the given fields replaced.
    void layouts_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<CouponLayoutSettings>("expected");
        const CouponLayoutSettings builtIn = CouponLayoutSettings::defaultsFor(CouponFormat::mm80);
        QTest::newRow("absent") << test_coupon_preferences_detail::kAbsent << builtIn;
        QTest::newRow("empty text") << QByteArray("\"\"") << builtIn;
        // Valid JSON is not enough: this array and the number below parse, but only an object is
        // accepted as a layout.
        QTest::newRow("array") << QByteArray("\"[1,2]\"") << builtIn;
        QTest::newRow("broken json") << QByteArray("\"{marginTopMm:\"") << builtIn;
        QTest::newRow("a JSON number") << QByteArray("\"12\"") << builtIn;
        CouponLayoutSettings partial;  // the fallbacks, not the built-in layout
        partial.qrCodeSizeMm = 40;
        partial.authDisplay = CouponAuthDisplay::qrAndCode;
        // The layout is JSON kept inside a JSON string, hence the double escaping. The file holds
        // "{\"qrCodeSizeMm\":40,...}", whose decoded text is the object that is then parsed a
        // second time.
        QTest::newRow("object") << QByteArray(
                                       "\"{\\\"qrCodeSizeMm\\\":40,\\\"authDisplay\\\":\\\"qrAndCode\\\"}\"")
                                << partial;
    }
    void layouts() {
        QFETCH(QByteArray, stored);
        QFETCH(CouponLayoutSettings, expected);
        handEdit(stored == test_coupon_preferences_detail::kAbsent
                     ? QByteArray("{}")
                     : "{\"coupon_layout_mm80\": " + stored + "}");
        QCOMPARE(await(CouponPreferences::getLayoutSettings(CouponFormat::mm80)), expected);
        QCOMPARE(CouponPreferences::cachedLayoutFor(CouponFormat::mm80), expected);
        QCOMPARE(CouponPreferences::layoutNotifiers(CouponFormat::mm80).value(), expected);
    }

    void layoutWriteRoundTrips() {
        const CouponLayoutSettings s =
            CouponLayoutSettings::defaultsFor(CouponFormat::mm58)
                .copyWith(CouponAuthDisplay::qrOnly, CouponItemDisplayMode::groupedByMaterial);
        QVERIFY(await(CouponPreferences::setLayoutSettings(CouponFormat::mm58, s)));
        // Without the restart the getter could return the cached object, and the conversion to
        // text and back would go untested.
        restart();
        QCOMPARE(await(CouponPreferences::getLayoutSettings(CouponFormat::mm58)), s);
        // Only mm58 was written, so a4 must still show its own built-in layout. This catches a
        // setter that mixes up the formats.
        QCOMPARE(CouponPreferences::cachedLayoutFor(CouponFormat::a4),
                 CouponLayoutSettings::defaultsFor(CouponFormat::a4));
    }

    // The printer id doubles as a network address. The rows fix which ids yield a host and port
    // and which yield no target at all.
    void escPosTargetFromPrinterId_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<EscPosTarget>>("expected");
        auto to = [](const char* host, int port) {
            return std::optional(EscPosTarget{QString::fromLatin1(host), port});
        };
        const std::optional<EscPosTarget> none;
        // With no port given, 9100 is used; the rows with a tcp or http scheme but no port follow
        // the same rule.
        QTest::newRow("bare IPv4") << QStringLiteral("192.168.0.120") << to("192.168.0.120", 9100);
        QTest::newRow("IPv4 with port") << QStringLiteral("192.168.0.120:9101") << to("192.168.0.120", 9101);
        QTest::newRow("name with port") << QStringLiteral("printer.local:9100") << to("printer.local", 9100);
        QTest::newRow("tcp uri") << QStringLiteral("tcp://10.0.0.7:9200") << to("10.0.0.7", 9200);
        QTest::newRow("tcp uri without port") << QStringLiteral("tcp://10.0.0.7") << to("10.0.0.7", 9100);
        QTest::newRow("http uri without port") << QStringLiteral("http://10.0.0.7") << to("10.0.0.7", 9100);
        // A port that is given but unusable rejects the whole id; it is not replaced by 9100. Both
        // 0 and 70000 lie outside 1 to 65535.
        QTest::newRow("port 0") << QStringLiteral("10.0.0.7:0") << none;
        QTest::newRow("port 70000") << QStringLiteral("10.0.0.7:70000") << none;
        QTest::newRow("port not a number") << QStringLiteral("printer.local:abc") << none;
        // Blanks inside the id rule it out as a host, while blanks around it are merely trimmed,
        // as the "surrounding blanks" row shows.
        QTest::newRow("name with blanks") << QStringLiteral("EPSON TM-T20 Receipt") << none;
        // A single word cannot be told from a host name, so a printer called POS-80 resolves to a
        // network target on port 9100.
        QTest::newRow("one-word name") << QStringLiteral("POS-80") << to("POS-80", 9100);
        QTest::newRow("localhost") << QStringLiteral("localhost") << to("localhost", 9100);
        QTest::newRow("groups above 255") << QStringLiteral("999.1.1.1") << to("999.1.1.1", 9100);
        QTest::newRow("surrounding blanks") << QStringLiteral("  10.0.0.9  ") << to("10.0.0.9", 9100);
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("blanks") << QStringLiteral("   ") << none;
        QTest::newRow("windows share") << QStringLiteral("\\\\caixa\\termica") << none;
    }
    void escPosTargetFromPrinterId() {
        QFETCH(QString, id);
        QFETCH(std::optional<EscPosTarget>, expected);
        QCOMPARE(CouponPreferences::parseEscPosTargetFromPrinterId(id), expected);
    }

    void escPosHostWinsOverThePrinter() {
        // Both sources are usable here, so the result shows which one has priority. The host is
        // trimmed, and the port 9300 is taken with it rather than 9101 from the printer id.
        handEdit(
            "{\"coupon_escpos_host\": \" 10.1.1.1 \", \"coupon_escpos_port\": \"9300\","
            "\n"
            "                     \"coupon_preferred_printer\": \"192.168.0.120:9101\"}");
        QCOMPARE(await(CouponPreferences::resolveEscPosTarget()),
                 std::optional(EscPosTarget{"10.1.1.1", 9300}));
        QCOMPARE(await(CouponPreferences::getEscPosHost()), QStringLiteral("10.1.1.1"));

        // A blank host and port 0: the host key goes, 9100 is written, the printer decides again.
        QVERIFY(await(CouponPreferences::setEscPosConfig(QStringLiteral("  "), 0)));
        QCOMPARE(storedText("coupon_escpos_host"), test_coupon_preferences_detail::kAbsent);
        QCOMPARE(storedText("coupon_escpos_port"), QByteArray("9100"));
        QCOMPARE(await(CouponPreferences::resolveEscPosTarget()),
                 std::optional(EscPosTarget{"192.168.0.120", 9101}));
    }

    void unreadablePortKeepsTheOneHeld() {
        // The restart inside handEdit puts the held port back to its default, 9100, and "abc"
        // leaves that untouched. A bare JSON number, as in the next edit, is accepted like text.
        handEdit("{\"coupon_escpos_host\": \"10.1.1.1\", \"coupon_escpos_port\": \"abc\"}");
        QCOMPARE(await(CouponPreferences::getEscPosPort()), 9100);
        handEdit("{\"coupon_escpos_host\": \"10.1.1.1\", \"coupon_escpos_port\": 9200}");
        QCOMPARE(await(CouponPreferences::getEscPosPort()), 9200);
        // 65536 is one above the highest port. The result is 9100 and not the 9200 read before,
        // because the restart has dropped that one.
        handEdit("{\"coupon_escpos_port\": \"65536\"}");
        QCOMPARE(await(CouponPreferences::getEscPosPort()), 9100);
        // The last edit has neither a host nor a printer, and a port alone does not make a target.
        QCOMPARE(await(CouponPreferences::resolveEscPosTarget()), std::nullopt);
    }

    void savedPrinter() {
        test::FakePrintService service;
        // Each entry holds the url first and the name second. "Caixa" is deliberately the name of
        // this printer and the url of the next, so a lookup for it has two candidates.
        service.list.append(PrinterInfo{QStringLiteral("ipp://caixa"), QStringLiteral("Caixa")});
        service.list.append(PrinterInfo{QStringLiteral("Caixa"), QStringLiteral("Outra")});
        service.list.append(PrinterInfo{QStringLiteral("ipp://balcao"), QStringLiteral("Balcão")});
        // No saved printer: nothing, without asking the service.
        QCOMPARE(await(CouponPreferences::resolveSavedPrinter()), std::nullopt);
        QCOMPARE(service.listings, 0);
        // The name of the first printer and the url of the second: the first wins.
        QVERIFY(await(CouponPreferences::setDefaultPrinterId(QStringLiteral("Caixa"))));
        QCOMPARE(await(CouponPreferences::resolveSavedPrinter()), std::optional(service.list[0]));
        QVERIFY(await(CouponPreferences::setDefaultPrinterId(QStringLiteral("Balcão"))));
        QCOMPARE(await(CouponPreferences::resolveSavedPrinter()), std::optional(service.list[2]));
        QVERIFY(await(CouponPreferences::setDefaultPrinterId(QStringLiteral("ipp://balcao"))));
        QCOMPARE(await(CouponPreferences::resolveSavedPrinter()), std::optional(service.list[2]));
        QVERIFY(await(CouponPreferences::setDefaultPrinterId(QStringLiteral("Nenhuma"))));
        QCOMPARE(await(CouponPreferences::resolveSavedPrinter()), std::nullopt);
        service.failListing = true;
        // "Caixa" was found earlier in this test, so an empty result now can only come from the
        // failed listing. The failure ends as "no printer" and does not reach the caller as an
        // error.
        QVERIFY(await(CouponPreferences::setDefaultPrinterId(QStringLiteral("Caixa"))));
        QCOMPARE(await(CouponPreferences::resolveSavedPrinter()), std::nullopt);
        // An empty id removes the key.
        QVERIFY(await(CouponPreferences::setDefaultPrinterId(QString())));
        QCOMPARE(storedText("coupon_preferred_printer"), test_coupon_preferences_detail::kAbsent);
        QCOMPARE(CouponPreferences::printerNotifier().value(), std::nullopt);
    }

    void printerIdIsKeptAsStored() {
        handEdit("{\"coupon_preferred_printer\": \" POS-80 \"}");
        QCOMPARE(await(CouponPreferences::getDefaultPrinterId()), std::optional(QStringLiteral(" POS-80 ")));
        QCOMPARE(CouponPreferences::cachedPrinterId(), std::optional(QStringLiteral(" POS-80 ")));
        // Trimming happens only when the id is parsed as an address. The getter and the cache keep
        // the blanks, yet the target's host is POS-80 without them.
        QCOMPARE(await(CouponPreferences::resolveEscPosTarget()),
                 std::optional(EscPosTarget{"POS-80", 9100}));
    }

    void footerIsScopedByTheClientCode() {
        // The code is saved before handEdit replaces the configuration file and clears the caches,
        // and the rest of the test needs it still to be known. Later calls can recover it only
        // from storage that survives a restart.
        await(AuthPreferences::saveCodigoCliente(QStringLiteral("129")));
        handEdit("{\"coupon_custom_footer_message\": \"Mensagem sem empresa\"}");
        // The plain key never shows while a client code is known.
        QCOMPARE(await(CouponPreferences::getCustomFooterMessage()), QString());
        QVERIFY(await(CouponPreferences::setCustomFooterMessage(QStringLiteral("  Volte sempre!  "))));
        // The scoped key is the plain key, two underscores and the client code, here 129. The
        // message is trimmed before it is stored.
        QCOMPARE(storedText("coupon_custom_footer_message__129"), QByteArray("Volte sempre!"));
        QCOMPARE(CouponPreferences::cachedCustomFooterMessage(), QStringLiteral("Volte sempre!"));
        restart();
        QCOMPARE(await(CouponPreferences::getCustomFooterMessage()), QStringLiteral("Volte sempre!"));
        // Blanks remove the scoped key; the plain one stays.
        QVERIFY(await(CouponPreferences::syncFooterFromTenant(QStringLiteral("   "))));
        QCOMPARE(storedText("coupon_custom_footer_message__129"), test_coupon_preferences_detail::kAbsent);
        QCOMPARE(storedText("coupon_custom_footer_message"), QByteArray("Mensagem sem empresa"));
        // With the scoped key gone, the footer is empty. The plain message is still in the file
        // but must not come back as a fallback while the code is known.
        QCOMPARE(await(CouponPreferences::getCustomFooterMessage()), QString());
    }

    // No client code is saved here, so the storage key carries no suffix and the plain message is
    // the one shown, trimmed on reading.
    void footerWithoutClientCodeUsesThePlainKey() {
        handEdit("{\"coupon_custom_footer_message\": \" Mensagem sem empresa \"}");
        QCOMPARE(await(CouponPreferences::scopedCustomFooterStorageKey()),
                 QStringLiteral("coupon_custom_footer_message"));
        QCOMPARE(await(CouponPreferences::getCustomFooterMessage()), QStringLiteral("Mensagem sem empresa"));
    }

    void cashConfiguration_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<CashLocalConfig>("expected");
        QTest::newRow("nothing stored") << QByteArray("{}") << CashLocalConfig{};
        // A mode of blanks counts as missing and becomes "hibrido", the absent operation mode
        // becomes "transferencia_e_dinheiro", and "False" is understood despite its capital.
        QTest::newRow("empty mode, False active")
            << QByteArray("{\"cash_mode\": \"  \", \"cash_active\": \"False\"}")
            << CashLocalConfig{false, QStringLiteral("hibrido"), QStringLiteral("transferencia_e_dinheiro")};
        QTest::newRow("all given") << QByteArray(
                                          "{\"cash_active\": true, \"cash_mode\": \" fisico \", "
                                          "\"cash_operation_mode\": \"somente_transferencia\"}")
                                   << CashLocalConfig{true, QStringLiteral("fisico"),
                                                      QStringLiteral("somente_transferencia")};
    }
    void cashConfiguration() {
        QFETCH(QByteArray, json);
        QFETCH(CashLocalConfig, expected);
        handEdit(json);
        QCOMPARE(await(CouponPreferences::getCashLocalConfig()), expected);
    }

    void cashConfigurationWrites() {
        QVERIFY(await(CouponPreferences::setCashLocalConfig(false, QStringLiteral("eletronico"),
                                                            QStringLiteral("somente_transferencia"))));
        // The flag is written out as text even when false, not removed as some of the switches
        // are.
        QCOMPARE(storedText("cash_active"), QByteArray("false"));
        QCOMPARE(storedText("cash_mode"), QByteArray("eletronico"));
        QCOMPARE(storedText("cash_operation_mode"), QByteArray("somente_transferencia"));
    }

    void lastReceiptChoices() {
        QCOMPARE(await(CouponPreferences::getLastPurchaseReceiptAction()), std::nullopt);
        QVERIFY(await(CouponPreferences::setLastPurchaseReceiptAction(QStringLiteral("printReceipt"))));
        QVERIFY(await(CouponPreferences::setLastSaleReceiptAction(QStringLiteral("preview"))));
        // Both choices are written before the caches are cleared, so the reads also prove that the
        // second write kept the first and that purchase and sale do not share a key.
        restart();
        QCOMPARE(await(CouponPreferences::getLastPurchaseReceiptAction()),
                 std::optional(QStringLiteral("printReceipt")));
        QCOMPARE(await(CouponPreferences::getLastSaleReceiptAction()),
                 std::optional(QStringLiteral("preview")));
    }

    void aFailedWriteIsReportedAndTheValueStaysCached() {
        // The configuration folder is a plain file: nothing can be written under it.
        test::writeFile(m_home->file(QStringLiteral(".varkendal")), "not a folder");
        restart();
        // The setter returns false for the failed write, but the new value stays in force for the
        // running process. The getter then agrees with the cache, so callers must use the returned
        // flag to learn that nothing was saved.
        QVERIFY(!await(CouponPreferences::setDefaultPrintFormat(CouponFormat::mm80)));
        QCOMPARE(CouponPreferences::cachedFormat(), CouponFormat::mm80);
        QCOMPARE(await(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm80);
        QVERIFY(!await(CouponPreferences::setShowTaraImpurezaOnSale(true)));
        QVERIFY(await(CouponPreferences::getShowTaraImpurezaOnSale()));
        QVERIFY(!await(CouponPreferences::setEscPosConfig(QStringLiteral("10.0.0.1"), 9100)));
        QVERIFY(!await(
            CouponPreferences::setCashLocalConfig(true, QStringLiteral("fisico"), QStringLiteral("x"))));
        // Clearing the printer id is reported as failed too, since removing a key needs a write
        // just as storing one does.
        QVERIFY(!await(CouponPreferences::setDefaultPrinterId(std::nullopt)));
    }

    // A hand-edited file is read back into format, layout, printer target and switches.
    void handEditedConfigurationIsReadAtTheNextStart() {
        handEdit(
            "{"
            "\n"
            "  \"coupon_preferred_format\": \"mm58\","
            "\n"
            "  \"coupon_template_mm58\": \"compact\","
            "\n"
            "  \"coupon_layout_mm58\": \"{\\\"marginTopMm\\\": 0, \\\"bodyFontSize\\\": \\\"9\\\", "
            "\\\"qrCodeSizeMm\\\": -1, \\\"authDisplay\\\": \\\"qrAndCode\\\", \\\"itemDisplayMode\\\": "
            "\\\"groupedByMaterial\\\"}\","
            "\n"
            "  \"coupon_preferred_printer\": \"tcp://192.168.0.50:9101\","
            "\n"
            "  \"coupon_show_tara_impureza_purchase\": \"1\","
            "\n"
            "  \"coupon_show_saldo_devedor_apos_abatimento\": \"off\","
            "\n"
            "  \"coupon_pix_qr_include_order_txid\": \"1\","
            "\n"
            "  \"coupon_pix_qr_include_amount\": true"
            "\n"
            "}");
        QCOMPARE(await(CouponPreferences::getDefaultPrintFormat()), CouponFormat::mm58);
        QCOMPARE(await(CouponPreferences::getTemplateForFormat(CouponFormat::mm58)),
                 CouponTemplateVariant::compact);
        // Begins from the general field defaults, not from the mm58 built-in layout, because the
        // stored text is an object. A margin of 0 is kept and the text "9" is read as a number,
        // but a size of -1 is refused, so qrCodeSizeMm stays at its default.
        CouponLayoutSettings layout;
        layout.marginTopMm = 0;
        layout.bodyFontSize = 9;
        layout.authDisplay = CouponAuthDisplay::qrAndCode;
        layout.itemDisplayMode = CouponItemDisplayMode::groupedByMaterial;
        QCOMPARE(await(CouponPreferences::getLayoutSettings(CouponFormat::mm58)), layout);
        QCOMPARE(await(CouponPreferences::resolveEscPosTarget()),
                 std::optional(EscPosTarget{"192.168.0.50", 9101}));
        QVERIFY(await(CouponPreferences::getShowTaraImpurezaOnPurchase()));
        // The sale switch has no key in the file and must stay off, although its purchase
        // counterpart is on.
        QVERIFY(!await(CouponPreferences::getShowTaraImpurezaOnSale()));
        QVERIFY(!await(CouponPreferences::getShowSaldoDevedorAposAbatimento()));
        // The same stored "1" that turned the purchase switch on above reads as off for this one.
        QVERIFY(!await(CouponPreferences::getPixQrIncludeOrderTxid()));
        QVERIFY(await(CouponPreferences::getPixQrIncludeAmount()));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc code is included below, where
// the class definition is already complete.
VK_TEST_CLASS(CouponPreferencesTest)
#include "test_coupon_preferences.moc"
