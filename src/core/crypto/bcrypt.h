#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// bcrypt password hashes through the system's crypt library; nothing here throws. Both calls
// take a few tens of milliseconds at cost 10 by design: run them off the UI thread.
namespace vk::crypto {

// The usual 60-character bcrypt text of the password ("$2a$10$" + 22 salt + 31 hash characters)
// with a fresh salt of 16 random bytes. prefix is the scheme marker ("$2a$", "$2b$", "$2y$").
// Nothing when the random source or the library refuses.
std::optional<QString> bcryptHash(const QByteArray& password, int cost = 10,
                                  const QByteArray& prefix = QByteArrayLiteral("$2a$"));

// Whether the password hashes to the stored bcrypt text. Anything that is not a bcrypt text
// (another scheme, a truncated or blank value) never matches.
bool bcryptVerify(const QByteArray& password, const QString& storedHash);

// Whether this computer's crypt library could be opened: without it nothing hashes and nothing
// matches, which a caller must not take for a wrong password.
bool bcryptAvailable();

}  // namespace vk::crypto
