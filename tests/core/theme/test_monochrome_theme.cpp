/*
 * Pins the black and white look: the roles and component colours it resolves to, and the helpers
 * that supply its colours to icons, subtitles and buttons. Expected values are written in terms of
 * two colours, F for content and B for background, which swap between dark and light, so one test
 * body covers both. The last two tests run the helpers on a monochrome and on an ordinary theme,
 * since they must impose the look in the first case and step aside in the second.
 */
#include "core/theme/app_theme.h"
#include "core/theme/monochrome_theme.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {
// "F" or "B" at an opacity, as the table of the look writes them.
QColor fg(ThemeBrightness b, int alpha = 255) {
    // F is white in dark and black in light. Alpha runs to 255, so 179 is about 70 % and 140 about
    // 55 %.
    return b == ThemeBrightness::dark ? QColor(255, 255, 255, alpha) : QColor(0, 0, 0, alpha);
}
QColor bg(ThemeBrightness b, int alpha = 255) {
    return b == ThemeBrightness::dark ? QColor(0, 0, 0, alpha) : QColor(255, 255, 255, alpha);
}
}  // namespace

class MonochromeThemeTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void roles_data() {
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::addColumn<QColor>("grey1");
        QTest::addColumn<QColor>("grey2");
        // Both greys are opaque, and grey2 lies further from B than grey1 in either row: 56
        // against 36 up from black, 219 against 235 down from white.
        QTest::newRow("dark") << ThemeBrightness::dark << QColor(36, 36, 36) << QColor(56, 56, 56);
        QTest::newRow("light") << ThemeBrightness::light << QColor(235, 235, 235) << QColor(219, 219, 219);
    }
    void roles() {
        QFETCH(ThemeBrightness, brightness);
        QFETCH(QColor, grey1);
        QFETCH(QColor, grey2);
        const QColor f = fg(brightness);
        const QColor b = bg(brightness);
        const ResolvedTheme t = MonochromeTheme::resolve(brightness, false);
        const AppColorScheme& s = t.colors;
        QVERIFY(t.monochromeVisual);
        QCOMPARE(t.brightness, brightness);
        // Roles that share a colour are checked as a group, so giving a role another tone means
        // moving it to another list. The accents and even error collapse into F, which leaves them
        // no hue.
        for (const QColor& c :
             {s.primary, s.secondary, s.tertiary, s.error, s.outline, s.onSurface, s.inverseSurface,
              s.onPrimaryContainer, s.onSecondaryContainer, s.onTertiaryContainer})
            QCOMPARE(c, f);
        for (const QColor& c :
             {s.onPrimary, s.onSecondary, s.onTertiary, s.onError, s.surface, s.surfaceContainerLow,
              s.surfaceContainerLowest, s.surfaceTint, s.onInverseSurface, s.inversePrimary})
            QCOMPARE(c, b);
        for (const QColor& c :
             {s.primaryContainer, s.tertiaryContainer, s.surfaceContainer, s.surfaceContainerHigh})
            QCOMPARE(c, grey1);
        QCOMPARE(s.secondaryContainer, grey2);
        QCOMPARE(s.surfaceContainerHighest, grey2);
        // This role and the next are F with alpha, so the visible tone depends on what lies
        // beneath. In dark, white at 179 over black B blends to a grey of 179.
        QCOMPARE(s.onSurfaceVariant, fg(brightness, 179));
        QCOMPARE(s.outlineVariant, fg(brightness, 140));
        // Roles the look leaves alone come from the scheme generated from F.
        const AppColorScheme generated = generateColorScheme(f, brightness, SchemeVariant::tonalSpot);
        QCOMPARE(s.errorContainer, generated.errorContainer);
        QCOMPARE(s.surfaceBright, generated.surfaceBright);
    }

    void components_data() {
        QTest::addColumn<ThemeBrightness>("brightness");
        QTest::newRow("dark") << ThemeBrightness::dark;
        QTest::newRow("light") << ThemeBrightness::light;
    }
    void components() {
        QFETCH(ThemeBrightness, brightness);
        const QColor f = fg(brightness);
        const QColor b = bg(brightness);
        const ResolvedTheme t = MonochromeTheme::resolve(brightness, false);
        const ComponentColors& c = t.components;
        QCOMPARE(c.scaffoldBackground, b);
        QCOMPARE(c.canvas, b);
        QCOMPARE(c.card, b);
        QCOMPARE(c.divider, fg(brightness, 140));
        QCOMPARE(c.dividerThickness, 1);
        // Splash and highlight are faint washes of F that let the background show through: 31 is
        // about 12 %, 20 about 8 %.
        QCOMPARE(c.splash, fg(brightness, 31));
        QCOMPARE(c.highlight, fg(brightness, 20));
        QCOMPARE(c.appBarBackground, b);
        QCOMPARE(c.appBarForeground, f);
        QCOMPARE(c.listSelectedBackground, fg(brightness, 31));
        QCOMPARE(c.navigationDrawerIndicator, fg(brightness, 36));
        QCOMPARE(c.tabDivider, fg(brightness, 51));
        QCOMPARE(c.tabUnselectedLabel, fg(brightness, 138));
        QCOMPARE(c.filledButton.background, f);
        QCOMPARE(c.filledButton.foreground, b);
        // A disabled filled button keeps its inverted pairing but fades both sides, the fill to 89
        // / 255 (35 %) and the text to 179 / 255 (70 %).
        QCOMPARE(c.filledButton.disabledBackground, fg(brightness, 89));
        QCOMPARE(c.filledButton.disabledForeground, bg(brightness, 179));
        QCOMPARE(c.elevatedButton.background, f);
        QCOMPARE(c.elevatedButton.foreground, b);
        QCOMPARE(c.outlinedButton.foreground, f);
        QCOMPARE(c.outlinedButton.border, f);
        QCOMPARE(c.textButton.foreground, f);
        QCOMPARE(c.iconButton.foreground, f);
        QCOMPARE(c.iconButton.disabledForeground, fg(brightness, 138));
        // A selected segment is F on B's text; an unselected one the reverse.
        QCOMPARE(c.segmentedButton.selectedBackground, f);
        QCOMPARE(c.segmentedButton.selectedForeground, b);
        QCOMPARE(c.segmentedButton.background, b);
        QCOMPARE(c.segmentedButton.foreground, f);
        QCOMPARE(c.segmentedButton.border, fg(brightness, 140));
        QCOMPARE(c.inputLabel, fg(brightness, 179));
        QCOMPARE(c.inputHint, fg(brightness, 138));
        QCOMPARE(c.inputBorder, fg(brightness, 140));
        QCOMPARE(c.inputFocusedBorder, f);
        QCOMPARE(c.inputFocusedBorderWidth, 2);
        QCOMPARE(c.snackBarBackground, f);
        QCOMPARE(c.snackBarText, b);
        QCOMPARE(c.chipSelectedBackground, fg(brightness, 38));
        QCOMPARE(c.switchThumb, fg(brightness, 179));
        QCOMPARE(c.switchTrackSelected, fg(brightness, 89));
        QCOMPARE(c.switchTrack, fg(brightness, 140));
        // Text: all F, small body text at 70 %, heavier headings.
        QCOMPARE(t.text.body, f);
        QCOMPARE(t.text.titleLarge, f);
        QCOMPARE(t.text.bodySmall, fg(brightness, 179));
        QCOMPARE(t.text.headlineWeight, 700);
        QCOMPARE(t.text.titleWeight, 600);
        QCOMPARE(t.palette().color(QPalette::Window), b);
        QCOMPARE(t.palette().color(QPalette::WindowText), f);
    }

    void reducedMotion() {
        // The second argument is reduced motion, so page transitions run when it is false.
        QVERIFY(MonochromeTheme::resolve(ThemeBrightness::light, false).animatesPageTransitions());
        QVERIFY(!MonochromeTheme::resolve(ThemeBrightness::light, true).animatesPageTransitions());
    }

    void helpersUnderTheLook() {
        const ResolvedTheme mono = MonochromeTheme::resolve(ThemeBrightness::dark, false);
        // Red is no tone of the look, so a helper that let the caller's own colour through would
        // fail the comparisons below.
        const QColor own(Qt::red);
        QVERIFY(MonochromeVisual::isMonochromeVisual(mono));
        QCOMPARE(MonochromeVisual::monoNavIconColor(mono, own, true), QColor(Qt::white));
        // The flag changes nothing under the look: true and false both give F. Outside it, the
        // flag chooses between the caller's colour and primary.
        QCOMPARE(MonochromeVisual::monoNavIconColor(mono, own, false), QColor(Qt::white));
        const TextStyle subtitle = MonochromeVisual::monoNavSubtitleStyle(mono, own, true);
        QCOMPARE(subtitle.pixelSize, 11.0);
        QCOMPARE(subtitle.color, QColor(255, 255, 255, 179));
        QCOMPARE(MonochromeVisual::monoStatusColor(mono, own), QColor(Qt::white));
        // value() throws on an empty optional, so a helper that wrongly steps aside fails here
        // too.
        QCOMPARE(MonochromeIconButtons::filledTonalIconColorIfMono(mono).value(), QColor(Qt::white));
        const ButtonColors icon = MonochromeIconButtons::filledTonalStyleIfMono(mono).value();
        QCOMPARE(icon.background, QColor(56, 56, 56));
        QCOMPARE(icon.foreground, QColor(Qt::white));
        QCOMPARE(icon.disabledForeground, QColor(255, 255, 255, 97));
        const ButtonColors tonal = MonochromeFilledButtons::tonalStyleIfMono(mono).value();
        QCOMPARE(tonal.background, QColor(56, 56, 56));
        QCOMPARE(tonal.disabledBackground, QColor(56, 56, 56, 115));
        QCOMPARE(tonal.disabledForeground, QColor(255, 255, 255, 97));
        // The tonal colours can be reached through the helper and through the component table, and
        // both must agree.
        QCOMPARE(mono.components.tonalButton, tonal);
    }

    void helpersOutsideTheLook() {
        const ResolvedTheme colour = AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light);
        const QColor own(Qt::red);
        QVERIFY(!MonochromeVisual::isMonochromeVisual(colour));
        QCOMPARE(MonochromeVisual::monoNavIconColor(colour, own, true), own);
        QCOMPARE(MonochromeVisual::monoNavIconColor(colour, own, false), colour.colors.primary);
        QCOMPARE(MonochromeVisual::monoNavSubtitleStyle(colour, own, true).color, own);
        QCOMPARE(MonochromeVisual::monoNavSubtitleStyle(colour, own, false).color, colour.colors.primary);
        QCOMPARE(MonochromeVisual::monoStatusColor(colour, own), own);
        // An empty optional tells the caller that the look has no say, so it can keep its normal
        // styling. Returning some default colour instead would hide that.
        QVERIFY(!MonochromeIconButtons::filledTonalIconColorIfMono(colour));
        QVERIFY(!MonochromeIconButtons::filledTonalStyleIfMono(colour));
        QVERIFY(!MonochromeFilledButtons::tonalStyleIfMono(colour));
    }
};

// The class is defined in a .cpp file, so its generated meta-object code must be included below
// it; without that include the members declared by Q_OBJECT have no definition and linking fails.
VK_TEST_CLASS(MonochromeThemeTest)
#include "test_monochrome_theme.moc"
