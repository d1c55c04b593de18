#include "core/theme/system_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <qcoro/qcorodbuspendingcall.h>

namespace vk {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// Older portals wrap the value in one variant more than the newer ones.
QVariant unwrapped(QVariant value) {
    for (int i = 0;
         i < 4 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace

SystemColorScheme& SystemColorScheme::instance() {
    static auto* scheme = new SystemColorScheme;
    return *scheme;
}

void SystemColorScheme::setBrightness(ThemeBrightness brightness) {
    if (brightness == m_brightness) return;
    m_brightness = brightness;
    Q_EMIT changed();
}

ThemeBrightness SystemColorScheme::fromPortalValue(const QVariant& value) {
    const QVariant plain = unwrapped(value);
    bool ok = false;
    const uint scheme = plain.toUInt(&ok);
    return ok && scheme == 1 ? ThemeBrightness::dark : ThemeBrightness::light;
}

QCoro::Task<void> SystemColorScheme::followPortal(QDBusConnection bus) {
    if (!bus.isConnected()) co_return;
    // Changes first, so none is lost between the read and the subscription.
    if (m_followedConnection != bus.name()) {
        if (bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                        SLOT(onSettingChanged(QString, QString, QDBusVariant))))
            m_followedConnection = bus.name();
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings, QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    const QDBusMessage reply = co_await bus.asyncCall(call, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return;
    setBrightness(fromPortalValue(reply.arguments().constFirst()));
}

void SystemColorScheme::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    if (ns != kAppearance || key != kColorScheme) return;
    setBrightness(fromPortalValue(value.variant()));
}

void SystemColorScheme::resetForTests() {
    if (!m_followedConnection.isEmpty()) {
        QDBusConnection(m_followedConnection)
            .disconnect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        m_followedConnection.clear();
    }
    m_brightness = ThemeBrightness::light;
}

}  // namespace vk
