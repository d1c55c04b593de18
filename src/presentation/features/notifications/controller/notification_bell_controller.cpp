#include "presentation/features/notifications/controller/notification_bell_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/json/json_readers.h"
#include "services/notifications/in_app_notification_center.h"

#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace vk {

namespace {

// An integer as a number or as a text holding one; none otherwise.
std::optional<qint64> integerOf(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) return static_cast<qint64>(value.get<double>());
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return parsed;
    }
    return std::nullopt;
}

const Json* present(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

QString asReceived(const Json& object, const char* key) {
    const Json* value = present(object, key);
    return value ? json::textForm(*value) : QString();
}

PaymentReminderRow rowFor(const Json& reminder) {
    PaymentReminderRow row;
    row.nome = asReceived(reminder, "nome");
    row.subtitle = asReceived(reminder, "nextPaymentDate") + QStringLiteral(" — ") +
                   asReceived(reminder, "nextPaymentAmount");
    row.registrarLocation = NotificationBellController::registrarLocationFor(JsonObject(reminder));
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
    syncNotices();
}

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

std::optional<QString> NotificationBellController::registrarLocationFor(const JsonObject& reminderObject) {
    const Json& reminder = reminderObject.json();
    if (!reminder.is_object() || !present(reminder, "codigo")) return std::nullopt;
    std::optional<qint64> employee = integerOf(reminder.at("codigo"));
    if (!employee) {
        if (const Json* other = present(reminder, "codigo_funcionario")) employee = integerOf(*other);
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("open_payment_for"), QString::number(employee.value_or(0)));
    if (const Json* id = present(reminder, "id")) {
        if (const std::optional<qint64> value = integerOf(*id))
            query.addQueryItem(QStringLiteral("lembrete_id"), QString::number(*value));
    }
    if (present(reminder, "valor_previsto"))
        query.addQueryItem(QStringLiteral("valor_previsto"), asReceived(reminder, "valor_previsto"));
    if (present(reminder, "data_vencimento"))
        query.addQueryItem(QStringLiteral("data_vencimento"), asReceived(reminder, "data_vencimento"));
    return employeesLocation() + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

OwnedTask<void> NotificationBellController::loadReminders() {
    if (!m_sources.fetchReminders) co_return;
    const QPointer<NotificationBellController> self(this);
    std::optional<ReadResult<JsonObject>> answer;
    try {
        answer = co_await m_sources.fetchReminders();
    } catch (...) {
        co_return;  // the old values stay
    }
    if (!self) co_return;
    // Reminders that could not be read are no "nothing due": the old values stay, and the
    // panel tells the failure.
    if (!*answer) {
        const QString error = answer->error();
        update([&error](NotificationBellState& s) { s.remindersError = error; });
        co_return;
    }
    const Json& body = answer->value().json();
    if (!body.is_object()) co_return;
    int count = 0;
    if (const Json* value = present(body, "count")) count = static_cast<int>(integerOf(*value).value_or(0));
    QList<PaymentReminderRow> rows;
    if (const Json* list = present(body, "reminders"); list && list->is_array())
        for (const Json& item : *list)
            if (item.is_object()) rows.append(rowFor(item));
    update([count, &rows](NotificationBellState& s) {
        s.reminderCount = count;
        s.reminders = rows;
        s.remindersError.reset();
    });
}

OwnedTask<void> NotificationBellController::reloadOfflineCounts() {
    const QPointer<NotificationBellController> self(this);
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
    if (!self) co_return;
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
    co_await std::move(reminders);
    co_await std::move(offline);
    syncNotices();
    update([](NotificationBellState& s) { s.loading = false; });
}

void NotificationBellController::refreshAllowed() {
    const bool before = state().allowed;
    syncNotices();
    if (!before && state().allowed) start();
}

void NotificationBellController::dismiss(const QString& noticeId) {
    m_center.dismiss(noticeId);
}

}  // namespace vk
