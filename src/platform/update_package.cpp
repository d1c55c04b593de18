/*
 * Unpacks an update archive into a folder and checks that folder against a signed list of SHA-256
 * hashes. extractZip looks only at entry names and readability, so the contents are vouched for
 * only once readSignedManifest has accepted the folder. That function checks the signature first,
 * then parses the list, then compares it with the files in both directions. manifestFor writes the
 * same text format for a folder, and both sides share filesUnder and isExcludedFromManifest, so a
 * change to either must suit writing and checking alike.
 */
#include "platform/update_package.h"

#include "platform/zip_library.h"

#include "platform/build_config.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace vk::update_package {

namespace update_package_detail {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A name that stays inside the folder: relative, no drive, no "..", no empty path.
bool isSafeEntryName(const QString& name) {
    if (name.isEmpty()) return false;
    QString normalized = name;
    // Backslashes count as separators too, so "a\..\b" splits into three parts and its ".." is
    // found.
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normalized.startsWith(QLatin1Char('/'))) return false;
    if (normalized.size() >= 2 && normalized.at(1) == QLatin1Char(':')) return false;
    const QStringList parts = normalized.split(QLatin1Char('/'));
    // Only a whole part equal to ".." is refused; a name such as "a..b" passes.
    for (const QString& part : parts)
        if (part == QLatin1String("..")) return false;
    return true;
}

// Dotted numbers, optionally "+" and a build number ("3.4.1+480").
bool isVersionText(const QString& text) {
    // Nine digits at most keep each number within a 32-bit integer.
    static const QRegularExpression version(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*(\\+[0-9]{1,9})?$"));
    return version.match(text).hasMatch();
}

// The manifest cannot hold its own hash, nor that of the signature made over it. The whole
// relative path is compared, so a file of the same name in a subfolder is still listed and
// checked.
bool isExcludedFromManifest(const QString& relative) {
    return relative == QLatin1String(kManifestName) || relative == QLatin1String(kSignatureName) ||
           relative == QLatin1String(kTargetVersionName);
}

QString sha256Hex(const QString& path, bool* ok) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the file through the hash in pieces, so a large one is not held in memory; false means
    // that reading failed before the end.
    if (!hash.addData(&file)) {
        *ok = false;
        return {};
    }
    *ok = true;
    return QString::fromLatin1(hash.result().toHex());
}

// Relative path ("/" separators) → full path of every file under the folder.
QMap<QString, QString> filesUnder(const QString& folder) {
    // The map sorts by relative path, which gives manifestFor the same line order whatever order
    // the disk lists the files in.
    QMap<QString, QString> files;
    const QDir root(folder);
    // Hidden and system files are included, so an extra one of these is also reported as outside
    // the manifest.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(root.relativeFilePath(path), path);
    }
    return files;
}

bool signatureMatches(const QByteArray& message, const QByteArray& signature,
                      const QByteArray& publicKeyDer) {
    if (publicKeyDer.isEmpty() || signature.isEmpty()) return false;
    // d2i_PUBKEY moves the pointer it is given past the key, hence a separate variable.
    const auto* der = reinterpret_cast<const unsigned char*>(publicKeyDer.constData());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &der, publicKeyDer.size()),
                                                            &EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx) return false;
    const int type = EVP_PKEY_get_base_id(key.get());
    // Ed25519 and Ed448 do their own hashing and OpenSSL requires a null digest for them; other
    // key types are verified over SHA-256.
    const EVP_MD* md = (type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, key.get()) != 1) return false;
    // Only 1 means a match: a wrong signature gives 0 and other errors may give a negative value,
    // which a plain truth test would accept.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

}  // namespace update_package_detail

QString thisProduct() {
    return QStringLiteral("varkendal-") + QString::fromUtf8(build::kProductText).trimmed().toLower();
}

