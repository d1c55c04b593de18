#include "platform/url_launcher.h"

#include "platform/desktop_file_handlers.h"

#include <QDesktopServices>
#include <QMimeDatabase>

namespace vk {

namespace url_launcher_detail {

UrlLauncher*& current() {
    static UrlLauncher* launcher = nullptr;
    return launcher;
}

}  // namespace url_launcher_detail

bool DesktopUrlLauncher::openUrl(const QUrl& url) {
    // A local file with no application for its type would be "opened" without anything
    // showing: the caller is told instead, so it can say so.
    if (url.isLocalFile()) {
        const QString type = QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name();
        if (!desktopHasHandlerFor(type)) return false;
    }
    return QDesktopServices::openUrl(url);
}

UrlLauncher& UrlLauncher::instance() {
    if (UrlLauncher* set = url_launcher_detail::current()) return *set;
    static DesktopUrlLauncher desktop;
    return desktop;
}

void UrlLauncher::setInstance(UrlLauncher* launcher) {
    url_launcher_detail::current() = launcher;
}

}  // namespace vk
