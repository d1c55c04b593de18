/*
 * Builds the API address from the build's host on each call, unless a process-wide override is
 * set.
 */
#include "core/http/base_url.h"

#include "platform/build_config.h"

namespace vk {

namespace {
QString& baseUrlOverride() {
    static QString address;
    return address;
}
}  // namespace

QString defaultServerHost() {
    return QString::fromUtf8(build::kDefaultServerHost);
}

QString computeApiBaseUrlFrom() {
    if (!baseUrlOverride().isEmpty()) return baseUrlOverride();
    return QStringLiteral("https://") + defaultServerHost() + QStringLiteral(":5050");
}

void setApiBaseUrlForTests(const QString& baseUrl) {
    // Trimmed before storing, so a text of blanks also goes back to the build's server.
    baseUrlOverride() = baseUrl.trimmed();
}

}  // namespace vk
