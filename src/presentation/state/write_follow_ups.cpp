/*
 * Keeps the current follow-up owner reachable from anywhere and delivers its messages to the first
 * listener available: the asking screen, the bell, then the log.
 */
#include "presentation/state/write_follow_ups.h"

#include "core/time/clock.h"
#include "services/notifications/in_app_notification_center.h"

#include <QDateTime>
#include <QDebug>

namespace vk {

namespace write_follow_ups_detail {
// Does not own the object; the destructor empties it when the placed one goes.
WriteFollowUps* placed = nullptr;
}  // namespace write_follow_ups_detail

WriteFollowUps::WriteFollowUps(QObject* parent) : QObject(parent) {}

WriteFollowUps::~WriteFollowUps() {
    if (write_follow_ups_detail::placed == this) write_follow_ups_detail::placed = nullptr;
}

WriteFollowUps& WriteFollowUps::instance() {
    if (write_follow_ups_detail::placed) return *write_follow_ups_detail::placed;
    // Created on the first call that finds nothing placed, and kept until the process ends.
    static WriteFollowUps process;
    return process;
}

void WriteFollowUps::setInstance(WriteFollowUps* followUps) {
    write_follow_ups_detail::placed = followUps;
}

void WriteFollowUps::setNotices(InAppNotificationCenter* notices) {
    m_notices = notices;
}

void WriteFollowUps::tell(const QPointer<QObject>& asker, const std::function<void(const QString&)>& onAsker,
                          const QString& title, const QString& text) {
    // Both are needed: a living asker without a callback falls through to the bell.
    if (asker && onAsker) {
        onAsker(text);
        return;
    }
    if (m_notices) {
        // One clock reading serves the id and the creation time, so they agree.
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
    qWarning().noquote() << QStringLiteral("[follow-up] ") + title + QStringLiteral(": ") + text;
}

}  // namespace vk
