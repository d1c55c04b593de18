/*
 * Grows a whole colour scheme from one seed. Only the seed's hue is carried on: palettesFor()
 * pairs it, turned for some palettes, with chromas set by the variant, and generateColorScheme()
 * takes each role as a tone of one of those palettes. Seeds that share a hue therefore give the
 * same scheme, however pale or dark they are.
 */
#include "core/theme/material_scheme.h"

#include "core/theme/hct.h"

#include <array>
#include <cmath>

namespace vk {

namespace material_scheme_detail {

double sanitizeDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    return d;
}

// The vibrant variant turns the secondary and tertiary hues away from the seed's by an amount
// that depends on where the seed's hue lies.
double rotatedHue(double sourceHue, const std::array<double, 9>& rotations) {
    static constexpr std::array<double, 9> kHues = {0, 41, 61, 101, 131, 181, 251, 301, 360};
    // Entry i of `rotations` serves the hues between kHues[i] and kHues[i + 1]. With the secondary
    // table, hue 50 lies between 41 and 61 and turns by 15 to 65. Both bounds are exclusive, so a
    // hue exactly on one comes back unturned.
    for (size_t i = 0; i + 1 < kHues.size(); ++i) {
        if (kHues[i] < sourceHue && sourceHue < kHues[i + 1])
            return sanitizeDegrees(sourceHue + rotations[i]);
    }
    return sourceHue;
}

struct Palettes {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    // Set here and left alone by palettesFor(), so errors look the same for every seed and
    // variant.
    TonalPalette error{25.0, 84.0};
};

Palettes palettesFor(const Hct& source, SchemeVariant variant) {
    Palettes p;
    const double hue = source.hue;
    if (variant == SchemeVariant::vibrant) {
        static constexpr std::array<double, 9> kSecondary = {18, 15, 10, 12, 15, 18, 15, 12, 12};
        static constexpr std::array<double, 9> kTertiary = {35, 30, 20, 25, 30, 35, 30, 25, 25};
        // 200 is more chroma than sRGB can show, so toArgb() returns the most colourful colour
        // available at each tone.
        p.primary = {hue, 200.0};
        p.secondary = {rotatedHue(hue, kSecondary), 24.0};
        p.tertiary = {rotatedHue(hue, kTertiary), 32.0};
        p.neutral = {hue, 10.0};
        p.neutralVariant = {hue, 12.0};
    } else {
        p.primary = {hue, 36.0};
        p.secondary = {hue, 16.0};
        // The turn can pass 360: hue 330 becomes 30.
        p.tertiary = {sanitizeDegrees(hue + 60.0), 24.0};
        p.neutral = {hue, 6.0};
        p.neutralVariant = {hue, 8.0};
    }
    return p;
}

}  // namespace material_scheme_detail

QColor TonalPalette::tone(double t) const {
    // Runs the colour solver on each call; nothing is cached.
    return QColor::fromRgba(Hct::toArgb(hue, chroma, t));
}

AppColorScheme generateColorScheme(const QColor& seed, ThemeBrightness brightness, SchemeVariant variant) {
    const Hct source = Hct::fromArgb(seed.rgba());
    const material_scheme_detail::Palettes p = material_scheme_detail::palettesFor(source, variant);
    const bool dark = brightness == ThemeBrightness::dark;
    // At standard contrast every role's tone already meets its contrast target against its
    // background, so each role is a fixed tone of its palette per brightness.
    auto pick = [dark](const TonalPalette& palette, double lightTone, double darkTone) {
        // The tone for light comes first in every call below, the one for dark second.
        return palette.tone(dark ? darkTone : lightTone);
    };

    AppColorScheme s;
    s.brightness = brightness;
    s.primary = pick(p.primary, 40, 80);
    // The tone gap sets the contrast whatever the hue: 100 on 40 gives about 6.5:1 in light, and
    // 20 on 80 about 7.7:1 in dark.
    s.onPrimary = pick(p.primary, 100, 20);
    s.primaryContainer = pick(p.primary, 90, 30);
    s.onPrimaryContainer = pick(p.primary, 10, 90);
    // The primary tone of the opposite brightness, to go with inverseSurface.
    s.inversePrimary = pick(p.primary, 80, 40);
    s.secondary = pick(p.secondary, 40, 80);
    s.onSecondary = pick(p.secondary, 100, 20);
    s.secondaryContainer = pick(p.secondary, 90, 30);
    s.onSecondaryContainer = pick(p.secondary, 10, 90);
    s.tertiary = pick(p.tertiary, 40, 80);
    s.onTertiary = pick(p.tertiary, 100, 20);
    s.tertiaryContainer = pick(p.tertiary, 90, 30);
    s.onTertiaryContainer = pick(p.tertiary, 10, 90);
    s.error = pick(p.error, 40, 80);
    s.onError = pick(p.error, 100, 20);
    s.errorContainer = pick(p.error, 90, 30);
    s.onErrorContainer = pick(p.error, 10, 90);

    s.surface = pick(p.neutral, 98, 6);
    s.surfaceDim = pick(p.neutral, 87, 6);
    s.surfaceBright = pick(p.neutral, 98, 24);
    // From here to the highest container the tones step away from the extreme, darker in light
    // (100 to 90) and lighter in dark (4 to 22).
    s.surfaceContainerLowest = pick(p.neutral, 100, 4);
    s.surfaceContainerLow = pick(p.neutral, 96, 10);
    s.surfaceContainer = pick(p.neutral, 94, 12);
    s.surfaceContainerHigh = pick(p.neutral, 92, 17);
    s.surfaceContainerHighest = pick(p.neutral, 90, 22);
    s.onSurface = pick(p.neutral, 10, 90);
    s.onSurfaceVariant = pick(p.neutralVariant, 30, 80);
    s.inverseSurface = pick(p.neutral, 20, 90);
    s.onInverseSurface = pick(p.neutral, 95, 20);
    s.outline = pick(p.neutralVariant, 50, 60);
    s.outlineVariant = pick(p.neutralVariant, 80, 30);
    // Tone 0 is black for any hue, so shadow and scrim match in both looks.
    s.shadow = pick(p.neutral, 0, 0);
    s.scrim = pick(p.neutral, 0, 0);
    // Copies the finished role, so it must come after primary is set.
    s.surfaceTint = s.primary;
    return s;
}

}  // namespace vk
