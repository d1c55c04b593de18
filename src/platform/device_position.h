#pragma once

// The device's own position: whether location services are on, the location permission (read
// and request) and one position at high accuracy. The process-wide one is "none available"
// until the composition root installs the desktop's (Qt Positioning); tests install a fake.
#include <QString>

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

}  // namespace vk
