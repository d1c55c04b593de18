#pragma once

#include <QString>

#include <optional>

namespace vk {

// What the server says about the newest version of the program.
struct AppUpdateCheckResult {
    QString latestVersion;  // never empty
    bool hasUpdate = false;
    bool isCritical = false;
    std::optional<QString> downloadUrl;
    std::optional<QString> releaseNotes;

    bool operator==(const AppUpdateCheckResult&) const = default;
};

}  // namespace vk
