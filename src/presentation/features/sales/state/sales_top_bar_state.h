#pragma once

#include "services/update/update_manager.h"

#include <QColor>
#include <QString>

#include <optional>

namespace vk {

// The short form of a version text: the part before the first "+", trimmed; "-" when blank.
QString displayVersionShort(const QString& version);

// unverified: the server cannot be reached, so nobody knows whether the program is up to date.
enum class UpdateActionKind { critical, ready, upToDate, unverified };

// How the update action looks for the updater's status.
struct UpdateActionLook {
    UpdateActionKind kind = UpdateActionKind::upToDate;
    QString label;
    QColor background;
    QColor foreground;
    bool busy = false;    // a progress circle in place of the icon
    bool enabled = true;  // off while a check runs
    // With a staged update the press installs it; otherwise it starts a manual check.
    bool pressInstalls = false;

    bool operator==(const UpdateActionLook&) const = default;
};
// `connectionLost`: the program's own requests found the server gone (the degraded-connection
// notice), which the updater's last check may not have seen yet.
UpdateActionLook updateActionLookFor(const UpdateUiState& state, bool connectionLost = false);

// The critical restart's countdown text, shown only in the critical state with the countdown
// running and more than 0 seconds left.
std::optional<QString> criticalCountdownText(const UpdateUiState& state);

enum class ServerStatusKind { unknown, online, offline };
struct ServerStatusLook {
    ServerStatusKind kind = ServerStatusKind::unknown;
    QString tooltip;
    std::optional<QColor> color;  // none: the theme's outline colour

    bool operator==(const ServerStatusLook&) const = default;
};
ServerStatusLook serverStatusLookFor(const std::optional<bool>& serverOnline);
// Whether the server is reachable as the top bar shows it: not while the connection is lost,
// whatever the updater's last check said.
std::optional<bool> serverOnlineShown(const UpdateUiState& state, bool connectionLost);

}  // namespace vk
