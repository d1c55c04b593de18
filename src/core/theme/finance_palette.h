#pragma once

#include "core/theme/resolved_theme.h"

#include <QColor>

namespace vk {

// The colours of the finance look: a dark navy set, fixed whatever the dark theme's own colours,
// and a light set drawn from the light theme's scheme. Screens of other areas reuse it so that
// their panels and cards look like the finance ones.
struct FinancePalette {
    QColor background;     // the screen behind the panels
    QColor panel;          // panel surfaces
    QColor raised;         // bar tracks, unselected chips
    QColor border;         // panel borders, dividers, inactive page dots
    QColor text;           // main text and icons on panels
    QColor textSecondary;  // subtitles, hints, captions
    QColor accent;         // tab indicator, spinners, selected chips, the active dot

    bool operator==(const FinancePalette&) const = default;

    // The set of the look in force: the dark constant when the theme's scheme is dark, else
    // the light set built from the scheme (built anew on each call).
    static FinancePalette of(const ResolvedTheme& theme);
    static const FinancePalette& dark();
    // A role the scheme leaves unset (an invalid colour) falls back as the light set says.
    static FinancePalette light(const AppColorScheme& scheme);
    // Whether the look is the dark one (panels then carry no shadow).
    static bool isDark(const ResolvedTheme& theme);
};

// The narrow layout of a row of indicator cards: a finite width under 720 (an unbounded or
// undefined width is not narrow).
bool financeKpiEhMobile(double maxWidth);

}  // namespace vk
