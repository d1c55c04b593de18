#include "platform/native_channel.h"

namespace vk {

QCoro::Task<QVariant> NativeChannel::invoke(QString channel, QString method, QVariantList arguments) {
    const auto it = m_handlers.constFind(channel + QLatin1Char('#') + method);
    if (it == m_handlers.constEnd())
        throw MissingMethodError(QString(QStringLiteral("No implementation found for method ") + method +
                                         QStringLiteral(" on channel ") + channel)
                                     .toStdString());
    co_return (*it)(arguments);
}

void NativeChannel::setHandler(const QString& channel, const QString& method, Handler handler) {
    m_handlers.insert(channel + QLatin1Char('#') + method, std::move(handler));
}

NativeChannel& NativeChannel::instance() {
    static NativeChannel channel;
    return channel;
}

}  // namespace vk
