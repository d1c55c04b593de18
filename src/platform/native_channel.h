#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace vk {

// The named method channels of the native host runner. A method nobody implements raises
// MissingMethodError, as a host without it would.
class MissingMethodError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class NativeChannel {
  public:
    using Handler = std::function<QVariant(const QVariantList&)>;

    QCoro::Task<QVariant> invoke(QString channel, QString method, QVariantList arguments = {});
    void setHandler(const QString& channel, const QString& method, Handler handler);
    bool hasHandler(const QString& channel, const QString& method) const {
        return m_handlers.contains(key(channel, method));
    }
    void clear() {
        m_handlers.clear();
        m_appHandlers.clear();
    }

    // The other direction: calls the runner makes into the program. The program installs one
    // handler per channel; the runner delivers a method and its arguments to it.
    using CallHandler = std::function<void(const QString& method, const QVariant& arguments)>;
    void setMethodCallHandler(const QString& channel, CallHandler handler);
    bool hasMethodCallHandler(const QString& channel) const { return m_appHandlers.contains(channel); }
    // False when the program installed no handler on that channel.
    bool callApp(const QString& channel, const QString& method, const QVariant& arguments = {});

    // This build has no native host runner, so the process-wide channel starts empty.
    static NativeChannel& instance();

  private:
    static QString key(const QString& channel, const QString& method) {
        return channel + QLatin1Char('#') + method;
    }

    QHash<QString, Handler> m_handlers;
    QHash<QString, CallHandler> m_appHandlers;
};

}  // namespace vk
