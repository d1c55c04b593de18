#pragma once

#include "platform/device_position.h"

#include <QString>

#include <memory>

class QGeoPositionInfoSource;

namespace vk {

// The desktop's position service through Qt Positioning (GeoClue2 on a Linux desktop). The
// source's own refusal (an access error) reads as a denied permission; a desktop has no prompt
// of its own to ask again, so a request answers what the source said last.
class QtDevicePosition final : public DevicePosition {
  public:
    // None when the desktop has no position service at all.
    static std::unique_ptr<QtDevicePosition> createDefault(int prazoMs = kPrazoPadraoMs);
    QtDevicePosition(std::unique_ptr<QGeoPositionInfoSource> fonte, int prazoMs = kPrazoPadraoMs);
    ~QtDevicePosition() override;

    QCoro::Task<bool> servicesEnabled() override;
    QCoro::Task<LocationPermission> permission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    QCoro::Task<std::optional<PositionFix>> currentPosition() override;

    // Shorter than the callers' own limit, so the source's time-out is what normally ends a wait.
    static constexpr int kPrazoPadraoMs = 15000;

  private:
    std::unique_ptr<QGeoPositionInfoSource> m_fonte;
    int m_prazoMs;
};

// A GPS receiver speaking NMEA 0183: a serial or USB device (read as it talks), or a recorded
// log file (replayed at the pace of its own timestamps). The device is opened for each request,
// so a receiver plugged in later is found and an unplugged one is let go.
class NmeaDevicePosition final : public DevicePosition {
  public:
    explicit NmeaDevicePosition(QString caminho, int prazoMs = QtDevicePosition::kPrazoPadraoMs);

    // On when the path exists; denied when this user may not read it.
    QCoro::Task<bool> servicesEnabled() override;
    QCoro::Task<LocationPermission> permission() override;
    QCoro::Task<LocationPermission> requestPermission() override;
    // The first valid fix the receiver gives within the time limit.
    QCoro::Task<std::optional<PositionFix>> currentPosition() override;

    QString caminho() const { return m_caminho; }

  private:
    QString m_caminho;
    int m_prazoMs;
};

}  // namespace vk
