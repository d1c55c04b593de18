#include "services/dvr/intelbras_dvr_service.h"

#include "core/http/http_client.h"

#include <QNetworkInterface>

namespace vk {

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarIpLocal() {
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
            const QString text = address.toString();
            if (text.startsWith(QLatin1String("127.")) || text.startsWith(QLatin1String("169.254.")))
                continue;
            co_return text;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> IntelbrasDvrService::detectarPrefixoRedeLocal() {
    co_return prefixoDeRede(co_await detectarIpLocal());
}

std::optional<QString> IntelbrasDvrService::prefixoDeRede(const std::optional<QString>& ip) {
    if (!ip) return std::nullopt;
    const qsizetype dot = ip->lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return std::nullopt;
    return ip->left(dot);
}

QStringList IntelbrasDvrService::caminhosSnapshot(int canal) {
    const QString n = QString::number(canal);
    const QString base = QStringLiteral("/cgi-bin/snapshot.cgi?");
    return {base + QStringLiteral("channel=") + n, base + QStringLiteral("chan=") + n,
            base + QStringLiteral("channel=") + n + QStringLiteral("&subtype=0"),
            base + QStringLiteral("channel=") + n + QStringLiteral("&subtype=1"),
            base + QStringLiteral("channel=") + n + QStringLiteral("&stream=0")};
}

namespace intelbras_dvr_service_detail {

bool isSnapshotJpeg(const QByteArray& body) {
    return body.size() > 128 && static_cast<unsigned char>(body.at(0)) == 0xFF &&
           static_cast<unsigned char>(body.at(1)) == 0xD8 && static_cast<unsigned char>(body.at(2)) == 0xFF;
}

// One attempt on a client of its own: no base address and none of the server's interceptors,
// so the recorder's credentials never meet the company's session and the reverse.
QCoro::Task<std::optional<QByteArray>> snapshotAttempt(QString url, QByteArray authorization, int timeoutMs) {
    http::ClientOptions options;
    options.connectTimeoutMs = timeoutMs;
    options.receiveTimeoutMs = timeoutMs;
    auto client = std::make_unique<http::HttpClient>(options);
    http::RequestOptions request;
    request.method = QStringLiteral("GET");
    request.path = url;
    request.headers.set("authorization", authorization);
    try {
        const http::HttpResponse response = co_await client->fetch(request);
        if (response.statusCode == 200 && isSnapshotJpeg(response.body)) co_return response.body;
    } catch (const std::exception&) {
        // Refused, timed out, another status: the next path is tried.
    }
    co_return std::nullopt;
}

}  // namespace intelbras_dvr_service_detail

QCoro::Task<std::optional<QByteArray>> IntelbrasDvrService::capturarSnapshotJpeg(int canal, QString ip,
                                                                                 QString usuario,
                                                                                 QString senha,
                                                                                 int timeoutMs) {
    const QString address = ip.trimmed();
    if (address.isEmpty() || canal < 1) co_return std::nullopt;
    const QByteArray authorization =
        QByteArrayLiteral("Basic ") + (usuario.trimmed() + QLatin1Char(':') + senha).toUtf8().toBase64();
    const QStringList paths = caminhosSnapshot(canal);
    for (const QString& path : paths) {
        const QString url = QStringLiteral("http://") + address + path;
        std::optional<QByteArray> body =
            co_await intelbras_dvr_service_detail::snapshotAttempt(url, authorization, timeoutMs);
        if (body) co_return body;
    }
    co_return std::nullopt;
}

}  // namespace vk
