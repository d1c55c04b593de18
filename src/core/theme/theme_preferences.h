#pragma once

#include "core/theme/theme_settings.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// Keeps the theme settings as JSON text under "app_theme_settings" in the workstation's plain
// settings (LocalAppConfigStore): the look is no secret, and the first window reads it there
// without asking the keychain service, which the secure store does on its first read.
// Versions before kept the record in the secure store under the same key; loadEarlierRecord()
// reads it from there once and copies it over.
// Never fails: an absent, damaged or unreadable record loads as the defaults, and a failed
// write is only logged (the change still holds in memory for the rest of the run).
class ThemePreferences {
  public:
    // The plain record, none when there is none (a damaged one reads as the defaults).
    static QCoro::Task<std::optional<ThemeSettings>> loadSaved();
    // The record an earlier version kept in the secure store, copied into the plain settings
    // when these still hold none; none when there is none or it cannot be read.
    static QCoro::Task<std::optional<ThemeSettings>> loadEarlierRecord();
    // The plain record, else the earlier one, else the defaults.
    static QCoro::Task<ThemeSettings> load();
    static QCoro::Task<void> save(ThemeSettings settings);

    // The JSON text written for a record, and the record read from one (defaults when the
    // text is not a readable record).
    static QByteArray encode(const ThemeSettings& settings);
    static ThemeSettings decode(const QByteArray& text);
};

}  // namespace vk
