#include "platform/device_position.h"

#include <utility>

namespace vk {

namespace device_position_detail {

DevicePosition*& current() {
    static DevicePosition* position = nullptr;
    return position;
}

}  // namespace device_position_detail

DevicePosition& DevicePosition::instance() {
    // Gives instance() something valid to return while nothing is installed.
    static NoDevicePosition none;
    DevicePosition* set = device_position_detail::current();
    return set ? *set : none;
}

void DevicePosition::setInstance(DevicePosition* position) {
    // Not owned: the installed object must stay alive until it is replaced.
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

DeferredDevicePosition::DeferredDevicePosition(Factory factory) : m_factory(std::move(factory)) {}

DeferredDevicePosition::~DeferredDevicePosition() = default;

DevicePosition& DeferredDevicePosition::source() {
    if (m_factory) {
        // The factory is emptied before it runs, so it is called once even when it returns
        // nullptr; later questions then go to m_none.
        m_source = std::exchange(m_factory, nullptr)();
    }
    return m_source ? *m_source : m_none;
}

QCoro::Task<bool> DeferredDevicePosition::servicesEnabled() {
    co_return co_await source().servicesEnabled();
}

QCoro::Task<LocationPermission> DeferredDevicePosition::permission() {
    co_return co_await source().permission();
}

QCoro::Task<LocationPermission> DeferredDevicePosition::requestPermission() {
    co_return co_await source().requestPermission();
}

QCoro::Task<std::optional<PositionFix>> DeferredDevicePosition::currentPosition() {
    co_return co_await source().currentPosition();
}

}  // namespace vk
