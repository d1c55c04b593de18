#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

class QTcpServer;
class QTcpSocket;

namespace vk {

// Keeps one instance of the program per user session: the first instance listens on a
// loopback port; a later one finds it, asks it to come forward with "focus" and starts nothing.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
  public:
    static constexpr quint16 kDefaultPort = 45871;

    explicit SingleInstanceGuard(quint16 port = kDefaultPort, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the one that runs; false when another instance was asked to
    // come forward. Later calls in the same process answer true at once.
    QCoro::Task<bool> ensureSingleInstanceOrExit();

    // Called for each "focus" message received by the running instance.
    void setFocusHandler(std::function<QCoro::Task<void>()> handler) { m_onFocus = std::move(handler); }

    bool isListening() const;
    quint16 port() const { return m_port; }

    // The steps, public for tests.
    bool tryBindSingleInstanceServer();
    QCoro::Task<bool> hasRunningAppProcess();
    QCoro::Task<void> killGhostProcesses();
    QCoro::Task<void> sendFocusMessage();
    QStringList imageNames() const;

    // The guard of this process on the standard port.
    static SingleInstanceGuard& processGuard();

  Q_SIGNALS:
    void focusRequested();

  private:
    void handleConnection(QTcpSocket* socket);

    quint16 m_port;
    QTcpServer* m_server = nullptr;
    std::function<QCoro::Task<void>()> m_onFocus;
};

// Sends "focus" to whoever listens on the port; every error is swallowed.
QCoro::Task<void> sendFocusMessageTo(quint16 port, int connectTimeoutMs = 700);

// Decides whether received bytes ask for focus: strict UTF-8, trimmed, lower-cased, starting
// with "focus".
bool isFocusMessage(const QByteArray& bytes);

}  // namespace vk
