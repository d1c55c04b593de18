/*
 * Builds throwaway certificates with OpenSSL and hands them over both as PEM text and as Qt
 * objects. The public makers only choose arguments for build, which creates a fresh key, fills in
 * the certificate, adds extensions, signs it and exports the result. An authority is passed on as
 * a plain TestIdentity, whose PEM text is parsed again whenever it signs a leaf.
 */
#include "support/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace vk::test {

namespace {
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

KeyPtr makeKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("EC key generation failed");
    return KeyPtr(key, &EVP_PKEY_free);
}

// Takes ownership of the memory BIO and frees it, so a caller must not use it afterwards.
QByteArray bioToBytes(BIO* bio) {
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    // The data pointer leads into the BIO's own buffer, so the bytes are copied before the BIO is
    // freed.
    QByteArray out(data, static_cast<qsizetype>(len));
    BIO_free(bio);
    return out;
}

void addExtension(X509* cert, X509* issuer, int nid, const QByteArray& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context tells OpenSSL which certificate is the issuer and which the subject, for
    // extension values that depend on them.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData());
    if (ext) {
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
}

TestIdentity build(const QString& cn, const QStringList& dns, const QStringList& ips, bool v1, bool ca,
                   const TestIdentity* authority, long fromSecs = -3600, long toSecs = 3600L * 24 * 30) {
    // Counts through the whole run, so certificates of one authority differ in serial number; the
    // first one gets 1001.
    static long serial = 1000;
    KeyPtr key = makeKey();
    CertPtr cert(X509_new(), &X509_free);
    // X.509 stores the version counted from zero: 0 means version 1 and 2 means version 3.
    X509_set_version(cert.get(), v1 ? 0 : 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++serial);
    // Both limits are offsets in seconds from now. By default the certificate is valid from an
    // hour ago, which tolerates a small clock difference, until 2,592,000 seconds (30 days) ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromSecs);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toSecs);
    X509_set_pubkey(cert.get(), key.get());
    // This pointer belongs to the certificate and must not be freed; entries added through it
    // change the subject in place.
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray cnBytes = cn.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cnBytes.constData()), -1, -1, 0);

    // Both stay empty without an authority, and the steps below then fall back to the
    // certificate's own name and key, which makes it self-signed.
    KeyPtr issuerKey(nullptr, &EVP_PKEY_free);
    CertPtr issuerCert(nullptr, &X509_free);
    if (authority) {
        BIO* kb = BIO_new_mem_buf(authority->keyPem.constData(), static_cast<int>(authority->keyPem.size()));
        issuerKey.reset(PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr));
        BIO_free(kb);
        BIO* cb = BIO_new_mem_buf(authority->certificatePem.constData(),
                                  static_cast<int>(authority->certificatePem.size()));
        issuerCert.reset(PEM_read_bio_X509(cb, nullptr, nullptr, nullptr));
        BIO_free(cb);
        X509_set_issuer_name(cert.get(), X509_get_subject_name(issuerCert.get()));
    } else {
        X509_set_issuer_name(cert.get(), name);
    }
    // Extensions exist only from version 3 on, so a version 1 certificate carries its host name in
    // the common name alone and the dns and ips lists are ignored.
    if (!v1) {
        X509* issuer = issuerCert ? issuerCert.get() : cert.get();
        if (ca) {
            addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            addExtension(cert.get(), issuer, NID_basic_constraints, "CA:FALSE");
            addExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth");
        }
        // OpenSSL takes all alternative names as one comma-separated value: the DNS names a and b
        // become "DNS:a,DNS:b". With no names the extension is left out.
        QStringList alt;
        for (const QString& d : dns) alt << QStringLiteral("DNS:") + d;
        for (const QString& ip : ips) alt << QStringLiteral("IP:") + ip;
        if (!alt.isEmpty())
            addExtension(cert.get(), issuer, NID_subject_alt_name, alt.join(QLatin1Char(',')).toUtf8());
    }
    // Signing comes last because the signature covers every field and extension set above; a later
    // change would invalidate it.
    X509_sign(cert.get(), issuerKey ? issuerKey.get() : key.get(), EVP_sha256());

    TestIdentity id;
    BIO* cbio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(cbio, cert.get());
    id.certificatePem = bioToBytes(cbio);
    BIO* kbio = BIO_new(BIO_s_mem());
    // Written without a cipher, so the key can be read back with no password when this identity
    // acts as the authority.
    PEM_write_bio_PrivateKey(kbio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    id.keyPem = bioToBytes(kbio);
    id.certificate = QSslCertificate(id.certificatePem, QSsl::Pem);
    // The algorithm named here must match the kind of key that makeKey generates.
    id.key = QSslKey(id.keyPem, QSsl::Ec, QSsl::Pem);
    return id;
}
}  // namespace

QSslConfiguration TestIdentity::serverConfiguration() const {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(certificate);
    conf.setPrivateKey(key);
    // The server does not ask its client for a certificate; the client's check of the server is
    // not affected.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    return conf;
}

TestIdentity makeSelfSigned(const QString& commonName, const QStringList& dnsNames,
                            const QStringList& ipAddresses, bool v1) {
    return build(commonName, dnsNames, ipAddresses, v1, false, nullptr);
}

TestIdentity makeAuthority(const QString& commonName) {
    return build(commonName, {}, {}, false, true, nullptr);
}

TestIdentity makeSignedBy(const TestIdentity& authority, const QString& commonName,
                          const QStringList& dnsNames, const QStringList& ipAddresses) {
    return build(commonName, dnsNames, ipAddresses, false, false, &authority);
}

TestIdentity makeSignedByValidBetween(const TestIdentity& authority, const QString& commonName,
                                      const QStringList& dnsNames, const QStringList& ipAddresses,
                                      long fromSecs, long toSecs) {
    return build(commonName, dnsNames, ipAddresses, false, false, &authority, fromSecs, toSecs);
}

}  // namespace vk::test
