#pragma once

// A loopback HTTP peer for the benchmarks that go through the program's real clients, and the
// signed-in desk those clients expect. One request per connection ("Connection: close"): the
// benchmarks measure the program, not a keep-alive implementation.
#include "core/config/local_app_config_store.h"
#include "platform/secure_storage.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "bench_support.h"

namespace vk::bench {

struct HttpRequest {
    QByteArray method;
    QByteArray path;  // with its query, as sent
    QByteArray body;
};

struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
};

class LoopbackHttpServer : public QTcpServer {
  public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : m_handler(std::move(handler)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [this, s, received] {
                    received->append(s->readAll());
                    const qsizetype headerEnd = received->indexOf("\r\n\r\n");
                    if (headerEnd < 0) return;
                    const QByteArray head = received->left(headerEnd);
                    qsizetype length = 0;
                    for (const QByteArray& line : head.split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    if (received->size() < headerEnd + 4 + length) return;
                    const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
                    HttpRequest request{requestLine.value(0), requestLine.value(1),
                                        received->mid(headerEnd + 4, length)};
                    const HttpReply reply = m_handler(request);
                    s->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                             " X\r\nConnection: close\r\nContent-Type: " + reply.contentType +
                             "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n");
                    s->write(reply.body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(serverPort()); }

  private:
    Handler m_handler;
};

// The stores of a desk in a scratch home, the secrets in memory and a session signed in: what
// the data source needs to send authenticated requests. Everything is put back when it ends.
class SignedInDesk {
  public:
    SignedInDesk() : m_homeBefore(qgetenv("HOME")) {
        qputenv("HOME", m_home.path().toLocal8Bit());
        m_storage.values.insert(QStringLiteral("varkendal_persisted_device_uuid_v1"),
                                QStringLiteral("bench-1"));
        SecureStorage::setInstance(&m_storage);
        resetStores();
        auto session = []() -> QCoro::Task<int> {
            co_await AuthPreferences::saveSessionToken(QStringLiteral("tok-bench"));
            co_await AuthPreferences::saveApiKey(QStringLiteral("key-bench"));
            co_await AuthPreferences::saveCodigoCliente(QStringLiteral("1012"));
            co_return 0;
        };
        waitForTask(session());
    }
    ~SignedInDesk() {
        resetStores();
        SecureStorage::setInstance(nullptr);
        qputenv("HOME", m_homeBefore);
    }
    SignedInDesk(const SignedInDesk&) = delete;
    SignedInDesk& operator=(const SignedInDesk&) = delete;

    QString homePath() const { return m_home.path(); }

  private:
    static void resetStores() {
        AuthPreferences::resetForTests();
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
    }

    QTemporaryDir m_home;
    QByteArray m_homeBefore;
    InMemorySecureStorage m_storage;
};

}  // namespace vk::bench
