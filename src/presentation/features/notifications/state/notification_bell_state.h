#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One payment reminder of the bell's panel.
struct PaymentReminderRow {
    QString nome;
    QString subtitle;  // "nextPaymentDate — nextPaymentAmount", as received
    // The employees page opening this payment; none when the reminder has no "codigo".
    std::optional<QString> registrarLocation;

    bool operator==(const PaymentReminderRow&) const = default;
};

struct NotificationBellState {
    bool allowed = false;  // the user may see notifications
    int reminderCount = 0;
    QList<PaymentReminderRow> reminders;
    // The last reload could not read the reminders: those shown are the last ones read, and the
    // panel says so instead of "Nenhuma notificação no momento.".
    std::optional<QString> remindersError;
    int pendingOfflineOrders = 0;
    int pendingOfflinePayees = 0;
    int noticeCount = 0;
    bool loading = false;

    int badgeCount() const {
        return reminderCount + noticeCount + pendingOfflineOrders + pendingOfflinePayees;
    }
    bool hasPendingOffline() const { return pendingOfflineOrders > 0 || pendingOfflinePayees > 0; }
    bool nothingToShow() const {
        return noticeCount == 0 && reminders.isEmpty() && !hasPendingOffline() && !remindersError;
    }

    bool operator==(const NotificationBellState&) const = default;
};

}  // namespace vk
