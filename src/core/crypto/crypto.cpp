/*
 * Wraps OpenSSL for random bytes, digests, key derivation, AES and RSA, with byte arrays in and
 * out. The plain helpers report failure as an empty array and the ciphers as an empty optional, so
 * callers have to test the result. Contexts and keys sit in unique_ptrs with OpenSSL's own free
 * functions, which lets each early return release what was made so far. The functions share no
 * state with one another.
 */
#include "core/crypto/crypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <memory>

namespace vk::crypto {

namespace {
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
const auto* u8(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}
// The writable overload goes through data(), which detaches a shared array, so writing here does
// not change other copies of it.
auto* u8(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}
}  // namespace

// A count of 0 gives an empty array, the same as a failure, so callers compare the size with what
// they asked for.
QByteArray randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(u8(out), count) != 1) return {};
    return out;
}

// 32 bytes is the SHA-256 digest size. Empty input still gives a 32-byte digest, so an empty
// result means failure.
QByteArray sha256(const QByteArray& data) {
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), u8(out), &len, EVP_sha256(),
                   nullptr) != 1)
        return {};
    return out;
}

// Gives the raw 32-byte code, not hex text.
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data) {
    QByteArray out(32, Qt::Uninitialized);
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()), u8(data),
              static_cast<size_t>(data.size()), u8(out), &len))
        return {};
    return out;
}

// length sets both the buffer and the number of bytes derived. The same password, salt, iteration
// count and length are needed to get the same key again.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()), u8(salt),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), length, u8(out)) != 1)
        return {};
    return out;
}

std::optional<GcmSealed> aes256GcmEncrypt(const QByteArray& key, const QByteArray& plain,
                                          const QByteArray& aad) {
    // Draws a new IV for each call. If the random source fails, the IV comes back empty and the
    // 12-byte check in aes256GcmEncryptWithIv() refuses it.
    return aes256GcmEncryptWithIv(key, randomBytes(12), plain, aad);
}

