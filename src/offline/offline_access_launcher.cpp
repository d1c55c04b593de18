#include "offline/offline_access_launcher.h"

namespace vk {

bool OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind kind) {
    return kind == ConnectivityKind::noInternet || kind == ConnectivityKind::serverUnavailable;
}

QString OfflineAccessLauncher::offlineRoute() {
    return QStringLiteral("/offline");
}

}  // namespace vk
