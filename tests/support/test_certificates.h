#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>

namespace vk::test {

// Certificates made at test time with OpenSSL (EC P-256 keys).
struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;
    QByteArray certificatePem;
    QByteArray keyPem;

    // A server configuration presenting this identity.
    QSslConfiguration serverConfiguration() const;
};

// Self-signed (version 1 when v1 is true, else version 3 with subjectAltName for the names).
TestIdentity makeSelfSigned(const QString& commonName, const QStringList& dnsNames = {},
                            const QStringList& ipAddresses = {}, bool v1 = false);
// A certificate authority, and a leaf signed by it.
TestIdentity makeAuthority(const QString& commonName);
TestIdentity makeSignedBy(const TestIdentity& authority, const QString& commonName,
                          const QStringList& dnsNames, const QStringList& ipAddresses);
// The same, valid from fromSecs to toSecs around now (both in the past: an expired one; both
// ahead: one not valid yet).
TestIdentity makeSignedByValidBetween(const TestIdentity& authority, const QString& commonName,
                                      const QStringList& dnsNames, const QStringList& ipAddresses,
                                      long fromSecs, long toSecs);

}  // namespace vk::test
