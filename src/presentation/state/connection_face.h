#pragma once

#include "core/async/owned_task.h"
#include "core/network/connectivity_diagnostic.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace vk {

// The connection notice the shell draws over its page: a soft alert while the connection wavers,
// a hard one once it is lost, with the words the session chose for it.
struct ConnectionNotice {
    bool unstable = false;
    bool lost = false;
    std::optional<QString> title;
    std::optional<QString> message;
    std::optional<ConnectivityKind> kind;
};

// What the connection overlay needs of the session, and no more: the notice, word of its
// changes, a retry, the dismissal and the logout before the offline entry. The session controller
// implements it; a shared widget so needs no feature's controller.
class ConnectionFace {
  public:
    virtual ~ConnectionFace() = default;
    virtual ConnectionNotice connectionNotice() const = 0;
    // Calls `changed` whenever the notice may have changed, for as long as `receiver` lives.
    virtual void watchConnection(QObject* receiver, std::function<void()> changed) = 0;
    // Diagnoses again: true (and the notice cleared) when the server answers.
    virtual OwnedTask<bool> retryConnection() = 0;
    // Clears the notice (the banner's dismissal).
    virtual void connectionRecovered() = 0;
    // Ends the session, before the offline mode is entered.
    virtual OwnedTask<void> logout() = 0;
};

}  // namespace vk
