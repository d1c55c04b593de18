#pragma once

// The rules of a payee's PIX key without widgets: the type a typed or received key looks like,
// the key a payee's own phone session is allowed to give, the types the key dialog offers for
// the payee's document, its hints and checks, and the small display forms of the session
// dialog. A CPF or CNPJ key is always the payee's own document.
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

namespace pix_tipos {
inline const QString cpf = QStringLiteral("cpf");
inline const QString cnpj = QStringLiteral("cnpj");
inline const QString email = QStringLiteral("email");
inline const QString telefone = QStringLiteral("telefone");
inline const QString aleatoria = QStringLiteral("aleatoria");
}  // namespace pix_tipos

// The type a key looks like: empty "aleatoria"; with "@" "email"; 14 digits "cnpj"; 13 digits
// starting with 55, or 10 digits, "telefone"; 11 digits "telefone" when written with "+", "("
// or ")", else "cpf"; any other count "aleatoria".
QString inferirTipoChavePix(const QString& chave);

struct ChavePixResolvida {
    QString chave;
    QString tipo;
    bool operator==(const ChavePixResolvida&) const = default;
};

// The key and type a phone session answered, as the payee's record allows them: the type as
// sent (trimmed, lower case) or inferred from the key; a CPF key of a payee whose document is a
// CPF, or a CNPJ key of a CNPJ payee, is the document's own key form (never another person's
// number, and an alphanumeric CNPJ keeps its letters). Any other key is the one received,
// trimmed; the key dialog's checks then decide whether it may be stored.
ChavePixResolvida resolverChavePixCapturada(const QString& documentoCadastro, const QString& tipo,
                                            const QString& chave);

// "E-mail", "Telefone", "CPF", "CNPJ", "Aleatória"; any other text unchanged.
QString rotuloTipoChavePix(const QString& tipo);
// A phone key of 11 or 10 digits in (00) 00000-0000 / (00) 0000-0000; anything else unchanged.
QString formatarChaveExibicao(const QString& chave, const QString& tipo);
// m:ss of the whole seconds, kept between 0 and 300.
QString formatarContagem(qint64 seconds);

// --- The key dialog -------------------------------------------------------------------------
struct PixDocumentoCadastro {
    bool isCpf = false;   // a valid CPF
    bool isCnpj = false;  // a valid CNPJ (letters allowed)
    QString chave;        // the document's key form
    QString exibicao;     // the document masked for reading

    bool temDocumento() const { return isCpf || isCnpj; }
    static PixDocumentoCadastro of(const QString& cpfCnpj);
};

// The dialog's label of a type: "CPF", "CNPJ", "E-mail", "Telefone", "Chave aleatória".
QString rotuloTipoChavePixFormulario(const QString& tipo);
// The types offered, in the dialog's order: editing only e-mail, phone and random; adding also
// CPF or CNPJ when the document is one.
QStringList tiposChavePixDisponiveis(const PixDocumentoCadastro& documento, bool editando);
// The type the dialog opens on.
QString tipoChavePixInicial(const PixDocumentoCadastro& documento, bool editando, const QString& tipoAtual);
// The line under the type list.
QString dicaTipoChavePix(const QString& tipo, const PixDocumentoCadastro& documento);
// The key the record gives for a type: the masked document for its own kind, the masked phone of
// 10 or 11 digits; none when the record gives nothing.
std::optional<QString> chavePixDoCadastro(const QString& tipo, const PixDocumentoCadastro& documento,
                                          const QString& telefone);
// The field's text for a received or stored key of that type.
QString chavePixParaCampo(const QString& chave, const QString& tipo);
// A phone key written with the country code, the form PIX registers phone keys in: "+" and
// "55", then the area code and the number (10 or 11 digits); spaces, dashes and parentheses
// are ignored. The key as "+5541999999999"; none for any other text.
std::optional<QString> chavePixTelefoneInternacional(const QString& chave);
// "+55 41 99999-9999" as far as typed for a text that starts with "+"; otherwise the phone
// mask of its digits.
QString aplicarMascaraChavePixTelefone(const QString& text);
// The key to store for a type: a phone key, however it was typed, in its one "+55" form
// (pixPhoneKeyWithCountry); any other key trimmed as it is.
QString chavePixParaGravar(const QString& chave, const QString& tipo);
// The first failed check's message, or none.
std::optional<QString> validarChavePixFormulario(const QString& tipo, const QString& chaveCampo,
                                                 const PixDocumentoCadastro& documento);

}  // namespace vk
