/*
 * Turns a colour scheme into the colours that are drawn. standardComponentColors() and
 * standardTextStyles() map scheme roles to components and text, and a look may then overwrite
 * single fields, as the black-and-white one does. palette() takes the finished theme and fills a
 * QPalette from it, so it reflects those overrides. withOpacity() and blend() are the arithmetic
 * behind the derived tints, and nothing here keeps state between calls.
 */
#include "core/theme/resolved_theme.h"

#include <algorithm>
#include <cmath>

namespace vk {

// Replaces the alpha instead of scaling it, so a colour that was already translucent loses its
// earlier alpha. An opacity of 0.38 gives 96.9, rounded to 97; values outside 0 to 1 are clamped.
QColor withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlpha(std::clamp(int(std::lround(255.0 * opacity)), 0, 255));
    return c;
}

// A t of 0 gives a and 1 gives b, with alpha mixed like the other channels, so two opaque colours
// give an opaque one. From 0 to 255 at 0.22 the result is 56.1, rounded to 56. A t beyond that
// range extrapolates and is clamped to 0 to 255.
QColor blend(const QColor& a, const QColor& b, double t) {
    auto mix = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

ComponentColors standardComponentColors(const AppColorScheme& s) {
    const QColor transparent(0, 0, 0, 0);
    // Shared by the button kinds below. Those without a fill pass transparent as the disabled
    // background, so that disabling them does not make a box appear.
    const QColor disabledBackground = withOpacity(s.onSurface, 0.12);
    const QColor disabledForeground = withOpacity(s.onSurface, 0.38);
    ComponentColors c;
    c.scaffoldBackground = s.surface;
    c.canvas = s.surface;
    c.card = s.surfaceContainerLow;
    c.divider = s.outlineVariant;
    c.dividerThickness = 1;
    c.splash = withOpacity(s.onSurface, 0.10);
    c.highlight = withOpacity(s.onSurface, 0.08);

    c.appBarBackground = s.surface;
    c.appBarForeground = s.onSurface;
    c.drawerBackground = s.surfaceContainerLow;

    c.listSelectedForeground = s.primary;
    c.listIcon = s.onSurfaceVariant;
    c.listText = s.onSurface;
    c.listSelectedBackground = s.secondaryContainer;

    c.navigationDrawerBackground = s.surfaceContainerLow;
    c.navigationDrawerIndicator = s.secondaryContainer;
    c.navigationDrawerLabel = s.onSurfaceVariant;
    c.navigationDrawerIcon = s.onSurfaceVariant;

    c.tabIndicator = s.primary;
    c.tabDivider = s.outlineVariant;
    c.tabSelectedLabel = s.primary;
    c.tabUnselectedLabel = s.onSurfaceVariant;

    c.icon = s.onSurfaceVariant;
    // The values follow the field order of ButtonColors: background, foreground, disabled
    // background, disabled foreground, border. All are QColor, so a swapped pair would still
    // compile.
    c.filledButton = {s.primary, s.onPrimary, disabledBackground, disabledForeground, transparent};
    c.tonalButton = {s.secondaryContainer, s.onSecondaryContainer, disabledBackground, disabledForeground,
                     transparent};
    c.elevatedButton = {s.surfaceContainerLow, s.primary, disabledBackground, disabledForeground,
                        transparent};
    c.outlinedButton = {transparent, s.primary, transparent, disabledForeground, s.outline};
    c.textButton = {transparent, s.primary, transparent, disabledForeground, transparent};
    c.iconButton = {transparent, s.onSurfaceVariant, transparent, disabledForeground, transparent};
    // The field order differs from ButtonColors: the two backgrounds come first, then the two
    // foregrounds, the disabled text and the border.
    c.segmentedButton = {transparent,        s.secondaryContainer,
                         s.onSurface,        s.onSecondaryContainer,
                         disabledForeground, s.outline};

    c.menuBackground = s.surfaceContainer;
    c.menuText = s.onSurface;

    c.inputLabel = s.onSurfaceVariant;
    c.inputHint = s.onSurfaceVariant;
    c.inputBorder = s.outline;
    c.inputFocusedBorder = s.primary;
    c.inputFocusedBorderWidth = 2;

    c.snackBarBackground = s.inverseSurface;
    c.snackBarText = s.onInverseSurface;
    c.progress = s.primary;
    c.progressTrack = s.surfaceContainerHighest;

    c.chipBackground = transparent;
    c.chipSelectedBackground = s.secondaryContainer;
    c.chipCheckmark = s.onSecondaryContainer;
    c.chipBorder = s.outlineVariant;
    c.chipLabel = s.onSurfaceVariant;

    // The selected thumb lies on the primary track, hence the on-primary colour; the unselected
    // one lies on a surface container and uses the outline.
    c.switchThumbSelected = s.onPrimary;
    c.switchThumb = s.outline;
    c.switchTrackSelected = s.primary;
    c.switchTrack = s.surfaceContainerHighest;
    return c;
}

// Sets colours only; the weights keep the defaults of TextStyleColors, 400 for headlines and large
// titles and 500 for the others.
TextStyleColors standardTextStyles(const AppColorScheme& s) {
    TextStyleColors t;
    t.display = t.headline = t.titleLarge = t.title = s.onSurface;
    t.bodyLarge = t.body = t.bodySmall = t.label = s.onSurface;
    return t;
}

QPalette ResolvedTheme::palette() const {
    const AppColorScheme& s = colors;
    const ComponentColors& c = components;
    QPalette p;
    // Writes the active, inactive and disabled groups alike, so colours do not shift when the
    // window loses focus.
    auto set = [&p](QPalette::ColorRole role, const QColor& color) {
        p.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, c.scaffoldBackground);
    set(QPalette::WindowText, text.body);
    set(QPalette::Base, s.surface);
    set(QPalette::AlternateBase, s.surfaceContainer);
    set(QPalette::Text, text.body);
    set(QPalette::PlaceholderText, c.inputHint);
    set(QPalette::Button, s.surfaceContainerHigh);
    set(QPalette::ButtonText, s.onSurface);
    set(QPalette::BrightText, s.surface);
    set(QPalette::Highlight, s.primary);
    set(QPalette::HighlightedText, s.onPrimary);
    set(QPalette::Link, s.primary);
    set(QPalette::LinkVisited, s.tertiary);
    set(QPalette::ToolTipBase, s.inverseSurface);
    set(QPalette::ToolTipText, s.onInverseSurface);
    set(QPalette::Light, s.surfaceContainerLowest);
    set(QPalette::Midlight, s.surfaceContainerLow);
    set(QPalette::Mid, s.outlineVariant);
    set(QPalette::Dark, s.outline);
    set(QPalette::Shadow, s.shadow);

    // The disabled group is refined only now, because the calls above wrote it too and would
    // overwrite these values if they ran later.
    const QColor disabledText = withOpacity(s.onSurface, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, withOpacity(s.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Highlight, withOpacity(s.onSurface, 0.12));
    // The disabled highlight is just a 12 % tint, so its text cannot stay on-primary, which is
    // meant for the solid primary colour.
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

}  // namespace vk
