/*
 * Redirects the process's home and data folders into a temporary directory, and offers small
 * helpers to write and read files. Every change of a variable goes through setEnv or unsetEnv,
 * which call remember first, and the destructor undoes what remember saved. The environment is
 * shared by the whole process, so overlapping instances must end in reverse order.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace vk::test {

TempHome::TempHome() {
    setEnv("HOME", m_dir.path().toLocal8Bit());
    unsetEnv("USERPROFILE");
    setEnv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    setEnv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/.config")).toLocal8Bit());
    setEnv("XDG_CACHE_HOME", (m_dir.path() + QStringLiteral("/.cache")).toLocal8Bit());
    unsetEnv("LOCALAPPDATA");
    unsetEnv("POINT_SERVER_HOST");
    unsetEnv("POINT_SERVER_PORT");
}

TempHome::~TempHome() {
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        // An empty optional marks a variable that did not exist before; it is removed again, not
        // set to empty text.
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void TempHome::remember(const char* name) {
    // Only the first value counts: after HOME is set here and again by a test, the saved one is
    // still the value from before this object.
    if (m_saved.contains(name)) return;
    m_saved.insert(name,
                   qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
}

void TempHome::setEnv(const char* name, const QByteArray& value) {
    remember(name);
    qputenv(name, value);
}

void TempHome::unsetEnv(const char* name) {
    remember(name);
    qunsetenv(name);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace vk::test
