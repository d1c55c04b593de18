#pragma once

#include <QColor>

namespace vk {

enum class ThemeBrightness { light, dark };

// How colourful the generated scheme is: tonal spot keeps the seed's hue with calm chroma;
// vibrant pushes the primary palette to the most colourful colours of the seed's hue.
enum class SchemeVariant { tonalSpot, vibrant };

// The colour roles of a Material 3 scheme.
struct AppColorScheme {
    ThemeBrightness brightness = ThemeBrightness::light;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor inversePrimary;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;

    QColor surface;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor surfaceTint;

    bool operator==(const AppColorScheme&) const = default;
};

// The hue and chroma of one palette; tone() gives its colour at any lightness.
struct TonalPalette {
    double hue = 0.0;
    double chroma = 0.0;
    QColor tone(double tone) const;
};

// The Material 3 scheme generated from a seed colour (at standard contrast).
AppColorScheme generateColorScheme(const QColor& seed, ThemeBrightness brightness, SchemeVariant variant);

}  // namespace vk
