#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace vk::test {

struct PackageEntry {
    QString name;
    QByteArray data;
    bool executable = false;
};

// A ZIP archive holding the entries in order (names taken as given, ".." included).
QByteArray makeZip(const QList<PackageEntry>& entries);

// An Ed25519 key made for one test: its public half as DER SubjectPublicKeyInfo, and
// signatures by its private half.
class SigningKey {
  public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    QByteArray publicKeyDer() const;
    QByteArray sign(const QByteArray& message) const;

  private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

// The manifest of the entries (hash, two blanks, name), one line each, after the product and
// version lines (left out when both are empty, as packages were before they named them).
QByteArray manifestOf(const QList<PackageEntry>& files, const QString& version = QString(),
                      const QString& product = QString());
// The entries plus their manifest for the version (this build's product unless another is
// given) and the key's signature of it.
QList<PackageEntry> signedPackage(QList<PackageEntry> files, const SigningKey& key,
                                  const QString& version = QStringLiteral("3.4.1+480"),
                                  const QString& product = QString());
// Signed as before manifests named the product and version.
QList<PackageEntry> signedLegacyPackage(QList<PackageEntry> files, const SigningKey& key);

}  // namespace vk::test
