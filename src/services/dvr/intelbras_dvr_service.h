#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

    // A still JPEG of one channel from the recorder's HTTP snapshot service, trying its known
    // paths in turn with Basic authentication; none when no path gives a JPEG (more than 128
    // bytes starting FF D8 FF). Each of the connect, answer and body waits is bounded by
    // timeoutMs. No request for a blank address or a channel below 1. Never throws, and the
    // password is never logged.
    static QCoro::Task<std::optional<QByteArray>> capturarSnapshotJpeg(int canal, QString ip, QString usuario,
                                                                       QString senha, int timeoutMs);
    // The snapshot paths of a channel, in the order they are tried.
    static QStringList caminhosSnapshot(int canal);
};

}  // namespace vk
