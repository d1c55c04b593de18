/*
 * Decides when update checks run, which of two versions is newer and whether a staged package
 * still applies, and builds the updater's command line and question text. Version decisions go
 * through parseVersionTuple and isVersionNewer, so the marker and the staged target are judged by
 * the same ordering. The functions keep no state: the caller supplies the failure count, elapsed
 * time and offline flag on each call.
 */
#include "services/update/update_rules.h"

#include <algorithm>

namespace vk::update_rules {

namespace update_rules_detail {
// The whole trimmed text must be an int: "4-beta" and a number too large for int both give 0.
int numberOrZero(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}
}  // namespace update_rules_detail

bool isAutomatic(UpdateCheckOrigin origin) {
    return origin == UpdateCheckOrigin::startup || origin == UpdateCheckOrigin::background;
}

QList<int> parseVersionTuple(const QString& version) {
    namespace d = update_rules_detail;
    QString text = version.trimmed();
    if (text.isEmpty()) return {0, 0};
    int build = 0;
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        build = d::numberOrZero(text.mid(plus + 1));
        text = text.left(plus).trimmed();
    }
    // Text with only a build part, such as "+5", gives (0, 5).
    if (text.isEmpty()) return {0, build};
    QList<int> tuple;
    for (const QString& piece : text.split(QLatin1Char('.'))) tuple.append(d::numberOrZero(piece));
    tuple.append(build);
    return tuple;
}

bool isVersionNewer(const QString& current, const QString& candidate) {
    const QList<int> a = parseVersionTuple(current);
    const QList<int> b = parseVersionTuple(candidate);
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < a.size() ? a.at(i) : 0;
        const int y = i < b.size() ? b.at(i) : 0;
        // The first difference decides: from "3.4.0+470" to "3.4.1+2", index 2 compares 0 with 1
        // and the build is not reached.
        if (x != y) return y > x;
    }
    return false;
}

QString effectiveVersion(const QString& builtIn, const std::optional<QString>& installedMarker) {
    if (!installedMarker) return builtIn;
    const QString marker = installedMarker->trimmed();
    if (!marker.isEmpty() && isVersionNewer(builtIn, marker)) return marker;
    return builtIn;
}

qint64 backgroundIntervalMs(int consecutiveFailures) {
    if (consecutiveFailures <= 0) return kBackgroundTickMs;
    const int steps = std::min(consecutiveFailures, 3);
    // One failure gives 1,800,000 ms, two give 3,600,000, and three or more give 7,200,000, which
    // equals the cap.
    return std::min(kBackgroundTickMs * (qint64(1) << steps), kMaxBackgroundIntervalMs);
}

bool shouldRunAutomaticCheck(UpdateCheckOrigin origin, bool serverOffline,
                             std::optional<qint64> msSinceLastAutomatic, int consecutiveFailures) {
    // Tested before the offline flag, so a manual check runs even while the server is marked
    // offline.
    if (!isAutomatic(origin)) return true;
    if (serverOffline) return false;
    if (!msSinceLastAutomatic) return true;
    return *msSinceLastAutomatic >= backgroundIntervalMs(consecutiveFailures);
}

bool isStagedUpdateApplicable(bool pending, const std::optional<QString>& stagedTarget,
                              const QString& effective) {
    if (!pending) return false;
    if (!stagedTarget) return true;
    // A target equal to the effective version is not newer, so an installed package is not offered
    // again.
    return isVersionNewer(effective, *stagedTarget);
}

QStringList updaterArguments(const QString& programFolder, const QString& stagedFolder,
                             const QString& exeName, const QString& fromVersion,
                             const std::optional<QString>& toVersion, qint64 pid) {
    // The updater reads strict name and value pairs, so each name must keep its value right after
    // it.
    return {QStringLiteral("--app-dir"),      programFolder,
            QStringLiteral("--staged-dir"),   stagedFolder,
            QStringLiteral("--exe-name"),     exeName,
            QStringLiteral("--from-version"), fromVersion,
            QStringLiteral("--to-version"),   toVersion.value_or(QStringLiteral("nova")),
            QStringLiteral("--wait-pid"),     QString::number(pid)};
}

QString applyPendingText(const QString& effective, const QString& latest,
                         const std::optional<QString>& notes) {
    QString text = QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n");
    text += QStringLiteral("Versao atual: ") + effective + QLatin1Char('\n');
    text += QStringLiteral("Nova versao: ") + latest + QStringLiteral("\n\n");
    // Missing and blank notes both drop the whole news section.
    const QString trimmed = notes ? notes->trimmed() : QString();
    if (!trimmed.isEmpty()) text += QStringLiteral("O que ha de novo:\n") + trimmed + QStringLiteral("\n\n");
    text += QStringLiteral("Deseja atualizar agora?");
    return text;
}

}  // namespace vk::update_rules
