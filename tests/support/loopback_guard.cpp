/*
 * Steers connections made through Qt by answering its proxy lookups. Once the factory is
 * installed, a query for a loopback peer gets a direct route, while one for another host is
 * recorded, logged and given a proxy that refuses it. The record is one process-wide list, shared
 * by the factory and the static accessors and reached under one mutex, because lookups can come
 * from several threads.
 */
#include "support/loopback_guard.h"

#include <QDebug>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

namespace vk::test {

namespace loopback_guard_detail {

QMutex& mutex() {
    static QMutex m;
    return m;
}

QStringList& refusedList() {
    static QStringList list;
    return list;
}

// Port 1 on loopback: nothing listens there, so a connection through this "proxy" is refused.
constexpr quint16 kNowherePort = 1;

class LoopbackOnlyFactory : public QNetworkProxyFactory {
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QNetworkProxy direct(QNetworkProxy::NoProxy);
        // A listening socket has no peer to judge, and local fakes must be able to listen.
        if (query.queryType() == QNetworkProxyQuery::TcpServer) return {direct};
        const QString host = query.peerHostName();
        if (host.isEmpty() || LoopbackGuard::isLoopbackHost(host)) return {direct};
        // A URL without a port gives -1 here: name the port its scheme uses.
        const int port = query.peerPort() > 0
                             ? query.peerPort()
                             : query.url().port(query.url().scheme() == QLatin1String("https") ? 443 : 80);
        const QString where =
            host + QLatin1Char(':') + QString::number(port) +
            (query.url().isEmpty()
                 ? QString()
                 : QStringLiteral(" (") + query.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) +
                       QLatin1Char(')'));
        {
            // The lock ends with this block, before the logging below: a message handler that
            // reads the list would otherwise wait on a mutex its own thread holds.
            const QMutexLocker lock(&mutex());
            refusedList().append(where);
        }
        qCritical().noquote() << QStringLiteral(
                                     "LoopbackGuard: teste tentou acessar host fora do loopback: ") +
                                     where;
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), kNowherePort)};
    }
};

}  // namespace loopback_guard_detail

bool LoopbackGuard::isLoopbackHost(const QString& host) {
    QString h = host.trimmed().toLower();
    // An IPv6 literal may come in brackets: "[::1]" becomes "::1", which QHostAddress can parse.
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']'))) h = h.mid(1, h.size() - 2);
    if (h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost"))) return true;
    // No name is looked up: text that is not an address literal gives a null address and counts as
    // outside.
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback();
}

void LoopbackGuard::install() {
    // Qt owns the factory from here and deletes the one set before it.
    QNetworkProxyFactory::setApplicationProxyFactory(new loopback_guard_detail::LoopbackOnlyFactory);
}

QStringList LoopbackGuard::refused() {
    const QMutexLocker lock(&loopback_guard_detail::mutex());
    return loopback_guard_detail::refusedList();
}

void LoopbackGuard::clear() {
    const QMutexLocker lock(&loopback_guard_detail::mutex());
    loopback_guard_detail::refusedList().clear();
}

}  // namespace vk::test
