#include "platform/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <qcoro/qcorodbuspendingcall.h>

namespace vk {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The notification service reads the body as light markup: keep the text as typed.
QString escapeMarkup(QString text) {
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

class DBusDesktopNotifier final : public DesktopNotifier {
  public:
    explicit DBusDesktopNotifier(QString connectionName) : m_connectionName(std::move(connectionName)) {}

    QCoro::Task<bool> show(QString title, QString text) override {
        QDBusConnection bus =
            m_connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_connectionName);
        if (!bus.isConnected()) co_return false;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        // The program's icon and its desktop entry, so the desk groups and shows it as the program.
        const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("varkendal")}};
        call << QStringLiteral("Varkendal") << quint32(0) << QStringLiteral("varkendal") << title
             << escapeMarkup(text) << QStringList() << hints << qint32(-1);
        const QDBusMessage reply = co_await bus.asyncCall(call);
        co_return reply.type() == QDBusMessage::ReplyMessage;
    }

  private:
    QString m_connectionName;
};

}  // namespace

std::unique_ptr<DesktopNotifier> createDBusDesktopNotifier(const QString& connectionName) {
    return std::make_unique<DBusDesktopNotifier>(connectionName);
}

}  // namespace vk
