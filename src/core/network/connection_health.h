#pragma once

#include "core/http/http_error.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace vk {

enum class ConnectionAlertSeverity { soft, hard };

// Process-wide bookkeeping of connection failures of the server data source: failures are
// counted in a one-minute window and raise soft or hard alerts, rate-limited, through the
// callbacks; any success resets the window and tells recovery after an alert. The callbacks
// are set by the composition root (the session controller listens); this class knows nobody.
class ConnectionHealth {
  public:
    // An alert, soft or hard; when none is set, a hard alert (or a soft one after five
    // failures) goes to onLost instead.
    static std::function<void(ConnectionAlertSeverity)>& onAlert();
    static std::function<void()>& onLost();
    static std::function<void()>& onRecovered();

    static bool isConnectionError(const http::HttpError& error);
    static bool isCriticalWritePath(const QString& method, const QString& path);
    static bool isSoftOnlyConnectionPath(const QString& path);

    static void registerConnectionFailure(const http::HttpError& error);
    static void notifyConnectionAlert(ConnectionAlertSeverity severity);
    static void resetOnSuccess();
    static void resetOnOtherError();

    // Read-outs for tests and diagnostics.
    static int connectionFailureCount();
    static int nonSoftFailureCount();
    static void resetForTests();
};

}  // namespace vk
