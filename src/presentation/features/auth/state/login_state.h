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

    // The fields and "Entrar" show only while no diagnosis runs and the last one found the
    // server (or none ran yet).
    bool onlineLoginAllowed() const {
        return !checkingConnectivity && (!lastDiagnosis || lastDiagnosis->kind == ConnectivityKind::ok);
    }
    // The connectivity banner shows a failed diagnosis.
    bool showsConnectivityBanner() const {
        return !checkingConnectivity && lastDiagnosis && lastDiagnosis->kind != ConnectivityKind::ok;
    }
    bool offersOfflineEntry() const;

    bool operator==(const LoginState&) const = default;
};

}  // namespace vk
