#include "services/dvr/intelbras_dvr_service.h"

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

}  // namespace vk
