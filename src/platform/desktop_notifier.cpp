/*
 * Picks the process-wide notifier: one given to setInstance() wins, otherwise the platform's is
 * built on first need and kept. The installed pointer is not owned, so its object must outlive its
 * use here.
 */
#include "platform/desktop_notifier.h"

namespace vk {

namespace {

class NullNotifier final : public DesktopNotifier {
  public:
    QCoro::Task<bool> show(QString, QString) override { co_return false; }
};

DesktopNotifier*& current() {
    static DesktopNotifier* notifier = nullptr;
    return notifier;
}

DesktopNotifier& platformNotifier() {
#ifdef Q_OS_LINUX
    static std::unique_ptr<DesktopNotifier> notifier = createDBusDesktopNotifier();
#else
    static std::unique_ptr<DesktopNotifier> notifier = std::make_unique<NullNotifier>();
#endif
    return *notifier;
}

}  // namespace

DesktopNotifier& DesktopNotifier::instance() {
    return current() ? *current() : platformNotifier();
}

void DesktopNotifier::setInstance(DesktopNotifier* notifier) {
    current() = notifier;
}

}  // namespace vk
