#include "app/device_position_wiring.h"

#include "core/config/local_app_config_store.h"
#include "platform/program_module.h"
#include "platform/qt_positioning/positioning_module.h"

namespace vk {

DevicePositionConfig::DevicePositionConfig() : m_nmea(localAppConfigBackend(), nmeaKey(), QString()) {}

std::unique_ptr<DevicePosition> createDesktopDevicePosition(const QString& nmea) {
    // Both sources live in the position module, loaded when a position is first wanted rather
    // than at every start; without the module the machine answers as one with no source.
    return std::make_unique<DeferredDevicePosition>(
        [caminho = nmea.trimmed()]() -> std::unique_ptr<DevicePosition> {
            static ProgramModule module(QStringLiteral("positioning"));
            const PositioningModule* table = module.table<PositioningModule>();
            if (!table) return nullptr;
            return std::unique_ptr<DevicePosition>(caminho.isEmpty() ? table->desktop()
                                                                     : table->receiver(caminho));
        });
}

QCoro::Task<std::unique_ptr<DevicePosition>> installDesktopDevicePosition() {
    DevicePositionConfig config;
    const QString nmea = co_await config.nmea().load();
    std::unique_ptr<DevicePosition> fonte = createDesktopDevicePosition(nmea);
    DevicePosition::setInstance(fonte.get());
    co_return fonte;
}

}  // namespace vk
