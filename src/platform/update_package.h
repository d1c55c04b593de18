#pragma once

#include <QByteArray>
#include <QString>

namespace vk::update_package {

// The manifest an update package carries: one line per file, the SHA-256 of its bytes in
// lower-case hex, two blanks and its path inside the package with "/" separators. The
// signature file holds the publisher's signature of the manifest's exact bytes.
inline constexpr const char* kManifestName = ".varkendal_manifest";
inline constexpr const char* kSignatureName = ".varkendal_manifest.sig";
// Written by the program after unpacking; not part of what the publisher signed.
inline constexpr const char* kTargetVersionName = ".varkendal_target_version";

// Unpacks every entry of the ZIP file into the folder, overwriting files, keeping the entries'
// executable permission. An entry whose name is absolute, holds a drive or climbs out with
// ".." refuses the whole archive before anything is written; an archive that cannot be read
// answers false. `error` says why.
bool extractZip(const QString& zipPath, const QString& folder, QString* error);

// The unpacked package is exactly what its manifest lists, byte for byte, and the manifest
// carries a valid signature by the public key (DER SubjectPublicKeyInfo; Ed25519, or RSA/EC
// over SHA-256). Any file missing from the manifest, listed but absent, changed, or a
// missing or wrong signature answers false. `error` says why.
bool verifySignedManifest(const QString& folder, const QByteArray& publicKeyDer, QString* error);

// The manifest's text for the files under the folder (tools that build packages use it).
QByteArray manifestFor(const QString& folder);

}  // namespace vk::update_package
