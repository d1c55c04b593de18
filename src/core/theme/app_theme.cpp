/*
 * Turns the theme settings and a brightness into the colours, text styles and motion choices of a
 * theme. A scheme generated from the seed colour is adjusted in place, first by the vivid accent
 * and then by high contrast, and the component colours and text styles are derived from the
 * result. The adjustments go through a hue, saturation and lightness form and back to 8-bit
 * channels. The monochrome look leaves this path at the start.
 */
#include "core/theme/app_theme.h"

#include "core/theme/monochrome_theme.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

// Hue (degrees), saturation and lightness on continuous scales, so that shifting a
// lightness does not lose precision before the final rounding to 8 bits.
struct Hsl {
    double alpha = 1.0;
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};

double positiveModulo(double x, double m) {
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

Hsl hslOf(const QColor& color) {
    const double r = color.red() / 255.0;
    const double g = color.green() / 255.0;
    const double b = color.blue() / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    Hsl hsl;
    hsl.alpha = color.alpha() / 255.0;
    // Greys have no hue and get 0, which also avoids dividing by a zero delta. For the others the
    // strongest channel picks the sector: pure blue gives 60 * (0 + 4) = 240. Reds leaning to blue
    // would come out negative without the modulo.
    if (max == 0.0 || delta == 0.0)
        hsl.hue = 0.0;
    else if (max == r)
        hsl.hue = 60.0 * positiveModulo((g - b) / delta, 6.0);
    else if (max == g)
        hsl.hue = 60.0 * ((b - r) / delta + 2.0);
    else
        hsl.hue = 60.0 * ((r - g) / delta + 4.0);
    hsl.lightness = (max + min) / 2.0;
    if (hsl.lightness == 1.0) {
        hsl.saturation = 0.0;
    } else {
        // Black divides 0 by 0; like the colour model the presets were tuned with, that
        // counts as full saturation.
        const double saturation = delta / (1.0 - std::abs(2.0 * hsl.lightness - 1.0));
        // NaN has to be caught before the clamp, which would let it through.
        hsl.saturation = std::isnan(saturation) ? 1.0 : std::clamp(saturation, 0.0, 1.0);
    }
    return hsl;
}

QColor colorOf(const Hsl& hsl) {
    // Chroma is the spread between the strongest and weakest channel, secondary the middle one,
    // and match lifts all three to the wanted lightness. Hue 30 at full saturation and lightness
    // 0.5 gives chroma 1, secondary 0.5 and match 0, which is (255, 128, 0).
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double h = hsl.hue;
    const double secondary = chroma * (1.0 - std::abs(positiveModulo(h / 60.0, 2.0) - 1.0));
    const double match = hsl.lightness - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    if (h < 60.0) {
        r = chroma, g = secondary;
    } else if (h < 120.0) {
        r = secondary, g = chroma;
    } else if (h < 180.0) {
        g = chroma, b = secondary;
    } else if (h < 240.0) {
        g = secondary, b = chroma;
    } else if (h < 300.0) {
        r = secondary, b = chroma;
    } else {
        r = chroma, b = secondary;
    }
    auto channel = [](double v) { return std::clamp(int(std::lround(v * 255.0)), 0, 255); };
    return QColor(channel(r + match), channel(g + match), channel(b + match), channel(hsl.alpha));
}

QColor shiftLightness(const QColor& color, double delta) {
    Hsl hsl = hslOf(color);
    hsl.lightness = std::clamp(hsl.lightness + delta, 0.0, 1.0);
    return colorOf(hsl);
}

double linearChannel(int channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB transfer curve, since luminance weights apply to linear light; the darkest
    // values lie on its straight part.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double AppTheme::relativeLuminance(const QColor& color) {
    return 0.2126 * linearChannel(color.red()) + 0.7152 * linearChannel(color.green()) +
           0.0722 * linearChannel(color.blue());
}

// Keeps the seed's hue and forces enough saturation, with a lighter range on dark backgrounds. A
// grey seed has hue 0 and so turns red: (128, 128, 128) becomes (223, 33, 33) in either
// brightness.
QColor AppTheme::vividAccent(const QColor& seed, ThemeBrightness brightness) {
    Hsl hsl = hslOf(seed);
    hsl.saturation = std::clamp(hsl.saturation, 0.75, 1.0);
    if (brightness == ThemeBrightness::dark)
        hsl.lightness = std::clamp(hsl.lightness, 0.48, 0.72);
    else
        hsl.lightness = std::clamp(hsl.lightness, 0.32, 0.52);
    return colorOf(hsl);
}

ThemeBrightness AppTheme::brightnessFor(AppThemeMode mode, ThemeBrightness systemBrightness) {
    switch (mode) {
        case AppThemeMode::light:
            return ThemeBrightness::light;
        case AppThemeMode::dark:
            return ThemeBrightness::dark;
        case AppThemeMode::system:
            break;
    }
    return systemBrightness;
}

ResolvedTheme AppTheme::resolve(const ThemeSettings& settings, ThemeBrightness brightness) {
    // Returns before the seed, preset and high contrast settings are looked at, so they have no
    // effect on the monochrome look.
    if (settings.monochromeVisual) return MonochromeTheme::resolve(brightness, settings.reducedMotion);

    const bool dark = brightness == ThemeBrightness::dark;
    const bool vivid = settings.preset != AppThemePreset::padrao;
    AppColorScheme s = generateColorScheme(settings.seedColor, brightness,
                                           vivid ? SchemeVariant::vibrant : SchemeVariant::tonalSpot);
    if (vivid) {
        const QColor accent = vividAccent(settings.seedColor, brightness);
        // Black text goes on light accents, white on the rest: pure green has luminance 0.7152 and
        // gets black, pure red has 0.2126 and gets white.
        const QColor onAccent = relativeLuminance(accent) > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
        s.primary = accent;
        s.onPrimary = onAccent;
        s.primaryContainer = withOpacity(accent, 0.28);
        s.onPrimaryContainer = dark ? QColor(Qt::white) : accent;
        s.secondary = accent;
        s.onSecondary = onAccent;
        s.tertiary = accent;
        s.onTertiary = onAccent;
    }
    if (settings.highContrast) {
        // Moves away from the background: lighter on dark, darker on light. It runs after the
        // vivid step, so it is the accent that gets shifted.
        const double delta = dark ? 0.15 : -0.15;
        s.primary = shiftLightness(s.primary, delta);
        s.secondary = shiftLightness(s.secondary, delta);
        if (!dark) s.surface = s.surfaceBright;
        s.onSurface = dark ? QColor(Qt::white) : QColor(Qt::black);
    }

    ResolvedTheme theme;
    theme.brightness = brightness;
    theme.colors = s;
    // Derived only now, so that components and text follow both adjustments above.
    theme.components = standardComponentColors(s);
    theme.text = standardTextStyles(s);
    theme.monochromeVisual = false;
    theme.pageTransitions = settings.reducedMotion ? PageTransitions::none : PageTransitions::platformDefault;
    theme.visualDensity = VisualDensity::compact;
    return theme;
}

}  // namespace vk
