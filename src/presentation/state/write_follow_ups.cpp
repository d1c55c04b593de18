#include "presentation/state/write_follow_ups.h"

#include "core/time/clock.h"
#include "core/ui/snack_bar.h"
#include "services/notifications/in_app_notification_center.h"

#include <QApplication>
#include <QDateTime>

namespace vk {

namespace write_follow_ups_detail {
WriteFollowUps* placed = nullptr;
}  // namespace write_follow_ups_detail

WriteFollowUps::WriteFollowUps(QObject* parent) : QObject(parent) {}

WriteFollowUps::~WriteFollowUps() {
    if (write_follow_ups_detail::placed == this) write_follow_ups_detail::placed = nullptr;
}

WriteFollowUps& WriteFollowUps::instance() {
    if (write_follow_ups_detail::placed) return *write_follow_ups_detail::placed;
    static WriteFollowUps process;
    return process;
}

void WriteFollowUps::setInstance(WriteFollowUps* followUps) {
    write_follow_ups_detail::placed = followUps;
}

void WriteFollowUps::tell(const QPointer<QObject>& asker, const std::function<void(const QString&)>& onAsker,
                          const QString& title, const QString& text) {
    if (asker && onAsker) {
        onAsker(text);
        return;
    }
    if (m_notices) {
        const QDateTime now = Clock::instance().now();
        InAppNotificationItem item;
        item.id = QStringLiteral("write_follow_up_") + QString::number(now.toMSecsSinceEpoch());
        item.title = title;
        item.body = text;
        item.createdAt = now;
        item.kind = InAppNotificationKind::writeFollowUp;
        m_notices->push(item);
        return;
    }
    if (QWidget* window = QApplication::activeWindow()) SnackBar::show(window, text);
}

}  // namespace vk
