#pragma once

#include "core/state/state_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vk {

// draftRecovery: a draft restored at start; writeFollowUp: what a write the server accepted could
// not finish once its screen was gone.
enum class InAppNotificationKind { draftRecovery, writeFollowUp };

struct InAppNotificationItem {
    QString id;
    QString title;
    QString body;
    QDateTime createdAt;
    InAppNotificationKind kind = InAppNotificationKind::draftRecovery;

    bool operator==(const InAppNotificationItem&) const = default;
};

struct InAppNotificationList {
    QList<InAppNotificationItem> items;  // newest first
    bool operator==(const InAppNotificationList&) const = default;
};

// The notices of this run of the program, newest first, at most 30; nothing is kept on disk.
class InAppNotificationCenter : public StateController<InAppNotificationList> {
    Q_OBJECT
  public:
    static constexpr int kMaxItems = 30;
    using StateController::StateController;

    const QList<InAppNotificationItem>& items() const { return state().items; }
    // Puts the item first and keeps the 30 newest.
    void push(const InAppNotificationItem& item);
    // Removes every item with that id.
    void dismiss(const QString& id);
};

}  // namespace vk
