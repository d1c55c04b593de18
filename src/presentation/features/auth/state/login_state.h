#pragma once

#include "core/network/connectivity_diagnostic.h"

#include <QString>

#include <optional>

namespace vk {

// What the login screen shows besides the two fields.
struct LoginState {
    QString username;
    QString password;
    bool loading = false;
    std::optional<QString> errorText;
    bool remember = false;
    bool autoLoginTried = false;
    bool checkingConnectivity = false;
    std::optional<ConnectivityDiagnosticResult> lastDiagnosis;

    // The fields and "Entrar" show unless the last diagnosis found no server: the page opens
    // with them while its first diagnosis runs beside them (the "Entrar" checks the connection
    // again itself), and a diagnosis running again keeps what the last one showed.
    bool onlineLoginAllowed() const { return !lastDiagnosis || lastDiagnosis->kind == ConnectivityKind::ok; }
    // The connectivity banner shows the last diagnosis that failed, until one finds the server.
    bool showsConnectivityBanner() const {
        return lastDiagnosis && lastDiagnosis->kind != ConnectivityKind::ok;
    }
    bool offersOfflineEntry() const;

    bool operator==(const LoginState&) const = default;
};

}  // namespace vk
