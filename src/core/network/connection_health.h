#pragma once

#include "core/http/http_error.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace vk {

enum class ConnectionAlertSeverity;

// Process-wide bookkeeping of connection failures of the server data source: failures are
// counted in a one-minute window and raise soft or hard alerts, rate-limited, through the
// callbacks; any success resets the window and tells recovery after an alert.
class ConnectionHealth {
  public:
    struct Callbacks {
        std::function<void(ConnectionAlertSeverity)>* onAlert = nullptr;
        std::function<void()>* onLost = nullptr;
        std::function<void()>* onRecovered = nullptr;
    };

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
