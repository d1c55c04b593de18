#pragma once

#include "core/auth/user_account.h"
#include "core/network/connectivity_diagnostic.h"

#include <QString>

#include <optional>

namespace vk {

enum class AuthStatus { unknown, authenticated, unauthenticated };

// The session as every screen sees it: who is logged in, whether a login runs, the message for
// the login screen, and the connection notice the shell overlays.
struct AuthState {
    AuthStatus status = AuthStatus::unknown;
    std::optional<UserAccount> user;
    bool isLoading = false;
    std::optional<QString> errorMessage;
    bool isConnectionDegraded = false;  // the server connection is lost (hard alert)
    bool isConnectionUnstable = false;  // the connection wavers (soft alert)
    std::optional<QString> connectionMessage;
    std::optional<QString> connectionTitle;
    std::optional<ConnectivityKind> connectionKind;

    bool isAuthenticated() const { return status == AuthStatus::authenticated; }
    bool operator==(const AuthState&) const = default;
};

}  // namespace vk
