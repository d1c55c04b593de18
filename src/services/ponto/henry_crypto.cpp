/*
 * Encrypts and reads back the text of a Henry session and prepares the login that hands over its
 * AES key. parseChavePublica yields the RSA key with which criptografarAuthRsa encrypts the packet
 * from montarPacoteAuth; the AES key in that packet is the one criptografarAes and
 * decifrarResposta take. An encrypted message carries its IV in front, so no state is kept between
 * calls. AES failures come back as an empty or absent value, RSA ones as HenryError.
 */
#include "services/ponto/henry_crypto.h"

#include "core/crypto/crypto.h"

#include <QStringList>

namespace vk {

HenryError::HenryError(const QString& mensagem)
    : std::runtime_error(QString(QStringLiteral("Bad state: ") + mensagem).toStdString()),
      m_mensagem(mensagem) {}

QByteArray HenryCrypto::gerarChaveAes() {
    return crypto::randomBytes(16);
}

// CBC needs a new IV for each message: under one key and IV, equal texts would encrypt to equal
// bytes.
QByteArray HenryCrypto::gerarIv() {
    return crypto::randomBytes(16);
}

QByteArray HenryCrypto::padComZerosAscii(const QString& text) {
    QByteArray bytes = text.toLatin1();
    // Twenty bytes get 12 zeros; 32 bytes, or none, get no padding, unlike PKCS#7, which would add
    // a whole block.
    const qsizetype rest = bytes.size() % 16;
    if (rest != 0) bytes.append(16 - rest, '0');
    return bytes;
}

QByteArray HenryCrypto::criptografarAes(const QByteArray& key, const QString& text, const QByteArray& iv) {
    const std::optional<QByteArray> cipher = crypto::aes128CbcEncrypt(key, iv, padComZerosAscii(text));
    if (!cipher) return {};
    return iv + *cipher;
}

namespace henry_crypto_detail {

// The "0" characters removerPadding takes off the end: at most 15.
int paddingZeros(const QString& text) {
    qsizetype end = text.size();
    int removed = 0;
    while (end > 0 && removed < 15 && text.at(end - 1) == QLatin1Char('0')) {
        --end;
        ++removed;
    }
    return removed;
}

}  // namespace henry_crypto_detail

QString HenryCrypto::removerPadding(const QString& text) {
    return text.left(text.size() - henry_crypto_detail::paddingZeros(text)).trimmed();
}

std::optional<HenryCrypto::TextoDecifrado> HenryCrypto::decifrarResposta(const QByteArray& key,
                                                                         const QByteArray& bytes) {
    if (bytes.size() <= 16) return TextoDecifrado{QString::fromLatin1(bytes), 0};
    const std::optional<QByteArray> plain = crypto::aes128CbcDecrypt(key, bytes.left(16), bytes.mid(16));
    if (!plain) return std::nullopt;
    QString text;
    text.reserve(plain->size());
    for (const char c : *plain) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b > 127 ? QChar(QChar::ReplacementCharacter) : QChar(b));
    }
    const int zeros = henry_crypto_detail::paddingZeros(text);
    const QString kept = text.left(text.size() - zeros);
    const QString read = kept.trimmed();
    // The count must describe zeros that directly followed the returned text, since a reader may
    // put them back there: "AB000" gives "AB" with 3, "AB 000" gives "AB" with 0.
    return TextoDecifrado{read, read.size() == kept.size() ? zeros : 0};
}

std::optional<QString> HenryCrypto::descriptografarAes(const QByteArray& key, const QByteArray& bytes) {
    std::optional<TextoDecifrado> read = decifrarResposta(key, bytes);
    if (!read) return std::nullopt;
    return std::move(read->texto);
}

namespace henry_crypto_detail {

QByteArray base64Integer(QString piece) {
    piece = piece.trimmed();
    while (piece.size() % 4 != 0) piece.append(QLatin1Char('='));
    QByteArray bytes = QByteArray::fromBase64(piece.toLatin1());
    // Unsigned big-endian: leading zero bytes say nothing.
    qsizetype zeros = 0;
    while (zeros < bytes.size() - 1 && bytes.at(zeros) == 0) ++zeros;
    // "AAEAAQ" is padded to 8 characters and decodes to 00 01 00 01, returned as 01 00 01. An
    // all-zero number keeps its last byte.
    return bytes.mid(zeros);
}

}  // namespace henry_crypto_detail

HenryChavePublica HenryCrypto::parseChavePublica(const QString& raw) {
    QString text = raw.trimmed();
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    const qsizetype marker = text.indexOf(QLatin1String("000+"));
    if (marker >= 0)
        text = text.mid(marker + 4);
    else if (!text.contains(QLatin1Char(']')))
        throw HenryError(QStringLiteral("Resposta RA invalida: ") + text);
    const QStringList pieces = text.split(QLatin1Char(']'));
    // Only a text with the marker can fail here, as one without it had to hold a "]" already.
    // Pieces after the second are ignored.
    if (pieces.size() < 2) throw HenryError(QStringLiteral("Chave RSA incompleta: ") + text);
    return {henry_crypto_detail::base64Integer(pieces.at(0)),
            henry_crypto_detail::base64Integer(pieces.at(1))};
}

QString HenryCrypto::montarPacoteAuth(const QByteArray& key, const QString& usuario, const QString& senha) {
    return QStringLiteral("0]") + usuario + QLatin1Char(']') + senha + QLatin1Char(']') +
           QString::fromLatin1(key.toBase64());
}

QString HenryCrypto::criptografarAuthRsa(const HenryChavePublica& chave, const QString& text) {
    // PKCS#1 v1.5 takes 11 bytes of the block, so a 1024-bit key carries 117. The packet's
    // separators and key text use 28, leaving 89 for user and password.
    const std::optional<QByteArray> block =
        crypto::rsaPkcs1Encrypt(chave.modulo, chave.expoente, text.toLatin1());
    if (!block) throw HenryError(QStringLiteral("Chave RSA invalida para a autenticacao."));
    return QString::fromLatin1(block->toBase64());
}

}  // namespace vk
