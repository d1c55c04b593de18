/*
 * Pins down the theme settings as a value, the preset table and the JSON text they are stored as.
 * Stored text goes through ThemePreferences::decode, where the preset comes from its name or,
 * failing that, from the seed colour, and a named preset's own colour then replaces the stored
 * seed. Most tests are tables: a _data slot fills the rows and the slot of the same name runs once
 * for each. Nothing here touches the settings file or the secure store, so the tests share no
 * state and can run in any order.
 */
#include "core/theme/theme_preferences.h"
#include "core/theme/theme_settings.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// Lets QTest carry the enum in a data column. The macro has to stand at global scope and before
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(vk::AppThemeMode)

namespace {
// Sets the fields as given and reconciles nothing, so a seed and a preset that don't belong
// together stay that way, such as the default blue with verde.
ThemeSettings make(QRgb seed, AppThemePreset preset, AppThemeMode mode = AppThemeMode::system,
                   bool hc = false, bool rm = false, bool mono = false) {
    ThemeSettings s;
    // fromRgba keeps the alpha byte; building a QColor directly from a QRgb would make it opaque
    // and spoil the translucent round trip.
    s.seedColor = QColor::fromRgba(seed);
    s.preset = preset;
    s.themeMode = mode;
    s.highContrast = hc;
    s.reducedMotion = rm;
    s.monochromeVisual = mono;
    return s;
}
}  // namespace

class ThemeSettingsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void defaults() {
        const ThemeSettings s;
        QCOMPARE(s.seedColor.rgba(), QRgb(0xFF0057B8));
        QCOMPARE(s.themeMode, AppThemeMode::system);
        QCOMPARE(s.preset, AppThemePreset::padrao);
        QVERIFY(!s.highContrast && !s.reducedMotion && !s.monochromeVisual);
        // True by default because the preset is padrao and monochrome is off; the table below
        // varies both.
        QVERIFY(s.useLegacyDrawerColors());
    }

    void legacyDrawerColors_data() {
        QTest::addColumn<AppThemePreset>("preset");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<bool>("legacy");
        QTest::newRow("padrao") << AppThemePreset::padrao << false << true;
        QTest::newRow("padrao, black and white") << AppThemePreset::padrao << true << false;
        QTest::newRow("verde") << AppThemePreset::verde << false << false;
        QTest::newRow("personalizado") << AppThemePreset::personalizado << false << false;
    }
    void legacyDrawerColors() {
        QFETCH(AppThemePreset, preset);
        QFETCH(bool, mono);
        QFETCH(bool, legacy);
        // The seed is the default blue in every row, so only the preset and the monochrome flag
        // can change the answer.
        QCOMPARE(make(0xFF0057B8, preset, AppThemeMode::system, false, false, mono).useLegacyDrawerColors(),
                 legacy);
    }

    void presetTable() {
        const QStringList names = {"padrao", "verde", "roxo", "ciano", "laranja", "magenta", "personalizado"};
        const QStringList labels = {"Padrão",  "Verde",   "Roxo",         "Ciano",
                                    "Laranja", "Magenta", "Personalizado"};
        // One entry shorter than the names: personalizado, at index 6, has no colour of its own,
        // and the loop expects its seedColor to be empty.
        const QList<QRgb> seeds = {0xFF0057B8, 0xFF00E676, 0xFFD500F9, 0xFF00E5FF, 0xFFFF6D00, 0xFFFF1744};
        const auto& presets = appThemePresets();
        // A failed QCOMPARE returns from the test, so the loop never indexes past the end of the
        // expected lists.
        QCOMPARE(presets.size(), names.size());
        for (int i = 0; i < presets.size(); ++i) {
            QCOMPARE(presets[i].name, names[i]);
            QCOMPARE(presets[i].label, labels[i]);
            if (i < seeds.size())
                QCOMPARE(presets[i].seedColor->rgba(), seeds[i]);
            else
                QVERIFY(!presets[i].seedColor);
        }
    }

    void presetFromStorage_data() {
        QTest::addColumn<QVariant>("name");  // invalid: none
        QTest::addColumn<uint>("color");
        QTest::addColumn<AppThemePreset>("preset");
        // The order of precedence: a known name decides, whatever the colour says; a missing,
        // unknown or empty name leaves it to the colour.
        QTest::newRow("name wins over colour") << QVariant("roxo") << 0xFF00E676u << AppThemePreset::roxo;
        // Names are trimmed and matched without regard to case, and 123 plays no part once the
        // name is known.
        QTest::newRow("capitals and blanks") << QVariant("  VERDE ") << 123u << AppThemePreset::verde;
        QTest::newRow("personalizado by name")
            << QVariant("personalizado") << 0xFF0057B8u << AppThemePreset::personalizado;
        QTest::newRow("no name, default blue") << QVariant() << 0xFF0057B8u << AppThemePreset::padrao;
        // Colours that are no longer any preset's seed still lead to a preset: 0xFF33691E gives
        // verde, although verde's seed is now 0xFF00E676. Dropping these matches would turn such
        // records into personalizado.
        QTest::newRow("unknown name, old green") << QVariant("azul") << 0xFF33691Eu << AppThemePreset::verde;
        QTest::newRow("empty name, old purple") << QVariant("") << 0xFF7B1FA2u << AppThemePreset::roxo;
        QTest::newRow("old orange") << QVariant() << 0xFFE65100u << AppThemePreset::laranja;
        QTest::newRow("old magenta") << QVariant() << 0xFFC2185Bu << AppThemePreset::magenta;
        QTest::newRow("old cyan") << QVariant() << 0xFF37474Fu << AppThemePreset::ciano;
        QTest::newRow("cyan seed") << QVariant() << 0xFF00E5FFu << AppThemePreset::ciano;
        QTest::newRow("other colour") << QVariant() << 0xFF2196F3u << AppThemePreset::personalizado;
        // The match takes in the alpha byte: 0x800057B8 has the default blue's red, green and
        // blue, but isn't padrao.
        QTest::newRow("same colour, other alpha")
            << QVariant() << 0x800057B8u << AppThemePreset::personalizado;
    }
    void presetFromStorage() {
        QFETCH(QVariant, name);
        QFETCH(uint, color);
        QFETCH(AppThemePreset, preset);
        // Keeps "no name" apart from an empty name, since the function takes an optional; both
        // must fall back to the colour.
        const std::optional<QString> n =
            name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
        QCOMPARE(appThemePresetFromStorage(n, QColor::fromRgba(color)), preset);
    }

    // Stored text -> the settings read back (defaults when the record is unreadable).
    void decode_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<uint>("seed");
        QTest::addColumn<AppThemePreset>("preset");
        QTest::addColumn<AppThemeMode>("mode");
        QTest::addColumn<bool>("highContrast");
        QTest::addColumn<bool>("reducedMotion");
        QTest::addColumn<bool>("mono");
        const uint blue = 0xFF0057B8u;
        // The stored seed 4292149248 is 0xFFD50000, yet 0xFFFF6D00 is expected, because laranja
        // brings its own colour.
        QTest::newRow("full record")
            << QByteArray(R"({"seedColor":4292149248,"themeMode":"dark","highContrast":true,)"
                          R"("reducedMotion":true,"monochromeVisual":true,"preset":"laranja"})")
            << 0xFFFF6D00u << AppThemePreset::laranja << AppThemeMode::dark << true << true << true;
        QTest::newRow("empty object") << QByteArray("{}") << blue << AppThemePreset::padrao
                                      << AppThemeMode::system << false << false << false;
        QTest::newRow("verde in capitals, seed 123")
            << QByteArray(R"({"preset":" VERDE ","seedColor":123})") << 0xFF00E676u << AppThemePreset::verde
            << AppThemeMode::system << false << false << false;
        QTest::newRow("seed as decimal text, no preset")
            << QByteArray(R"({"seedColor":"4280391411"})") << 0xFF2196F3u << AppThemePreset::personalizado
            << AppThemeMode::system << false << false << false;
        // 4286259106 is 0xFF7B1FA2, the old purple: it first selects roxo, and roxo's current seed
        // then takes its place.
        QTest::newRow("old purple without preset")
            << QByteArray(R"({"seedColor":4286259106})") << 0xFFD500F9u << AppThemePreset::roxo
            << AppThemeMode::system << false << false << false;
        // Unlike preset names, mode names are matched exactly, so "Dark" reads as system.
        QTest::newRow("mode with a capital")
            << QByteArray(R"({"themeMode":"Dark"})") << blue << AppThemePreset::padrao << AppThemeMode::system
            << false << false << false;
        QTest::newRow("light mode") << QByteArray(R"({"themeMode":"light"})") << blue
                                    << AppThemePreset::padrao << AppThemeMode::light << false << false
                                    << false;
        // The seed rows from here name personalizado, the preset that keeps the stored colour, so
        // that the number itself can be checked.
        QTest::newRow("seed as a fraction is truncated")
            << QByteArray(R"({"seedColor":4280391411.9,"preset":"personalizado"})") << 0xFF2196F3u
            << AppThemePreset::personalizado << AppThemeMode::system << false << false << false;
        // 8575358707 is 4294967296 + 4280391411, so the low 32 bits are 0xFF2196F3.
        QTest::newRow("seed takes the four low bytes")
            << QByteArray(R"({"seedColor":8575358707,"preset":"personalizado"})") << 0xFF2196F3u
            << AppThemePreset::personalizado << AppThemeMode::system << false << false << false;
        // -14575885 + 4294967296 = 4280391411, again 0xFF2196F3.
        QTest::newRow("negative seed, two's complement")
            << QByteArray(R"({"seedColor":-14575885,"preset":"personalizado"})") << 0xFF2196F3u
            << AppThemePreset::personalizado << AppThemeMode::system << false << false << false;
        // A seed that can't be read costs only the colour: it falls back to the default blue while
        // the preset is kept, where a wrong type in a flag, the mode or the preset discards the
        // whole record.
        QTest::newRow("unparsable seed text")
            << QByteArray(R"({"seedColor":"azul","preset":"personalizado"})") << blue
            << AppThemePreset::personalizado << AppThemeMode::system << false << false << false;
        QTest::newRow("seed of another type")
            << QByteArray(R"({"seedColor":true,"preset":"personalizado"})") << blue
            << AppThemePreset::personalizado << AppThemeMode::system << false << false << false;
        // reducedMotion must survive as true, which shows that nulls don't make the record
        // unreadable.
        QTest::newRow("null flags count as absent")
            << QByteArray(R"({"highContrast":null,"reducedMotion":true,"themeMode":null,"preset":null})")
            << blue << AppThemePreset::padrao << AppThemeMode::system << false << true << false;
        // Unreadable records: defaults.
        QTest::newRow("flag as text")
            << QByteArray(R"({"highContrast":"true","themeMode":"dark"})") << blue << AppThemePreset::padrao
            << AppThemeMode::system << false << false << false;
        // Each of these three records also holds a valid field that differs from the default, so a
        // decoder that skipped just the bad field would fail the row.
        QTest::newRow("mode as number")
            << QByteArray(R"({"themeMode":1,"reducedMotion":true})") << blue << AppThemePreset::padrao
            << AppThemeMode::system << false << false << false;
        QTest::newRow("preset as number")
            << QByteArray(R"({"preset":2,"themeMode":"dark"})") << blue << AppThemePreset::padrao
            << AppThemeMode::system << false << false << false;
        // The text breaks off after the comma; the mode already seen must not be kept.
        QTest::newRow("damaged JSON")
            << QByteArray(R"({"themeMode":"dark",)") << blue << AppThemePreset::padrao << AppThemeMode::system
            << false << false << false;
        QTest::newRow("JSON array") << QByteArray(R"([{"themeMode":"dark"}])") << blue
                                    << AppThemePreset::padrao << AppThemeMode::system << false << false
                                    << false;
        QTest::newRow("JSON text") << QByteArray(R"("dark")") << blue << AppThemePreset::padrao
                                   << AppThemeMode::system << false << false << false;
    }
    void decode() {
        QFETCH(QByteArray, stored);
        QFETCH(uint, seed);
        QFETCH(AppThemePreset, preset);
        QFETCH(AppThemeMode, mode);
        QFETCH(bool, highContrast);
        QFETCH(bool, reducedMotion);
        QFETCH(bool, mono);
        const ThemeSettings s = ThemePreferences::decode(stored);
        // Compared as 32-bit values, alpha included, rather than as QColor objects.
        QCOMPARE(s.seedColor.rgba(), QRgb(seed));
        QCOMPARE(s.preset, preset);
        QCOMPARE(s.themeMode, mode);
        QCOMPARE(s.highContrast, highContrast);
        QCOMPARE(s.reducedMotion, reducedMotion);
        QCOMPARE(s.monochromeVisual, mono);
    }

    void encodedForm() {
        const QByteArray text = ThemePreferences::encode(ThemeSettings{});
        // Compared byte for byte, so key order and spacing are part of the stored form. The seed
        // is written as an unsigned decimal: 0xFF0057B8 is 4278212536.
        QCOMPARE(text, QByteArray(R"({"seedColor":4278212536,"themeMode":"system","highContrast":false,)"
                                  R"("reducedMotion":false,"monochromeVisual":false,"preset":"padrao"})"));
    }

    void roundTrip_data() {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<AppThemePreset>("preset");
        QTest::addColumn<AppThemeMode>("mode");
        QTest::addColumn<bool>("flags");
        // Rows with a named preset must carry that preset's own seed, since decode puts it in
        // place of any other; only personalizado can bring back a free colour.
        QTest::newRow("defaults") << 0xFF0057B8u << AppThemePreset::padrao << AppThemeMode::system << false;
        QTest::newRow("custom colour, dark, flags")
            << 0xFF123456u << AppThemePreset::personalizado << AppThemeMode::dark << true;
        // The alpha must survive: 0x80FF0000 comes back with 0x80, not made opaque.
        QTest::newRow("translucent custom colour")
            << 0x80FF0000u << AppThemePreset::personalizado << AppThemeMode::light << false;
        QTest::newRow("magenta") << 0xFFFF1744u << AppThemePreset::magenta << AppThemeMode::light << true;
    }
    void roundTrip() {
        QFETCH(uint, seed);
        QFETCH(AppThemePreset, preset);
        QFETCH(AppThemeMode, mode);
        QFETCH(bool, flags);
        // reducedMotion gets the opposite of the other two flags, so mixing it up with either of
        // them shows in both kinds of row: false, true, false or true, false, true.
        const ThemeSettings s = make(seed, preset, mode, flags, !flags, flags);
        QCOMPARE(ThemePreferences::decode(ThemePreferences::encode(s)), s);
        // The same trip through the map alone, with no JSON text between, so a failure here but
        // not above points at toMap or fromMap. value() relies on fromMap accepting what toMap
        // made.
        QCOMPARE(ThemeSettings::fromMap(s.toMap()).value(), s);
    }
};

VK_TEST_CLASS(ThemeSettingsTest)
#include "test_theme_settings.moc"
