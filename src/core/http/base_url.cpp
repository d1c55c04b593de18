#include "core/http/base_url.h"

#include "core/build_config.h"

namespace vk {

QString defaultServerHost() {
    return QString::fromUtf8(build::kDefaultServerHost);
}

QString computeApiBaseUrlFrom() {
    return QStringLiteral("https://") + defaultServerHost() + QStringLiteral(":5050");
}

}  // namespace vk
