#pragma once

#include "core/json/json_object.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vk {

struct CouponData;

// The link printed as a QR on a restricted offline receipt: the whole receipt (values and PIX
// data included) as gzip-compressed JSON sealed with AES-256-GCM under a key derived from the
// reveal password. A web page outside this program opens it, so every byte of the format is
// fixed: token = 0x01 | salt (16) | nonce (12) | ciphertext | tag (16), URL-safe Base64 without
// "=" after "#v1.". The password itself never goes into the link.
class OfflineCupomSecurePayload {
  public:
    static constexpr char kVersion = 0x01;
    static constexpr int kSaltLength = 16;
    static constexpr int kNonceLength = 12;
    static constexpr int kTagLength = 16;
    static constexpr int kIterations = 100000;
    static constexpr int kKeyLength = 32;
    // Where salt and nonce bytes come from; empty: the system's secure generator.
    using RandomSource = std::function<QByteArray(int)>;

    // Throws std::runtime_error when the payload cannot be compressed or sealed; the receipt
    // is then printed without the QR.
    static QString buildRevealUrl(const CouponData& data, const QString& password,
                                  const RandomSource& random = {});
    // The plain payload, members in the page's order (optional ones left out, never null).
    static JsonObject buildPlainPayload(const CouponData& data);
    // Its text: no whitespace, whole decimals with ".0", non-ASCII letters as themselves.
    static QByteArray serializePayload(const JsonObject& payload);
    // The sealed token bytes; throws std::runtime_error when the cipher fails.
    static QByteArray encrypt(const QString& password, const QByteArray& plain,
                              const RandomSource& random = {});
    // URL-safe Base64 with padding (the link drops the "=").
    static QString base64UrlEncode(const QByteArray& bytes);
    // One gzip stream (level 6, 15-bit window, memory level 8, default strategy).
    static QByteArray gzip(const QByteArray& bytes);
    // PBKDF2-HMAC-SHA-256, 100000 iterations, 32 bytes, over the password's UTF-8 bytes.
    static QByteArray deriveKey(const QString& password, const QByteArray& salt);
    // Fresh bytes from that source, else from the system's secure generator.
    static QByteArray secureRandom(int count, const RandomSource& random = {});

    // The receipt's time as the page reads it: yyyy-MM-ddTHH:mm:ss.zzz, "Z" only for UTC.
    static QString isoTimestamp(const QDateTime& time);
};

}  // namespace vk
