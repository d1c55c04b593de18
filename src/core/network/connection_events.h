#pragma once

#include "core/network/connection_health.h"

#include <QMetaMethod>
#include <QObject>

namespace vk {

// What the company server's data sources tell about the session and the connection: the
// session expired, a soft or hard connection alert, the connection lost, and back after an
// alert. The composition root owns one, hands it to the data sources it builds and connects
// the session controller to it; a data source built without one tells nobody.
class ConnectionEvents : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // Somebody listens to the alerts (without a listener a hard alert, or a soft one after five
    // failures, is told as the connection lost).
    bool hearsAlerts() const { return isSignalConnected(QMetaMethod::fromSignal(&ConnectionEvents::alert)); }

  Q_SIGNALS:
    void sessionExpired();
    void alert(ConnectionAlertSeverity severity);
    void lost();
    void recovered();
};

}  // namespace vk
