#pragma once

// What the program asks of its position module (libvarkendal_positioning): the desktop's
// position service and NMEA receivers, over Qt Positioning.
#include "platform/device_position.h"

#include <QString>

namespace vk {

struct PositioningModule {
    // The desktop's own position service; nullptr when the machine has none. The caller owns it.
    DevicePosition* (*desktop)();
    // A GPS receiver speaking NMEA on a device or a recorded log at path. The caller owns it.
    DevicePosition* (*receiver)(const QString& path);
};

}  // namespace vk
