#include "core/startup/single_instance_guard.h"

#include "core/time/clock.h"
#include "platform/system_commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcoroiodevice.h>

namespace vk {

namespace {
constexpr int kFocusReadLimitMs = 5000;
const QString kImageMain = QStringLiteral("Varkendal_.exe");
const QString kImageAlt = QStringLiteral("Varkendal.exe");

void detach(QCoro::Task<void>&& task) {
    // Errors of the focus path are swallowed by design.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
        }
    }(std::move(task));
}
}  // namespace

std::optional<QString> forwardedOrderLink(const QByteArray& bytes, const OrderLinkTest& isOrderLink) {
    if (!isFocusMessage(bytes)) return std::nullopt;
    const QString text = QString::fromUtf8(bytes).trimmed();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0) return std::nullopt;
    const QString link = text.mid(lineEnd + 1).trimmed();
    if (link.isEmpty() || link.contains(QLatin1Char('\n'))) return std::nullopt;
    if (!isOrderLink || !isOrderLink(link)) return std::nullopt;
    return link;
}

QString orderLinkArgument(const QStringList& arguments, const OrderLinkTest& isOrderLink) {
    if (!isOrderLink) return QString();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString candidate = arguments[i].trimmed();
        if (isOrderLink(candidate)) return candidate;
    }
    return QString();
}

bool isFocusMessage(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return false;
    return text.trimmed().toLower().startsWith(QLatin1String("focus"));
}

SingleInstanceGuard::SingleInstanceGuard(quint16 port, QObject* parent) : QObject(parent), m_port(port) {}
SingleInstanceGuard::~SingleInstanceGuard() = default;

SingleInstanceGuard& SingleInstanceGuard::processGuard(quint16 port) {
    static auto* guard = new SingleInstanceGuard(port);
    return *guard;
}

bool SingleInstanceGuard::isListening() const {
    return m_server && m_server->isListening();
}

bool SingleInstanceGuard::tryBindSingleInstanceServer() {
    if (m_server) return true;
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, m_port)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) handleConnection(socket);
    });
    return true;
}

void SingleInstanceGuard::handleConnection(QTcpSocket* socket) {
    struct Incoming {
        QByteArray bytes;
        bool cut = false;  // dropped before the peer finished: the message asks for nothing
    };
    auto incoming = std::make_shared<Incoming>();
    const auto drop = [socket, incoming] {
        incoming->cut = true;
        socket->abort();
    };
    connect(socket, &QTcpSocket::readyRead, socket, [socket, incoming, drop] {
        incoming->bytes.append(socket->readAll());
        if (incoming->bytes.size() > 4096) drop();  // nobody sends that much to ask for focus
    });
    // A peer that never closes must not keep the socket forever.
    Clock::instance().schedule(kFocusReadLimitMs, socket, drop);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, incoming] {
        if (!incoming->cut) incoming->bytes.append(socket->readAll());
        socket->deleteLater();
        if (incoming->cut || !isFocusMessage(incoming->bytes)) return;
        Q_EMIT focusRequested();
        if (m_onFocus) detach(m_onFocus());
        if (const std::optional<QString> link = forwardedOrderLink(incoming->bytes, m_isOrderLink)) {
            Q_EMIT linkReceived(*link);
            if (m_onLink) m_onLink(*link);
        }
    });
}

QStringList SingleInstanceGuard::imageNames() const {
    QStringList names;
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName().trimmed();
    if (!own.isEmpty()) names << own;
    for (const QString& n : {kImageMain, kImageAlt})
        if (!names.contains(n)) names << n;
    return names;
}

QCoro::Task<bool> SingleInstanceGuard::hasRunningAppProcess() {
    const QStringList names = imageNames();
    for (const QString& name : names) {
        const QStringList args{QStringLiteral("/FI"), QStringLiteral("IMAGENAME eq ") + name,
                               QStringLiteral("/NH")};
        const CommandResult r = co_await SystemCommands::instance().run(QStringLiteral("tasklist"), args);
        if (QString::fromUtf8(r.standardOutput).toLower().contains(name.toLower())) co_return true;
    }
    co_return false;
}

QCoro::Task<void> SingleInstanceGuard::killGhostProcesses() {
    const QStringList names{kImageMain, kImageAlt};
    for (const QString& name : names) {
        const QStringList args{QStringLiteral("/IM"), name, QStringLiteral("/F")};
        co_await SystemCommands::instance().run(QStringLiteral("taskkill"), args);
    }
}

QCoro::Task<void> SingleInstanceGuard::sendFocusMessage(QString link) {
    co_await sendFocusMessageTo(m_port, 700, std::move(link));
}

QCoro::Task<bool> SingleInstanceGuard::ensureSingleInstanceOrExit(QString link) {
    if (tryBindSingleInstanceServer()) co_return true;
    const bool running = co_await hasRunningAppProcess();
    if (!running) {
        co_await killGhostProcesses();
        co_await Clock::instance().sleep(350);
        if (tryBindSingleInstanceServer()) co_return true;
    }
    co_await sendFocusMessage(std::move(link));
    co_return false;
}

QCoro::Task<void> sendFocusMessageTo(quint16 port, int connectTimeoutMs, QString link) {
    try {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        const bool connected = co_await qCoro(socket).waitForConnected(connectTimeoutMs);
        if (!connected) co_return;
        QByteArray message = QByteArrayLiteral("focus");
        const QString line = link.trimmed();
        if (!line.isEmpty() && !line.contains(QLatin1Char('\n'))) message += '\n' + line.toUtf8();
        socket.write(message);
        socket.flush();
        if (socket.bytesToWrite() > 0) co_await qCoro(socket).waitForBytesWritten(connectTimeoutMs);
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            co_await qCoro(socket).waitForDisconnected(connectTimeoutMs);
    } catch (...) {
    }
}

}  // namespace vk
