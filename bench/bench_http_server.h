#pragma once

// A loopback HTTP (or HTTPS) peer for the benchmarks that go through the program's real clients,
// and the signed-in desk those clients expect. One request per connection ("Connection: close"): the
// benchmarks measure the program, not a keep-alive implementation.
#include "core/config/local_app_config_store.h"
#include "platform/secure_storage.h"
#include "utils/auth_preferences.h"
#include "utils/preference_store.h"

#include "support/test_certificates.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QSslServer>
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

    // The path without its query (a path that has none, whole).
    QByteArray pathOnly() const {
        const qsizetype mark = path.indexOf('?');
        return mark < 0 ? path : path.left(mark);
    }
};

struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
};

template <class Server>
class BasicLoopbackServer : public Server {
  public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit BasicLoopbackServer(Handler handler) : m_handler(std::move(handler)) {
        // After the handshake, over TLS: the connection is ready to read then.
        QObject::connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = this->nextPendingConnection()) serve(s);
        });
    }

    bool start() { return this->listen(QHostAddress::LocalHost, 0); }

  private:
    void serve(QTcpSocket* s) {
        auto received = std::make_shared<QByteArray>();
        auto answer = [this, s, received] {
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
            received->clear();
            const HttpReply reply = m_handler(request);
            s->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                     " X\r\nConnection: close\r\nContent-Type: " + reply.contentType +
                     "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n");
            s->write(reply.body);
            s->disconnectFromHost();
        };
        QObject::connect(s, &QTcpSocket::readyRead, s, answer);
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        if (s->bytesAvailable() > 0) answer();
    }

    Handler m_handler;
};

class LoopbackHttpServer : public BasicLoopbackServer<QTcpServer> {
  public:
    using BasicLoopbackServer::BasicLoopbackServer;
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(serverPort()); }
};

// The same peer over TLS, as a yard's server is reached: it presents a certificate for
// 127.0.0.1 signed by an authority made when it starts. The program under measure trusts that
// authority only because it is handed its file (authorityFile(); the desk probe's
// VARKENDAL_BENCH_CA), as a yard's machine trusts the authority of its server.
class LoopbackHttpsServer : public BasicLoopbackServer<QSslServer> {
  public:
    using BasicLoopbackServer::BasicLoopbackServer;

    bool start() {
        const test::TestIdentity authority =
            test::makeAuthority(QStringLiteral("Autoridade do Banco de Provas"));
        const test::TestIdentity leaf =
            test::makeSignedBy(authority, QStringLiteral("127.0.0.1"), {QStringLiteral("localhost")},
                               {QStringLiteral("127.0.0.1")});
        QFile file(m_dir.filePath(QStringLiteral("authority.pem")));
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(authority.certificatePem) < 0)
            return false;
        file.close();
        m_authorityFile = file.fileName();
        setSslConfiguration(leaf.serverConfiguration());
        return BasicLoopbackServer::start();
    }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:") + QString::number(serverPort()); }
    QString authorityFile() const { return m_authorityFile; }

  private:
    QTemporaryDir m_dir;
    QString m_authorityFile;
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
