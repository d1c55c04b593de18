/*
 * Measures how well two colours read against each other and picks or adjusts ink, blend and
 * focus-ring colours to suit. The choosers all rest on contrastRatio(), which compares relative
 * luminances and ignores alpha, so a translucent colour has to be flattened with blendOver()
 * before its ratio means anything. Nothing here keeps state, and the order of calls is free.
 */
#include "core/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {
double relativeLuminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The bottom's own alpha is not read, so it counts as opaque. Black at alpha 0.5 over white gives
// 0.5 in each channel.
QColor blendOver(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) { return t * a + b * (1.0 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

QColor inkOn(std::initializer_list<QColor> fills) {
    const auto worst = [&fills](const QColor& ink) {
        // 21 is the highest ratio possible, so the first fill always replaces it or equals it.
        // With an empty list it stands, and inkOn() returns white.
        double least = 21.0;
        for (const QColor& fill : fills) least = std::min(least, contrastRatio(ink, fill));
        return least;
    };
    const QColor white(Qt::white);
    const QColor dark(0x11, 0x18, 0x27);
    if (worst(white) >= 4.5) return white;
    if (worst(dark) >= 4.5) return dark;
    // Mid-tones: black reads at 4.58:1 or better wherever white does not.
    const QColor black(Qt::black);
    return worst(white) >= worst(black) ? white : black;
}

QColor readableOn(const QColor& ink, const QColor& background, double minimum) {
    if (contrastRatio(ink, background) >= minimum) return ink;
    // Near 0.18 black and white contrast equally with the background, about 4.6:1 each. Moving
    // away from the background's side of that point therefore can always reach the default minimum
    // of 4.5.
    const bool darken = relativeLuminance(background) > 0.18;
    const QColor hsl = ink.toHsl();
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    for (int step = 0; step < 100; ++step) {
        lightness = std::clamp(lightness + (darken ? -0.01f : 0.01f), 0.0f, 1.0f);
        // Judged as painted: in 8 bits a channel, which can round a bare pass under the minimum.
        const QColor candidate =
            QColor::fromRgba(QColor::fromHslF(hue, saturation, lightness, ink.alphaF()).rgba());
        if (contrastRatio(candidate, background) >= minimum) return candidate;
        if (lightness <= 0.0f || lightness >= 1.0f) break;
    }
    // Reached when even the end of the lightness scale misses `minimum`, as a high one can on a
    // mid-tone. The result is then the best extreme, opaque whatever the ink's alpha was, and may
    // still fall short.
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

QColor focusRingColor(const QColor& surround, const QColor& fill) {
    // A translucent fill is left out altogether, since its painted colour depends on what lies
    // beneath.
    const bool filled = fill.isValid() && fill.alpha() == 255;
    const auto weakest = [&](const QColor& ring) {
        double c = contrastRatio(ring, surround);
        if (filled) c = std::min(c, contrastRatio(ring, fill));
        return c;
    };
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    QColor best = weakest(black) >= weakest(white) ? black : white;
    // A light fill on a dark window (or the reverse) leaves neither black nor white 3:1 on both
    // sides; a grey between them does when the two are far enough apart.
    if (filled && weakest(best) < 3.0) {
        // On a white surround with a black fill, black and white each score 1:1 on one side, and
        // the search settles near level 117 with about 4.5:1 on both. The strict comparison keeps
        // the darkest grey among equals.
        for (int level = 1; level < 255; ++level) {
            const QColor grey(level, level, level);
            if (weakest(grey) > weakest(best)) best = grey;
        }
    }
    return best;
}

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

}  // namespace vk
