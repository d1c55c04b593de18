#include "platform/url_launcher.h"

#include <QDesktopServices>

namespace vk {

namespace url_launcher_detail {

UrlLauncher*& current() {
    static UrlLauncher* launcher = nullptr;
    return launcher;
}

}  // namespace url_launcher_detail

bool DesktopUrlLauncher::openUrl(const QUrl& url) {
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
