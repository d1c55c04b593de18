#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace vk {

// A failure of the Henry session with its Portuguese message; its text form is "Bad state: "
// followed by the message, as the screens show it.
class HenryError : public std::runtime_error {
  public:
    explicit HenryError(const QString& mensagem);
    const QString& mensagem() const { return m_mensagem; }

  private:
    QString m_mensagem;
};

// The clock's RSA public key: modulus and exponent as unsigned big-endian bytes.
struct HenryChavePublica {
    QByteArray modulo;
    QByteArray expoente;
};

// The cryptography of the Henry session: AES-128-CBC with the clock's "0" padding, and the RSA
// hand-over of the session key. Keys and IVs come from OpenSSL's generator, seeded by the
// operating system.
class HenryCrypto {
  public:
    HenryCrypto() = delete;

    static QByteArray gerarChaveAes();
    static QByteArray gerarIv();
    // iv followed by the ciphertext of padComZerosAscii(text); empty when key or iv is not 16
    // bytes.
    static QByteArray criptografarAes(const QByteArray& key, const QString& text, const QByteArray& iv);
    // 16 bytes or fewer: the bytes as Latin-1 text, undecrypted. Otherwise the rest after the IV
    // decrypted as ASCII (bytes above 127 become U+FFFD), the clock's padding removed and trimmed;
    // nothing when the rest is not whole blocks or the key is not 16 bytes.
    static std::optional<QString> descriptografarAes(const QByteArray& key, const QByteArray& bytes);
    // The same reading, also saying how many "0" characters removerPadding took off (0 when
    // nothing was decrypted, or when blanks ended the text before them: those zeros were all
    // padding).
    struct TextoDecifrado {
        QString texto;
        int zerosRetirados = 0;
    };
    static std::optional<TextoDecifrado> decifrarResposta(const QByteArray& key, const QByteArray& bytes);
    // The text as ASCII, with "0" characters added up to the next multiple of 16 bytes.
    static QByteArray padComZerosAscii(const QString& text);
    // The padding "0"s end the last block only, so at most 15 are removed: a reply that fills
    // its blocks exactly keeps its own final zeros beyond those. Then trimmed.
    static QString removerPadding(const QString& text);
    // The key in the payload of the RA reply ("...000+" modulus "]" exponent, Base64, line breaks
    // and missing "=" padding allowed). Throws HenryError with "Resposta RA invalida: " or
    // "Chave RSA incompleta: " and the text.
    static HenryChavePublica parseChavePublica(const QString& text);
    // "0]" user "]" password "]" the Base64 of the session key.
    static QString montarPacoteAuth(const QByteArray& key, const QString& usuario, const QString& senha);
    // The Base64 text of one RSA PKCS#1 v1.5 block of the text; throws HenryError when the key
    // cannot carry it.
    static QString criptografarAuthRsa(const HenryChavePublica& chave, const QString& text);
};

}  // namespace vk
