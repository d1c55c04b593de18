#pragma once

#include "core/theme/theme_settings.h"

#include <qcoro/qcorotask.h>

namespace vk {

// Keeps the theme settings in the secure store under "app_theme_settings" as JSON text.
// Never fails: an absent, damaged or unreadable record loads as the defaults, and a failed
// write is only logged (the change still holds in memory for the rest of the run).
class ThemePreferences {
  public:
    static QCoro::Task<ThemeSettings> load();
    static QCoro::Task<void> save(ThemeSettings settings);

    // The JSON text written for a record, and the record read from one (defaults when the
    // text is not a readable record).
    static QByteArray encode(const ThemeSettings& settings);
    static ThemeSettings decode(const QByteArray& text);
};

}  // namespace vk
