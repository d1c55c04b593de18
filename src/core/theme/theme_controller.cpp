#include "core/theme/theme_controller.h"

#include "core/async/spawn.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_preferences.h"

#include <QPointer>

namespace vk {

ThemeController::ThemeController(QObject* parent) : QObject(parent) {
    // "Sistema" follows the desktop: a change of its preference is a change of the look.
    connect(&SystemColorScheme::instance(), &SystemColorScheme::changed, this, [this] {
        if (m_state.themeMode == AppThemeMode::system) Q_EMIT stateChanged();
    });
}

ThemeController& ThemeController::instance() {
    static ThemeController* controller = [] {
        auto* c = new ThemeController;
        spawn(c->initialize());
        return c;
    }();
    return *controller;
}

QCoro::Task<void> ThemeController::initialize() {
    if (m_initializeStarted) co_return;
    m_initializeStarted = true;
    QPointer<ThemeController> self(this);
    const ThemeSettings loaded = co_await ThemePreferences::load();
    if (!self) co_return;
    replaceState(loaded);
}

void ThemeController::replaceState(const ThemeSettings& next) {
    m_state = next;
    Q_EMIT stateChanged();
}

QCoro::Task<void> ThemeController::change(ThemeSettings next) {
    replaceState(next);
    co_await ThemePreferences::save(next);
}

QCoro::Task<void> ThemeController::setThemeMode(AppThemeMode mode) {
    ThemeSettings next = m_state;
    next.themeMode = mode;
    return change(next);
}

QCoro::Task<void> ThemeController::setSeedColor(QColor color) {
    ThemeSettings next = m_state;
    next.seedColor = color;
    next.preset = AppThemePreset::personalizado;
    return change(next);
}

QCoro::Task<void> ThemeController::setPreset(AppThemePreset preset) {
    ThemeSettings next = m_state;
    next.preset = preset;
    if (const auto seed = appThemePresetSeed(preset)) next.seedColor = *seed;
    return change(next);
}

QCoro::Task<void> ThemeController::setHighContrast(bool on) {
    ThemeSettings next = m_state;
    next.highContrast = on;
    return change(next);
}

QCoro::Task<void> ThemeController::setReducedMotion(bool on) {
    ThemeSettings next = m_state;
    next.reducedMotion = on;
    return change(next);
}

QCoro::Task<void> ThemeController::setMonochromeVisual(bool on) {
    ThemeSettings next = m_state;
    next.monochromeVisual = on;
    return change(next);
}

QCoro::Task<void> ThemeController::restoreDefaults() {
    return change(ThemeSettings{});
}

}  // namespace vk
