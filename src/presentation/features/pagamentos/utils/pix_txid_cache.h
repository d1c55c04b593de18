#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The tenant number that this program's PIX transaction ids carry, loaded once per process.
// Empty means no transaction id can be made.
class PixTxidCache {
  public:
    PixTxidCache() = delete;

    // Does nothing when a number above 0 is cached. Otherwise takes the device registration's
    // tenant id (1 or more), else the stored tenant code ("vk 1012", "1012": digits only, a
    // value above 1000 counting as itself less 1000). Never fails.
    static QCoro::Task<void> ensureLoaded();

    static std::optional<int> tenant();
    static bool isLoaded();
    static void resetForTests();

    // The tenant number a stored tenant code stands for, or none.
    static std::optional<int> tenantFromCode(const QString& code);
};

}  // namespace vk
