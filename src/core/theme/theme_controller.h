#pragma once

#include "core/theme/theme_settings.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace vk {

// Owns the theme settings in force. Starts with the defaults; initialize() loads the stored
// settings once, from the plain settings file only, so that the first window wears its look
// without waiting on the keychain; adoptEarlierRecord(), run once the first window is painted,
// takes the record an earlier version kept in the secure store when the file held none. Every change replaces
// the state, emits stateChanged() at once (so the look follows immediately) and then stores the new state.
class ThemeController : public QObject {
    Q_OBJECT
  public:
    explicit ThemeController(QObject* parent = nullptr);

    const ThemeSettings& state() const { return m_state; }

    // Loads the stored settings; only the first call does anything. A change made before the
    // load completes gives way to the loaded settings.
    QCoro::Task<void> initialize();
    // Where initialize() found no record: the earlier version's record, applied unless the look
    // was changed meanwhile; only the first call after initialize() does anything.
    QCoro::Task<void> adoptEarlierRecord();

    QCoro::Task<void> setThemeMode(AppThemeMode mode);
    // A custom colour: the preset becomes personalizado.
    QCoro::Task<void> setSeedColor(QColor color);
    // The preset and its fixed colour; personalizado keeps the current colour.
    QCoro::Task<void> setPreset(AppThemePreset preset);
    QCoro::Task<void> setHighContrast(bool on);
    QCoro::Task<void> setReducedMotion(bool on);
    QCoro::Task<void> setMonochromeVisual(bool on);
    QCoro::Task<void> restoreDefaults();

    // The process-wide controller; its initialize() is started when it is first asked for.
    static ThemeController& instance();

  Q_SIGNALS:
    void stateChanged();

  private:
    void replaceState(const ThemeSettings& next);
    QCoro::Task<void> change(ThemeSettings next);

    ThemeSettings m_state;
    bool m_initializeStarted = false;
    bool m_earlierRecordPending = false;
    quint64 m_changes = 0;
};

}  // namespace vk
