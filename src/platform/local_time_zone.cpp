#include "platform/local_time_zone.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace vk {

void pinLocalTimeZone() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (qEnvironmentVariableIsSet("TZ")) return;
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
}

}  // namespace vk
