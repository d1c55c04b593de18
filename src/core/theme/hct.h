#pragma once

#include <QtGlobal>

namespace vk {

// Hue, chroma and tone: CAM16 hue and chroma with the L* of CIELAB as tone, the colour space
// the Material 3 tonal palettes are built in. Tone is perceptual lightness, so two colours of
// the same tone have the same contrast against any background whatever their hue.
struct Hct {
    double hue = 0.0;     // degrees, 0 <= hue < 360
    double chroma = 0.0;  // colourfulness; the sRGB gamut reaches about 130 at most
    double tone = 0.0;    // L*, 0 (black) to 100 (white)

    // The hue, chroma and tone of an opaque sRGB colour (the alpha byte is ignored).
    static Hct fromArgb(quint32 argb);

    // The opaque sRGB colour with that hue and tone and the chroma closest to the one asked
    // for: when the chroma is out of the gamut at that tone, the largest one inside it.
    static quint32 toArgb(double hue, double chroma, double tone);
};

// L* of an sRGB colour, and the relative luminance Y (0..100) of an L*.
double lstarFromArgb(quint32 argb);
double yFromLstar(double lstar);

}  // namespace vk
