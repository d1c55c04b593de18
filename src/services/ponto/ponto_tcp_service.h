#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/henry_protocol.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The outcome of a clock's status test.
struct PontoStatusConexao {
    // The clock took the connection and replied.
    bool online = false;
    // The payload of a "000" reply (the clock's serial number), else "".
    QString info;
    QString mensagem;
    bool operator==(const PontoStatusConexao&) const = default;
};

// One clock found on the network.
struct PontoDispositivoDescoberto {
    QString host;
    int porta = 3000;
    QString info;
    QString rotulo() const { return host + QLatin1Char(':') + QString::number(porta); }
    bool operator==(const PontoDispositivoDescoberto&) const = default;
};

// Talking to a clock without a session: the plain status query on a short-lived connection,
// the status test of a registered device and the search of the local network.
class PontoTcpService {
  public:
    PontoTcpService() = delete;
    static constexpr int kPortaPadrao = 3000;
    static constexpr qint64 kTesteTimeoutMs = 2000;
    static constexpr qint64 kSondaConexaoMs = 280;
    static constexpr qint64 kSondaStatusMs = 680;

    // How the network search runs: the machine address lookup (empty: the real one) and the
    // port probed. Tests point them at loopback.
    using DetectorIpLocal = std::function<QCoro::Task<std::optional<QString>>()>;
    struct OpcoesBusca {
        DetectorIpLocal detectorIpLocal;
        int porta = kPortaPadrao;
    };

    // Never fails: every failure is a status with online false and the reason.
    static QCoro::Task<PontoStatusConexao> testarConexao(PontoDispositivoConfig device);
    // The status query "RB+00" and its reply (none when no frame came within timeoutMs of the
    // send); a connection that cannot be opened throws HenryConexaoError. The socket is closed on
    // every path.
    static QCoro::Task<std::optional<HenryResposta>> enviarComando(QString host, int porta, qint64 timeoutMs);
    // Every address of this machine's subnet probed at once on the port (3000 unless told); the
    // hosts that took the connection, in host text order. Never fails: without a network
    // address, nothing.
    static QCoro::Task<QList<PontoDispositivoDescoberto>> descobrir(OpcoesBusca opcoes);
    static QCoro::Task<QList<PontoDispositivoDescoberto>> descobrir();

    // The probe order: x.1, x.254, then the ten neighbours of this machine's own number, then the
    // rest from x.1 upward; the machine's own address left out. Empty without a prefix.
    static QStringList ordemDeSondagem(const std::optional<QString>& ipLocal);
};

}  // namespace vk
