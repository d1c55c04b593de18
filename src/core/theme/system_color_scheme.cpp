/*
 * Tracks the desktop's light or dark preference in one shared object and announces changes of it.
 * The value comes from the remembered setting, from one portal read, or from the portal's change
 * signal. Portal results go through settle(), which publishes them with setBrightness() and then
 * updates the remembered name if it differs; useRemembered() only publishes. The settings file has
 * to be loaded before useRemembered() can find an earlier answer.
 */
#include "core/theme/system_color_scheme.h"

#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"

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
// Where the last answer is kept: "dark" or "light".
const QString kRememberedKey = QStringLiteral("system_color_scheme");
// A desk's portal answers within milliseconds; one that takes longer leaves the look as it is.
constexpr int kPortalReadMs = 500;

QString nameOf(ThemeBrightness brightness) {
    return brightness == ThemeBrightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Older portals wrap the value in one variant more than the newer ones.
QVariant unwrapped(QVariant value) {
    // The type check makes sure the value really is a QDBusVariant and not merely convertible to
    // one; the limit of four keeps the loop short on deeply nested input.
    for (int i = 0;
         i < 4 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace

SystemColorScheme& SystemColorScheme::instance() {
    // Allocated once and never deleted, so no QObject destructor runs during static teardown at
    // exit.
    static auto* scheme = new SystemColorScheme;
    return *scheme;
}

void SystemColorScheme::setBrightness(ThemeBrightness brightness) {
    // Keeps repeated portal answers from triggering another changed().
    if (brightness == m_brightness) return;
    m_brightness = brightness;
    Q_EMIT changed();
}

ThemeBrightness SystemColorScheme::fromPortalValue(const QVariant& value) {
    const QVariant plain = unwrapped(value);
    bool ok = false;
    // A value that does not convert leaves ok false and reads as light. A 1 wrapped in two
    // variants is unwrapped first and gives dark; a 2 gives light.
    const uint scheme = plain.toUInt(&ok);
    return ok && scheme == 1 ? ThemeBrightness::dark : ThemeBrightness::light;
}

void SystemColorScheme::useRemembered() {
    const std::optional<QString> remembered = LocalAppConfigStore::cachedString(kRememberedKey);
    setBrightness(remembered == QLatin1String("dark") ? ThemeBrightness::dark : ThemeBrightness::light);
}

void SystemColorScheme::settle(ThemeBrightness brightness) {
    setBrightness(brightness);
    // The name is handed to the coroutine below as a parameter, which its frame keeps. A capture
    // would live in the temporary lambda and be gone once the write suspends.
    const QString name = nameOf(brightness);
    // Nothing kept reads as light: a light desk writes nothing.
    if (LocalAppConfigStore::cachedString(kRememberedKey).value_or(QStringLiteral("light")) != name)
        spawn([](QString kept) -> QCoro::Task<void> {
            // A file that cannot be written only costs the next start its guess.
            co_await LocalAppConfigStore::writeString(kRememberedKey, kept);
        }(name));
}

QCoro::Task<void> SystemColorScheme::followPortal(QDBusConnection bus) {
    if (!bus.isConnected()) {
        settle(ThemeBrightness::light);
        co_return;
    }
    // Changes first, so none is lost between the read and the subscription.
    if (m_followedConnection != bus.name()) {
        // The bus name is stored only when subscribing succeeds, so a failed attempt is tried
        // again on the next call, while a repeated call on the same bus does not subscribe twice.
        if (bus.connect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                        SLOT(onSettingChanged(QString, QString, QDBusVariant))))
            m_followedConnection = bus.name();
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettings, QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    const QDBusMessage reply = co_await bus.asyncCall(call, kPortalReadMs);
    // A timeout says nothing about the preference, so both the brightness and the remembered
    // answer stay. Other errors, such as a missing portal service, fall through to light.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        co_return;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        settle(ThemeBrightness::light);
        co_return;
    }
    settle(fromPortalValue(reply.arguments().constFirst()));
}

void SystemColorScheme::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    // The signal reports changes of other settings as well, so everything but the colour scheme is
    // dropped.
    if (ns != kAppearance || key != kColorScheme) return;
    settle(fromPortalValue(value.variant()));
}

void SystemColorScheme::resetForTests() {
    if (!m_followedConnection.isEmpty()) {
        // Finds the connection again by its name; the arguments have to match those of the connect
        // call for the subscription to be removed.
        QDBusConnection(m_followedConnection)
            .disconnect(kPortalService, kPortalPath, kSettings, QStringLiteral("SettingChanged"), this,
                        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        m_followedConnection.clear();
    }
    // Assigned directly, so a reset does not emit changed().
    m_brightness = ThemeBrightness::light;
}

}  // namespace vk
