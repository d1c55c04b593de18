#pragma once

#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The text of a static PIX QR (the Brazilian Central Bank's BR Code, an EMV merchant-presented
// payload) that a banking app scans to pay a beneficiary's PIX key.
namespace vk {

// The longest key the merchant account field holds: its 99 characters less the GUI and the
// key's own identifier and length.
inline constexpr int kPixEmvMaxKeyLength = 77;

// Whether the key, normalised by its type (a phone in its "+55" form, pixPhoneKeyWithCountry),
// is not empty and fits its field.
bool pixKeyFitsEmvPayload(const QString& pixKey, const std::optional<QString>& keyType);

// The payload for this key, name, amount and transaction id: key normalised by its type, name
// without accents and cut to 25 characters, the amount (when above 0) with two decimals, the
// transaction id cleaned (else "***"), and the CRC. An empty text for a blank key, a phone key
// that is no whole number, or a key that does not fit its field (pixKeyFitsEmvPayload); never
// throws.
QString buildPixEmvPayload(const QString& pixKey, const QString& beneficiaryName,
                           std::optional<double> amount, const std::optional<QString>& keyType,
                           const std::optional<QString>& txid = std::nullopt);

// The payload of a receipt's PIX QR; none for a paid receipt, a missing key or name, or a key
// kind that gets no QR (random keys, bank accounts). Uses the cached PIX tenant.
std::optional<QString> buildPixQrPayloadForCoupon(const CouponData& data);

namespace pix_emv {

// Identifier, two-digit length and value.
QString emvField(const QString& id, const QString& value);
// CRC-16/CCITT-FALSE of the UTF-8 bytes, four upper-case hex digits.
QString pixCrc16(const QString& text);
// The accented Portuguese letters as their base letters; everything else kept.
QString stripAccents(const QString& text);

}  // namespace pix_emv

}  // namespace vk
