#include "services/ponto/ponto_tcp_service.h"

#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "services/balanca/balanca_probe.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/ponto/henry_socket.h"

#include <QSet>
#include <QTcpSocket>

#include <algorithm>
#include <vector>

namespace vk {

namespace ponto_tcp_service_detail {

// One address: a bare connection first (most addresses hold no clock and end here), then the
// status query for the serial number.
QCoro::Task<std::optional<PontoDispositivoDescoberto>> sondar(QString host, int porta) {
    try {
        HenrySocket probe =
            co_await HenrySocketConnector::conectar(host, porta, PontoTcpService::kSondaConexaoMs);
    } catch (...) {
        co_return std::nullopt;
    }
    PontoDispositivoDescoberto found{host, porta, QString()};
    try {
        const std::optional<HenryResposta> reply =
            co_await PontoTcpService::enviarComando(host, porta, PontoTcpService::kSondaStatusMs);
        if (reply && reply->sucesso()) found.info = reply->payload;
    } catch (...) {
    }
    co_return found;
}

}  // namespace ponto_tcp_service_detail

QCoro::Task<std::optional<HenryResposta>> PontoTcpService::enviarComando(QString host, int porta,
                                                                         qint64 timeoutMs) {
    const PendingIo::Scope exchange;
    HenrySocket socket = co_await HenrySocketConnector::conectar(host, porta, timeoutMs);
    QByteArray collected;
    balanca_detail::ProbeOutcome<bool> read;
    const auto complete = [&] {
        return !collected.isEmpty() && collected.front() == HenryProtocol::kInicio &&
               collected.back() == HenryProtocol::kFim;
    };
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &read, [&] {
        collected.append(socket->readAll());
        if (complete()) read.finish(true);
    });
    const auto streamEnd = [&] {
        if (read.isDone()) return;
        collected.append(socket->readAll());
        read.finish(true);
    };
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &read,
                     [streamEnd](QAbstractSocket::SocketError) { streamEnd(); });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &read, streamEnd);
    Clock& clock = Clock::instance();
    const Clock::TimerId timer = clock.schedule(timeoutMs, &read, [&] { read.finish(false); });
    socket->write(HenryProtocol::montarFrame(HenryCommands::kStatus));
    socket->flush();
    co_await read;
    clock.cancel(timer);
    QObject::disconnect(socket.get(), nullptr, &read, nullptr);
    socket.reset();
    const std::optional<QString> payload = HenryProtocol::extrairPayload(collected);
    if (!payload || payload->isEmpty()) co_return std::nullopt;
    co_return HenryProtocol::interpretar(*payload);
}

QCoro::Task<PontoStatusConexao> PontoTcpService::testarConexao(PontoDispositivoConfig device) {
    PontoStatusConexao status;
    try {
        const std::optional<HenryResposta> reply =
            co_await enviarComando(device.host, device.porta, kTesteTimeoutMs);
        if (!reply) {
            status.mensagem = QStringLiteral("Sem resposta do equipamento.");
        } else if (reply->sucesso()) {
            status.online = true;
            status.info = reply->payload;
            status.mensagem = QStringLiteral("Online");
        } else {
            status.online = true;
            status.mensagem =
                QStringLiteral("Conectado, comando RB status ") + reply->status + QLatin1Char('.');
        }
    } catch (const std::exception& e) {
        status =
            PontoStatusConexao{false, QString(), QStringLiteral("Falha: ") + QString::fromUtf8(e.what())};
    } catch (...) {
        status = PontoStatusConexao{false, QString(), QStringLiteral("Falha: erro desconhecido")};
    }
    co_return status;
}

QStringList PontoTcpService::ordemDeSondagem(const std::optional<QString>& ipLocal) {
    const std::optional<QString> prefixo = IntelbrasDvrService::prefixoDeRede(ipLocal);
    if (!prefixo || prefixo->isEmpty()) return {};
    QList<int> order{1, 254};
    bool ok = false;
    const int own = ipLocal->mid(ipLocal->lastIndexOf(QLatin1Char('.')) + 1).toInt(&ok);
    if (ok && own >= 1 && own <= 254)
        for (int n = own - 5; n <= own + 5; ++n)
            if (n >= 1 && n <= 254) order.append(n);
    for (int n = 1; n <= 254; ++n) order.append(n);
    QStringList hosts;
    QSet<int> seen;
    for (const int n : order) {
        if (seen.contains(n)) continue;
        seen.insert(n);
        const QString host = *prefixo + QLatin1Char('.') + QString::number(n);
        if (host == *ipLocal) continue;
        hosts.append(host);
    }
    return hosts;
}

QCoro::Task<QList<PontoDispositivoDescoberto>> PontoTcpService::descobrir() {
    OpcoesBusca padrao;
    return descobrir(std::move(padrao));
}

QCoro::Task<QList<PontoDispositivoDescoberto>> PontoTcpService::descobrir(OpcoesBusca opcoes) {
    std::optional<QString> local;
    try {
        if (opcoes.detectorIpLocal)
            local = co_await opcoes.detectorIpLocal();
        else
            local = co_await IntelbrasDvrService::detectarIpLocal();
    } catch (...) {
        local.reset();
    }
    const QStringList hosts = ordemDeSondagem(local);
    const int porta = opcoes.porta;
    std::vector<QCoro::Task<std::optional<PontoDispositivoDescoberto>>> probes;
    probes.reserve(hosts.size());
    for (const QString& host : hosts) probes.push_back(ponto_tcp_service_detail::sondar(host, porta));
    QList<PontoDispositivoDescoberto> found;
    for (auto& probe : probes)
        if (std::optional<PontoDispositivoDescoberto> one = co_await probe) found.append(std::move(*one));
    std::stable_sort(found.begin(), found.end(),
                     [](const PontoDispositivoDescoberto& a, const PontoDispositivoDescoberto& b) {
                         return a.host < b.host;
                     });
    co_return found;
}

}  // namespace vk
