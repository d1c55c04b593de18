/*
 * Checks how theme settings become finished colours, from the colour maths up to the palette and
 * style sheet. The first tests pin Hct conversion and generateColorScheme to known values; later
 * ones call AppTheme::resolve and compare its result with those same building blocks, so a
 * generator fault shows up in its own table as well. Table-driven tests take their rows from the
 * slot with the same name plus _data. Tests share no state, since each builds its own settings and
 * themes.
 */
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/theme/hct.h"
#include "core/theme/material_scheme.h"
#include "core/theme/monochrome_theme.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace vk;

// QTest::addColumn<SchemeVariant> in generatedScheme_data stores the value in a QVariant, so the
// type must be known to the meta-type system. The macro has to stand at global scope and before
// that first use.
Q_DECLARE_METATYPE(vk::SchemeVariant)

namespace {
// Lets a table row name a role as text, so one test body can check many members of the scheme. A
// row for a role not listed here needs an entry first.
QColor role(const AppColorScheme& s, const QString& name) {
    const std::pair<const char*, QColor> roles[] = {
        {"primary", s.primary},
        {"onPrimary", s.onPrimary},
        {"primaryContainer", s.primaryContainer},
        {"onPrimaryContainer", s.onPrimaryContainer},
        {"onSecondary", s.onSecondary},
        {"onTertiary", s.onTertiary},
        {"onTertiaryContainer", s.onTertiaryContainer},
        {"onError", s.onError},
        {"surface", s.surface},
        {"onSurface", s.onSurface},
    };
    for (const auto& [n, c] : roles)
        if (name == QLatin1String(n)) return c;
    // An unlisted name gives an invalid colour. Its name reads as opaque black, which no row
    // expects, so a misspelt role fails the comparison.
    return QColor();
}

ThemeSettings settingsWith(AppThemePreset preset, QRgb seed, bool highContrast = false) {
    ThemeSettings s;
    s.preset = preset;
    s.seedColor = QColor::fromRgba(seed);
    s.highContrast = highContrast;
    return s;
}

// HSL lightness is the midpoint between the strongest and weakest channel, from 0 to 1. For
// 0xFF2196F3 that is (243 + 33) / 510, about 0.541.
double hslLightness(const QColor& c) {
    const double max = std::max({c.redF(), c.greenF(), c.blueF()});
    const double min = std::min({c.redF(), c.greenF(), c.blueF()});
    return (max + min) / 2.0;
}
}  // namespace

class AppThemeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void hctOfPrimaries_data() {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::newRow("blue") << 0xFF0000FFu << 282.788 << 87.231 << 32.303;
        QTest::newRow("red") << 0xFFFF0000u << 27.408 << 113.358 << 53.241;
        // White has tone 100 but a small chroma of 2.869, so neutral colours must not be expected
        // to come out at exactly 0.
        QTest::newRow("white") << 0xFFFFFFFFu << 209.492 << 2.869 << 100.0;
    }
    void hctOfPrimaries() {
        QFETCH(uint, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const Hct h = Hct::fromArgb(argb);
        // Hue is an angle, yet a plain difference is enough because the table's hues lie far from
        // the seam at 0 and 360. A row near it would need the distance taken around the circle.
        QVERIFY2(std::abs(h.hue - hue) < 0.01, qPrintable(QString::number(h.hue)));
        QVERIFY2(std::abs(h.chroma - chroma) < 0.01, qPrintable(QString::number(h.chroma)));
        QVERIFY2(std::abs(h.tone - tone) < 0.01, qPrintable(QString::number(h.tone)));
    }

    void hctRoundTrip() {
        // Every in-gamut colour comes back from its own hue, chroma and tone.
        for (QRgb argb :
             {0xFF0057B8u, 0xFF00E676u, 0xFFD500F9u, 0xFF808080u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFF6D00u}) {
            const Hct h = Hct::fromArgb(argb);
            // The match is exact in all channels, with no tolerance. Comparing base 16 text makes
            // a failure show two readable ARGB values.
            QCOMPARE(QString::number(Hct::toArgb(h.hue, h.chroma, h.tone), 16), QString::number(argb, 16));
        }
        // Out of gamut: the tone holds, the chroma is the most there is.
        const QRgb clipped = Hct::toArgb(282.0, 200.0, 50.0);
        // Channels have 8 bits, so the tone can land slightly off the requested 50. The chroma
        // check after it makes sure the result has not dropped towards grey.
        QVERIFY(std::abs(lstarFromArgb(clipped) - 50.0) < 0.5);
        QVERIFY(Hct::fromArgb(clipped).chroma > 60.0);
    }

    // Generated schemes against known answers of the Material 3 generator.
    void generatedScheme_data() {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::addColumn<SchemeVariant>("variant");
        QTest::addColumn<QString>("role");
        QTest::addColumn<uint>("expected");
        const auto light = ThemeBrightness::light;
        const auto dark = ThemeBrightness::dark;
        const auto spot = SchemeVariant::tonalSpot;
        const auto vibrant = SchemeVariant::vibrant;
        QTest::newRow("spot light primary") << 0xFF0000FFu << light << spot << "primary" << 0xFF555992u;
        QTest::newRow("spot light container")
            << 0xFF0000FFu << light << spot << "primaryContainer" << 0xFFE0E0FFu;
        QTest::newRow("spot light on container")
            << 0xFF0000FFu << light << spot << "onPrimaryContainer" << 0xFF11144Bu;
        QTest::newRow("spot light surface") << 0xFF0000FFu << light << spot << "surface" << 0xFFFBF8FFu;
        QTest::newRow("spot light on surface") << 0xFF0000FFu << light << spot << "onSurface" << 0xFF1B1B21u;
        QTest::newRow("spot light on secondary")
            << 0xFF0000FFu << light << spot << "onSecondary" << 0xFFFFFFFFu;
        QTest::newRow("spot dark primary") << 0xFF0000FFu << dark << spot << "primary" << 0xFFBEC2FFu;
        QTest::newRow("spot dark container")
            << 0xFF0000FFu << dark << spot << "primaryContainer" << 0xFF3E4278u;
        QTest::newRow("spot dark on tertiary container")
            << 0xFF0000FFu << dark << spot << "onTertiaryContainer" << 0xFFFFD8EEu;
        QTest::newRow("spot dark on secondary")
            << 0xFF0000FFu << dark << spot << "onSecondary" << 0xFF2E2F42u;
        QTest::newRow("spot dark on tertiary") << 0xFF0000FFu << dark << spot << "onTertiary" << 0xFF46263Bu;
        QTest::newRow("spot dark on error") << 0xFF0000FFu << dark << spot << "onError" << 0xFF690005u;
        QTest::newRow("spot dark surface") << 0xFF0000FFu << dark << spot << "surface" << 0xFF131318u;
        QTest::newRow("spot dark on surface") << 0xFF0000FFu << dark << spot << "onSurface" << 0xFFE4E1E9u;
        // A second seed with the brightness, variant and role of the first row shows that the
        // output follows the seed: 0xFF6750A4 gives 0xFF65558F, not 0xFF555992.
        QTest::newRow("spot purple seed") << 0xFF6750A4u << light << spot << "primary" << 0xFF65558Fu;
        // Differs from the first row in variant alone: the same blue seed gives a muted 0xFF555992
        // under tonalSpot and a far stronger 0xFF343DFF here.
        QTest::newRow("vibrant light primary") << 0xFF0000FFu << light << vibrant << "primary" << 0xFF343DFFu;
        QTest::newRow("vibrant light on container")
            << 0xFF0000FFu << light << vibrant << "onPrimaryContainer" << 0xFF00006Eu;
        QTest::newRow("vibrant dark container")
            << 0xFF0000FFu << dark << vibrant << "primaryContainer" << 0xFF0000EFu;
        QTest::newRow("vibrant dark on tertiary container")
            << 0xFF0000FFu << dark << vibrant << "onTertiaryContainer" << 0xFFF2DAFFu;
        QTest::newRow("vibrant dark surface") << 0xFF0000FFu << dark << vibrant << "surface" << 0xFF12131Cu;
    }
    void generatedScheme() {
        QFETCH(uint, seed);
        QFETCH(ThemeBrightness, brightness);
        QFETCH(SchemeVariant, variant);
        QFETCH(QString, role);
        QFETCH(uint, expected);
        const AppColorScheme s = generateColorScheme(QColor::fromRgba(seed), brightness, variant);
        // The fetched variable role hides the helper of the same name, so the leading :: is needed
        // to reach the function. Both sides are compared as #AARRGGBB text, which includes alpha.
        QCOMPARE(::role(s, role).name(QColor::HexArgb), QColor::fromRgba(expected).name(QColor::HexArgb));
    }

    void standardPresetUsesTheTonalScheme() {
        for (auto b : {ThemeBrightness::light, ThemeBrightness::dark}) {
            const ResolvedTheme t = AppTheme::resolve(ThemeSettings{}, b);
            // The whole scheme is compared, so an accent override like that of the vivid presets
            // would fail here if it leaked into the default settings.
            QCOMPARE(t.colors,
                     generateColorScheme(QColor::fromRgba(0xFF0057B8), b, SchemeVariant::tonalSpot));
            QCOMPARE(t.brightness, b);
            QVERIFY(!t.monochromeVisual);
            QVERIFY(t.animatesPageTransitions());
            QCOMPARE(t.visualDensity, VisualDensity::compact);
            QCOMPARE(t.components.filledButton.background, t.colors.primary);
            QCOMPARE(t.components.filledButton.foreground, t.colors.onPrimary);
        }
    }

    void vividAccent_data() {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::addColumn<uint>("accent");
        QTest::newRow("green, light: already inside") << 0xFF00E676u << ThemeBrightness::light << 0xFF00E676u;
        // 0xFF00E676 has lightness (230 + 0) / 510 = 0.451, which the light look accepts but the
        // dark one lifts. At full saturation, 0.48 puts the top channel at 0.96 x 255 = 245, the
        // F5 in the result.
        QTest::newRow("green, dark: lightness raised to 0.48")
            << 0xFF00E676u << ThemeBrightness::dark << 0xFF00F57Eu;
        // The seed sits at 0.541, above the light limit. The expected colour gives (242 + 23) /
        // 510 = 0.5196, which is 0.52 after rounding to 8 bits.
        QTest::newRow("blue, light: lightness lowered to 0.52")
            << 0xFF2196F3u << ThemeBrightness::light << 0xFF1791F2u;
        // Grey has no hue, so it counts as hue 0 and turns red once saturation is forced up.
        // Lightness stays at 0.502: 128 / 255 before, (223 + 33) / 510 after.
        QTest::newRow("grey, light: saturation raised to 0.75")
            << 0xFF808080u << ThemeBrightness::light << 0xFFDF2121u;
        // Black has no range between its channels, hence the 0/0. With full saturation, hue 0 and
        // lightness raised to 0.48 the result is a pure red of 245.
        QTest::newRow("black, dark: 0/0 saturation counts as full")
            << 0xFF000000u << ThemeBrightness::dark << 0xFFF50000u;
    }
    void vividAccent() {
        QFETCH(uint, seed);
        QFETCH(ThemeBrightness, brightness);
        QFETCH(uint, accent);
        QCOMPARE(AppTheme::vividAccent(QColor::fromRgba(seed), brightness).name(QColor::HexArgb),
                 QColor::fromRgba(accent).name(QColor::HexArgb));
    }

    void vividPresets_data() {
        QTest::addColumn<AppThemePreset>("preset");
        QTest::addColumn<uint>("seed");
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::addColumn<uint>("onAccent");
        QTest::newRow("verde light") << AppThemePreset::verde << 0xFF00E676u << ThemeBrightness::light
                                     << 0xFF000000u;
        QTest::newRow("verde dark") << AppThemePreset::verde << 0xFF00E676u << ThemeBrightness::dark
                                    << 0xFF000000u;
        QTest::newRow("roxo light") << AppThemePreset::roxo << 0xFFD500F9u << ThemeBrightness::light
                                    << 0xFFFFFFFFu;
        QTest::newRow("ciano dark") << AppThemePreset::ciano << 0xFF00E5FFu << ThemeBrightness::dark
                                    << 0xFF000000u;
        QTest::newRow("laranja light")
            << AppThemePreset::laranja << 0xFFFF6D00u << ThemeBrightness::light << 0xFFFFFFFFu;
        QTest::newRow("magenta dark")
            << AppThemePreset::magenta << 0xFFFF1744u << ThemeBrightness::dark << 0xFFFFFFFFu;
        QTest::newRow("personalizado light")
            << AppThemePreset::personalizado << 0xFF2196F3u << ThemeBrightness::light << 0xFFFFFFFFu;
    }
    void vividPresets() {
        QFETCH(AppThemePreset, preset);
        QFETCH(uint, seed);
        QFETCH(ThemeBrightness, brightness);
        QFETCH(uint, onAccent);
        const bool dark = brightness == ThemeBrightness::dark;
        const ResolvedTheme t = AppTheme::resolve(settingsWith(preset, seed), brightness);
        const AppColorScheme vibrant =
            generateColorScheme(QColor::fromRgba(seed), brightness, SchemeVariant::vibrant);
        const QColor accent = AppTheme::vividAccent(QColor::fromRgba(seed), brightness);
        // Guards the table itself: a row may expect black text just when its accent's luminance is
        // above 0.45. Orange 0xFFFF6D00 comes to 0.2126 + 0.7152 x 0.153, about 0.32, so its row
        // expects white.
        QCOMPARE(AppTheme::relativeLuminance(accent) > 0.45, onAccent == 0xFF000000u);
        QCOMPARE(t.colors.primary, accent);
        QCOMPARE(t.colors.secondary, accent);
        QCOMPARE(t.colors.tertiary, accent);
        QCOMPARE(t.colors.onPrimary.rgba(), QRgb(onAccent));
        QCOMPARE(t.colors.onSecondary.rgba(), QRgb(onAccent));
        QCOMPARE(t.colors.onTertiary.rgba(), QRgb(onAccent));
        // rgb() leaves alpha out, so this line checks that the container is the accent itself and
        // the next that it is see-through, at 71 / 255 or about 28 %.
        QCOMPARE(t.colors.primaryContainer.rgb(), accent.rgb());
        QCOMPARE(t.colors.primaryContainer.alpha(), 71);
        QCOMPARE(t.colors.onPrimaryContainer, dark ? QColor(Qt::white) : accent);
        // Everything else comes from the vibrant scheme.
        QCOMPARE(t.colors.surface, vibrant.surface);
        QCOMPARE(t.colors.secondaryContainer, vibrant.secondaryContainer);
        QCOMPARE(t.colors.error, vibrant.error);
    }

    void relativeLuminance_data() {
        QTest::addColumn<uint>("argb");
        QTest::addColumn<double>("luminance");
        QTest::newRow("white") << 0xFFFFFFFFu << 1.0;
        QTest::newRow("black") << 0xFF000000u << 0.0;
        // 0x80 is 0.502 in sRGB but 0.216 in linear light, so this row fails if the gamma step is
        // left out. A grey hides wrong channel weights as long as they add up to 1; the green row
        // catches those.
        QTest::newRow("mid grey") << 0xFF808080u << 0.2158605;
        QTest::newRow("pure green") << 0xFF00FF00u << 0.7152;
    }
    void relativeLuminance() {
        QFETCH(uint, argb);
        QFETCH(double, luminance);
        QVERIFY(std::abs(AppTheme::relativeLuminance(QColor::fromRgba(argb)) - luminance) < 1e-6);
    }

    void highContrast_data() {
        QTest::addColumn<AppThemePreset>("preset");
        QTest::addColumn<uint>("seed");
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::newRow("padrao light") << AppThemePreset::padrao << 0xFF0057B8u << ThemeBrightness::light;
        QTest::newRow("padrao dark") << AppThemePreset::padrao << 0xFF0057B8u << ThemeBrightness::dark;
        QTest::newRow("verde light") << AppThemePreset::verde << 0xFF00E676u << ThemeBrightness::light;
        QTest::newRow("magenta dark") << AppThemePreset::magenta << 0xFFFF1744u << ThemeBrightness::dark;
    }
    void highContrast() {
        QFETCH(AppThemePreset, preset);
        QFETCH(uint, seed);
        QFETCH(ThemeBrightness, brightness);
        const bool dark = brightness == ThemeBrightness::dark;
        const ResolvedTheme normal = AppTheme::resolve(settingsWith(preset, seed), brightness);
        const ResolvedTheme strong = AppTheme::resolve(settingsWith(preset, seed, true), brightness);
        // High contrast makes accents lighter in dark and darker in light. Verde in light has
        // primary 0xFF00E676 at lightness 0.451, so 0.301 is wanted. The clamp below covers
        // accents within 0.15 of black or white.
        const double expectedShift = dark ? 0.15 : -0.15;
        for (auto [before, after] : {std::pair{normal.colors.primary, strong.colors.primary},
                                     std::pair{normal.colors.secondary, strong.colors.secondary}}) {
            const double wanted = std::clamp(hslLightness(before) + expectedShift, 0.0, 1.0);
            // Rounding the channels to 8 bits moves the lightness a little, so one step of 1/255
            // is allowed.
            QVERIFY2(std::abs(hslLightness(after) - wanted) <= 1.0 / 255.0,
                     qPrintable(before.name() + QLatin1String(" -> ") + after.name()));
        }
        QCOMPARE(strong.colors.surface, dark ? normal.colors.surface : normal.colors.surfaceBright);
        QCOMPARE(strong.colors.onSurface, dark ? QColor(Qt::white) : QColor(Qt::black));
        // Text colours have to follow the adjusted onSurface; taken before the contrast step they
        // would keep the softer one.
        QCOMPARE(strong.text.body, strong.colors.onSurface);
        QCOMPARE(strong.colors.tertiary, normal.colors.tertiary);
    }

    void reducedMotionTurnsTransitionsOff() {
        ThemeSettings s;
        s.reducedMotion = true;
        QCOMPARE(AppTheme::resolve(s, ThemeBrightness::light).pageTransitions, PageTransitions::none);
        // The black and white look has a resolver of its own, so the setting is checked again
        // there.
        s.monochromeVisual = true;
        QCOMPARE(AppTheme::resolve(s, ThemeBrightness::dark).pageTransitions, PageTransitions::none);
    }

    void blackAndWhiteIgnoresColourChoices() {
        for (auto b : {ThemeBrightness::light, ThemeBrightness::dark}) {
            ThemeSettings plain;
            plain.monochromeVisual = true;
            // Preset, seed and highContrast are all set, so that one of them reaching the result
            // would make it differ from the plain theme.
            ThemeSettings coloured = settingsWith(AppThemePreset::magenta, 0xFFFF1744, true);
            coloured.monochromeVisual = true;
            const ResolvedTheme t = AppTheme::resolve(coloured, b);
            QCOMPARE(t, AppTheme::resolve(plain, b));
            QCOMPARE(t, MonochromeTheme::resolve(b, false));
            QVERIFY(t.monochromeVisual);
        }
    }

    void displayModePicksTheBrightness() {
        // The arguments are the chosen mode and the system's brightness. Explicit light and dark
        // are tested against the opposite system value, since a matching one would pass even if
        // the mode were ignored.
        QCOMPARE(AppTheme::brightnessFor(AppThemeMode::system, ThemeBrightness::dark), ThemeBrightness::dark);
        QCOMPARE(AppTheme::brightnessFor(AppThemeMode::system, ThemeBrightness::light),
                 ThemeBrightness::light);
        QCOMPARE(AppTheme::brightnessFor(AppThemeMode::light, ThemeBrightness::dark), ThemeBrightness::light);
        QCOMPARE(AppTheme::brightnessFor(AppThemeMode::dark, ThemeBrightness::light), ThemeBrightness::dark);
    }

    void paletteAndStyleSheetFollowTheLook() {
        const ResolvedTheme t = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark);
        const QPalette p = t.palette();
        QCOMPARE(p.color(QPalette::Active, QPalette::Window), t.components.scaffoldBackground);
        QCOMPARE(p.color(QPalette::Active, QPalette::WindowText), t.colors.onSurface);
        // Highlight is read from the Inactive group so that a selection keeps the accent when the
        // window loses focus. Disabled text is faded by alpha instead: 97 / 255 is about 38 %.
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight), t.colors.primary);
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text).alpha(), 97);
        const QString sheet = t.styleSheet();
        // An exact text match, spaces included, so a change in how the sheet is written must be
        // mirrored here. name() yields #rrggbb without alpha.
        QVERIFY(sheet.contains(QStringLiteral("QPushButton[vkButton=\"filled\"] { background-color: ") +
                               t.colors.primary.name()));
        // Text sizes follow the font scale.
        QVERIFY(sheet.contains(QStringLiteral("QLabel[vkText=\"bodySmall\"] { color: ") +
                               t.colors.onSurface.name() + QStringLiteral("; font-size: 12px")));
        // The factor multiplies the size, 12px x 1.5 = 18px, and leaves the colour as it was.
        QVERIFY(t.styleSheet(1.5).contains(QStringLiteral("QLabel[vkText=\"bodySmall\"] { color: ") +
                                           t.colors.onSurface.name() + QStringLiteral("; font-size: 18px")));
    }

    // Every focusable kind (sliders too) shows a ring of at least 2 px that reads 3:1 on the
    // window, in both looks; on a filled control it also reads on the fill.
    void focusRingsReadInBothLooks() {
        for (const ThemeBrightness look : {ThemeBrightness::light, ThemeBrightness::dark}) {
            const ResolvedTheme t = AppTheme::resolve(ThemeSettings{}, look);
            const QString sheet = t.styleSheet();
            const QColor window = t.components.scaffoldBackground;
            // Pulls border width and colour out of the rule for one selector. escape() is needed
            // because brackets in a selector would otherwise act as regex syntax. The border must
            // be the first property after the brace. A missing rule gives width 0, which fails the
            // width check before its invalid colour reaches contrastRatio.
            const auto ringOf = [&](const QString& selector) {
                const QRegularExpression re(QRegularExpression::escape(selector) +
                                            QStringLiteral(" \\{ border: (\\d+)px solid (#[0-9a-f]{6})"));
                const auto m = re.match(sheet);
                return m.hasMatch() ? std::make_pair(m.captured(1).toInt(), QColor(m.captured(2)))
                                    : std::make_pair(0, QColor());
            };
            for (const char* selector : {"QPushButton:focus", "QPushButton[vkButton=\"filled\"]:focus",
                                         "QPushButton[vkButton=\"outlined\"]:focus", "QToolButton:focus",
                                         "QCheckBox:focus, QRadioButton:focus, QSlider:focus"}) {
                const auto [width, colour] = ringOf(QString::fromUtf8(selector));
                QVERIFY2(width >= 2, selector);
                QVERIFY2(contrastRatio(colour, window) >= 3.0, selector);
            }
            // The filled button's ring borders on two colours, the window outside and the fill
            // inside. It passed against the window in the loop and is now held against the fill.
            const QColor filledRing = ringOf(QStringLiteral("QPushButton[vkButton=\"filled\"]:focus")).second;
            QVERIFY(contrastRatio(filledRing, t.components.filledButton.background) >= 3.0);
        }
    }
};

VK_TEST_CLASS(AppThemeTest)
#include "test_app_theme.moc"
