#pragma once

#include "core/network/connectivity_diagnostic.h"

#include <QString>

#include <optional>

namespace vk {

// What the splash page shows: whether start-up runs, and the failure on screen.
struct SplashState {
    bool running = false;
    std::optional<QString> failureTitle;
    std::optional<QString> failureMessage;
    std::optional<ConnectivityKind> failureKind;

    // A failure is on screen exactly when it has a message.
    bool failureShown() const { return failureMessage.has_value(); }
    bool offersOfflineEntry() const;

    bool operator==(const SplashState&) const = default;
};

}  // namespace vk
