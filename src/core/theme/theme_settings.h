#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

// Which of the two resolved looks the window shows.
enum class AppThemeMode { system, light, dark };

QString appThemeModeName(AppThemeMode mode);

// Colour presets, in the order the theme screen lists them.
enum class AppThemePreset { padrao, verde, roxo, ciano, laranja, magenta, personalizado };

struct AppThemePresetInfo {
    AppThemePreset preset;
    QString name;                     // stored value name, e.g. "padrao"
    QString label;                    // shown to the user, e.g. "Padrão"
    std::optional<QColor> seedColor;  // none for personalizado: the stored seed is used
};

const QList<AppThemePresetInfo>& appThemePresets();
const AppThemePresetInfo& appThemePresetInfo(AppThemePreset preset);
QString appThemePresetName(AppThemePreset preset);
QString appThemePresetLabel(AppThemePreset preset);
std::optional<QColor> appThemePresetSeed(AppThemePreset preset);

// The preset of a stored record: its name when it names one (blanks and case ignored), else
// the preset whose family of colours holds the stored colour, else personalizado.
AppThemePreset appThemePresetFromStorage(const std::optional<QString>& name, const QColor& color);

// The user's choice of look on this device.
struct ThemeSettings {
    static constexpr QRgb kDefaultSeed = 0xFF0057B8;

    QColor seedColor = QColor::fromRgba(kDefaultSeed);
    AppThemeMode themeMode = AppThemeMode::system;
    bool highContrast = false;
    bool reducedMotion = false;
    bool monochromeVisual = false;
    AppThemePreset preset = AppThemePreset::padrao;

    // The drawer keeps each entry's own icon colour only under the standard colours.
    bool useLegacyDrawerColors() const { return !monochromeVisual && preset == AppThemePreset::padrao; }

    // The stored form: {"seedColor": ARGB integer, "themeMode": "system"|"light"|"dark",
    // "highContrast", "reducedMotion", "monochromeVisual": booleans, "preset": value name}.
    QVariantMap toMap() const;
    // Reads the stored form; nothing when a value has the wrong type (the record is unusable).
    static std::optional<ThemeSettings> fromMap(const QVariantMap& map);

    bool operator==(const ThemeSettings& other) const;
};

}  // namespace vk
