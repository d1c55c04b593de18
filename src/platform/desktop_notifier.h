#pragma once

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace vk {

// Shows a notification on the desktop, outside the program's window. Implementations never
// throw; they answer whether the notification was handed to the desktop.
class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;
    virtual QCoro::Task<bool> show(QString title, QString text) = 0;

    // The process-wide notifier: the platform's (the session bus's notification service on
    // Linux) unless a test put its own.
    static DesktopNotifier& instance();
    static void setInstance(DesktopNotifier* notifier);  // nullptr restores the platform's
};

// The freedesktop notification service on a D-Bus connection (the session bus by default).
std::unique_ptr<DesktopNotifier> createDBusDesktopNotifier(const QString& connectionName = {});

}  // namespace vk
