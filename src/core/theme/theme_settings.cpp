/*
 * Defines the look a user can choose, its presets, and its conversion to and from a map of typed
 * values. fromMap() checks the types, reads the seed colour, settles the preset from the stored
 * name or colour, and then lets the preset's fixed colour replace the stored one. toMap() writes
 * the same keys back. The preset table is the shared source for names, labels and colours, and its
 * first entry is the fallback for lookups by enum value.
 */
#include "core/theme/theme_settings.h"

#include <cmath>
#include <limits>

namespace vk {

namespace theme_settings_detail {

// ThemePreferences::encode() spells these six keys out again. A key renamed only here would be
// written there as null and read back as absent.
const QString kSeedColor = QStringLiteral("seedColor");
const QString kThemeMode = QStringLiteral("themeMode");
const QString kHighContrast = QStringLiteral("highContrast");
const QString kReducedMotion = QStringLiteral("reducedMotion");
const QString kMonochromeVisual = QStringLiteral("monochromeVisual");
const QString kPreset = QStringLiteral("preset");

// A key missing from the map gives an invalid variant, while a stored JSON null arrives as a
// Nullptr one; both count as absent.
bool isAbsent(const QVariant& v) {
    return !v.isValid() || v.metaType().id() == QMetaType::Nullptr;
}

bool isText(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

// Tests the held type, not whether it converts: QVariant would turn true into 1, but a boolean is
// no integer here.
bool isInteger(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool isFloating(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// The stored seed value; only its four low bytes make the colour.
quint64 seedValue(const QVariant& v) {
    if (isInteger(v)) {
        if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong)
            return v.toULongLong();
        // A negative number keeps its two's complement bits, so a colour stored as a signed 32-bit
        // value still works: -16754760 and 4278212536 both end in the bytes FF0057B8.
        return quint64(v.toLongLong());
    }
    if (isFloating(v)) {
        const double d = v.toDouble();
        // NaN and the infinities have no integer value, and casting them would be undefined.
        if (!std::isfinite(d)) return ThemeSettings::kDefaultSeed;
        // The largest qint64 rounds up to 2^63 as a double, which no longer fits the type. Hence
        // >= below, returning before the cast is reached.
        constexpr double kMax = double(std::numeric_limits<qint64>::max());
        constexpr double kMin = double(std::numeric_limits<qint64>::min());
        if (d >= kMax) return quint64(std::numeric_limits<qint64>::max());
        if (d <= kMin) return quint64(std::numeric_limits<qint64>::min());
        return quint64(qint64(std::trunc(d)));
    }
    if (isText(v)) {
        bool ok = false;
        // Decimal digits only: " 4278212536 " is read, while "0xFF0057B8" fails and gives the
        // default seed.
        const qint64 parsed = v.toString().trimmed().toLongLong(&ok, 10);
        return ok ? quint64(parsed) : ThemeSettings::kDefaultSeed;
    }
    // An absent seed or one of another type, such as a boolean or a list, does not make the record
    // unusable, unlike a wrongly typed mode, preset or flag.
    return ThemeSettings::kDefaultSeed;
}

QColor colorOfValue(quint64 value) {
    // fromRgba() keeps the top byte as alpha, which the QColor constructor taking a QRgb would
    // ignore.
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

// A flag: the stored boolean, false when absent; std::nullopt when it has another type.
std::optional<bool> readFlag(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (isAbsent(v)) return false;
    // No conversion is tried: a stored 1 or "true" is refused, and fromMap() then refuses the
    // record.
    if (v.metaType().id() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

}  // namespace theme_settings_detail

QString appThemeModeName(AppThemeMode mode) {
    switch (mode) {
        case AppThemeMode::light:
            return QStringLiteral("light");
        case AppThemeMode::dark:
            return QStringLiteral("dark");
        // Shares the return below with values outside the enum. Without a default label, compilers
        // can warn when a new mode is not handled.
        case AppThemeMode::system:
            break;
    }
    return QStringLiteral("system");
}

const QList<AppThemePresetInfo>& appThemePresets() {
    // Built on the first call and kept until the process ends, so references into it stay valid.
    // padrao has to stay first, because appThemePresetInfo() falls back to the front entry.
    static const QList<AppThemePresetInfo> presets = {
        {AppThemePreset::padrao, QStringLiteral("padrao"), QStringLiteral("Padrão"),
         QColor::fromRgba(0xFF0057B8)},
        {AppThemePreset::verde, QStringLiteral("verde"), QStringLiteral("Verde"),
         QColor::fromRgba(0xFF00E676)},
        {AppThemePreset::roxo, QStringLiteral("roxo"), QStringLiteral("Roxo"), QColor::fromRgba(0xFFD500F9)},
        {AppThemePreset::ciano, QStringLiteral("ciano"), QStringLiteral("Ciano"),
         QColor::fromRgba(0xFF00E5FF)},
        {AppThemePreset::laranja, QStringLiteral("laranja"), QStringLiteral("Laranja"),
         QColor::fromRgba(0xFFFF6D00)},
        {AppThemePreset::magenta, QStringLiteral("magenta"), QStringLiteral("Magenta"),
         QColor::fromRgba(0xFFFF1744)},
        {AppThemePreset::personalizado, QStringLiteral("personalizado"), QStringLiteral("Personalizado"),
         std::nullopt},
    };
    return presets;
}

const AppThemePresetInfo& appThemePresetInfo(AppThemePreset preset) {
    const auto& all = appThemePresets();
    for (const auto& info : all)
        if (info.preset == preset) return info;
    return all.front();
}

QString appThemePresetName(AppThemePreset preset) {
    return appThemePresetInfo(preset).name;
}
QString appThemePresetLabel(AppThemePreset preset) {
    return appThemePresetInfo(preset).label;
}
std::optional<QColor> appThemePresetSeed(AppThemePreset preset) {
    return appThemePresetInfo(preset).seedColor;
}

AppThemePreset appThemePresetFromStorage(const std::optional<QString>& name, const QColor& color) {
    // A missing name becomes an empty key, which matches no preset, so the colour decides, as it
    // does for an unknown name. " Verde " becomes "verde" and matches.
    const QString key = name.value_or(QString()).trimmed().toLower();
    for (const auto& info : appThemePresets())
        if (info.name == key) return info.preset;

    // Records written before the presets had names: the colours each preset has had.
    struct Family {
        AppThemePreset preset;
        QList<QRgb> colors;
    };
    // No colour stands in two families, so their order does not affect the result. A new colour
    // must keep to that, or the earlier family wins.
    static const QList<Family> families = {
        {AppThemePreset::padrao, {0xFF0057B8}},
        {AppThemePreset::verde, {0xFF33691E, 0xFF006A6D, 0xFF2E7D32, 0xFF00E676}},
        {AppThemePreset::roxo, {0xFF512DA8, 0xFF5D1049, 0xFF7B1FA2, 0xFFD500F9}},
        {AppThemePreset::laranja, {0xFF8C4411, 0xFFE65100, 0xFFFF6D00}},
        {AppThemePreset::magenta, {0xFFA00037, 0xFFC2185B, 0xFFFF1744}},
        {AppThemePreset::ciano, {0xFF37474F, 0xFF00838F, 0xFF00E5FF}},
    };
    // The alpha takes part in the match: 0xFF2E7D32 is verde, but the same colour half transparent
    // falls through to personalizado.
    const QRgb argb = color.rgba();
    for (const auto& family : families)
        if (family.colors.contains(argb)) return family.preset;
    return AppThemePreset::personalizado;
}

QVariantMap ThemeSettings::toMap() const {
    QVariantMap map;
    // Widened to a signed 64-bit integer because toJson() in the preferences handles Int and
    // LongLong; an unsigned int would be written as null.
    map.insert(theme_settings_detail::kSeedColor, qlonglong(seedColor.rgba()));
    map.insert(theme_settings_detail::kThemeMode, appThemeModeName(themeMode));
    map.insert(theme_settings_detail::kHighContrast, highContrast);
    map.insert(theme_settings_detail::kReducedMotion, reducedMotion);
    map.insert(theme_settings_detail::kMonochromeVisual, monochromeVisual);
    map.insert(theme_settings_detail::kPreset, appThemePresetName(preset));
    return map;
}

std::optional<ThemeSettings> ThemeSettings::fromMap(const QVariantMap& map) {
    ThemeSettings s;

    const QVariant mode = map.value(theme_settings_detail::kThemeMode);
    if (!theme_settings_detail::isAbsent(mode)) {
        if (!theme_settings_detail::isText(mode)) return std::nullopt;
        const QString text = mode.toString();
        // The match is exact, unlike that of preset names: "Dark" or an unknown word selects
        // system without refusing the record.
        if (text == QLatin1String("light"))
            s.themeMode = AppThemeMode::light;
        else if (text == QLatin1String("dark"))
            s.themeMode = AppThemeMode::dark;
        else
            s.themeMode = AppThemeMode::system;
    }

    // Read before the preset, since a record without a usable preset name is recognised by this
    // colour.
    const QColor stored = theme_settings_detail::colorOfValue(
        theme_settings_detail::seedValue(map.value(theme_settings_detail::kSeedColor)));

    const QVariant presetValue = map.value(theme_settings_detail::kPreset);
    std::optional<QString> presetName;
    if (!theme_settings_detail::isAbsent(presetValue)) {
        if (!theme_settings_detail::isText(presetValue)) return std::nullopt;
        presetName = presetValue.toString();
    }
    s.preset = appThemePresetFromStorage(presetName, stored);
    // A preset with a fixed colour overrides the stored one, so old shades move to the current
    // one: 0xFF2E7D32 without a name gives verde and 0xFF00E676. Only personalizado keeps the
    // stored colour.
    s.seedColor = appThemePresetSeed(s.preset).value_or(stored);

    const auto highContrast = theme_settings_detail::readFlag(map, theme_settings_detail::kHighContrast);
    const auto reducedMotion = theme_settings_detail::readFlag(map, theme_settings_detail::kReducedMotion);
    const auto monochrome = theme_settings_detail::readFlag(map, theme_settings_detail::kMonochromeVisual);
    // These test whether each flag could be read, not its value: a stored false passes.
    if (!highContrast || !reducedMotion || !monochrome) return std::nullopt;
    s.highContrast = *highContrast;
    s.reducedMotion = *reducedMotion;
    s.monochromeVisual = *monochrome;
    return s;
}

bool ThemeSettings::operator==(const ThemeSettings& other) const {
    // Compares the 8-bit ARGB values, the precision that is stored; QColor's own comparison also
    // looks at the colour model and its 16-bit components.
    return seedColor.rgba() == other.seedColor.rgba() && themeMode == other.themeMode &&
           highContrast == other.highContrast && reducedMotion == other.reducedMotion &&
           monochromeVisual == other.monochromeVisual && preset == other.preset;
}

}  // namespace vk
