#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The camera recorder service; for now only what the scale search needs of it.
class IntelbrasDvrService {
  public:
    // The machine's first IPv4 address outside loopback (127.*) and link-local (169.254.*);
    // none when there is none or the interfaces cannot be listed.
    static QCoro::Task<std::optional<QString>> detectarIpLocal();
};

}  // namespace vk
