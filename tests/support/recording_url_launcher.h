#pragma once

#include "platform/url_launcher.h"

#include <QList>
#include <QUrl>

namespace vk::test {

// Takes the place of the system's launcher for its lifetime and keeps every address it was
// asked to open; `answer` is what it tells the caller.
class RecordingUrlLauncher final : public UrlLauncher {
  public:
    RecordingUrlLauncher() { UrlLauncher::setInstance(this); }
    ~RecordingUrlLauncher() override { UrlLauncher::setInstance(nullptr); }
    RecordingUrlLauncher(const RecordingUrlLauncher&) = delete;
    RecordingUrlLauncher& operator=(const RecordingUrlLauncher&) = delete;

    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
};

}  // namespace vk::test