std::optional<GcmSealed> aes256GcmEncryptWithIv(const QByteArray& key, const QByteArray& iv,
                                                const QByteArray& plain, const QByteArray& aad) {
    // OpenSSL reads 32 bytes from the key pointer without knowing the array's size, so a shorter
    // key would be read past its end.
    if (key.size() != 32) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // GCM adds no padding: 5 bytes of plain text give 5 of ciphertext, plus the 12-byte IV and the
    // 16-byte tag.
    GcmSealed sealed{iv, QByteArray(plain.size(), Qt::Uninitialized),
                     QByteArray(16, Qt::Uninitialized)};
    int len = 0;
    if (!ctx || sealed.iv.size() != 12 ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, u8(key), u8(sealed.iv)) != 1)
        return std::nullopt;
    // A null output marks these bytes as authenticated but not encrypted. They must go in before
    // the text, and the decrypting side has to supply the same ones.
    if (!aad.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, u8(aad), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    if (!plain.isEmpty() && EVP_EncryptUpdate(ctx.get(), u8(sealed.ciphertext), &len, u8(plain),
                                              static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    // Writes no bytes in GCM, hence the null output, but it completes the tag, which can be
    // fetched only afterwards.
    if (EVP_EncryptFinal_ex(ctx.get(), nullptr, &len) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, sealed.tag.data()) != 1) return std::nullopt;
    return sealed;
}

// Mirrors the encryption: IV and key, then the additional data, then the ciphertext, and the tag
// check last.
std::optional<QByteArray> aes256GcmDecrypt(const QByteArray& key, const GcmSealed& sealed,
                                           const QByteArray& aad) {
    if (key.size() != 32 || sealed.iv.size() != 12 || sealed.tag.size() != 16) return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray plain(sealed.ciphertext.size(), Qt::Uninitialized);
    // The control call below takes a writable pointer while sealed is const, so it gets a copy.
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
    // The expected tag has to be in place before the final call, which compares it with the
    // computed one.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, u8(tag)) != 1) return std::nullopt;
    // Until this succeeds, plain holds unverified bytes. A changed ciphertext, tag, IV or
    // additional data ends here with nothing returned.
    if (EVP_DecryptFinal_ex(ctx.get(), nullptr, &len) != 1) return std::nullopt;
    return plain;
}

namespace crypto_cbc_detail {

// Serves both directions; encrypt picks which one the cipher context runs.
std::optional<QByteArray> aes128Cbc(bool encrypt, const QByteArray& key, const QByteArray& iv,
                                    const QByteArray& in) {
    // With padding off, a partial block cannot be processed: 32 bytes give 32 back, 20 bytes are
    // refused.
    if (key.size() != 16 || iv.size() != 16 || in.size() % 16 != 0) return std::nullopt;
    if (in.isEmpty()) return QByteArray();
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, u8(key), u8(iv), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding is on by default. Left on, it would add a block when encrypting, and expect and
    // strip one when decrypting.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // One spare block, because an update call may write up to a block more than its input. The
    // truncate below cuts the array to the bytes written.
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    int len = 0;
    int total = 0;
    if (EVP_CipherUpdate(ctx.get(), u8(out), &len, u8(in), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    total = len;
    if (EVP_CipherFinal_ex(ctx.get(), u8(out) + total, &len) != 1) return std::nullopt;
    total += len;
    out.truncate(total);
    return out;
}

using Bignum = std::unique_ptr<BIGNUM, decltype(&BN_free)>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)>;
using Params = std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using Pkey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

}  // namespace crypto_cbc_detail

std::optional<QByteArray> aes128CbcEncrypt(const QByteArray& key, const QByteArray& iv,
                                           const QByteArray& plain) {
    return crypto_cbc_detail::aes128Cbc(true, key, iv, plain);
}

std::optional<QByteArray> aes128CbcDecrypt(const QByteArray& key, const QByteArray& iv,
                                           const QByteArray& ciphertext) {
    return crypto_cbc_detail::aes128Cbc(false, key, iv, ciphertext);
}

std::optional<QByteArray> rsaPkcs1Encrypt(const QByteArray& modulus, const QByteArray& exponent,
                                          const QByteArray& plain) {
    using namespace crypto_cbc_detail;
    if (modulus.isEmpty() || exponent.isEmpty()) return std::nullopt;
    // Reads the bytes as a big-endian number: 01 00 01 becomes 65537.
    Bignum n(BN_bin2bn(u8(modulus), static_cast<int>(modulus.size()), nullptr), &BN_free);
    Bignum e(BN_bin2bn(u8(exponent), static_cast<int>(exponent.size()), nullptr), &BN_free);
    if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get())) return std::nullopt;
    ParamBuilder builder(OSSL_PARAM_BLD_new(), &OSSL_PARAM_BLD_free);
    // The builder keeps pointers to n and e rather than copies, so both must live until
    // OSSL_PARAM_BLD_to_param() has run.
    if (!builder || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
        return std::nullopt;
    Params params(OSSL_PARAM_BLD_to_param(builder.get()), &OSSL_PARAM_free);
    PkeyCtx fromData(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), &EVP_PKEY_CTX_free);
    if (!params || !fromData || EVP_PKEY_fromdata_init(fromData.get()) != 1) return std::nullopt;
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_fromdata(fromData.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1 || !raw)
        return std::nullopt;
    // Takes ownership of the raw key straight away, so the returns below free it.
    Pkey key(raw, &EVP_PKEY_free);
    PkeyCtx encrypting(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr), &EVP_PKEY_CTX_free);
    if (!encrypting || EVP_PKEY_encrypt_init(encrypting.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(encrypting.get(), RSA_PKCS1_PADDING) != 1)
        return std::nullopt;
    size_t length = 0;
    // With a null output this call only reports the largest output size; the second call encrypts.
    // A 2048-bit key gives 256 bytes, of which the padding takes at least 11, so the text may have
    // up to 245.
    if (EVP_PKEY_encrypt(encrypting.get(), nullptr, &length, u8(plain), static_cast<size_t>(plain.size())) !=
        1)
        return std::nullopt;
    QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(encrypting.get(), u8(out), &length, u8(plain), static_cast<size_t>(plain.size())) !=
        1)
        return std::nullopt;
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

}  // namespace vk::crypto
