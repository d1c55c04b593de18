/*
 * Keeps the state behind the notification bell: the notice count, the permission to show it,
 * payment reminders and counts of offline work. Notices are pushed by the centre's stateChanged
 * signal, while reminders and offline counts are pulled by reload(), which start() schedules. The
 * loaders change the state through update() and leave the old values standing when a source fails,
 * so the bell does not fall back to zero on an error.
 */
#include "presentation/features/notifications/controller/notification_bell_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "services/notifications/in_app_notification_center.h"

#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace vk {

namespace {

// The row has no location to open when the reminder carries no code.
PaymentReminderRow rowFor(const LembretePagamento& reminder) {
    PaymentReminderRow row;
    row.nome = reminder.nome;
    row.subtitle = reminder.proximaData + QStringLiteral(" — ") + reminder.proximoValor;
    row.registrarLocation = NotificationBellController::registrarLocationFor(reminder);
    return row;
}

}  // namespace

NotificationBellController::NotificationBellController(InAppNotificationCenter& center, Sources sources,
                                                       QObject* parent)
    : StateController<NotificationBellState>(NotificationBellState{}, parent),
      m_center(center),
      m_sources(std::move(sources)) {
    connect(&m_center, &InAppNotificationCenter::stateChanged, this,
            &NotificationBellController::syncNotices);
    // Takes in the notices that were there before the connection.
    syncNotices();
}

// Reads the permission along with the count, so each change in the centre also refreshes it.
void NotificationBellController::syncNotices() {
    const int notices = static_cast<int>(m_center.items().size());
    const bool allowed = AccessControl::canShowNotificationBell();
    update([notices, allowed](NotificationBellState& s) {
        s.noticeCount = notices;
        s.allowed = allowed;
    });
}

void NotificationBellController::start() {
    syncNotices();
    if (!state().allowed) return;
    // Once the current work is done, as the frame's first paint would be.
    QTimer::singleShot(0, this, [this] { spawn(this, reload()); });
}

// Employee 7 and reminder 3 give the employees location followed by
// "?open_payment_for=7&lembrete_id=3". Optional fields without a value are left out of the query.
std::optional<QString> NotificationBellController::registrarLocationFor(const LembretePagamento& reminder) {
    if (!reminder.temCodigo) return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("open_payment_for"),
                       QString::number(reminder.codigoFuncionario.value_or(0)));
    if (reminder.id) query.addQueryItem(QStringLiteral("lembrete_id"), QString::number(*reminder.id));
    if (reminder.valorPrevisto) query.addQueryItem(QStringLiteral("valor_previsto"), *reminder.valorPrevisto);
    if (reminder.dataVencimento)
        query.addQueryItem(QStringLiteral("data_vencimento"), *reminder.dataVencimento);
    return employeesLocation() + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

OwnedTask<void> NotificationBellController::loadReminders() {
    if (!m_sources.fetchReminders) co_return;
    // Outside the try block because it is used after it. Past the catch it holds a result, so the
    // test below asks whether that result is an error.
    std::optional<ReadResult<LembretesPagamento>> answer;
    try {
        answer = co_await m_sources.fetchReminders();
    } catch (...) {
        co_return;  // the old values stay
    }
    // Reminders that could not be read are no "nothing due": the old values stay, and the
    // panel tells the failure.
    if (!*answer) {
        const QString error = answer->error();
        update([&error](NotificationBellState& s) { s.remindersError = error; });
        co_return;
    }
    const LembretesPagamento& lidos = answer->value();
    // The count is the source's own figure, not the number of rows.
    const int count = lidos.quantidade;
    QList<PaymentReminderRow> rows;
    rows.reserve(lidos.lembretes.size());
    for (const LembretePagamento& lembrete : lidos.lembretes) rows.append(rowFor(lembrete));
    update([count, &rows](NotificationBellState& s) {
        s.reminderCount = count;
        s.reminders = rows;
        // A successful read clears the error of an earlier one.
        s.remindersError.reset();
    });
}

// Each count has its own try block, so a failure of the first does not stop the second. An empty
// optional means not read and leaves the old count; a count of 0 is written.
OwnedTask<void> NotificationBellController::reloadOfflineCounts() {
    std::optional<int> orders;
    std::optional<int> payees;
    try {
        if (m_sources.countPendingSync) orders = co_await m_sources.countPendingSync();
    } catch (...) {
    }
    try {
        if (m_sources.countPendingPagamentoSync) payees = co_await m_sources.countPendingPagamentoSync();
    } catch (...) {
    }
    update([orders, payees](NotificationBellState& s) {
        if (orders) s.pendingOfflineOrders = *orders;
        if (payees) s.pendingOfflinePayees = *payees;
    });
}

OwnedTask<void> NotificationBellController::reload() {
    update([](NotificationBellState& s) { s.loading = true; });
    // Both run at once; each keeps its old values when it fails.
    QCoro::Task<void> reminders = loadReminders();
    QCoro::Task<void> offline = reloadOfflineCounts();
    // QCoro tasks start when created, so both loads are under way by now. Awaiting the two in turn
    // keeps loading set until the slower one is done.
    co_await std::move(reminders);
    co_await std::move(offline);
    // Notices and permission may have changed during the waits.
    syncNotices();
    update([](NotificationBellState& s) { s.loading = false; });
}

// Loads only on the change from not allowed to allowed; the old value has to be read before
// syncNotices() overwrites it.
void NotificationBellController::refreshAllowed() {
    const bool before = state().allowed;
    syncNotices();
    if (!before && state().allowed) start();
}

void NotificationBellController::dismiss(const QString& noticeId) {
    // The count is not touched here; it follows when the centre emits stateChanged.
    m_center.dismiss(noticeId);
}

}  // namespace vk
