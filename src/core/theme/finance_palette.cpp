/*
 * Chooses the finance colours by the scheme's brightness: one shared constant set for dark, a set
 * computed from the scheme for light. of() returns a copy in both cases, while dark() hands out a
 * reference that stays valid for the whole run.
 */
#include "core/theme/finance_palette.h"

#include <cmath>

namespace vk {

bool FinancePalette::isDark(const ResolvedTheme& theme) {
    return theme.colors.brightness == ThemeBrightness::dark;
}

const FinancePalette& FinancePalette::dark() {
    // The values are matched to the fields by position, so they must follow the struct's order of
    // declaration.
    static const FinancePalette palette{QColor::fromRgba(0xFF10122B), QColor::fromRgba(0xFF1B1E3D),
                                        QColor::fromRgba(0xFF242850), QColor::fromRgba(0xFF2D3258),
                                        QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFB0B8D4),
                                        QColor::fromRgba(0xFF4FACFE)};
    return palette;
}

FinancePalette FinancePalette::light(const AppColorScheme& scheme) {
    const auto orElse = [](const QColor& role, const QColor& fallback) {
        return role.isValid() ? role : fallback;
    };
    FinancePalette p;
    // Fixed, unlike the roles below, which follow the scheme.
    p.background = QColor::fromRgba(0xFFF3F5FB);
    p.panel = scheme.surface;
    p.raised = orElse(scheme.surfaceContainerHighest, scheme.surface);
    // The scheme carries no separate on-background role: on-surface stands for it.
    p.border = orElse(scheme.outlineVariant, scheme.onSurface);
    p.text = scheme.onSurface;
    p.textSecondary = orElse(scheme.onSurfaceVariant, scheme.onSurface);
    p.accent = scheme.primary;
    return p;
}

FinancePalette FinancePalette::of(const ResolvedTheme& theme) {
    return isDark(theme) ? dark() : light(theme.colors);
}

bool financeKpiEhMobile(double maxWidth) {
    // 719.5 is narrow, 720 is not; infinity and NaN both give false.
    return std::isfinite(maxWidth) && maxWidth < 720.0;
}

}  // namespace vk
