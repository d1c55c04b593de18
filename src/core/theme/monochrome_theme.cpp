/*
 * Builds the black-and-white look and the helpers that let screens with colours of their own join
 * it. resolve() starts from a generated scheme and the standard component colours, overwrites them
 * with black, white and mixes of the two, and returns a theme with monochromeVisual set. The
 * helpers after it read that flag: when it is on they answer with the scheme's on-surface and
 * surface roles, and when it is off with the caller's colour, the primary colour or nothing.
 * resolve() calls one of these helpers itself, so its last steps depend on their order.
 */
#include "core/theme/monochrome_theme.h"

namespace vk {

ResolvedTheme MonochromeTheme::resolve(ThemeBrightness brightness, bool reducedMotion) {
    const bool dark = brightness == ThemeBrightness::dark;
    // Background and foreground simply swap with the brightness. The rest of the method is written
    // in terms of these two, so one body serves both looks.
    const QColor b = dark ? QColor(Qt::black) : QColor(Qt::white);
    const QColor f = dark ? QColor(Qt::white) : QColor(Qt::black);
    const QColor transparent(0, 0, 0, 0);
    // The number in each name is the percentage of opacity. These stay translucent and mix with
    // whatever they are painted over: f12 has alpha 31, from 255 * 0.12 = 30.6.
    const QColor f70 = withOpacity(f, 0.70);
    const QColor f54 = withOpacity(f, 0.54);
    const QColor f55 = withOpacity(f, 0.55);
    const QColor f35 = withOpacity(f, 0.35);
    const QColor f20 = withOpacity(f, 0.20);
    const QColor f15 = withOpacity(f, 0.15);
    const QColor f14 = withOpacity(f, 0.14);
    const QColor f12 = withOpacity(f, 0.12);
    const QColor f08 = withOpacity(f, 0.08);
    // Opaque greys, unlike the tints above, so they can fill surfaces. In the light look grey1 is
    // 255 - 255 * 0.08 = 234.6, so 235, and grey2 is 219; in the dark look they are 36 and 56.
    const QColor grey1 = blend(b, f, dark ? 0.14 : 0.08);
    const QColor grey2 = blend(b, f, dark ? 0.22 : 0.14);

    // Roles that are not assigned below, such as shadow and scrim, keep their generated value.
    AppColorScheme s = generateColorScheme(f, brightness, SchemeVariant::tonalSpot);
    s.primary = s.secondary = s.tertiary = s.error = s.outline = s.onSurface = s.inverseSurface = f;
    s.onPrimaryContainer = s.onSecondaryContainer = s.onTertiaryContainer = f;
    s.onPrimary = s.onSecondary = s.onTertiary = s.onError = b;
    s.surface = s.surfaceContainerLow = s.surfaceContainerLowest = s.surfaceTint = b;
    s.onInverseSurface = s.inversePrimary = b;
    s.primaryContainer = s.tertiaryContainer = s.surfaceContainer = s.surfaceContainerHigh = grey1;
    s.secondaryContainer = s.surfaceContainerHighest = grey2;
    s.onSurfaceVariant = f70;
    s.outlineVariant = f55;

    // Has to follow the scheme overrides: component colours left alone below are then already
    // derived from black and white, such as the disabled button text, which is f at 38 %.
    ComponentColors c = standardComponentColors(s);
    c.scaffoldBackground = c.canvas = c.card = b;
    c.divider = f55;
    c.dividerThickness = 1;
    c.splash = f12;
    c.highlight = f08;
    c.appBarBackground = b;
    c.appBarForeground = f;
    c.drawerBackground = b;
    c.listSelectedForeground = c.listIcon = c.listText = f;
    c.listSelectedBackground = f12;
    c.navigationDrawerBackground = b;
    c.navigationDrawerIndicator = f14;
    c.navigationDrawerLabel = c.navigationDrawerIcon = f;
    c.tabIndicator = f;
    c.tabDivider = f20;
    c.tabSelectedLabel = f;
    c.tabUnselectedLabel = f54;
    c.icon = f;
    c.filledButton = {f, b, f35, withOpacity(b, 0.70), transparent};
    // The right-hand side is evaluated before the assignment, so it still reads the standard
    // disabled colours, f at 12 % and at 38 %, and carries them over.
    c.elevatedButton = {f, b, c.elevatedButton.disabledBackground, c.elevatedButton.disabledForeground,
                        transparent};
    c.outlinedButton = {transparent, f, transparent, c.outlinedButton.disabledForeground, f};
    c.textButton = {transparent, f, transparent, c.textButton.disabledForeground, transparent};
    c.iconButton = {transparent, f, transparent, f54, transparent};
    // A selected segment inverts the pair: fill f with text b, where an unselected one has fill b
    // with text f.
    c.segmentedButton = {b, f, f, b, f54, f55};
    c.menuBackground = b;
    c.menuText = f;
    c.inputLabel = f70;
    c.inputHint = f54;
    c.inputBorder = f55;
    c.inputFocusedBorder = f;
    c.inputFocusedBorderWidth = 2;
    c.snackBarBackground = f;
    c.snackBarText = b;
    c.progress = f;
    c.progressTrack = f20;
    c.chipBackground = b;
    c.chipSelectedBackground = f15;
    c.chipCheckmark = f;
    c.chipBorder = f55;
    c.chipLabel = f;
    c.switchThumbSelected = f;
    c.switchThumb = f70;
    c.switchTrackSelected = f35;
    c.switchTrack = f55;

    TextStyleColors t;
    t.display = t.headline = t.titleLarge = t.title = t.bodyLarge = t.body = t.label = f;
    t.bodySmall = f70;
    t.headlineWeight = 700;
    t.titleLargeWeight = 700;
    t.titleWeight = 600;
    t.labelLargeWeight = 600;

    ResolvedTheme theme;
    theme.brightness = brightness;
    theme.colors = s;
    theme.components = c;
    theme.text = t;
    theme.monochromeVisual = true;
    theme.pageTransitions = reducedMotion ? PageTransitions::none : PageTransitions::platformDefault;
    theme.visualDensity = VisualDensity::compact;
    // Comes after the flag and the colours are stored in theme, because the helper reads both.
    // With the flag still off it would return an empty optional, and dereferencing that is
    // undefined. The fill it picks here is grey2.
    theme.components.tonalButton = *MonochromeFilledButtons::tonalStyleIfMono(theme);
    return theme;
}

QColor MonochromeVisual::monoNavIconColor(const ResolvedTheme& theme, const QColor& color,
                                          bool legacyColors) {
    // The flag is tested first, so legacyColors has no effect under the black-and-white look.
    if (theme.monochromeVisual) return theme.colors.onSurface;
    return legacyColors ? color : theme.colors.primary;
}

TextStyle MonochromeVisual::monoNavSubtitleStyle(const ResolvedTheme& theme, const QColor& color,
                                                 bool legacyColors) {
    TextStyle style;
    style.pixelSize = 11.0;
    // For a theme from resolve() this is the foreground at 70 %. The fallback covers a scheme
    // whose role was never set, since a default-constructed QColor is invalid.
    if (theme.monochromeVisual)
        style.color =
            theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant : theme.colors.onSurface;
    else
        style.color = legacyColors ? color : theme.colors.primary;
    return style;
}

QColor MonochromeVisual::monoStatusColor(const ResolvedTheme& theme, const QColor& color) {
    return theme.monochromeVisual ? theme.colors.onSurface : color;
}

namespace {
// Under the black-and-white look this is grey2, the stronger of the two greys; a scheme without
// that role falls back to the plain surface.
QColor highestSurface(const ResolvedTheme& theme) {
    return theme.colors.surfaceContainerHighest.isValid() ? theme.colors.surfaceContainerHighest
                                                          : theme.colors.surface;
}
}  // namespace

std::optional<QColor> MonochromeIconButtons::filledTonalIconColorIfMono(const ResolvedTheme& theme) {
    if (!theme.monochromeVisual) return std::nullopt;
    return theme.colors.onSurface;
}

std::optional<ButtonColors> MonochromeIconButtons::filledTonalStyleIfMono(const ResolvedTheme& theme) {
    if (!theme.monochromeVisual) return std::nullopt;
    const QColor background = highestSurface(theme);
    // The disabled background is left as the normal one.
    return ButtonColors{background, theme.colors.onSurface, background,
                        withOpacity(theme.colors.onSurface, 0.38), QColor(0, 0, 0, 0)};
}

std::optional<ButtonColors> MonochromeFilledButtons::tonalStyleIfMono(const ResolvedTheme& theme) {
    if (!theme.monochromeVisual) return std::nullopt;
    const QColor background = highestSurface(theme);
    // The fill fades together with the text when disabled: its alpha becomes 115, from 255 * 0.45
    // = 114.75.
    return ButtonColors{background, theme.colors.onSurface, withOpacity(background, 0.45),
                        withOpacity(theme.colors.onSurface, 0.38), QColor(0, 0, 0, 0)};
}

}  // namespace vk
