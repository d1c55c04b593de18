#pragma once

#include <QString>
#include <QStringList>

namespace vk {

// Whether the desktop has an application registered for a file type. On a freedesktop system
// the launcher starts "xdg-open" and reports success whether or not anything then opens the
// file, so a file with no application for it would fail in silence; this answers from the
// desktop's own registrations instead: the user's and the system's mimeapps.list, the
// applications' mimeinfo.cache and, where no cache was built, the MimeType lines of the
// .desktop files. Aliases and parent types count (a text/csv file opens in a text/plain editor);
// a PDF, a picture or a text also counts as opened when a web browser is registered, as
// xdg-open then hands it to the browser.
// Elsewhere (Windows, macOS) the system's own open call reports a missing application, and
// this answers true.
bool desktopHasHandlerFor(const QString& mimeType);

// The freedesktop search itself, over the given folders: configDirs hold mimeapps.list,
// applicationDirs hold mimeapps.list, mimeinfo.cache and .desktop files. Never fails.
bool freedesktopHasHandlerFor(const QStringList& mimeTypes, const QStringList& configDirs,
                              const QStringList& applicationDirs);

}  // namespace vk
