/*
 * Builds the frames sent to a clock, cuts received bytes back into frames and splits reply text
 * into status and payload. Outgoing text goes through montarFrame, or through montarFrameBytes
 * when the payload is already built. Incoming bytes gather in HenryFrameBuffer until takeFrame
 * yields a frame; its payload, once it is plain text, is what interpretar reads. Only the buffer
 * keeps state between calls, and bad input gives an empty or absent value.
 */
#include "services/ponto/henry_protocol.h"

#include <QStringList>

namespace vk {

QByteArray HenryProtocol::montarFrame(const QString& command) {
    return montarFrameBytes(QStringLiteral("00+").append(command).toLatin1());
}

QByteArray HenryProtocol::montarFrameBytes(const QByteArray& payload) {
    // Past 65535 the cast below would wrap: 65536 bytes would be announced as 0.
    if (payload.size() > kPayloadMaximo) return {};
    const auto length = static_cast<quint16>(payload.size());
    QByteArray frame;
    frame.reserve(payload.size() + 5);
    frame.append(kInicio);
    frame.append(static_cast<char>(length & 0xFF));
    frame.append(static_cast<char>(length >> 8));
    frame.append(payload);
    // mid(1) leaves out the start byte and the end byte is not there yet, so the checksum has to
    // be taken at this point.
    frame.append(static_cast<char>(checksum(frame.mid(1))));
    frame.append(kFim);
    return frame;
}

quint8 HenryProtocol::checksum(const QByteArray& bytes) {
    quint8 x = 0;
    for (const char b : bytes) x ^= static_cast<quint8>(b);
    return x;
}

std::optional<HenryResposta> HenryProtocol::interpretar(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('+'));
    if (parts.size() < 3) return std::nullopt;
    HenryResposta r;
    const QString& third = parts.at(2);
    r.status = third.left(3);
    // Later parts are joined again because a payload may itself hold "+". With only three parts it
    // follows the status directly: "01+RR+000]5" gives status 000 and payload 5.
    QString payload = parts.size() >= 4 ? parts.mid(3).join(QLatin1Char('+')) : third.mid(3);
    if (payload.startsWith(QLatin1Char(']'))) payload.remove(0, 1);
    if (payload.endsWith(QLatin1Char(']'))) payload.chop(1);
    r.payload = payload.trimmed();
    r.bruto = text;
    return r;
}

std::optional<HenryResposta> HenryProtocol::comZerosDeVolta(const HenryResposta& resposta, int zeros) {
    if (zeros < 0 || zeros > resposta.zerosRetirados) return std::nullopt;
    if (zeros == 0) return resposta;
    // The zeros go on the raw text, not the payload, because interpretar drops a final "]".
    // "01+RQ+000+1" with 3 taken and 1 put back reads as 10, with 2 left.
    std::optional<HenryResposta> again = interpretar(resposta.bruto + QString(zeros, QLatin1Char('0')));
    if (again) again->zerosRetirados = resposta.zerosRetirados - zeros;
    return again;
}

namespace henry_protocol_detail {

int declaredLength(const QByteArray& bytes) {
    // Without the casts, a signed char would turn 0x80 into -128. Callers check the size first.
    return static_cast<quint8>(bytes.at(1)) + 256 * static_cast<quint8>(bytes.at(2));
}

}  // namespace henry_protocol_detail

std::optional<QString> HenryProtocol::extrairPayload(const QByteArray& bytes) {
    if (bytes.size() < 5 || bytes.front() != kInicio || bytes.back() != kFim) return std::nullopt;
    const int length = henry_protocol_detail::declaredLength(bytes);
    if (length <= 0 || bytes.size() < length + 5) return std::nullopt;
    return QString::fromLatin1(bytes.mid(3, length));
}

std::optional<QByteArray> HenryProtocol::payloadRecebido(const QByteArray& bytes) {
    if (bytes.size() < 5) return std::nullopt;
    const int length = henry_protocol_detail::declaredLength(bytes);
    if (bytes.size() < length + 3) return std::nullopt;
    return bytes.mid(3, length);
}

std::optional<QByteArray> HenryFrameBuffer::takeFrame() {
    // The search moves an index over false starts and cuts the buffer once, so a stream of
    // start bytes costs one pass, not one copy of the buffer per byte.
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = m_bytes.indexOf(HenryProtocol::kInicio, from);
        if (start < 0) {
            m_bytes.clear();
            return std::nullopt;
        }
        const qsizetype available = m_bytes.size() - start;
        if (available < 5) {
            m_bytes.remove(0, start);
            return std::nullopt;
        }
        const int length =
            static_cast<quint8>(m_bytes.at(start + 1)) + 256 * static_cast<quint8>(m_bytes.at(start + 2));
        if (available < length + 5) {
            m_bytes.remove(0, start);
            return std::nullopt;
        }
        // The end byte follows 3 header bytes, the payload and the checksum: offset 6 for a length
        // of 2. It is located by length because a payload may contain 0x03 too.
        if (m_bytes.at(start + length + 4) == HenryProtocol::kFim) {
            QByteArray frame = m_bytes.mid(start, length + 5);
            m_bytes.remove(0, start + length + 5);
            return frame;
        }
        // A false start: the search goes on after it.
        from = start + 1;
    }
}

QString HenryCommands::listarRegistrosNsr(qint64 n, qint64 inicio) {
    // For n 50 and inicio 101 the text is "01+RR+00+N]50]101".
    return QStringLiteral("01+RR+00+N]") + QString::number(n) + QLatin1Char(']') + QString::number(inicio);
}

}  // namespace vk
