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

}  // namespace vk
