#pragma once

#include <QString>

namespace vk {

// The point-server setup page: the two fields as shown and whether a step runs.
struct PointServerSetupState {
    QString host;
    QString port;
    bool loaded = false;  // the stored configuration (or the defaults) is in the fields
    bool saving = false;

    bool operator==(const PointServerSetupState&) const = default;
};

}  // namespace vk
