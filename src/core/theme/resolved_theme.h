#pragma once

#include "core/theme/material_scheme.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace vk {

enum class PageTransitions { platformDefault, none };
enum class VisualDensity { standard, compact };

// Colours of one kind of button in its normal and disabled states.
struct ButtonColors {
    QColor background;  // transparent for outlined and text buttons
    QColor foreground;
    QColor disabledBackground;
    QColor disabledForeground;
    QColor border;  // transparent when the button has none

    bool operator==(const ButtonColors&) const = default;
};

struct SegmentedButtonColors {
    QColor background;
    QColor selectedBackground;
    QColor foreground;
    QColor selectedForeground;
    QColor disabledForeground;
    QColor border;

    bool operator==(const SegmentedButtonColors&) const = default;
};

// What every component draws with, after the look's own choices. The palette and the one
// application style sheet are generated from these values only, so no screen picks colours.
struct ComponentColors {
    QColor scaffoldBackground;
    QColor canvas;
    QColor card;
    QColor divider;
    int dividerThickness = 1;
    QColor splash;     // pressed overlay
    QColor highlight;  // hover overlay

    QColor appBarBackground;
    QColor appBarForeground;
    QColor drawerBackground;

    QColor listSelectedForeground;
    QColor listIcon;
    QColor listText;
    QColor listSelectedBackground;

    QColor navigationDrawerBackground;
    QColor navigationDrawerIndicator;
    QColor navigationDrawerLabel;
    QColor navigationDrawerIcon;

    QColor tabIndicator;
    QColor tabDivider;
    QColor tabSelectedLabel;
    QColor tabUnselectedLabel;

    QColor icon;
    ButtonColors filledButton;
    ButtonColors tonalButton;
    ButtonColors elevatedButton;
    ButtonColors outlinedButton;
    ButtonColors textButton;
    ButtonColors iconButton;
    SegmentedButtonColors segmentedButton;

    QColor menuBackground;
    QColor menuText;

    QColor inputLabel;
    QColor inputHint;
    QColor inputBorder;
    QColor inputFocusedBorder;
    int inputFocusedBorderWidth = 2;

    QColor snackBarBackground;
    QColor snackBarText;
    QColor progress;
    QColor progressTrack;

    QColor chipBackground;
    QColor chipSelectedBackground;
    QColor chipCheckmark;
    QColor chipBorder;
    QColor chipLabel;

    QColor switchThumbSelected;
    QColor switchThumb;
    QColor switchTrackSelected;
    QColor switchTrack;

    bool operator==(const ComponentColors&) const = default;
};

// Colour and weight of the text styles (display, headline, title, body, label).
struct TextStyleColors {
    QColor display;
    QColor headline;
    QColor titleLarge;
    QColor title;  // medium and small
    QColor bodyLarge;
    QColor body;  // medium
    QColor bodySmall;
    QColor label;
    int headlineWeight = 400;
    int titleLargeWeight = 400;
    int titleWeight = 500;  // medium and small titles
    int labelLargeWeight = 500;

    bool operator==(const TextStyleColors&) const = default;
};

// One look, resolved for one brightness: what the window draws with.
struct ResolvedTheme {
    ThemeBrightness brightness = ThemeBrightness::light;
    AppColorScheme colors;
    ComponentColors components;
    TextStyleColors text;
    // Marks the black-and-white look; screens that pick colours themselves ask for it.
    bool monochromeVisual = false;
    PageTransitions pageTransitions = PageTransitions::platformDefault;
    VisualDensity visualDensity = VisualDensity::compact;

    bool animatesPageTransitions() const { return pageTransitions == PageTransitions::platformDefault; }

    QPalette palette() const;
    // The application style sheet; fontScale multiplies every text size it sets.
    QString styleSheet(double fontScale = 1.0) const;
    // The focus rings of the controls inside scope (a selector; empty: everywhere), chosen to
    // read against surround and each control's own fill. The application sheet's rings are
    // chosen against the window; a container of a fixed colour of its own appends these rules
    // to its sheet, as its ancestors' sheets override the application's.
    QString focusRingSheet(const QString& scope, const QColor& surround) const;

    bool operator==(const ResolvedTheme&) const = default;
};

// The standard Material 3 component colours of a scheme.
ComponentColors standardComponentColors(const AppColorScheme& scheme);
TextStyleColors standardTextStyles(const AppColorScheme& scheme);

// The colour at that opacity (alpha rounded from 255 * opacity), and the per-channel blend
// from a towards b by t.
QColor withOpacity(const QColor& color, double opacity);
QColor blend(const QColor& a, const QColor& b, double t);

}  // namespace vk
