/*
 * Builds the Windows toast XML as plain strings and, separately, shows a toast through the
 * platform's notifier. custom and fallback share toastBody, which escapes title and text.
 * showDesktopToast builds no XML itself: it hands the notifier the fixed title and the raw,
 * unescaped text.
 */
#include "services/notifications/desktop_toast.h"

#include "platform/desktop_notifier.h"

namespace vk {

const QString WindowsToastXml::kTitle = QStringLiteral("♻️ Varkendal · Itens recuperados");

QString WindowsToastXml::escapeXml(const QString& text) {
    QString out = text;
    // The ampersand goes first: replaced after "<", it would turn the fresh "&lt;" into
    // "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

namespace {
// image is inserted as ready markup, so the caller escapes what it puts inside; an empty string
// leaves the element out.
QString toastBody(const QString& text, const QString& image) {
    return QStringLiteral("<toast activationType=\"protocol\"><visual><binding template=\"ToastGeneric\">") +
           image + QStringLiteral("<text>") + WindowsToastXml::escapeXml(WindowsToastXml::kTitle) +
           QStringLiteral("</text><text>") + WindowsToastXml::escapeXml(text) +
           QStringLiteral("</text></binding></visual></toast>");
}
}  // namespace

QString WindowsToastXml::custom(const QString& text, const QString& iconFileUri) {
    const QString image = QStringLiteral("<image placement=\"appLogoOverride\" hint-crop=\"circle\" src=\"") +
                          escapeXml(iconFileUri) + QStringLiteral("\"/>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + toastBody(text, image);
}

QString WindowsToastXml::fallback(const QString& text) {
    return toastBody(text, QString());
}

QCoro::Task<void> showDesktopToast(QString text) {
    try {
        // The handler below also catches what the awaited show raises, so callers need no
        // handling.
        co_await DesktopNotifier::instance().show(WindowsToastXml::kTitle, text);
    } catch (...) {
        // A toast that cannot be shown is not worth an error.
    }
}

}  // namespace vk
