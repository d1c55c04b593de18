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
    void clear() { m_handlers.clear(); }

    // This build has no native host runner, so the process-wide channel starts empty.
    static NativeChannel& instance();

  private:
    QHash<QString, Handler> m_handlers;
};

}  // namespace vk
