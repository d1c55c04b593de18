/*
 * Decides at startup whether this process is the one that stays, by trying to listen on a fixed
 * endpoint. The process that gets it collects what each peer sends and acts once the peer
 * disconnects: it asks for focus first, then passes on an order link if the program's test accepts
 * it. A process that cannot get the endpoint sends that message itself and reports that it is not
 * the one. Listening is event-driven, while the client side and the process checks are coroutines,
 * so both need a running event loop.
 */
#include "core/startup/single_instance_guard.h"

#include "core/time/clock.h"
#include "platform/system_commands.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcoroiodevice.h>
#include <qcoro/qcorolocalsocket.h>

namespace vk {

namespace {
constexpr int kFocusReadLimitMs = 5000;
const QString kImageMain = QStringLiteral("Varkendal_.exe");
const QString kImageAlt = QStringLiteral("Varkendal.exe");

// The task is handed over as a parameter, not a capture: a coroutine keeps its parameters in its
// own frame, so the task lives until it ends, although the lambda object is gone after this
// statement. The caller goes on as soon as the task first suspends.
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

// Accepts exactly one line after the focus line. "focus\nX" yields X if the test accepts it;
// "focus" alone, "focus\n" (trimmed to one line) and "focus\nX\nY" yield nothing. A missing test
// refuses every link.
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
    // Starts at 1 because argument 0 is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString candidate = arguments[i].trimmed();
        if (isOrderLink(candidate)) return candidate;
    }
    return QString();
}

bool isFocusMessage(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The bytes are converted when the result becomes a QString, so hasError() has to be asked
    // after this line. Invalid UTF-8 is refused as a whole, even when it begins with the right
    // word.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return false;
    // Only the beginning counts, so " FOCUS" and a message with further lines pass as well. Empty
    // input does not.
    return text.trimmed().toLower().startsWith(QLatin1String("focus"));
}

SingleInstanceGuard::SingleInstanceGuard(quint16 port, QObject* parent)
    : SingleInstanceGuard(InstanceEndpoint::onPort(port), parent) {}
SingleInstanceGuard::SingleInstanceGuard(InstanceEndpoint endpoint, QObject* parent)
    : QObject(parent), m_endpoint(std::move(endpoint)) {}
SingleInstanceGuard::~SingleInstanceGuard() = default;

SingleInstanceGuard& SingleInstanceGuard::processGuard(quint16 port) {
    // The first call fixes the endpoint; a port named in a later call has no effect. The guard is
    // not deleted, so it can be used until the process ends.
    static auto* guard = new SingleInstanceGuard(port ? InstanceEndpoint::onPort(port)
                                                      : platformInstanceEndpoint(kDefaultPort));
    return *guard;
}

bool SingleInstanceGuard::isListening() const {
    return (m_tcpServer && m_tcpServer->isListening()) || (m_localServer && m_localServer->isListening());
}

bool SingleInstanceGuard::tryBindSingleInstanceServer() {
    // A bound guard answers true without binding again. The members are set only after a
    // successful listen, so a failed attempt leaves the guard ready for another one.
    if (m_tcpServer || m_localServer) return true;
    if (m_endpoint.kind == InstanceEndpoint::Kind::localSocket) return bindLocalSocket();
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, m_endpoint.port)) {
        delete server;
        return false;
    }
    m_tcpServer = server;
    connect(server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting peers, hence the loop until none
        // is pending.
        while (QTcpSocket* socket = m_tcpServer->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { socket->deleteLater(); });
            handleConnection(socket);
        }
    });
    return true;
}

bool SingleInstanceGuard::bindLocalSocket() {
    const QString path = m_endpoint.socketPath;
    if (path.isEmpty()) return false;
    // No socket options: with them the socket is made elsewhere and renamed onto the name, which
    // would take it from an instance that runs. The folder is the user's alone, the socket is
    // made the user's alone below, and every peer is checked.
    auto server = std::make_unique<QLocalServer>(this);
    if (!server->listen(path)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError) return false;
        // A socket file is there: a running instance answers it; one left by a program that
        // ended without closing it refuses, and is removed.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            // The running instance sees this probe as a peer that left without a word: its empty
            // message fails isFocusMessage() and brings nothing forward.
            probe.abort();
            return false;
        }
        // Qt's own removal asks whether the name exists through a link, so a link that leads
        // nowhere would stay and every later start would pass for a second one: the entry itself
        // goes, and the log says what it was.
        const QFileInfo found(path);
        if (found.isSymLink()) {
            qWarning().noquote() << QStringLiteral("Single instance: a symbolic link to \"") +
                                        found.symLinkTarget() +
                                        QStringLiteral("\" stood at the socket path \"") + path +
                                        QStringLiteral("\"; it was removed.");
            if (!QFile::remove(path)) return false;
        } else {
            QLocalServer::removeServer(path);
        }
        // Second and last attempt. If another process took the name in the meantime, this one
        // counts as the later instance.
        if (!server->listen(path)) return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // From here the guard owns the server as its QObject parent. Until this point the unique_ptr
    // removes it on each early return.
    m_localServer = server.release();
    connect(m_localServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_localServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] { socket->deleteLater(); });
            // The folder keeps other accounts out; the kernel's word on the peer makes sure.
            if (!localPeerIsSameUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            handleConnection(socket);
        }
    });
    return true;
}

