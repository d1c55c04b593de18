/*
 * Holds the user's theme settings and signals when the look has to be resolved again. Each setter
 * copies the current state, edits the copy and passes it to change(), which publishes it and then
 * saves it. initialize() and adoptEarlierRecord() go the other way: they load stored settings and
 * publish them without saving.
 */
#include "core/theme/theme_controller.h"

#include "core/async/spawn.h"
#include "core/theme/system_color_scheme.h"
#include "core/theme/theme_preferences.h"

#include <QPointer>

#include <utility>

namespace vk {

ThemeController::ThemeController(QObject* parent) : QObject(parent) {
    // "Sistema" follows the desktop: a change of its preference is a change of the look.
    connect(&SystemColorScheme::instance(), &SystemColorScheme::changed, this, [this] {
        // With a fixed light or dark mode the desktop's preference does not affect the look, so
        // listeners are not disturbed.
        if (m_state.themeMode == AppThemeMode::system) Q_EMIT stateChanged();
    });
}

ThemeController& ThemeController::instance() {
    static ThemeController* controller = [] {
        auto* c = new ThemeController;
        // Started without waiting, so the first caller may still see the default settings.
        spawn(c->initialize());
        return c;
    }();
    return *controller;
}

QCoro::Task<void> ThemeController::initialize() {
    if (m_initializeStarted) co_return;
    m_initializeStarted = true;
    // The controller may be destroyed while the load is suspended; the guard is checked before any
    // member is touched again.
    QPointer<ThemeController> self(this);
    const std::optional<ThemeSettings> loaded = co_await ThemePreferences::loadSaved();
    if (!self) co_return;
    if (loaded)
        replaceState(*loaded);
    else
        m_earlierRecordPending = true;
}

QCoro::Task<void> ThemeController::adoptEarlierRecord() {
    // Clears the flag before suspending, so a second call returns at once.
    if (!std::exchange(m_earlierRecordPending, false)) co_return;
    // Compared after the load: if the user changed a setting meanwhile, the count differs and the
    // earlier record is dropped.
    const quint64 changes = m_changes;
    QPointer<ThemeController> self(this);
    const std::optional<ThemeSettings> earlier = co_await ThemePreferences::loadEarlierRecord();
    if (!self || !earlier || m_changes != changes) co_return;
    replaceState(*earlier);
}

void ThemeController::replaceState(const ThemeSettings& next) {
    m_state = next;
    Q_EMIT stateChanged();
}

QCoro::Task<void> ThemeController::change(ThemeSettings next) {
    ++m_changes;
    // An explicit choice outranks the earlier record, which is then no longer looked up.
    m_earlierRecordPending = false;
    // Published before saving, so the look does not wait for the write.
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
    // A colour picked by hand no longer belongs to a named preset.
    next.preset = AppThemePreset::personalizado;
    return change(next);
}

QCoro::Task<void> ThemeController::setPreset(AppThemePreset preset) {
    ThemeSettings next = m_state;
    next.preset = preset;
    // A preset without a seed of its own keeps the current colour.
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
