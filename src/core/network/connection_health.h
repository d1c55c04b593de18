#pragma once

#include "core/http/http_error.h"

#include <QDateTime>

#include <optional>

namespace vk {

enum class ConnectionAlertSeverity { soft, hard };

class ConnectionEvents;

// Process-wide bookkeeping of connection failures of the server data source: failures are
// counted in a one-minute window and raise soft or hard alerts, rate-limited, on the events the
// failing data source was given; any success resets the window and tells recovery after an
// alert. Without events the counting goes on and nobody is told.
class ConnectionHealth {
  public:
    static bool isConnectionError(const http::HttpError& error);
    static bool isCriticalWritePath(const QString& method, const QString& path);
    static bool isSoftOnlyConnectionPath(const QString& path);

    static void registerConnectionFailure(const http::HttpError& error, ConnectionEvents* events);
    // An alert, soft or hard; without a listener to alerts, a hard alert (or a soft one after
    // five failures) is told as the connection lost.
    static void notifyConnectionAlert(ConnectionAlertSeverity severity, ConnectionEvents* events);
    static void resetOnSuccess(ConnectionEvents* events);
    static void resetOnOtherError();

    // Read-outs for tests and diagnostics.
    static int connectionFailureCount();
    static int nonSoftFailureCount();
    static void resetForTests();
};

}  // namespace vk
