#pragma once

#include "core/network/connectivity_diagnostic.h"

#include <QString>

namespace vk {

// The way from the online screens into the offline mode.
class OfflineAccessLauncher {
  public:
    // The offline mode only helps when the internet or the server is missing.
    static bool shouldOfferOfflineEntry(ConnectivityKind kind);
    // The location of the offline mode page.
    static QString offlineRoute();
};

}  // namespace vk
