#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QTcpSocket;

namespace vk {

// One scale found on the network.
struct BalancaDescoberta {
    QString host;
    int porta = 0;
    bool operator==(const BalancaDescoberta&) const = default;
};

// The network scale search: every known port on this machine, on its own address and on one
// named host, all probed at once; each probe ends within about 1.4 s. Never throws.
class BalancaTcpService {
  public:
    static inline const QList<int> kPortas{4001, 4002, 5000, 5001, 8000, 8899, 9100, 10001};
    static inline const QStringList kHostsFixos{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    static inline const QByteArray kComandoSonda = QByteArrayLiteral("W\r\n");
    static constexpr qint64 kConexaoMs = 450;
    static constexpr qint64 kEscutaMs = 800;
    static constexpr qint64 kSondaMs = 950;

    // How the search runs: the ports tried and the machine address lookup (empty: the real
    // one). Tests point them at loopback.
    using DetectorIpLocal = std::function<QCoro::Task<std::optional<QString>>()>;
    struct OpcoesBusca {
        QList<int> portas = kPortas;
        DetectorIpLocal detectorIpLocal;
    };

    // Finds sorted by host (text order), then port.
    static QCoro::Task<QList<BalancaDescoberta>> descobrir(QString host, BalancaProtocolo protocolo,
                                                           OpcoesBusca opcoes);
    static QCoro::Task<QList<BalancaDescoberta>> descobrir(QString host, BalancaProtocolo protocolo);
    // Connects, sends the probe command and waits for a line that reads as a weight.
    static QCoro::Task<std::optional<BalancaDescoberta>> sondar(QString host, int porta,
                                                                BalancaProtocolo protocolo);
    // Closes the socket; errors are ignored.
    static QCoro::Task<void> fechar(QTcpSocket* socket);
};

}  // namespace vk
