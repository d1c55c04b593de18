#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vk {

// A clock's reply text read into its parts ("01+RQ+000+57": status 000, payload 57).
struct HenryResposta {
    // Normally three digits: "000" success, "009" a refused command, "015" a refused encrypted
    // session.
    QString status;
    QString payload;
    // The whole reply text as received.
    QString bruto;
    // How many "0" characters the padding strip took off the end of a decrypted reply. The
    // clock pads with the same character, so up to this many may have been the reply's own
    // (a listing whose last record ends in "11:50", a count of 10).
    int zerosRetirados = 0;

    bool sucesso() const { return status == QLatin1String("000"); }
    bool operator==(const HenryResposta&) const = default;
};

// The Henry frame: 0x02, the payload length (low byte, high byte), the payload, the XOR of the
// length bytes and the payload, 0x03. Pure data handling.
class HenryProtocol {
  public:
    static constexpr char kInicio = 0x02;
    static constexpr char kFim = 0x03;
    // The most a frame's two length bytes can say.
    static constexpr qsizetype kPayloadMaximo = 0xFFFF;

    // The plain frame of "00+" and the command (ASCII).
    static QByteArray montarFrame(const QString& command);
    // The frame around a payload already built (the cipher output); empty for a payload longer
    // than kPayloadMaximo, which no frame can carry.
    static QByteArray montarFrameBytes(const QByteArray& payload);
    static quint8 checksum(const QByteArray& bytes);
    // Nothing for a text of fewer than three "+"-separated parts.
    static std::optional<HenryResposta> interpretar(const QString& text);
    // The reply read again with `zeros` of the "0"s the padding strip took put back on its text
    // (at most as many as it took): how a reader whose structure tells the reply's own final
    // zeros from the padding gets them back. Nothing when that many were not taken.
    static std::optional<HenryResposta> comZerosDeVolta(const HenryResposta& resposta, int zeros);
    // The payload of one complete frame as Latin-1 text (start, end and a length above 0
    // required; the checksum is not verified); nothing otherwise.
    static std::optional<QString> extrairPayload(const QByteArray& bytes);
    // The session's reading of received bytes: the L payload bytes after the three header bytes,
    // without looking at the start, end or checksum; nothing when fewer than 5 bytes or fewer
    // than L + 3 arrived.
    static std::optional<QByteArray> payloadRecebido(const QByteArray& bytes);
};

// The bytes received on a Henry connection, cut into frames: junk before a start byte is dropped,
// and an apparent frame that does not end in 0x03 loses its first byte and is searched again.
class HenryFrameBuffer {
  public:
    void append(const QByteArray& bytes) { m_bytes.append(bytes); }
    // The first complete frame, taken out of the buffer; nothing while none is complete.
    std::optional<QByteArray> takeFrame();
    const QByteArray& bytes() const { return m_bytes; }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clear() { m_bytes.clear(); }

  private:
    QByteArray m_bytes;
};

// The texts of the commands the program sends (before framing).
class HenryCommands {
  public:
    HenryCommands() = delete;
    static inline const QString kStatus = QStringLiteral("RB+00");
    static inline const QString kChavePublica = QStringLiteral("RA+00");
    // Followed by the Base64 text of the RSA block.
    static inline const QString kAutenticacao = QStringLiteral("EA+00+");
    static inline const QString kQuantidadeRegistros = QStringLiteral("01+RQ+00+R");

    // n punch records from record number (NSR) inicio: "01+RR+00+N]" n "]" inicio.
    static QString listarRegistrosNsr(qint64 n, qint64 inicio = 1);
};

}  // namespace vk
