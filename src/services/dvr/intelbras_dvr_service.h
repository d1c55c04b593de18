#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The camera recorder service; for now only what the scale and time-clock
// searches need of it.
class IntelbrasDvrService {
  public:
    // The machine's first IPv4 address outside loopback (127.*) and link-local (169.254.*);
    // none when there is none or the interfaces cannot be listed.
    static QCoro::Task<std::optional<QString>> detectarIpLocal();
    // That address up to, not including, its last "." ("192.168.0"); none when the address is
    // unknown.
    static QCoro::Task<std::optional<QString>> detectarPrefixoRedeLocal();
    // The same rule for a given address: none when it has no "." after its first character.
    static std::optional<QString> prefixoDeRede(const std::optional<QString>& ip);
};

}  // namespace vk
