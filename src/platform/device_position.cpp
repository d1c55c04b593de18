#include "platform/device_position.h"

namespace vk {

namespace device_position_detail {

DevicePosition*& current() {
    static DevicePosition* position = nullptr;
    return position;
}

}  // namespace device_position_detail

DevicePosition& DevicePosition::instance() {
    static NoDevicePosition none;
    DevicePosition* set = device_position_detail::current();
    return set ? *set : none;
}

void DevicePosition::setInstance(DevicePosition* position) {
    device_position_detail::current() = position;
}

QCoro::Task<bool> NoDevicePosition::servicesEnabled() {
    co_return false;
}

QCoro::Task<LocationPermission> NoDevicePosition::permission() {
    co_return LocationPermission::unknown;
}

QCoro::Task<LocationPermission> NoDevicePosition::requestPermission() {
    co_return LocationPermission::unknown;
}

QCoro::Task<std::optional<PositionFix>> NoDevicePosition::currentPosition() {
    co_return std::nullopt;
}

}  // namespace vk
