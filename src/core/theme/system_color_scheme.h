#pragma once

#include "core/theme/material_scheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// The desktop's light or dark preference, which the "Sistema" look follows. On a Linux desk it
// comes from the XDG desktop portal (org.freedesktop.appearance color-scheme) on the session
// bus, and follows the portal's changes; where no portal answers it is light. The last answer is
// kept in the workstation's settings file: the first window takes it (useRemembered()) and the
// portal, asked once that window is painted, corrects it only when the desktop changed since.
class SystemColorScheme : public QObject {
    Q_OBJECT
  public:
    static SystemColorScheme& instance();

    ThemeBrightness brightness() const { return m_brightness; }
    // Emits changed() when it differs.
    void setBrightness(ThemeBrightness brightness);

    // The answer the portal gave last time, from the loaded settings file (light when none).
    void useRemembered();

    // Reads the preference once and follows its changes on that bus (the session bus in the
    // program). A bus without a portal, a refused read or an unknown value make it light. The
    // answer is kept for the next start.
    QCoro::Task<void> followPortal(QDBusConnection bus);

    // The portal's value: 1 asks for dark; 0 (no preference), 2 (light) and anything else are light.
    static ThemeBrightness fromPortalValue(const QVariant& value);

    void resetForTests();

  Q_SIGNALS:
    void changed();

  private Q_SLOTS:
    void onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

  private:
    SystemColorScheme() = default;
    void settle(ThemeBrightness brightness);

    ThemeBrightness m_brightness = ThemeBrightness::light;
    QString m_followedConnection;
};

}  // namespace vk
