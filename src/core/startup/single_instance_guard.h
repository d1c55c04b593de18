#pragma once

#include "platform/instance_endpoint.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QIODevice;
class QLocalServer;
class QTcpServer;

namespace vk {

// Keeps one instance of the program per user: the first instance listens on the platform's
// endpoint (a local socket in the user's own runtime folder, which no other account can reach
// and whose peers are checked to run as the same user; a loopback port on Windows); a later one
// finds it, asks it to come forward with "focus" and starts nothing. Another account of the same
// machine never reaches it, and so runs a program of its own.
// A later instance started for an order link (a link clicked in another program) sends the
// link on the line after "focus"; the running instance opens it. An instance that knows no
// links still reads the message as "focus".
//
// What counts as an order link is the program's own rule, handed in by whoever builds the
// guard; the guard itself knows only the message.
using OrderLinkTest = std::function<bool(const QString& text)>;

class SingleInstanceGuard : public QObject {
    Q_OBJECT
  public:
    static constexpr quint16 kDefaultPort = 45871;

    // On the loopback port (the Windows channel).
    explicit SingleInstanceGuard(quint16 port = kDefaultPort, QObject* parent = nullptr);
    explicit SingleInstanceGuard(InstanceEndpoint endpoint, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the one that runs; false when another instance was asked to
    // come forward. Later calls in the same process answer true at once.
    QCoro::Task<bool> ensureSingleInstanceOrExit(QString link = QString());

    // Called for each "focus" message received by the running instance.
    void setFocusHandler(std::function<QCoro::Task<void>()> handler) { m_onFocus = std::move(handler); }
    // Called, after the focus handler has started, with each order link a later instance sent;
    // isOrderLink tells an order link from any other text. Without one, no link is opened.
    void setLinkHandler(OrderLinkTest isOrderLink, std::function<void(const QString&)> handler) {
        m_isOrderLink = std::move(isOrderLink);
        m_onLink = std::move(handler);
    }

    bool isListening() const;
    const InstanceEndpoint& endpoint() const { return m_endpoint; }
    quint16 port() const { return m_endpoint.port; }

    // The steps, public for tests.
    bool tryBindSingleInstanceServer();
    QCoro::Task<bool> hasRunningAppProcess();
    QCoro::Task<void> killGhostProcesses();
    QCoro::Task<void> sendFocusMessage(QString link = QString());
    QStringList imageNames() const;

    // The guard of this process, made on its first call: on the platform's endpoint, or on the
    // loopback port a caller names (a test's child run beside another program).
    static SingleInstanceGuard& processGuard(quint16 port = 0);

  Q_SIGNALS:
    void focusRequested();
    void linkReceived(const QString& link);

  private:
    bool bindLocalSocket();
    void handleConnection(QIODevice* socket);
    void deliver(const QByteArray& bytes);

    InstanceEndpoint m_endpoint;
    QTcpServer* m_tcpServer = nullptr;
    QLocalServer* m_localServer = nullptr;
    std::function<QCoro::Task<void>()> m_onFocus;
    OrderLinkTest m_isOrderLink;
    std::function<void(const QString&)> m_onLink;
};

// Sends "focus" (and, when given, a line with the order link) to whoever listens on the port or
// the endpoint; every error is swallowed.
QCoro::Task<void> sendFocusMessageTo(quint16 port, int connectTimeoutMs = 700, QString link = QString());
QCoro::Task<void> sendFocusMessageTo(InstanceEndpoint endpoint, int connectTimeoutMs = 700,
                                     QString link = QString());

// The order link a focus message carries on its second line; none when there is none or it is
// not one of the program's order links (nothing else is opened for a local peer).
std::optional<QString> forwardedOrderLink(const QByteArray& bytes, const OrderLinkTest& isOrderLink);

// The first of the program's arguments that is an order link (how the desktop passes a clicked
// link); empty when none is.
QString orderLinkArgument(const QStringList& arguments, const OrderLinkTest& isOrderLink);

// Decides whether received bytes ask for focus: strict UTF-8, trimmed, lower-cased, starting
// with "focus".
bool isFocusMessage(const QByteArray& bytes);

}  // namespace vk