void SingleInstanceGuard::handleConnection(QIODevice* socket) {
    struct Incoming {
        QByteArray bytes;
        bool cut = false;  // dropped before the peer finished: the message asks for nothing
        bool delivered = false;
    };
    // Shared by the handlers below, which run at different times and after this method has
    // returned.
    auto incoming = std::make_shared<Incoming>();
    const auto abortSocket = [socket] {
        // QLocalSocket does not derive from QAbstractSocket, so each kind needs its own cast; just
        // one of the two applies.
        if (auto* tcp = qobject_cast<QAbstractSocket*>(socket)) tcp->abort();
        if (auto* local = qobject_cast<QLocalSocket*>(socket)) local->abort();
    };
    const auto drop = [incoming, abortSocket] {
        // Marked before the abort, because aborting can emit disconnected at once, and the
        // finishing handler must already see that the message was cut. In the other order an
        // oversized or late message would be delivered.
        incoming->cut = true;
        abortSocket();
    };
    connect(socket, &QIODevice::readyRead, socket, [socket, incoming, drop] {
        incoming->bytes.append(socket->readAll());
        if (incoming->bytes.size() > 4096) drop();  // nobody sends that much to ask for focus
    });
    // A peer that never closes must not keep the socket forever.
    Clock::instance().schedule(kFocusReadLimitMs, socket, drop);
    // The end of the connection is the end of the message; no length or terminator is sent. Bytes
    // still in the buffer are read here, since the last readyRead may not have covered them. The
    // caller's own disconnected handler only schedules the deletion, so the socket can still be
    // read.
    const auto finished = [this, socket, incoming] {
        if (incoming->delivered) return;
        incoming->delivered = true;
        if (!incoming->cut) incoming->bytes.append(socket->readAll());
        if (!incoming->cut) deliver(incoming->bytes);
    };
    if (auto* tcp = qobject_cast<QAbstractSocket*>(socket))
        connect(tcp, &QAbstractSocket::disconnected, this, finished);
    if (auto* local = qobject_cast<QLocalSocket*>(socket))
        connect(local, &QLocalSocket::disconnected, this, finished);
}

void SingleInstanceGuard::deliver(const QByteArray& bytes) {
    if (!isFocusMessage(bytes)) return;
    Q_EMIT focusRequested();
    // The focus task is started, not awaited: the link goes out as soon as that task first
    // suspends or ends.
    if (m_onFocus) detach(m_onFocus());
    if (const std::optional<QString> link = forwardedOrderLink(bytes, m_isOrderLink)) {
        Q_EMIT linkReceived(*link);
        if (m_onLink) m_onLink(*link);
    }
}

// The executable's actual name comes first, so a renamed program is looked for too. The comparison
// is case-sensitive, and a name already present is not added twice.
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
        // The answer is read from the printed list, ignoring case, and not from the command's exit
        // status.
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
    co_await sendFocusMessageTo(m_endpoint, 700, std::move(link));
}

// Answers true only after a successful bind. Otherwise the message is sent and the answer is
// false, even if nobody received it, because sending reports no result. The link is taken by value
// so that it outlives the suspensions.
QCoro::Task<bool> SingleInstanceGuard::ensureSingleInstanceOrExit(QString link) {
    if (tryBindSingleInstanceServer()) co_return true;
    // The local socket already told a running instance from a file left behind; only the port
    // can be held by a program that hangs on after its window closed.
    if (m_endpoint.kind == InstanceEndpoint::Kind::localSocket) {
        co_await sendFocusMessage(std::move(link));
        co_return false;
    }
    const bool running = co_await hasRunningAppProcess();
    if (!running) {
        co_await killGhostProcesses();
        co_await Clock::instance().sleep(350);
        if (tryBindSingleInstanceServer()) co_return true;
    }
    co_await sendFocusMessage(std::move(link));
    co_return false;
}

namespace {
QByteArray focusMessage(const QString& link) {
    QByteArray message = QByteArrayLiteral("focus");
    const QString line = link.trimmed();
    // A link that contains a line break is left out, since the receiver refuses more than one line
    // after the first; the peer is then asked for focus alone. A link "X" gives "focus\nX".
    if (!line.isEmpty() && !line.contains(QLatin1Char('\n'))) message += '\n' + line.toUtf8();
    return message;
}
}  // namespace

QCoro::Task<void> sendFocusMessageTo(InstanceEndpoint endpoint, int connectTimeoutMs, QString link) {
    if (endpoint.kind == InstanceEndpoint::Kind::loopbackPort) {
        // Passing the port number selects the TCP overload below, not this one again.
        co_await sendFocusMessageTo(endpoint.port, connectTimeoutMs, std::move(link));
        co_return;
    }
    try {
        QLocalSocket socket;
        socket.connectToServer(endpoint.socketPath);
        const bool connected = co_await qCoro(socket).waitForConnected(connectTimeoutMs);
        if (!connected) co_return;
        socket.write(focusMessage(link));
        socket.flush();
        // Waits only for what flush() could not hand over. The time limit applies to each wait
        // separately, so the whole call can take up to three times as long.
        if (socket.bytesToWrite() > 0) co_await qCoro(socket).waitForBytesWritten(connectTimeoutMs);
        // Closing is part of the message: the receiver acts only on the disconnect. Pending data
        // is still written first, which abort() would throw away.
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            co_await qCoro(socket).waitForDisconnected(connectTimeoutMs);
    } catch (...) {
    }
}

QCoro::Task<void> sendFocusMessageTo(quint16 port, int connectTimeoutMs, QString link) {
    try {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        const bool connected = co_await qCoro(socket).waitForConnected(connectTimeoutMs);
        if (!connected) co_return;
        socket.write(focusMessage(link));
        socket.flush();
        if (socket.bytesToWrite() > 0) co_await qCoro(socket).waitForBytesWritten(connectTimeoutMs);
        // As with the local socket, an orderly close tells the receiver that the message is
        // complete.
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            co_await qCoro(socket).waitForDisconnected(connectTimeoutMs);
    } catch (...) {
    }
}

}  // namespace vk
