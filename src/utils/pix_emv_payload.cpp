/*
 * Turns a PIX key and receipt data into a chain of identifier, length and value fields closed by a
 * checksum over all the text before it. The fit check and the builder both normalise the key
 * through the same function, so they judge the same text. The receipt entry point filters out what
 * gets no QR, then hands the key to the builder.
 */
#include "utils/pix_emv_payload.h"

#include "utils/coupon_pdf.h"
#include "utils/pix_phone_key.h"
#include "utils/pix_txid.h"

namespace vk {

namespace pix_emv {

QString emvField(const QString& id, const QString& value) {
    // The length is padded to two digits: "53" with "986" gives "5303986". A value over 99
    // characters would get a three-digit length and shift every field a reader finds after it.
    return id + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

QString pixCrc16(const QString& text) {
    quint16 crc = 0xFFFF;
    for (const char byte : text.toUtf8()) {
        crc ^= static_cast<quint16>(static_cast<quint8>(byte)) << 8;
        // Bits leave from the top: when a one is about to fall out, the polynomial 0x1021 is mixed
        // in after the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : crc << 1;
    }
    // Zero padding keeps four characters for a small checksum, as the "04" length written before
    // it promises.
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

QString stripAccents(const QString& text) {
    // The two strings pair by position, so they must keep the same length and order: "ç" at index
    // 22 becomes the "c" at index 22.
    static const QString from = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüçÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ");
    static const QString to = QStringLiteral("aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUC");
    QString out = text;
    for (QChar& c : out) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0) c = to.at(at);
    }
    return out;
}

}  // namespace pix_emv

namespace pix_emv_payload_detail {

// The key in its one registered form; empty (no payload) for a text that is not a whole phone
// number, which a bank would not find either.
QString asPhone(const QString& key) {
    return pixPhoneKeyWithCountry(key).value_or(QString());
}

QString normalizeKey(const QString& rawKey, const std::optional<QString>& keyType) {
    const QString type = resolvePixKeyTypeForCoupon(keyType, rawKey);
    const QString key = rawKey.trimmed();
    // Tested before the other kinds, so a key holding "@" is lower-cased whatever its type says.
    if (key.contains(QLatin1Char('@')) || type == QLatin1String("email") ||
        type.contains(QLatin1String("mail")))
        return key.toLower();
    if (type == QLatin1String("telefone")) return asPhone(key);
    if (type == QLatin1String("cpf") || type == QLatin1String("cnpj")) return coupon_pdf::digitsOf(key);
    const QString digits = coupon_pdf::digitsOf(key);
    // For a key no branch above settled, 10 or 11 digits count as a phone when written with phone
    // punctuation or when the third digit is 9, right after a two-digit area code. "11900000000"
    // is taken as a phone; "12345678901" stays as typed.
    if ((digits.size() == 10 || digits.size() == 11) &&
        (key.contains(QLatin1Char('(')) || key.contains(QLatin1Char('-')) ||
         key.startsWith(QLatin1Char('+')) || (digits.size() >= 3 && digits.at(2) == QLatin1Char('9'))))
        return asPhone(key);
    return key;
}

}  // namespace pix_emv_payload_detail

bool pixKeyFitsEmvPayload(const QString& pixKey, const std::optional<QString>& keyType) {
    const QString key = pix_emv_payload_detail::normalizeKey(pixKey, keyType);
    return !key.isEmpty() && key.size() <= kPixEmvMaxKeyLength;
}

QString buildPixEmvPayload(const QString& pixKey, const QString& beneficiaryName,
                           std::optional<double> amount, const std::optional<QString>& keyType,
                           const std::optional<QString>& txid) {
    using pix_emv::emvField;
    const QString key = pix_emv_payload_detail::normalizeKey(pixKey, keyType);
    // No key, or one its field cannot count in two digits, would make a code no bank reads.
    if (key.isEmpty() || key.size() > kPixEmvMaxKeyLength) return QString();
    QString name = pix_emv::stripAccents(beneficiaryName);
    if (name.size() > 25) name = name.left(25);
    const QString id = sanitizePixTxidForEmv(txid).value_or(QStringLiteral("***"));

    QString payload = emvField(QStringLiteral("00"), QStringLiteral("01"));
    // The outer length counts the finished inner fields: 18 characters for the first and 4 plus
    // the key for the second. A 14-digit key makes 36, so the field opens with "2636"; a
    // 77-character key reaches the limit of 99.
    payload +=
        emvField(QStringLiteral("26"), emvField(QStringLiteral("00"), QStringLiteral("BR.GOV.BCB.PIX")) +
                                           emvField(QStringLiteral("01"), key));
    payload += emvField(QStringLiteral("52"), QStringLiteral("0000"));
    payload += emvField(QStringLiteral("53"), QStringLiteral("986"));
    // An absent, zero or negative amount leaves the field out; 12.5 is written as "540512.50".
    if (amount && *amount > 0) payload += emvField(QStringLiteral("54"), QString::number(*amount, 'f', 2));
    payload += emvField(QStringLiteral("58"), QStringLiteral("BR"));
    payload += emvField(QStringLiteral("59"), name);
    payload += emvField(QStringLiteral("60"), QStringLiteral("BRASIL"));
    payload += emvField(QStringLiteral("62"), emvField(QStringLiteral("05"), id));
    // The checksum also covers its own identifier and length, so these go in before it is
    // computed, and nothing may be changed or added afterwards.
    payload += QStringLiteral("6304");
    return payload + pix_emv::pixCrc16(payload);
}

std::optional<QString> buildPixQrPayloadForCoupon(const CouponData& data) {
    if (data.alreadyPaid) return std::nullopt;
    const QString key = data.pixKey.value_or(QString()).trimmed();
    const QString name = data.pixBeneficiaryName.value_or(QString()).trimmed();
    if (key.isEmpty() || name.isEmpty()) return std::nullopt;
    if (isPixKeyTypeWithoutQr(data.pixKeyType, key)) return std::nullopt;
    // Without this test the builder's empty text would be returned as if it were a payload.
    if (!pixKeyFitsEmvPayload(key, data.pixKeyType)) return std::nullopt;
    const std::optional<double> amount =
        data.pixIncludeAmountInQr ? std::optional<double>(data.total) : std::nullopt;
    return buildPixEmvPayload(key, name, amount, data.pixKeyType,
                              resolvePixEmvTxid(data.pixIncludeOrderTxidInQr, data.orderNumber));
}

}  // namespace vk
