#pragma once

#include <QUrl>

namespace vk {

// Opens an address in the user's default application for it (a web page in the browser).
// Addresses never pass through a command shell.
class UrlLauncher {
  public:
    virtual ~UrlLauncher() = default;
    // False when the system could not open it.
    virtual bool openUrl(const QUrl& url) = 0;

    // The process-wide launcher: the desktop's unless a test set its own.
    static UrlLauncher& instance();
    static void setInstance(UrlLauncher* launcher);  // nullptr restores the desktop one
};

// QDesktopServices::openUrl; a local file whose type no desktop application takes is refused
// (false) rather than handed to a launcher that would fail in silence.
class DesktopUrlLauncher : public UrlLauncher {
  public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace vk
