/*
 * Exports a table of two factories, so the program reaches the position classes through plain
 * function pointers.
 */
#include "platform/qt_positioning/positioning_module.h"

#include "platform/program_module.h"
#include "platform/qt_positioning/qt_device_position.h"

namespace vk {

namespace {

DevicePosition* desktop() {
    // Ownership leaves as a bare pointer, null included.
    return QtDevicePosition::createDefault().release();
}

DevicePosition* receiver(const QString& path) {
    return new NmeaDevicePosition(path);
}

const PositioningModule kTable{&desktop, &receiver};

}  // namespace

}  // namespace vk

VARKENDAL_PROGRAM_MODULE(vk::PositioningModule, vk::kTable)
