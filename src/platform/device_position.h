#pragma once

// The device's own position: whether location services are on, the location permission (read
// and request) and one position at high accuracy. The process-wide one is "none available"
// until the composition root installs the desktop's (Qt Positioning); tests install a fake.
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

enum class LocationPermission { granted, denied, deniedForever, unknown };

struct PositionFix {
    double latitude = 0;
    double longitude = 0;
};

class DevicePosition {
  public:
    virtual ~DevicePosition() = default;
    virtual QCoro::Task<bool> servicesEnabled() = 0;
    virtual QCoro::Task<LocationPermission> permission() = 0;
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // One fix; none when the source failed. It may never answer: callers keep their own limit.
    virtual QCoro::Task<std::optional<PositionFix>> currentPosition() = 0;

    static DevicePosition& instance();
    static void setInstance(DevicePosition* position);  // nullptr restores "none available"
};

// A machine without any position source: services are off.
class NoDevicePosition : public DevicePosition {
  public:
    QCoro::Task<bool> servicesEnabled() override;
    QCoro::Task<LocationPermission> permission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<std::optional<PositionFix>> currentPosition() override;
};

// A source made the first time anything is asked of it. The desktop's position service loads
// its plugins and opens its bus connections when it is made, and most days nobody asks for a
// position at all. When the factory gives no source, it answers as a machine without one.
class DeferredDevicePosition final : public DevicePosition {
  public:
    using Factory = std::function<std::unique_ptr<DevicePosition>()>;
    explicit DeferredDevicePosition(Factory factory);
    ~DeferredDevicePosition() override;

    QCoro::Task<bool> servicesEnabled() override;
    QCoro::Task<LocationPermission> permission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<std::optional<PositionFix>> currentPosition() override;

    bool made() const { return !m_factory; }
    // The source made, once made; nullptr before, or when there was none to make.
    DevicePosition* current() const { return m_source.get(); }

  private:
    DevicePosition& source();

    Factory m_factory;  // empty once it has run
    std::unique_ptr<DevicePosition> m_source;
    NoDevicePosition m_none;
};

}  // namespace vk
