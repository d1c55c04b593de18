#pragma once

// The secure-storage keys of offline mode (the operating system's store of secrets of the
// current user; never the offline database nor the preference file).
namespace vk::OfflineSecureKeys {

// bcrypt hash of the trimmed offline password.
inline constexpr const char* passwordHash = "offline_mode_password_hash_v1";
// {"attempts": n} and, once locked, "locked_until" (local ISO 8601 time).
inline constexpr const char* lock = "offline_mode_lock_v1";
// "1" when restricted mode is on, "0" when off.
inline constexpr const char* restrictedMode = "offline_restricted_mode_v1";
// The receipt reveal password itself: restricted receipts are sealed with it each time.
inline constexpr const char* revealPassword = "offline_cupom_reveal_password_v1";
// bcrypt hash of the same reveal password; only its presence is read.
inline constexpr const char* revealPasswordHash = "offline_cupom_reveal_password_hash_v1";

}  // namespace vk::OfflineSecureKeys
