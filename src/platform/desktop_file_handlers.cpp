/*
 * Answers from the desktop's registration files whether some application opens a type.
 * desktopHasHandlerFor() widens the type to its aliases and ancestors, collects the standard
 * folders and runs freedesktopHasHandlerFor(), then may run it again for a web browser. That
 * search reads the association lists and caches first and scans the .desktop files last, stopping
 * at the first match. listsHandler() parses both kinds of file, told apart by its desktopEntry
 * argument.
 */
#include "platform/desktop_file_handlers.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace vk {

namespace desktop_file_handlers_detail {

// The "type=app;app;" entries of an INI-like file, by section; a type listed with no
// application, or only under "Removed Associations", does not count.
bool listsHandler(const QString& path, const QSet<QString>& types, bool desktopEntry) {
    QFile file(path);
    // A missing or unreadable file lists nothing, so callers pass paths without checking that they
    // exist.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    QString section;
    bool noDisplay = false;
    bool hasType = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            section = line;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" and lines with nothing before it.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (desktopEntry) {
            // Other groups of a .desktop file may carry keys of their own, which say nothing about
            // the application's types.
            if (section != QLatin1String("[Desktop Entry]")) continue;
            // Only Hidden rules an application out; an entry with NoDisplay=true still counts as a
            // handler.
            if (key == QLatin1String("Hidden") && value == QLatin1String("true")) noDisplay = true;
            if (key != QLatin1String("MimeType")) continue;
            // A match is only noted, because a Hidden line may still follow further down.
            for (const QString& type : value.split(u';', Qt::SkipEmptyParts))
                if (types.contains(type.trimmed())) hasType = true;
            continue;
        }
        if (section == QLatin1String("[Removed Associations]")) continue;
        if (!types.contains(key)) continue;
        // "text/plain=editor.desktop;" counts; "text/plain=;" splits into no entries, and reading
        // goes on.
        if (!value.split(u';', Qt::SkipEmptyParts).isEmpty()) return true;
    }
    return desktopEntry && hasType && !noDisplay;
}

}  // namespace desktop_file_handlers_detail

bool freedesktopHasHandlerFor(const QStringList& mimeTypes, const QStringList& configDirs,
                              const QStringList& applicationDirs) {
    namespace d = desktop_file_handlers_detail;
    const QSet<QString> types(mimeTypes.begin(), mimeTypes.end());
    // Also reached when the caller removed its one type, as can happen when
    // application/octet-stream itself is asked for.
    if (types.isEmpty()) return false;
    const QString mimeapps = QStringLiteral("mimeapps.list");
    for (const QString& dir : configDirs)
        if (d::listsHandler(QDir(dir).filePath(mimeapps), types, false)) return true;
    for (const QString& dir : applicationDirs) {
        const QDir folder(dir);
        if (d::listsHandler(folder.filePath(mimeapps), types, false)) return true;
        if (d::listsHandler(folder.filePath(QStringLiteral("mimeinfo.cache")), types, false)) return true;
    }
    // No cache names the type: the applications themselves (a cache may be missing or stale).
    for (const QString& dir : applicationDirs) {
        const QDir folder(dir);
        if (!folder.exists()) continue;
        // Looks at the folder's own entries only, not at subfolders.
        const QStringList entries =
            folder.entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& entry : entries)
            if (d::listsHandler(folder.filePath(entry), types, true)) return true;
    }
    return false;
}

bool desktopHasHandlerFor(const QString& mimeType) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QStringList types;
    const QMimeType mime = QMimeDatabase().mimeTypeForName(mimeType);
    if (mime.isValid()) {
        // For text/csv the ancestors bring in text/plain, so a plain text editor is enough, and
        // the browser check below applies as well.
        types << mime.name() << mime.aliases();
        types << mime.allAncestors();
    } else {
        // A type unknown to the MIME database has no known relatives and is searched for under its
        // own name.
        types << mimeType;
    }
    // application/octet-stream is every file's ancestor: an application for it would claim all.
    types.removeAll(QStringLiteral("application/octet-stream"));
    QStringList configDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    QStringList applicationDirs;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        applicationDirs << QDir(data).filePath(QStringLiteral("applications"));
    if (freedesktopHasHandlerFor(types, configDirs, applicationDirs)) return true;
    // With no application of its own, xdg-open hands the file to the web browser, which shows
    // PDFs, pictures and plain text.
    const bool browserShows = types.contains(QStringLiteral("application/pdf")) ||
                              types.contains(QStringLiteral("text/plain")) ||
                              mimeType.startsWith(QLatin1String("image/"));
    if (!browserShows) return false;
    // xdg-open takes its browser from this variable, so no registration is needed when it is set.
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    return freedesktopHasHandlerFor({QStringLiteral("x-scheme-handler/http"), QStringLiteral("text/html")},
                                    configDirs, applicationDirs);
#else
    Q_UNUSED(mimeType);
    return true;
#endif
}

}  // namespace vk
