#pragma once

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The restricted-mode switch and the receipt reveal password. In restricted mode the offline
// purchase and its provisional receipt hide the values; the receipt's link shows them only
// after the reveal password.
class OfflineRestrictedSettingsStore {
  public:
    OfflineRestrictedSettingsStore() = delete;

    static constexpr int kMinLength = 4;

    // The stored flag is "1" or "true".
    static QCoro::Task<bool> isRestricted();
    static QCoro::Task<void> setRestricted(bool on);
    // The reveal password, or else its hash, is stored and not blank.
    static QCoro::Task<bool> hasRevealPassword();
    // The reveal password trimmed; nothing when absent or empty.
    static QCoro::Task<std::optional<QString>> getRevealPassword();
    // The settings' one save of the restricted card: checks and stores the reveal password
    // (when one is typed, or when restricted mode is switched on without one stored), then the
    // flag. A refusal leaves everything as it was.
    static QCoro::Task<void> save(bool restricted, QString password, QString confirm);

  private:
    static QCoro::Task<void> storeRevealPassword(QString password);
};

}  // namespace vk