bool extractZip(const QString& zipPath, const QString& folder, QString* error) {
    namespace d = update_package_detail;
    const ZipLibrary* zip = ZipLibrary::get();
    if (!zip) {
        d::setError(error, QStringLiteral("biblioteca de pacotes (libzip) ausente neste computador"));
        return false;
    }
    int code = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so an archive that contradicts
    // itself fails to open here.
    zip_t* archive = zip->open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        d::setError(error, QStringLiteral("pacote ilegivel"));
        return false;
    }
    // discard closes the archive without writing anything back. The guard is declared before the
    // entry guards, so each entry is closed before its archive.
    std::unique_ptr<zip_t, decltype(zip->discard)> guard(archive, zip->discard);
    const zip_int64_t count = zip->get_num_entries(archive, 0);
    // Every name is checked before anything is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip->get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw || !d::isSafeEntryName(QString::fromUtf8(raw))) {
            d::setError(error, QStringLiteral("entrada fora da pasta: ") + QString::fromUtf8(raw ? raw : ""));
            return false;
        }
    }
    const QDir root(folder);
    if (!root.exists() && !QDir().mkpath(folder)) {
        d::setError(error, QStringLiteral("pasta de destino"));
        return false;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        QString name = QString::fromUtf8(zip->get_name(archive, index, ZIP_FL_ENC_GUESS));
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString target = root.filePath(name);
        // A trailing slash marks a folder entry, which has no contents to copy.
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(target)) {
                d::setError(error, QStringLiteral("pasta ") + name);
                return false;
            }
            continue;
        }
        // An archive may hold "a/b.txt" without an entry for "a/", so the parent folder is made
        // for each file.
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            d::setError(error, QStringLiteral("pasta de ") + name);
            return false;
        }
        zip_file_t* entry = zip->fopen_index(archive, index, 0);
        if (!entry) {
            d::setError(error, QStringLiteral("entrada ilegivel: ") + name);
            return false;
        }
        std::unique_ptr<zip_file_t, decltype(zip->fclose)> entryGuard(entry, zip->fclose);
        // Data goes to a temporary file that replaces the target only on commit(); leaving early
        // keeps any earlier target intact. Entries already committed stay in the folder when a
        // later one fails.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            d::setError(error, QStringLiteral("gravacao de ") + name);
            return false;
        }
        char buffer[64 * 1024];
        zip_int64_t read = 0;
        while ((read = zip->fread(entry, buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, read) != read) {
                d::setError(error, QStringLiteral("gravacao de ") + name);
                return false;
            }
        }
        // fread gives 0 at the end and a negative value on an error, so a broken entry is never
        // committed.
        if (read < 0 || !out.commit()) {
            d::setError(error, QStringLiteral("leitura de ") + name);
            return false;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Archives made on Unix keep the file mode in the upper 16 bits: 0x81ED0000 gives octal
        // 100755, whose execute bits are set, while 100644 has none and is left alone.
        if (zip->file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111)) {
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                              QFileDevice::ExeUser | QFileDevice::ExeGroup |
                                              QFileDevice::ExeOther);
        }
    }
    return true;
}

