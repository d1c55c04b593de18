#include "presentation/features/offline/utils/offline_cupom_secure_payload.h"

#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "utils/coupon_shared.h"
#include "utils/order_deep_link.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_key_types.h"
#include "utils/pix_txid.h"

#include <QDateTime>

#include <stdexcept>

#include <zlib.h>

namespace vk {

namespace offline_cupom_secure_detail {

QString trimmedOr(const std::optional<QString>& value) {
    return value ? value->trimmed() : QString();
}

// A bank payee carries the marker in place of a key; such a "key" gets no PIX text.
bool isBankMarker(const QString& keyType) {
    return keyType.compare(pix_labels::conta, Qt::CaseInsensitive) == 0;
}

}  // namespace offline_cupom_secure_detail

namespace ocsp_detail = offline_cupom_secure_detail;

QByteArray OfflineCupomSecurePayload::secureRandom(int count, const RandomSource& random) {
    if (random) return random(count);
    return crypto::randomBytes(count);
}

QString OfflineCupomSecurePayload::isoTimestamp(const QDateTime& time) {
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (time.timeSpec() == Qt::UTC) text += QLatin1Char('Z');
    return text;
}

JsonObject OfflineCupomSecurePayload::buildPlainPayload(const CouponData& data) {
    const QString key = ocsp_detail::trimmedOr(data.pixKey);
    const QString name = ocsp_detail::trimmedOr(data.pixBeneficiaryName);
    const QString keyType = ocsp_detail::trimmedOr(data.pixKeyType);

    QString pix;
    if (!key.isEmpty() && !name.isEmpty() && !ocsp_detail::isBankMarker(keyType) &&
        !ocsp_detail::isBankMarker(key)) {
        try {
            const std::optional<QString> txid =
                resolvePixEmvTxid(data.pixIncludeOrderTxidInQr, data.orderNumber);
            pix =
                buildPixEmvPayload(key, name, data.total,
                                   keyType.isEmpty() ? std::nullopt : std::optional<QString>(keyType), txid);
        } catch (...) {
            pix.clear();
        }
    }

    Json payload = Json::object();
    payload["v"] = 1;
    payload["n"] = toStd(data.orderNumber);
    payload["op"] = toStd(data.transactionLabel);
    payload["ts"] = toStd(isoTimestamp(data.timestamp));
    payload["e"] = toStd(data.companyName);
    const QString counterparty = ocsp_detail::trimmedOr(data.counterpartyName);
    if (!counterparty.isEmpty()) payload["cv"] = toStd(counterparty);
    payload["tot"] = static_cast<double>(data.total);
    payload["ic"] = data.itemCount;
    if (data.totalWeightKg) payload["tw"] = static_cast<double>(*data.totalWeightKg);
    Json items = Json::array();
    for (const CouponLine& line : data.lines) {
        Json item = Json::object();
        item["d"] = toStd(line.description);
        item["q"] = toStd(line.quantityLabel);
        item["u"] = toStd(line.unitPriceLabel);
        item["t"] = toStd(line.totalLabel);
        items.push_back(std::move(item));
    }
    payload["items"] = std::move(items);
    const QString auth = ocsp_detail::trimmedOr(data.authenticationCode);
    if (!auth.isEmpty()) payload["auth"] = toStd(auth);
    if (!name.isEmpty()) payload["pixn"] = toStd(name);
    if (!key.isEmpty()) payload["pixk"] = toStd(key);
    if (!keyType.isEmpty()) payload["pixt"] = toStd(keyType);
    if (!pix.isEmpty()) payload["pix"] = toStd(pix);
    return JsonObject(std::move(payload));
}

QByteArray OfflineCupomSecurePayload::serializePayload(const JsonObject& payload) {
    // Strict: a text that is not valid UTF-8 cannot be sealed (the caller prints without QR).
    const std::string text = payload.json().dump(-1, ' ', false, Json::error_handler_t::strict);
    return QByteArray::fromStdString(text);
}

QByteArray OfflineCupomSecurePayload::gzip(const QByteArray& bytes) {
    z_stream stream{};
    // 15 + 16: a 15-bit window with the gzip header and trailer.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2 failed");
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))) + 32,
                   Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    const auto written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: deflate did not finish");
    out.resize(written);
    return out;
}

QByteArray OfflineCupomSecurePayload::deriveKey(const QString& password, const QByteArray& salt) {
    return crypto::pbkdf2Sha256(password.toUtf8(), salt, kIterations, kKeyLength);
}

QByteArray OfflineCupomSecurePayload::encrypt(const QString& password, const QByteArray& plain,
                                              const RandomSource& random) {
    const QByteArray fresh = secureRandom(kSaltLength + kNonceLength, random);
    if (fresh.size() != kSaltLength + kNonceLength) throw std::runtime_error("reveal link: no random bytes");
    const QByteArray salt = fresh.left(kSaltLength);
    const QByteArray nonce = fresh.mid(kSaltLength, kNonceLength);
    const QByteArray key = deriveKey(password, salt);
    if (key.size() != kKeyLength) throw std::runtime_error("reveal link: key derivation failed");
    // The crypto layer draws its own IV; this format carries a nonce of its own, so seal with it.
    const std::optional<crypto::GcmSealed> sealed = crypto::aes256GcmEncryptWithIv(key, nonce, plain);
    if (!sealed || sealed->tag.size() != kTagLength) throw std::runtime_error("reveal link: AES-GCM failed");
    QByteArray token;
    token.reserve(1 + kSaltLength + kNonceLength + sealed->ciphertext.size() + kTagLength);
    token.append(kVersion);
    token.append(salt);
    token.append(nonce);
    token.append(sealed->ciphertext);
    token.append(sealed->tag);
    return token;
}

QString OfflineCupomSecurePayload::base64UrlEncode(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

QString OfflineCupomSecurePayload::buildRevealUrl(const CouponData& data, const QString& password,
                                                  const RandomSource& random) {
    const QByteArray json = serializePayload(buildPlainPayload(data));
    const QByteArray token = encrypt(password, gzip(json), random);
    QString text = base64UrlEncode(token);
    text.remove(QLatin1Char('='));
    return QStringLiteral("https://") + OrderDeepLink::webHost() + QStringLiteral("/cupom-restrito.html") +
           QStringLiteral("#v1.") + text;
}

}  // namespace vk
