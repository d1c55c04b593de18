#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// Where the main computer is, for a workstation installed as an extra point of service:
// "data/point_config.json" under the per-user application-support folder.
class PointsPreferences {
  public:
    static QCoro::Task<std::optional<QVariantMap>> loadPointServerConfig();
    static QCoro::Task<void> savePointServerConfig(QString host, int port);
    static QVariantMap defaultPointServerConfig();
    static QString resolveFilePath();
};

}  // namespace vk
