/*
 * Routes named calls through two hash tables: invoke finds its handler by channel and method
 * together, callApp by channel alone. Installing a handler again replaces the earlier one in
 * either table.
 */
#include "platform/native_channel.h"

namespace vk {

// A missing handler does not throw at the call: the exception is kept in the task and rises at
// co_await.
QCoro::Task<QVariant> NativeChannel::invoke(QString channel, QString method, QVariantList arguments) {
    const auto it = m_handlers.constFind(key(channel, method));
    if (it == m_handlers.constEnd())
        throw MissingMethodError(QString(QStringLiteral("No implementation found for method ") + method +
                                         QStringLiteral(" on channel ") + channel)
                                     .toStdString());
    co_return (*it)(arguments);
}

void NativeChannel::setHandler(const QString& channel, const QString& method, Handler handler) {
    m_handlers.insert(key(channel, method), std::move(handler));
}

void NativeChannel::setMethodCallHandler(const QString& channel, CallHandler handler) {
    // An empty handler uninstalls the channel, so callApp never finds an empty function to call.
    if (handler)
        m_appHandlers.insert(channel, std::move(handler));
    else
        m_appHandlers.remove(channel);
}

bool NativeChannel::callApp(const QString& channel, const QString& method, const QVariant& arguments) {
    const auto it = m_appHandlers.constFind(channel);
    if (it == m_appHandlers.constEnd()) return false;
    // A copy: the handler may replace itself.
    const CallHandler handler = *it;
    handler(method, arguments);
    return true;
}

NativeChannel& NativeChannel::instance() {
    static NativeChannel channel;
    return channel;
}

}  // namespace vk
