#include "services/balanca/balanca_tcp_service.h"

#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "services/balanca/balanca_parser.h"
#include "services/balanca/balanca_probe.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <vector>

namespace vk {

using balanca_detail::ProbeOutcome;

QCoro::Task<void> BalancaTcpService::fechar(QTcpSocket* socket) {
    if (!socket) co_return;
    try {
        socket->abort();
    } catch (...) {
    }
    co_return;
}

QCoro::Task<std::optional<BalancaDescoberta>> BalancaTcpService::sondar(QString host, int porta,
                                                                        BalancaProtocolo protocolo) {
    const PendingIo::Scope probing;  // bounded by the probe's own limits
    Clock& clock = Clock::instance();
    auto socket = std::make_unique<QTcpSocket>();

    // Connect, bounded.
    bool connected = false;
    {
        ProbeOutcome<bool> connecting;
        QObject::connect(socket.get(), &QTcpSocket::connected, &connecting, [&] { connecting.finish(true); });
        QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &connecting,
                         [&](QAbstractSocket::SocketError) { connecting.finish(false); });
        const Clock::TimerId timer =
            clock.schedule(kConexaoMs, &connecting, [&] { connecting.finish(false); });
        socket->connectToHost(host, static_cast<quint16>(porta));
        connected = (co_await connecting).value_or(false);
        clock.cancel(timer);
    }
    if (!connected) {
        co_await fechar(socket.get());
        co_return std::nullopt;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const BalancaDescoberta found{host, porta};
    ProbeOutcome<BalancaDescoberta> outcome;
    QString buffer;
    const auto weighs = [&](const QString& text) {
        return BalancaParser::extrairPeso(text, protocolo).has_value();
    };
    const auto endOfStream = [&] {
        if (outcome.isDone()) return;
        outcome.finish(weighs(buffer) ? std::optional(found) : std::nullopt);
    };

    const auto onData = [&] {
        if (outcome.isDone()) return;
        buffer += QString::fromUtf8(socket->readAll());
        static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
        for (const QString& piece : buffer.split(lineBreaks)) {
            if (weighs(piece)) {
                outcome.finish(found);
                return;
            }
        }
        if (buffer.size() > 8 && weighs(buffer)) outcome.finish(found);
    };
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &outcome, onData);
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &outcome,
                     [&](QAbstractSocket::SocketError error) {
                         // A peer that hangs up ends the stream; anything else is a failed probe.
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             endOfStream();
                         else
                             outcome.finish(std::nullopt);
                     });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &outcome, endOfStream);

    // What a streaming scale sent before these handlers were connected.
    if (socket->bytesAvailable() > 0) onData();
    if (socket->state() != QAbstractSocket::ConnectedState) endOfStream();

    const Clock::TimerId listen = clock.schedule(kEscutaMs, &outcome, [&] { outcome.finish(std::nullopt); });
    socket->write(kComandoSonda);
    const Clock::TimerId whole = clock.schedule(kSondaMs, &outcome, [&] { outcome.finish(std::nullopt); });

    std::optional<BalancaDescoberta> result = co_await outcome;
    clock.cancel(listen);
    clock.cancel(whole);
    QObject::disconnect(socket.get(), nullptr, &outcome, nullptr);
    co_await fechar(socket.get());
    co_return result;
}

QCoro::Task<QList<BalancaDescoberta>> BalancaTcpService::descobrir(QString host, BalancaProtocolo protocolo) {
    OpcoesBusca padrao;
    return descobrir(std::move(host), protocolo, std::move(padrao));
}

QCoro::Task<QList<BalancaDescoberta>> BalancaTcpService::descobrir(QString host, BalancaProtocolo protocolo,
                                                                   OpcoesBusca opcoes) {
    QStringList hosts = kHostsFixos;
    std::optional<QString> local;
    try {
        if (opcoes.detectorIpLocal)
            local = co_await opcoes.detectorIpLocal();
        else
            local = co_await IntelbrasDvrService::detectarIpLocal();
    } catch (...) {
        local.reset();
    }
    if (local && !local->isEmpty() && !hosts.contains(*local)) hosts << *local;
    const QString named = host.trimmed();
    if (!named.isEmpty() && !hosts.contains(named)) hosts << named;

    const QList<int> portas = opcoes.portas;
    std::vector<QCoro::Task<std::optional<BalancaDescoberta>>> probes;
    for (const QString& h : hosts)
        for (const int p : portas) probes.push_back(sondar(h, p, protocolo));

    QList<BalancaDescoberta> finds;
    for (auto& probe : probes) {
        std::optional<BalancaDescoberta> found = co_await probe;
        if (found) finds.append(*found);
    }
    std::stable_sort(finds.begin(), finds.end(), [](const BalancaDescoberta& a, const BalancaDescoberta& b) {
        if (a.host != b.host) return a.host < b.host;
        return a.porta < b.porta;
    });
    co_return finds;
}

}  // namespace vk
