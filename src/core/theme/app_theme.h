#pragma once

#include "core/theme/resolved_theme.h"
#include "core/theme/theme_settings.h"

namespace vk {

// Turns the user's theme settings into the look of one brightness. The window builds both
// the light and the dark look from the same settings and lets the display mode choose.
class AppTheme {
  public:
    static ResolvedTheme resolve(const ThemeSettings& settings, ThemeBrightness brightness);

    // The strong accent of the non-standard presets: the seed with its saturation held to
    // 0.75..1 and its lightness to 0.48..0.72 in dark and 0.32..0.52 in light.
    static QColor vividAccent(const QColor& seed, ThemeBrightness brightness);

    // WCAG relative luminance of an sRGB colour, 0..1.
    static double relativeLuminance(const QColor& color);

    // The look the display mode picks, given the brightness the system asks for.
    static ThemeBrightness brightnessFor(AppThemeMode mode, ThemeBrightness systemBrightness);
};

}  // namespace vk
