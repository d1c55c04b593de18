#pragma once

#include <QByteArray>
#include <QString>

namespace vk::test {

// PIX payloads written by hand from the EMV record rules (two-character id, two-digit length,
// value), so that tests of the readers do not depend on the program's own payload builder.
inline QString emvRecord(const QString& id, const QString& value) {
    return id + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

// CRC-16/CCITT-FALSE over the UTF-8 bytes, as four upper-case hex digits.
inline QString emvCrc(const QString& text) {
    quint16 crc = 0xFFFF;
    for (const char byte : text.toUtf8()) {
        crc ^= static_cast<quint16>(static_cast<unsigned char>(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

// A static PIX charge to key, for receiver name, with txid in field 62/05.
inline QString pixPayload(const QString& key, const QString& name, const QString& txid) {
    QString body =
        emvRecord(QStringLiteral("00"), QStringLiteral("01")) +
        emvRecord(QStringLiteral("26"), emvRecord(QStringLiteral("00"), QStringLiteral("BR.GOV.BCB.PIX")) +
                                            emvRecord(QStringLiteral("01"), key)) +
        emvRecord(QStringLiteral("52"), QStringLiteral("0000")) +
        emvRecord(QStringLiteral("53"), QStringLiteral("986")) +
        emvRecord(QStringLiteral("58"), QStringLiteral("BR")) + emvRecord(QStringLiteral("59"), name) +
        emvRecord(QStringLiteral("60"), QStringLiteral("BRASIL")) +
        emvRecord(QStringLiteral("62"), emvRecord(QStringLiteral("05"), txid)) + QStringLiteral("6304");
    return body + emvCrc(body);
}

}  // namespace vk::test
