#include "utils/varkendal_http_client.h"

#include "core/crypto/crypto.h"
#include "platform/build_config.h"
#include "utils/user_facing_error.h"

#include <QUrl>

namespace vk {

namespace der {

quint8 Cursor::peekTag() const {
    if (m_index >= m_bytes.size()) throw DerError("DER incompleto");
    return static_cast<quint8>(m_bytes[m_index]);
}

Tlv Cursor::readTlv() {
    const qsizetype n = m_bytes.size();
    qsizetype i = m_index;
    if (i >= n) throw DerError("DER incompleto");
    const quint8 tag = static_cast<quint8>(m_bytes[i]);
    if (i + 1 >= n) throw DerError("DER sem comprimento");
    const quint8 first = static_cast<quint8>(m_bytes[i + 1]);
    qsizetype start = i + 2;
    quint64 length = first;
    if (first >= 0x80) {
        const int count = first & 0x7f;
        if (count == 0 || count > 4 || start + count > n) throw DerError("Comprimento DER inválido");
        length = 0;
        for (int k = 0; k < count; ++k) length = (length << 8) | static_cast<quint8>(m_bytes[start + k]);
        start += count;
    }
    if (static_cast<quint64>(start) + length > static_cast<quint64>(n))
        throw DerError("Conteúdo DER inválido");
    m_index = start + static_cast<qsizetype>(length);
    return Tlv{tag, m_bytes.sliced(start, static_cast<qsizetype>(length))};
}

}  // namespace der

namespace {
class ErrorWordingStep : public http::Interceptor {
  public:
    QCoro::Task<std::optional<http::HttpResponse>> onError(http::HttpError& error,
                                                           http::HttpClient&) override {
        error = sanitizeClientError(error);
        co_return std::nullopt;
    }
};

// A pin can only be checked over TLS: plain http:// to a pinned host would skip it silently, so
// such a request never leaves.
class PinnedSchemeGuard : public http::Interceptor {
  public:
    explicit PinnedSchemeGuard(QString domain) : m_domain(std::move(domain)) {}
    QCoro::Task<void> onRequest(http::RequestOptions& options, http::HttpClient&) override {
        const QUrl url = options.uri();
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 &&
            VarkendalHttp::hostRequiresPin(url.host(), m_domain)) {
            throw sanitizeClientError(http::HttpError(http::HttpErrorKind::badCertificate, options,
                                                      QStringLiteral("bad certificate"), std::nullopt, {},
                                                      QStringLiteral("pinned host over plain http")));
        }
        co_return;
    }

  private:
    QString m_domain;
};

// "api.example.com." names the same host as "api.example.com".
QString withoutTrailingDots(const QString& name) {
    QString out = name.toLower();
    while (out.endsWith(QLatin1Char('.'))) out.chop(1);
    return out;
}
}  // namespace

std::shared_ptr<http::Interceptor> VarkendalHttp::errorWordingInterceptor() {
    return std::make_shared<ErrorWordingStep>();
}

PinningConfig PinningConfig::fromBuild() {
    return PinningConfig{QString::fromUtf8(build::kPinnedDomain), VarkendalHttp::pinnedSpkiSha256List()};
}

QString VarkendalHttp::fingerprintSha256Colon(const QByteArray& bytes) {
    const QByteArray digest = crypto::sha256(bytes).toHex().toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < digest.size(); i += 2) pairs << QString::fromLatin1(digest.mid(i, 2));
    return pairs.join(QLatin1Char(':'));
}

std::optional<QByteArray> VarkendalHttp::extractSubjectPublicKeyInfoDer(const QByteArray& certificateDer) {
    try {
        der::Cursor outer(certificateDer);
        const der::Tlv certificate = outer.readTlv();
        if (certificate.tag != 0x30) return std::nullopt;
        der::Cursor certCursor(certificate.content);
        const der::Tlv tbs = certCursor.readTlv();
        if (tbs.tag != 0x30) return std::nullopt;
        der::Cursor cursor(tbs.content);
        if (cursor.peekTag() == 0xA0) cursor.readTlv();  // explicit version (absent in v1)
        for (int i = 0; i < 5; ++i) cursor.readTlv();    // serial, signature, issuer, validity, subject
        const qsizetype start = cursor.index();
        const der::Tlv spki = cursor.readTlv();
        if (spki.tag != 0x30) return std::nullopt;
        return tbs.content.sliced(start, cursor.index() - start).toByteArray();
    } catch (const der::DerError&) {
        return std::nullopt;
    }
}

QStringList VarkendalHttp::pinnedSpkiSha256List(const QString& primary, const QString& secondary) {
    QStringList pins{primary};
    const QString second = secondary.trimmed();
    if (!second.isEmpty() && second != primary) pins << second;
    return pins;
}

QStringList VarkendalHttp::pinnedSpkiSha256List() {
    return pinnedSpkiSha256List(QString::fromUtf8(build::kPinPrimary),
                                QString::fromUtf8(build::kPinSecondary));
}

bool VarkendalHttp::hostRequiresPin(const QString& host, const QString& domain) {
    const QString h = withoutTrailingDots(host);
    const QString d = withoutTrailingDots(domain);
    if (d.isEmpty()) return false;
    return h == d || h.endsWith(QLatin1Char('.') + d);
}

bool VarkendalHttp::certMatchesPin(const QSslCertificate& certificate, const QStringList& pins) {
    const auto spki = extractSubjectPublicKeyInfoDer(certificate.toDer());
    if (!spki || spki->isEmpty()) return false;
    const QString fingerprint = fingerprintSha256Colon(*spki);
    return pins.contains(fingerprint);
}

std::unique_ptr<http::HttpClient> VarkendalHttp::createPinnedClient(const QString& baseUrl,
                                                                    int connectTimeoutMs,
                                                                    int receiveTimeoutMs,
                                                                    const PinningConfig& pinning) {
    http::ClientOptions options;
    options.baseUrl = baseUrl;
    options.connectTimeoutMs = connectTimeoutMs;
    options.receiveTimeoutMs = receiveTimeoutMs;
    if (!pinning.domain.isEmpty() && baseUrl.toLower().contains(pinning.domain.toLower())) {
        const QString domain = pinning.domain;
        const QStringList pins = pinning.pins;
        // For a host of the pinned domain the key alone decides: a known key passes an untrusted
        // chain, an unknown key fails even behind a trusted one.
        options.badCertificateCallback = [domain, pins](const QSslCertificate& cert, const QString& host) {
            return hostRequiresPin(host, domain) && certMatchesPin(cert, pins);
        };
        options.validateCertificate = [domain, pins](const QSslCertificate& cert, const QString& host) {
            return !hostRequiresPin(host, domain) || certMatchesPin(cert, pins);
        };
    }
    auto client = std::make_unique<http::HttpClient>(std::move(options));
    if (!pinning.domain.isEmpty())
        client->addInterceptor(std::make_shared<PinnedSchemeGuard>(pinning.domain));
    return client;
}

std::unique_ptr<http::HttpClient> VarkendalHttp::createClient(const QString& baseUrl, int connectTimeoutMs,
                                                              int receiveTimeoutMs,
                                                              const PinningConfig& pinning) {
    auto client = createPinnedClient(baseUrl, connectTimeoutMs, receiveTimeoutMs, pinning);
    client->addInterceptor(errorWordingInterceptor());
    return client;
}

}  // namespace vk
