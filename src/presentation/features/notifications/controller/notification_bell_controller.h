#pragma once

#include "core/async/owned_task.h"
#include "core/state/state_controller.h"
#include "domain/entities/lembrete_pagamento.h"
#include "domain/errors/read_result.h"
#include "presentation/features/notifications/state/notification_bell_state.h"

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

class InAppNotificationCenter;
class SalesLocalDataSource;

// The bell's counts and the content of its panel: the employees' payment reminders, the
// offline sends still pending and the in-app notices. The counts are those of the last
// reload; the notice count follows the centre at once.
class NotificationBellController : public StateController<NotificationBellState> {
    Q_OBJECT
  public:
    struct Sources {
        std::function<QCoro::Task<ReadResult<LembretesPagamento>>()> fetchReminders;
        std::function<QCoro::Task<int>()> countPendingSync;
        std::function<QCoro::Task<int>()> countPendingPagamentoSync;
        // What sends the offline store's orders and payees when the bell opens their screens.
        SalesLocalDataSource* offlineSender = nullptr;
    };

    NotificationBellController(InAppNotificationCenter& center, Sources sources, QObject* parent = nullptr);

    InAppNotificationCenter& center() const { return m_center; }
    SalesLocalDataSource* offlineSender() const { return m_sources.offlineSender; }

    // Schedules the first reload for users who may see notifications.
    void start();
    // Both loads at once; a failing one keeps its old values (reminders that could not be read
    // also leave remindersError set).
    OwnedTask<void> reload();
    OwnedTask<void> reloadOfflineCounts();
    void dismiss(const QString& noticeId);
    // The session or its permissions changed: asks again whether the bell shows, and loads
    // once it starts to.
    void refreshAllowed();

    // The employees page that registers the reminder's payment; none when the reminder names no
    // employee ("codigo").
    static std::optional<QString> registrarLocationFor(const LembretePagamento& reminder);
    static QString employeesLocation() { return QStringLiteral("/sales/employees"); }

  private:
    void syncNotices();
    OwnedTask<void> loadReminders();

    InAppNotificationCenter& m_center;
    Sources m_sources;
};

}  // namespace vk
