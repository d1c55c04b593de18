/*
 * Hashes and checks passwords with functions looked up at run time in the system's crypt library.
 * Both directions go through the same steps: get the function table, run crypt_r in a fresh work
 * area, test its answer, then wipe that area. When the library cannot be loaded, hashing gives
 * nothing and checking gives false, and bcryptAvailable() tells that case apart.
 */
#include "core/crypto/bcrypt.h"

#include "core/crypto/crypto.h"
#include "platform/system_library.h"
#include "platform/system_library_versions.h"

#include <openssl/crypto.h>

#include <crypt.h>

#include <cstring>
#include <memory>

namespace vk::crypto {

namespace bcrypt_detail {

bool looksLikeBcrypt(const QByteArray& text) {
    // "$2a$10$" + 53 characters; the crypt library would otherwise fall back to older schemes
    // (a two-letter text is read as a DES salt) and a corrupt value could match something.
    if (text.size() != 60) return false;
    // In "$2a$10$" the dollar signs sit at 0, 3 and 6, and the two cost digits at 4 and 5 are not
    // examined here.
    if (text[0] != '$' || text[1] != '2' || text[3] != '$' || text[6] != '$') return false;
    const char variant = text[2];
    return variant == 'a' || variant == 'b' || variant == 'y';
}

// libxcrypt, loaded with the first offline password set or checked.
struct CryptLibrary {
    // The pointer types are taken from the declarations in crypt.h, so a call through them is
    // checked like a direct one.
    decltype(&::crypt_r) crypt = nullptr;
    decltype(&::crypt_gensalt_rn) gensalt = nullptr;
};

bool loadCrypt(CryptLibrary& api) {
    // Static, so the library object outlives this call and the function pointers taken from it.
    static SystemLibrary library(QStringLiteral("crypt"), system_library_versions::kCrypt, "libcrypt");
    if (!library.load()) return false;
    bool ok = library.resolve(api.crypt, "crypt_r");
    // The lookup stands before "&& ok" so that it runs even when the first symbol is missing. The
    // result is true only when both were found.
    ok = library.resolve(api.gensalt, "crypt_gensalt_rn") && ok;
    return ok;
}

const CryptLibrary* cryptLibrary() {
    return loadedOnce<CryptLibrary, &loadCrypt>();
}

// crypt_data is large (about 32 KiB): on the heap, zeroed as the library asks.
std::unique_ptr<crypt_data> freshData() {
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    return data;
}

}  // namespace bcrypt_detail

std::optional<QString> bcryptHash(const QByteArray& password, int cost, const QByteArray& prefix) {
    const bcrypt_detail::CryptLibrary* api = bcrypt_detail::cryptLibrary();
    if (!api) return std::nullopt;
    const QByteArray salt = randomBytes(16);
    // randomBytes() reports failure as an empty array, which this size test catches.
    if (salt.size() != 16) return std::nullopt;
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // Builds the setting string that crypt_r reads: scheme marker, cost and encoded salt. An
    // unsupported prefix or cost makes it return null.
    if (!api->gensalt(prefix.constData(), static_cast<unsigned long>(cost), salt.constData(),
                      static_cast<int>(salt.size()), setting, sizeof setting))
        return std::nullopt;
    auto data = bcrypt_detail::freshData();
    const char* out = api->crypt(password.constData(), setting, data.get());
    // Failure may come as null or as a text starting with '*', which no valid hash does.
    if (!out || out[0] == '*') return std::nullopt;
    // The result lies inside the crypt_data block, so it must be copied before the block is wiped.
    const QByteArray hash(out);
    OPENSSL_cleanse(data.get(), sizeof(crypt_data));
    if (!bcrypt_detail::looksLikeBcrypt(hash)) return std::nullopt;
    return QString::fromLatin1(hash);
}

bool bcryptVerify(const QByteArray& password, const QString& storedHash) {
    const QByteArray stored = storedHash.trimmed().toLatin1();
    if (!bcrypt_detail::looksLikeBcrypt(stored)) return false;
    const bcrypt_detail::CryptLibrary* api = bcrypt_detail::cryptLibrary();
    if (!api) return false;
    auto data = bcrypt_detail::freshData();
    // The stored hash serves as the setting: crypt_r takes scheme, cost and salt from its start,
    // so the same password reproduces the whole text.
    const char* out = api->crypt(password.constData(), stored.constData(), data.get());
    bool same = false;
    if (out && out[0] != '*') {
        const size_t length = std::strlen(out);
        // Equal lengths are required first, which keeps the comparison inside both buffers.
        // CRYPTO_memcmp takes the same time wherever the texts differ.
        same = length == static_cast<size_t>(stored.size()) &&
               CRYPTO_memcmp(out, stored.constData(), length) == 0;
    }
    // Must follow the comparison, because out points into this block.
    OPENSSL_cleanse(data.get(), sizeof(crypt_data));
    return same;
}

bool bcryptAvailable() {
    return bcrypt_detail::cryptLibrary() != nullptr;
}

}  // namespace vk::crypto
