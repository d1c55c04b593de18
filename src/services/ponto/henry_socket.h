#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

#include <qcoro/qcorotask.h>

class QTcpSocket;

namespace vk {

// A TCP connection to a clock that could not be opened, with a Portuguese message.
class HenryConexaoError : public std::runtime_error {
  public:
    explicit HenryConexaoError(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

// Closes a socket at once and frees it once its own handlers have returned.
struct HenrySocketCloser {
    void operator()(QTcpSocket* socket) const;
};
using HenrySocket = std::unique_ptr<QTcpSocket, HenrySocketCloser>;

class HenrySocketConnector {
  public:
    HenrySocketConnector() = delete;
    // Opens TCP to host:porta within timeoutMs (on the Clock) with no-delay set; throws
    // HenryConexaoError when refused, unreachable or out of time.
    static QCoro::Task<HenrySocket> conectar(QString host, int porta, qint64 timeoutMs);
};

}  // namespace vk