std::optional<SignedRelease> readSignedManifest(const QString& folder, const QByteArray& publicKeyDer,
                                                QString* error) {
    namespace d = update_package_detail;
    const QDir root(folder);
    QFile manifestFile(root.filePath(QString::fromLatin1(kManifestName)));
    QFile signatureFile(root.filePath(QString::fromLatin1(kSignatureName)));
    if (!manifestFile.open(QIODevice::ReadOnly) || !signatureFile.open(QIODevice::ReadOnly)) {
        d::setError(error, QStringLiteral("pacote sem manifesto assinado"));
        return std::nullopt;
    }
    const QByteArray manifest = manifestFile.readAll();
    const QByteArray signature = signatureFile.readAll();
    // The signature covers the raw bytes of the manifest, so it is checked before any line is
    // decoded or trimmed.
    if (!d::signatureMatches(manifest, signature, publicKeyDer)) {
        d::setError(error, QStringLiteral("assinatura do manifesto invalida"));
        return std::nullopt;
    }
    QMap<QString, QString> listed;
    std::optional<QString> product;
    std::optional<QString> version;
    for (const QByteArray& rawLine : manifest.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1String("product ")) || line.startsWith(QLatin1String("version "))) {
            const bool isProduct = line.startsWith(QLatin1String("product "));
            std::optional<QString>& slot = isProduct ? product : version;
            // Both "product " and "version " are 8 characters long.
            const QString value = line.mid(8).trimmed();
            // A second product or version line is refused rather than overriding the first.
            if (slot || value.isEmpty() || (!isProduct && !d::isVersionText(value))) {
                d::setError(error, QStringLiteral("linha do manifesto invalida"));
                return std::nullopt;
            }
            slot = value;
            continue;
        }
        const qsizetype gap = line.indexOf(QLatin1String("  "));
        // A file line is 64 hex digits, two spaces and the path, so the first double space must
        // stand at index 64.
        if (gap != 64) {
            d::setError(error, QStringLiteral("linha do manifesto invalida"));
            return std::nullopt;
        }
        const QString path = line.mid(gap + 2);
        // A repeated path would let one entry replace another's hash, and would upset the count
        // below.
        if (!d::isSafeEntryName(path) || listed.contains(path)) {
            d::setError(error, QStringLiteral("caminho do manifesto invalido: ") + path);
            return std::nullopt;
        }
        // Lower case, because sha256Hex returns lower-case digits and the comparison is exact.
        listed.insert(path, line.left(64).toLower());
    }
    const QMap<QString, QString> present = d::filesUnder(folder);
    int counted = 0;
    for (auto it = present.constBegin(); it != present.constEnd(); ++it) {
        if (d::isExcludedFromManifest(it.key())) continue;
        ++counted;
        const auto expected = listed.constFind(it.key());
        if (expected == listed.constEnd()) {
            d::setError(error, QStringLiteral("arquivo fora do manifesto: ") + it.key());
            return std::nullopt;
        }
        bool ok = false;
        const QString actual = d::sha256Hex(it.value(), &ok);
        if (!ok || actual != *expected) {
            d::setError(error, QStringLiteral("arquivo alterado: ") + it.key());
            return std::nullopt;
        }
    }
    // Each counted file was found in the list, so a difference means that a listed one is missing:
    // 3 listed and 2 present gives 2 != 3. Listing an excluded name fails here as well, since such
    // files are not counted.
    if (counted != listed.size()) {
        d::setError(error, QStringLiteral("arquivo do manifesto ausente"));
        return std::nullopt;
    }
    if (counted == 0) {
        d::setError(error, QStringLiteral("pacote vazio"));
        return std::nullopt;
    }
    if (!product || !version) {
        d::setError(error, QStringLiteral("manifesto sem produto ou versao assinados"));
        return std::nullopt;
    }
    return SignedRelease{*product, *version};
}

// Runs the same full check and drops the product and version; a caller that must compare them
// needs readSignedManifest.
bool verifySignedManifest(const QString& folder, const QByteArray& publicKeyDer, QString* error) {
    return readSignedManifest(folder, publicKeyDer, error).has_value();
}

// Returns the unsigned text: two header lines, then one line per file. The signature must be made
// over exactly these bytes.
QByteArray manifestFor(const QString& folder, const SignedRelease& release) {
    namespace d = update_package_detail;
    QByteArray out = "product " + release.product.toUtf8() + "\nversion " + release.version.toUtf8() + '\n';
    const QMap<QString, QString> present = d::filesUnder(folder);
    for (auto it = present.constBegin(); it != present.constEnd(); ++it) {
        if (d::isExcludedFromManifest(it.key())) continue;
        bool ok = false;
        const QString hash = d::sha256Hex(it.value(), &ok);
        // A file that cannot be read gets no line, so readSignedManifest would refuse the folder
        // while that file is in it.
        if (!ok) continue;
        out += hash.toLatin1() + "  " + it.key().toUtf8() + '\n';
    }
    return out;
}

}  // namespace vk::update_package
