/*
 * Builds update packages in memory for tests: ZIP archives, manifests of SHA-256 hashes and
 * Ed25519 signatures over them. signedPackage and signedLegacyPackage hash a list of entries
 * through manifestOf, sign the text and append manifest and signature as two more entries; makeZip
 * turns such a list into archive bytes. Signing and zipping are separate steps, so a list can
 * still be altered between them.
 */
#include "support/update_package_builder.h"

#include "platform/update_package.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <zip.h>

#include <stdexcept>

namespace vk::test {

QByteArray makeZip(const QList<PackageEntry>& entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open");
    // libzip reads the buffers when the archive is closed: keep them until then.
    QList<QByteArray> kept;
    for (const PackageEntry& entry : entries) {
        // The copy shares its bytes with the entry, and they stay at the same address when the
        // list grows, so pointers already handed to libzip remain valid.
        kept.append(entry.data);
        const QByteArray& data = kept.last();
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        const QByteArray name = entry.name.toUtf8();
        // On success the archive owns the source; on failure it is still ours to free. With the
        // overwrite flag a repeated name replaces the earlier entry instead of failing.
        const zip_int64_t index =
            zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add");
        }
        // A regular file's Unix mode goes in the upper 16 bits of the attributes: 0100755 is
        // 0x81ED, stored as 0x81ED0000.
        const zip_uint32_t mode = entry.executable ? 0100755u : 0100644u;
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         mode << 16);
    }
    if (zip_close(archive) < 0) {
        // A failed close leaves the archive open, so it has to be discarded as well.
        zip_discard(archive);
        throw std::runtime_error("zip_close");
    }
    // libzip writes no file for an archive without entries, so an empty list ends in this throw.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("zip read");
    return file.readAll();
}

struct SigningKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

SigningKey::SigningKey() : m_key(std::make_unique<Key>()) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // If a step fails, the throw still destroys m_key, which is already built, and so frees any
    // key it holds.
    if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &m_key->pkey) != 1) {
        EVP_PKEY_CTX_free(ctx);
        throw std::runtime_error("keygen");
    }
    EVP_PKEY_CTX_free(ctx);
}

// Defaulted here because unique_ptr needs the complete Key to delete it.
SigningKey::~SigningKey() = default;

QByteArray SigningKey::publicKeyDer() const {
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the buffer, which is copied and then
    // released with OPENSSL_free.
    const int length = i2d_PUBKEY(m_key->pkey, &der);
    if (length <= 0) throw std::runtime_error("i2d_PUBKEY");
    QByteArray out(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return out;
}

QByteArray SigningKey::sign(const QByteArray& message) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t length = 0;
    // Ed25519 takes no separate digest, hence the null one, and signs the whole message in one
    // call. The call without an output buffer only asks for the signature's length.
    if (EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key->pkey) != 1 ||
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<size_t>(message.size())) != 1) {
        EVP_MD_CTX_free(ctx);
        throw std::runtime_error("sign");
    }
    QByteArray signature(static_cast<qsizetype>(length), '\0');
    if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<size_t>(message.size())) != 1) {
        EVP_MD_CTX_free(ctx);
        throw std::runtime_error("sign");
    }
    EVP_MD_CTX_free(ctx);
    signature.resize(static_cast<qsizetype>(length));
    return signature;
}

QByteArray manifestOf(const QList<PackageEntry>& files, const QString& version, const QString& product) {
    QByteArray manifest;
    // One non-empty value is enough for both lines to be written, the other then with nothing
    // after its label.
    if (!version.isEmpty() || !product.isEmpty())
        manifest += "product " + product.toUtf8() + "\nversion " + version.toUtf8() + '\n';
    for (const PackageEntry& file : files) {
        // Directories have no content to hash and get no line.
        if (file.name.endsWith(QLatin1Char('/'))) continue;
        manifest += QCryptographicHash::hash(file.data, QCryptographicHash::Sha256).toHex() + "  " +
                    file.name.toUtf8() + '\n';
    }
    return manifest;
}

namespace {
QList<PackageEntry> withManifest(QList<PackageEntry> files, const QByteArray& manifest,
                                 const SigningKey& key) {
    // The manifest was made before these two entries join the list, so it names neither itself nor
    // its signature.
    files.append({QStringLiteral(".varkendal_manifest"), manifest});
    files.append({QStringLiteral(".varkendal_manifest.sig"), key.sign(manifest)});
    return files;
}
}  // namespace

QList<PackageEntry> signedPackage(QList<PackageEntry> files, const SigningKey& key, const QString& version,
                                  const QString& product) {
    const QByteArray manifest =
        manifestOf(files, version, product.isEmpty() ? update_package::thisProduct() : product);
    return withManifest(std::move(files), manifest, key);
}

QList<PackageEntry> signedLegacyPackage(QList<PackageEntry> files, const SigningKey& key) {
    const QByteArray manifest = manifestOf(files);
    return withManifest(std::move(files), manifest, key);
}

}  // namespace vk::test
