#pragma once

#include <QByteArray>

#include <optional>

// Thin wrappers over OpenSSL's EVP interface; nothing here throws.
namespace vk::crypto {

QByteArray randomBytes(int count);
QByteArray sha256(const QByteArray& data);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

struct GcmSealed {
    QByteArray iv;          // 12 bytes
    QByteArray ciphertext;  // same length as the plain text
    QByteArray tag;         // 16 bytes
};
// key must be 32 bytes (AES-256).
std::optional<GcmSealed> aes256GcmEncrypt(const QByteArray& key, const QByteArray& plain,
                                          const QByteArray& aad = {});
// Answers nothing when the key, the data or the tag do not match.
std::optional<QByteArray> aes256GcmDecrypt(const QByteArray& key, const GcmSealed& sealed,
                                           const QByteArray& aad = {});

}  // namespace vk::crypto
