#include "app/device_position_wiring.h"

#include "core/config/local_app_config_store.h"
#include "platform/qt_positioning/qt_device_position.h"

namespace vk {

DevicePositionConfig::DevicePositionConfig() : m_nmea(localAppConfigBackend(), nmeaKey(), QString()) {}

std::unique_ptr<DevicePosition> createDesktopDevicePosition(const QString& nmea) {
    const QString caminho = nmea.trimmed();
    if (!caminho.isEmpty()) return std::make_unique<NmeaDevicePosition>(caminho);
    return QtDevicePosition::createDefault();
}

QCoro::Task<std::unique_ptr<DevicePosition>> installDesktopDevicePosition() {
    DevicePositionConfig config;
    const QString nmea = co_await config.nmea().load();
    std::unique_ptr<DevicePosition> fonte = createDesktopDevicePosition(nmea);
    DevicePosition::setInstance(fonte.get());
    co_return fonte;
}

}  // namespace vk
