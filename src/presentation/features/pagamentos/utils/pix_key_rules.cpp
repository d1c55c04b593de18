/*
 * Decides what kind of PIX key a text is, what form it is shown and stored in, and whether the key
 * dialog may accept it. A key from a phone session goes through resolverChavePixCapturada, which
 * fixes the type first and then the key. The dialog starts from PixDocumentoCadastro::of, whose
 * flags steer the types offered, the prefilled key, the hint and the final check. Phone keys have
 * two written forms, national and +55, and chavePixTelefoneInternacional tells them apart. The
 * functions keep no state between calls.
 */
#include "presentation/features/pagamentos/utils/pix_key_rules.h"

#include "core/formatting/ascii_digits.h"
#include "presentation/features/pagamentos/utils/payment_masks.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/pix_phone_key.h"

#include <algorithm>

namespace vk {

namespace pix_key_rules_detail {}  // namespace pix_key_rules_detail

QString inferirTipoChavePix(const QString& chave) {
    const QString v = chave.trimmed();
    if (v.isEmpty()) return pix_tipos::aleatoria;
    if (v.contains(QLatin1Char('@'))) return pix_tipos::email;
    // "+55", the area code and the number: the form PIX registers phone keys in.
    if (chavePixTelefoneInternacional(v)) return pix_tipos::telefone;
    // The plus form has been taken above: +55 41 3333-4444 holds 12 digits, a count that matches
    // none of the tests below.
    const QString digits = asciiDigits(v);
    const qsizetype n = digits.size();
    if (n == 14) return pix_tipos::cnpj;
    if (n == 13 && digits.startsWith(QLatin1String("55"))) return pix_tipos::telefone;
    if (n == 10) return pix_tipos::telefone;
    if (n != 11) return pix_tipos::aleatoria;
    // Eleven digits fit both a CPF and a mobile number, so the punctuation decides: (41)
    // 99999-8888 is a phone, 41999998888 a CPF.
    if (v.startsWith(QLatin1Char('+')) || v.contains(QLatin1Char('(')) || v.contains(QLatin1Char(')')))
        return pix_tipos::telefone;
    return pix_tipos::cpf;
}

ChavePixResolvida resolverChavePixCapturada(const QString& documentoCadastro, const QString& tipo,
                                            const QString& chave) {
    ChavePixResolvida out;
    const QString t = tipo.trimmed().toLower();
    out.tipo = t.isEmpty() ? inferirTipoChavePix(chave) : t;
    // Needs the final type, since chavePixParaGravar rewrites phone keys alone.
    out.chave = chavePixParaGravar(chave, out.tipo);
    const PixDocumentoCadastro documento = PixDocumentoCadastro::of(documentoCadastro);
    // The received key is replaced when type and document agree in kind; a CPF key for a CNPJ
    // payee stays as received and is left to the form's check.
    if ((out.tipo == pix_tipos::cpf && documento.isCpf) || (out.tipo == pix_tipos::cnpj && documento.isCnpj))
        out.chave = documento.chave;
    return out;
}

QString rotuloTipoChavePix(const QString& tipo) {
    const QString t = tipo.toLower();
    if (t == pix_tipos::email) return QStringLiteral("E-mail");
    if (t == pix_tipos::telefone) return QStringLiteral("Telefone");
    if (t == pix_tipos::cpf) return QStringLiteral("CPF");
    if (t == pix_tipos::cnpj) return QStringLiteral("CNPJ");
    if (t == pix_tipos::aleatoria) return QStringLiteral("Aleatória");
    // Returns the caller's own text, not the lower-cased copy.
    return tipo;
}

QString formatarChaveExibicao(const QString& chave, const QString& tipo) {
    if (tipo != pix_tipos::telefone) return chave;
    const QString d = asciiDigits(chave);
    if (d.size() == 11)
        return QLatin1Char('(') + d.left(2) + QStringLiteral(") ") + d.mid(2, 5) + QLatin1Char('-') +
               d.mid(7);
    if (d.size() == 10)
        return QLatin1Char('(') + d.left(2) + QStringLiteral(") ") + d.mid(2, 4) + QLatin1Char('-') +
               d.mid(6);
    // A key stored with its country code has 12 or 13 digits and is shown as it is, such as
    // +5541999998888.
    return chave;
}

QString formatarContagem(qint64 seconds) {
    // 125 seconds give 2:05, 400 give 5:00 and -3 gives 0:00.
    const qint64 s = std::clamp<qint64>(seconds, 0, 300);
    return QString::number(s / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

PixDocumentoCadastro PixDocumentoCadastro::of(const QString& cpfCnpj) {
    PixDocumentoCadastro d;
    d.isCpf = PaymentBeneficiaryRules::isCpfDocument(cpfCnpj);
    d.isCnpj = isValidCnpj(cpfCnpj);
    // The key and the display text are filled whatever the flags say, so test isCpf or isCnpj
    // before relying on them.
    d.chave = normalizeCpfOrCnpj(cpfCnpj);
    d.exibicao = formatCpfOrCnpjDisplay(cpfCnpj);
    return d;
}

QString rotuloTipoChavePixFormulario(const QString& tipo) {
    if (tipo == pix_tipos::aleatoria) return QStringLiteral("Chave aleatória");
    return rotuloTipoChavePix(tipo);
}

QStringList tiposChavePixDisponiveis(const PixDocumentoCadastro& documento, bool editando) {
    QStringList tipos;
    if (!editando && documento.isCpf) tipos << pix_tipos::cpf;
    if (!editando && documento.isCnpj) tipos << pix_tipos::cnpj;
    tipos << pix_tipos::email << pix_tipos::telefone << pix_tipos::aleatoria;
    return tipos;
}

// Picks a type that tiposChavePixDisponiveis also offers for the same arguments: a stored cpf or
// cnpj type opens on email when editing, because neither is in the list then.
QString tipoChavePixInicial(const PixDocumentoCadastro& documento, bool editando, const QString& tipoAtual) {
    if (editando) {
        const QString t = tipoAtual.trimmed().toLower();
        if (t == pix_tipos::email || t == pix_tipos::telefone || t == pix_tipos::aleatoria) return t;
        return pix_tipos::email;
    }
    if (documento.isCnpj) return pix_tipos::cnpj;
    if (documento.isCpf) return pix_tipos::cpf;
    return pix_tipos::telefone;
}

QString dicaTipoChavePix(const QString& tipo, const PixDocumentoCadastro& documento) {
    if (tipo == pix_tipos::cpf || tipo == pix_tipos::cnpj)
        return QStringLiteral(
                   "CPF/CNPJ: a chave e a mesma do documento do cadastro (nao e permitido "
                   "informar outro): ") +
               documento.exibicao;
    if (tipo == pix_tipos::telefone)
        return QStringLiteral(
            "Telefone: preenche com o contato do cadastro, mas voce pode informar outro telefone como "
            "chave Pix.");
    if (documento.temDocumento()) return QStringLiteral("Documento do cadastro: ") + documento.exibicao;
    return QStringLiteral("Cadastro sem CPF/CNPJ. Chaves por CPF/CNPJ indisponiveis.");
}

std::optional<QString> chavePixDoCadastro(const QString& tipo, const PixDocumentoCadastro& documento,
                                          const QString& telefone) {
    if ((tipo == pix_tipos::cpf && documento.isCpf) || (tipo == pix_tipos::cnpj && documento.isCnpj))
        return documento.exibicao;
    if (tipo == pix_tipos::telefone) {
        const QString d = asciiDigits(telefone);
        // A contact written with its country code has 12 or 13 digits and gives no suggestion.
        if (d.size() == 10 || d.size() == 11) return applyPaymentPhoneMask(d);
    }
    return std::nullopt;
}

QString chavePixParaCampo(const QString& chave, const QString& tipo) {
    if (tipo == pix_tipos::cpf || tipo == pix_tipos::cnpj) return applyPaymentDocumentMask(chave);
    if (tipo == pix_tipos::telefone) {
        // Tried first because the national mask keeps 11 digits and would turn +5541999998888 into
        // (55) 41999-9988.
        if (const std::optional<QString> internacional = chavePixTelefoneInternacional(chave))
            return aplicarMascaraChavePixTelefone(*internacional);
        return applyPaymentPhoneMask(asciiDigits(chave));
    }
    return chave;
}

std::optional<QString> chavePixTelefoneInternacional(const QString& chave) {
    const QString v = chave.trimmed();
    if (!v.startsWith(QLatin1Char('+'))) return std::nullopt;
    QString digits;
    // Unlike asciiDigits, a foreign character ends the match instead of being skipped, so a text
    // with letters is not taken for a phone.
    for (const QChar c : QStringView(v).mid(1)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('(') &&
                 c != QLatin1Char(')'))
            return std::nullopt;
    }
    if (!digits.startsWith(QLatin1String("55"))) return std::nullopt;
    // Without the 55 there must be 10 or 11 digits left, which also makes the at(2) read below
    // valid.
    const qsizetype local = digits.size() - 2;
    if (local != 10 && local != 11) return std::nullopt;
    // No area code starts with 0.
    if (digits.at(2) == QLatin1Char('0')) return std::nullopt;
    return QLatin1Char('+') + digits;
}

QString aplicarMascaraChavePixTelefone(const QString& text) {
    const QString v = text.trimmed();
    if (!v.startsWith(QLatin1Char('+'))) return applyPaymentPhoneMask(v);
    // Room for 55, a two-digit area code and nine digits. A lone + stays +, so the country code
    // can be typed from the start.
    const QString d = asciiDigits(v).left(13);
    QString out = QStringLiteral("+") + d.left(2);
    if (d.size() > 2) out += QLatin1Char(' ') + d.mid(2, 2);
    if (d.size() > 4) {
        const QString number = d.mid(4);
        // The dash goes where the whole number puts it: 4 + 4 digits, or 5 + 4 for a mobile.
        const qsizetype head = d.size() == 13 ? 5 : 4;
        out += QLatin1Char(' ') + number.left(head);
        if (number.size() > head) out += QLatin1Char('-') + number.mid(head);
    }
    return out;
}

QString chavePixParaGravar(const QString& chave, const QString& tipo) {
    // A phone that cannot be completed with its country code falls through and is returned
    // trimmed, as typed.
    if (tipo == pix_tipos::telefone)
        if (const std::optional<QString> internacional = pixPhoneKeyWithCountry(chave)) return *internacional;
    return chave.trimmed();
}

std::optional<QString> validarChavePixFormulario(const QString& tipo, const QString& chaveCampo,
                                                 const PixDocumentoCadastro& documento) {
    const QString raw = chaveCampo.trimmed();
    if (raw.isEmpty()) return QStringLiteral("Informe a chave PIX");
    if (tipo == pix_tipos::cpf) {
        if (!documento.isCpf) return QStringLiteral("Este cadastro não aceita chave PIX por CPF");
        // The mask's dots and dash are removed before the comparison with the document's key form.
        const QString compared = asciiDigits(raw);
        if (compared.size() != 11) return QStringLiteral("CPF deve ter 11 dígitos");
        if (compared != documento.chave)
            return QStringLiteral("O CPF da chave PIX deve ser igual ao CPF do cadastro");
        return std::nullopt;
    }
    if (tipo == pix_tipos::cnpj) {
        if (!documento.isCnpj)
            return QStringLiteral("Cadastro de pessoa física não aceita chave PIX por CNPJ");
        const QString compared = normalizeCnpj(raw);
        // Validity comes before equality, so a half-typed CNPJ gets the message about its form and
        // not the one about another document.
        if (!isValidCnpj(compared)) return QStringLiteral("CNPJ deve ter 14 caracteres válidos");
        if (compared != normalizeCnpj(documento.chave))
            return QStringLiteral("O CNPJ da chave PIX deve ser igual ao CNPJ do cadastro");
        return std::nullopt;
    }
    if (tipo == pix_tipos::telefone) {
        // A whole Brazilian number, with or without its country code: the form it is stored in.
        if (!pixPhoneKeyWithCountry(raw)) return QStringLiteral("Telefone PIX deve ter DDD e número válidos");
        return std::nullopt;
    }
    if (tipo == pix_tipos::email) {
        if (!raw.contains(QLatin1Char('@')) || !raw.contains(QLatin1Char('.')))
            return QStringLiteral("E-mail PIX inválido");
    }
    // A random key, or a type not tested above, passes once it is not empty.
    return std::nullopt;
}

}  // namespace vk
