/*
 * Holds the parts of the update platform that do not depend on one system, and the process-wide
 * access to it. Callers reach a platform through the instance, which prefers an override and
 * otherwise builds this system's own. The quoting helpers at the end prepare text for the launch
 * and script code of an implementation.
 */
#include "platform/update_platform.h"

#include "platform/update_package.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vk {

namespace update_platform_detail {
UpdatePlatform* g_override = nullptr;
}  // namespace update_platform_detail

QString UpdatePlatform::environment(const char* name) const {
    return qEnvironmentVariable(name);
}

QString UpdatePlatform::userDataDirectory() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool UpdatePlatform::extractPackage(const QString& packagePath, const QString& folder, QString* error) const {
    return update_package::extractZip(packagePath, folder, error);
}

void UpdatePlatform::unblock(const QString&) const {}

UpdatePlatform& UpdatePlatform::instance() {
    if (update_platform_detail::g_override) return *update_platform_detail::g_override;
    // Built on the first call that finds no override, then kept: clearing the override later leads
    // back to this same object. The override itself stays its setter's property and must outlive
    // its use.
    static const std::unique_ptr<UpdatePlatform> system = createSystemUpdatePlatform();
    return *system;
}

void UpdatePlatform::setInstance(UpdatePlatform* platform) {
    update_platform_detail::g_override = platform;
}

QString buildWindowsCommandLineArgs(const QStringList& arguments) {
    static const QRegularExpression needsQuotes(QStringLiteral("[\\s\"]"));
    QStringList out;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) {
            // Without the pair of quotes an empty argument would vanish in the join and shift the
            // later ones: {"a b", "", "c"} gives "a b" "" c.
            out.append(QStringLiteral("\"\""));
        } else if (argument.contains(needsQuotes)) {
            QString inner = argument;
            inner.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            out.append(QLatin1Char('"') + inner + QLatin1Char('"'));
        } else {
            out.append(argument);
        }
    }
    return out.join(QLatin1Char(' '));
}

QString escapePsSingleQuoted(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

}  // namespace vk
