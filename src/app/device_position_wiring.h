#pragma once

// Which position source this workstation uses: a GPS receiver speaking NMEA when the local
// setting "posicao_dispositivo_nmea" names one (a device such as /dev/ttyACM0, or a recorded
// log to replay), otherwise the desktop's own position service; "none available" stays in force
// when there is neither.
#include "core/config/setting.h"
#include "platform/device_position.h"

#include <QString>

#include <memory>

namespace vk {

class DevicePositionConfig {
  public:
    DevicePositionConfig();
    static QString nmeaKey() { return QStringLiteral("posicao_dispositivo_nmea"); }
    Setting<QString>& nmea() { return m_nmea; }

  private:
    Setting<QString> m_nmea;
};

// The source for a setting's text: the receiver it names, else the desktop's own service, looked
// up when first asked (and answering as none when the machine has no position service at all).
std::unique_ptr<DevicePosition> createDesktopDevicePosition(const QString& nmea);

// Reads the setting and installs the source as the process-wide one; the caller keeps it alive
// and puts back "none available" (DevicePosition::setInstance(nullptr)) before it goes.
QCoro::Task<std::unique_ptr<DevicePosition>> installDesktopDevicePosition();

}  // namespace vk
