#pragma once

#include "core/http/http_client.h"

#include <QByteArray>
#include <QSslCertificate>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vk {

// Which hosts must present a known public key, and the keys (SHA-256 of the certificate's
// SubjectPublicKeyInfo, "AB:CD:..." form).
struct PinningConfig {
    QString domain;
    QStringList pins;
    static PinningConfig fromBuild();
};

class VarkendalHttp {
  public:
    // A client with the program's error wording; pinned when its base address lies in the
    // pinned domain.
    static std::unique_ptr<http::HttpClient> createClient(
        const QString& baseUrl, int connectTimeoutMs = 30000, int receiveTimeoutMs = 60000,
        const PinningConfig& pinning = PinningConfig::fromBuild());
    // The same client with no step but the pin's, for a client that adds its own steps (and its
    // wording, if any): every client of the program's server is pinned the same way.
    static std::unique_ptr<http::HttpClient> createPinnedClient(
        const QString& baseUrl, int connectTimeoutMs, int receiveTimeoutMs,
        const PinningConfig& pinning = PinningConfig::fromBuild());

    // The error step of those clients: every failure goes on with its message replaced by the
    // sentence the operator reads. It never swallows an error and never retries. Clients built
    // elsewhere on the same server add it too.
    static std::shared_ptr<http::Interceptor> errorWordingInterceptor();

    static QString fingerprintSha256Colon(const QByteArray& bytes);
    // The whole DER element of the certificate's SubjectPublicKeyInfo, or nothing.
    static std::optional<QByteArray> extractSubjectPublicKeyInfoDer(const QByteArray& certificateDer);
    static QStringList pinnedSpkiSha256List(const QString& primary, const QString& secondary);
    static QStringList pinnedSpkiSha256List();

    static bool hostRequiresPin(const QString& host, const QString& domain);
    static bool certMatchesPin(const QSslCertificate& certificate, const QStringList& pins);
};

namespace der {
class DerError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Tlv {
    quint8 tag = 0;
    QByteArrayView content;
};

// A read position over DER bytes.
class Cursor {
  public:
    explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}
    quint8 peekTag() const;
    Tlv readTlv();
    qsizetype index() const { return m_index; }
    QByteArrayView bytes() const { return m_bytes; }

  private:
    QByteArrayView m_bytes;
    qsizetype m_index = 0;
};
}  // namespace der

}  // namespace vk
