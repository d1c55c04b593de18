#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vk::update_package {

// The manifest an update package carries: the line "product " and the product the package is
// for, the line "version " and the version it installs, then one line per file, the SHA-256 of
// its bytes in lower-case hex, two blanks and its path inside the package with "/" separators.
// The signature file holds the publisher's signature of the manifest's exact bytes, so the
// version a package installs is the publisher's word, never the server's.
inline constexpr const char* kManifestName = ".varkendal_manifest";
inline constexpr const char* kSignatureName = ".varkendal_manifest.sig";
// Written by the program after unpacking; not part of what the publisher signed.
inline constexpr const char* kTargetVersionName = ".varkendal_target_version";

// Unpacks every entry of the ZIP file into the folder, overwriting files, keeping the entries'
// executable permission. An entry whose name is absolute, holds a drive or climbs out with
// ".." refuses the whole archive before anything is written; an archive that cannot be read
// answers false. `error` says why.
bool extractZip(const QString& zipPath, const QString& folder, QString* error);

// What the publisher signed besides the files.
struct SignedRelease {
    QString product;
    QString version;
    bool operator==(const SignedRelease&) const = default;
};

// The product of this build as manifests name it ("varkendal-erp").
QString thisProduct();

// The unpacked package is exactly what its manifest lists, byte for byte, and the manifest
// carries a valid signature by the public key (DER SubjectPublicKeyInfo; Ed25519, or RSA/EC
// over SHA-256) and names its product and version (dotted numbers, optionally "+" and a build
// number) once each. Any file missing from the manifest, listed but absent, changed, a missing
// or wrong signature, or a manifest without its product or version answers none. `error` says
// why.
std::optional<SignedRelease> readSignedManifest(const QString& folder, const QByteArray& publicKeyDer,
                                                QString* error);
// The same check, as a yes or no.
bool verifySignedManifest(const QString& folder, const QByteArray& publicKeyDer, QString* error);

// The manifest's text for the files under the folder (tools that build packages use it).
QByteArray manifestFor(const QString& folder, const SignedRelease& release);

}  // namespace vk::update_package
