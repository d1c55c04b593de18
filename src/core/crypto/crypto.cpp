#include "core/crypto/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

namespace vk::crypto {

namespace {
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
const auto* u8(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}
auto* u8(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}
}  // namespace

QByteArray randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(u8(out), count) != 1) return {};
    return out;
}

QByteArray sha256(const QByteArray& data) {
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), u8(out), &len, EVP_sha256(),
                   nullptr) != 1)
        return {};
    return out;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data) {
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()), u8(data),
              static_cast<size_t>(data.size()), u8(out), &len))
        return {};
    return out;
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), u8(salt),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), length, u8(out)) != 1)
        return {};
    return out;
}

std::optional<GcmSealed> aes256GcmEncrypt(const QByteArray& key, const QByteArray& plain,
                                          const QByteArray& aad) {
    if (key.size() != 32) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    GcmSealed sealed{randomBytes(12), QByteArray(plain.size(), Qt::Uninitialized),
                     QByteArray(16, Qt::Uninitialized)};
    int len = 0;
    if (!ctx || sealed.iv.size() != 12 ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u8(key), u8(sealed.iv)) != 1)
        return std::nullopt;
    if (!aad.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, u8(aad), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    if (!plain.isEmpty() && EVP_EncryptUpdate(ctx.get(), u8(sealed.ciphertext), &len, u8(plain),
                                              static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    if (EVP_EncryptFinal_ex(ctx.get(), nullptr, &len) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, sealed.tag.data()) != 1) return std::nullopt;
    return sealed;
}

std::optional<QByteArray> aes256GcmDecrypt(const QByteArray& key, const GcmSealed& sealed,
                                           const QByteArray& aad) {
    if (key.size() != 32 || sealed.iv.size() != 12 || sealed.tag.size() != 16) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(sealed.ciphertext.size(), Qt::Uninitialized);
    QByteArray tag = sealed.tag;
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u8(key), u8(sealed.iv)) != 1)
        return std::nullopt;
    if (!aad.isEmpty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, u8(aad), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    if (!sealed.ciphertext.isEmpty() && EVP_DecryptUpdate(ctx.get(), u8(plain), &len, u8(sealed.ciphertext),
                                                          static_cast<int>(sealed.ciphertext.size())) != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, u8(tag)) != 1) return std::nullopt;
    if (EVP_DecryptFinal_ex(ctx.get(), nullptr, &len) != 1) return std::nullopt;
    return plain;
}

}  // namespace vk::crypto
