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
// The same with a caller's 12-byte IV (a format that carries its own nonce). Never reuse an IV
// under one key.
std::optional<GcmSealed> aes256GcmEncryptWithIv(const QByteArray& key, const QByteArray& iv,
                                                const QByteArray& plain, const QByteArray& aad = {});
// Answers nothing when the key, the data or the tag do not match.
std::optional<QByteArray> aes256GcmDecrypt(const QByteArray& key, const GcmSealed& sealed,
                                           const QByteArray& aad = {});

// AES-128-CBC with padding off: key and iv of 16 bytes, data in whole 16-byte blocks (empty
// data gives empty output). Nothing for any other size or a library failure.
std::optional<QByteArray> aes128CbcEncrypt(const QByteArray& key, const QByteArray& iv,
                                           const QByteArray& plain);
std::optional<QByteArray> aes128CbcDecrypt(const QByteArray& key, const QByteArray& iv,
                                           const QByteArray& ciphertext);

// One RSA block with PKCS#1 v1.5 encryption padding (block type 2) under the public key given by
// its modulus and exponent as unsigned big-endian bytes. Nothing for an unusable key or a text
// too long for one block.
std::optional<QByteArray> rsaPkcs1Encrypt(const QByteArray& modulus, const QByteArray& exponent,
                                          const QByteArray& plain);

}  // namespace vk::crypto
