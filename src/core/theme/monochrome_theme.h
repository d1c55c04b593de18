#pragma once

#include "core/theme/resolved_theme.h"

#include <QColor>

#include <optional>

namespace vk {

// The black-and-white look: black, white and greys only. Light surfaces with black text in
// the light look, black surfaces with white text in the dark one. Offline mode uses it too.
class MonochromeTheme {
  public:
    static ResolvedTheme resolve(ThemeBrightness brightness, bool reducedMotion);
};

// A text style for the few places that set their own text: colour and pixel size.
struct TextStyle {
    QColor color;
    double pixelSize = 14.0;
};

// For screens that pick colours themselves (the drawer, the shell's word mark, supplies):
// neutral colours while the black-and-white look is in force, their own colours otherwise.
class MonochromeVisual {
  public:
    static bool isMonochromeVisual(const ResolvedTheme& theme) { return theme.monochromeVisual; }

    // On-surface under the black-and-white look; else the given colour when the drawer keeps
    // its legacy colours, else the primary colour.
    static QColor monoNavIconColor(const ResolvedTheme& theme, const QColor& color, bool legacyColors);
    // Size 11; on-surface-variant under the black-and-white look; else as monoNavIconColor.
    static TextStyle monoNavSubtitleStyle(const ResolvedTheme& theme, const QColor& color, bool legacyColors);
    // On-surface under the black-and-white look; else the given colour.
    static QColor monoStatusColor(const ResolvedTheme& theme, const QColor& color);
};

class MonochromeIconButtons {
  public:
    // On-surface under the black-and-white look; nothing (keep your own) otherwise.
    static std::optional<QColor> filledTonalIconColorIfMono(const ResolvedTheme& theme);
    // Background the highest surface container, foreground on-surface, disabled foreground
    // on-surface at 38 %; nothing otherwise.
    static std::optional<ButtonColors> filledTonalStyleIfMono(const ResolvedTheme& theme);
};

class MonochromeFilledButtons {
  public:
    // As the icon buttons' style, with the disabled background at 45 % of the background.
    static std::optional<ButtonColors> tonalStyleIfMono(const ResolvedTheme& theme);
};

}  // namespace vk
