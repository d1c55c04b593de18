#pragma once

#include "core/auth/user_account.h"
#include "core/json/json_object.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;

// The signed-in user's permissions kept in the offline store, so the offline shell grants what
// the user had the last time the catalogue was taken.
class OfflineRbacSnapshotService {
  public:
    OfflineRbacSnapshotService() = delete;

    // The permission service's codes when it has them loaded (every code for a master), else
    // the account's list; the account's id and privilege, or null without an account.
    static QCoro::Task<void> save(std::optional<UserAccount> account, OfflineDatabase* store = nullptr);
    // The stored snapshot; nothing when absent, blank, not JSON or not an object.
    static QCoro::Task<std::optional<JsonObject>> read(OfflineDatabase* store = nullptr);
    // Loads the snapshot into the permission service as the complete set (an empty list grants
    // nothing); without a snapshot nothing changes.
    static QCoro::Task<void> applyToPermissionService(OfflineDatabase* store = nullptr);
    // The snapshot as the permission service takes it: master only for the boolean true,
    // codes trimmed with blanks and nulls dropped.
    static void applySnapshot(const JsonObject& snapshot);
};

}  // namespace vk
