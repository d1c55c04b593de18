#include "services/ponto/henry_socket.h"

#include "core/io/pending_io.h"
#include "core/time/clock.h"
#include "services/balanca/balanca_probe.h"

#include <QTcpSocket>

namespace vk {

void HenrySocketCloser::operator()(QTcpSocket* socket) const {
    if (!socket) return;
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    // Nothing is left to send: the close is immediate, and abort covers a socket still connecting.
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
    socket->deleteLater();
}

namespace henry_socket_detail {

QString describe(QAbstractSocket::SocketError error, const QString& host, int porta, const QString& detail) {
    const QString where = host + QLatin1Char(':') + QString::number(porta);
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return QStringLiteral("Conexão recusada por ") + where + QLatin1Char('.');
        case QAbstractSocket::HostNotFoundError:
            return QStringLiteral("Endereço não encontrado: ") + host + QLatin1Char('.');
        case QAbstractSocket::SocketTimeoutError:
            return QStringLiteral("Tempo esgotado ao conectar em ") + where + QLatin1Char('.');
        case QAbstractSocket::RemoteHostClosedError:
            return QStringLiteral("Conexão encerrada por ") + where + QLatin1Char('.');
        case QAbstractSocket::NetworkError:
            return QStringLiteral("Rede indisponível para ") + where + QLatin1Char('.');
        default:
            break;
    }
    return QStringLiteral("Erro de rede em ") + where + QStringLiteral(": ") + detail;
}

}  // namespace henry_socket_detail

QCoro::Task<HenrySocket> HenrySocketConnector::conectar(QString host, int porta, qint64 timeoutMs) {
    const PendingIo::Scope onTheWire;
    HenrySocket socket(new QTcpSocket());
    if (porta < 1 || porta > 65535)
        throw HenryConexaoError(QStringLiteral("Porta inválida: ") + QString::number(porta) +
                                QLatin1Char('.'));
    struct Outcome {
        bool connected = false;
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        QString detail;
    };
    balanca_detail::ProbeOutcome<Outcome> connecting;
    QObject::connect(socket.get(), &QTcpSocket::connected, &connecting, [&] {
        connecting.finish(Outcome{true, QAbstractSocket::UnknownSocketError, QString()});
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &connecting,
                     [&](QAbstractSocket::SocketError e) {
                         connecting.finish(Outcome{false, e, socket->errorString()});
                     });
    Clock& clock = Clock::instance();
    const Clock::TimerId timer = clock.schedule(timeoutMs, &connecting, [&] {
        connecting.finish(Outcome{false, QAbstractSocket::SocketTimeoutError, QString()});
    });
    socket->connectToHost(host, static_cast<quint16>(porta));
    const Outcome outcome = (co_await connecting).value_or(Outcome{});
    clock.cancel(timer);
    QObject::disconnect(socket.get(), nullptr, &connecting, nullptr);
    if (!outcome.connected)
        throw HenryConexaoError(henry_socket_detail::describe(outcome.error, host, porta, outcome.detail));
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    co_return socket;
}

}  // namespace vk
