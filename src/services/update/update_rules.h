#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// When a check was asked for: the first check after the window opened, the periodic timer or
// the return to the foreground, the user, or the end of a critical countdown.
enum class UpdateCheckOrigin { startup, background, manual, onExit };

// The updater's rules that need nothing but their inputs.
namespace update_rules {

inline constexpr qint64 kBackgroundTickMs = 900'000;
inline constexpr qint64 kMaxBackgroundIntervalMs = 7'200'000;
inline constexpr int kCriticalCountdownSeconds = 60;

bool isAutomatic(UpdateCheckOrigin origin);

// "3.4.0+470" → (3, 4, 0, 470): the dotted numbers, then the build number after "+" (0 when
// absent or not a number); a piece that is not a number counts 0; an empty text is (0, 0).
QList<int> parseVersionTuple(const QString& version);
// Element by element over the longer tuple, a missing element counting 0.
bool isVersionNewer(const QString& current, const QString& candidate);
// The installed-version marker's text, when it is newer than the built-in version; else the
// built-in version.
QString effectiveVersion(const QString& builtIn, const std::optional<QString>& installedMarker);

// 900 s without failures, else 900 s × 2^min(failures, 3), at most 7200 s.
qint64 backgroundIntervalMs(int consecutiveFailures);
// Manual and exit-time checks always run; automatic ones not while the server is marked
// offline, and else only once the interval since the last automatic start has passed.
bool shouldRunAutomaticCheck(UpdateCheckOrigin origin, bool serverOffline,
                             std::optional<qint64> msSinceLastAutomatic, int consecutiveFailures);

// A staged package is applicable when something is staged and either no target version was
// recorded or the recorded one is newer than the effective version.
bool isStagedUpdateApplicable(bool pending, const std::optional<QString>& stagedTarget,
                              const QString& effective);

// The external updater's twelve arguments, in order.
QStringList updaterArguments(const QString& programFolder, const QString& stagedFolder,
                             const QString& exeName, const QString& fromVersion,
                             const std::optional<QString>& toVersion, qint64 pid);

// The apply-pending question's body.
QString applyPendingText(const QString& effective, const QString& latest,
                         const std::optional<QString>& notes);

}  // namespace update_rules

}  // namespace vk
