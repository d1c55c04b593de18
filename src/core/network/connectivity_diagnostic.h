#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

enum class ConnectivityKind { ok, noInternet, serverUnavailable };

struct ConnectivityDiagnosticResult {
    ConnectivityKind kind = ConnectivityKind::ok;
    QString title;
    QString message;
    bool hasInternet = false;
    bool serverReachable = false;

    bool operator==(const ConnectivityDiagnosticResult&) const = default;
};

// Tells whether this device has internet and whether the company server answers.
// The two public probes are settings (configuration file keys "network_probe_204_url" and
// "network_probe_site_url"); the server is the API base address unless the caller names
// another (`server`; empty: the API base address).
class ConnectivityDiagnostic {
  public:
    static QCoro::Task<ConnectivityDiagnosticResult> check();
    static QCoro::Task<ConnectivityDiagnosticResult> check(QString server);
    static QCoro::Task<bool> hasInternet();
    static QCoro::Task<bool> isConfiguredServerReachable();
    static QCoro::Task<bool> isConfiguredServerReachable(QString server);

    // The server unavailable names the server's host.
    static ConnectivityDiagnosticResult resultFor(ConnectivityKind kind);
    static ConnectivityDiagnosticResult resultFor(ConnectivityKind kind, const QString& server);
    static QString apiHostLabel(const QString& baseUrl);

    static QString probe204Url();
    static QString probeSiteUrl();
    // The API base address.
    static QString serverBaseUrl();
};

}  // namespace vk
