/*
 * Prepares what the selected payee's card shows, builds its Pix QR payload, and carries the rules
 * for adding a new key or switching to the bank account. For a new key, the payee's document is
 * examined once into a NewPixKeyDocument, which then decides the types offered, the first type,
 * the prefilled text and the validation. After that the key is normalized for saving and placed in
 * a fresh PixInfo. The pix_labels constants are the type names that tie these steps together.
 */
#include "presentation/features/sales/utils/selected_payee_card_rules.h"

#include "core/formatting/ascii_digits.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/pix_emv_payload.h"

namespace vk {

namespace selected_payee_card_rules_detail {

// Only a text with no characters becomes a dash; one made of spaces is shown as it is.
QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString orDash(const std::optional<QString>& text) {
    return orDash(text.value_or(QString()));
}

}  // namespace selected_payee_card_rules_detail

// The label, not the look of the key, picks the mask. A key whose length does not suit its label
// is shown trimmed but otherwise as stored: a phone with 13 digits, country code included, gets no
// mask.
QString formatPixKeyForDisplay(const QString& key, const QString& label) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) return QString();
    const QString digits = asciiDigits(trimmed);
    if (label == pix_labels::celular)
        return digits.size() == 10 || digits.size() == 11 ? applyPhoneMask(digits) : trimmed;
    if (label == pix_labels::cpf) return digits.size() == 11 ? applyCpfMask(digits) : trimmed;
    // The shape is tested both on the key as typed and on its digits alone, and either is enough.
    // The mask is then put on the normalized key, not on the digits.
    if (label == pix_labels::cnpj)
        return isCnpjShape(trimmed) || isCnpjShape(digits) ? formatCnpjMask(normalizeCnpj(trimmed)) : trimmed;
    return trimmed;
}

QString formatPhoneForDisplay(const std::optional<QString>& phone) {
    const QString trimmed = phone.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) return QString();
    const QString digits = asciiDigits(trimmed);
    return digits.size() == 10 || digits.size() == 11 ? applyPhoneMask(digits) : trimmed;
}

QString mapShellPixKeyTypeToApi(const QString& label) {
    if (label == pix_labels::cpf) return QStringLiteral("cpf");
    if (label == pix_labels::cnpj) return QStringLiteral("cnpj");
    if (label == pix_labels::email) return QStringLiteral("email");
    if (label == pix_labels::aleatoria) return QStringLiteral("aleatoria");
    if (label == pix_labels::conta) return QStringLiteral("conta");
    // The phone is the fallback: pix_labels::celular ends here, and so does any label not listed
    // above.
    return QStringLiteral("telefone");
}

QStringList selectedPayeeDetailLines(const PixInfo& info) {
    namespace d = selected_payee_card_rules_detail;
    QStringList lines;
    lines << QStringLiteral("Beneficiário: ") + info.name;
    lines << QStringLiteral("Documento: ") +
                 d::orDash(formatCpfOrCnpjDisplay(info.cpfCnpj.value_or(QString())));
    // A bank account shows bank, branch and account in place of the key type and key; the name,
    // document and contact lines are common to both.
    if (isBankAccountPixType(info.type)) {
        lines << QStringLiteral("Banco: ") + d::orDash(info.bankName);
        lines << QStringLiteral("Agência: ") + d::orDash(info.agency);
        lines << QStringLiteral("Conta: ") + d::orDash(info.account);
    } else {
        const QString type = info.type == pix_labels::celular ? QStringLiteral("Telefone") : info.type;
        lines << QStringLiteral("Tipo da chave PIX: ") + d::orDash(type);
        lines << QStringLiteral("Chave PIX: ") + d::orDash(formatPixKeyForDisplay(info.key, info.type));
    }
    lines << QStringLiteral("Telefone/Contato: ") + d::orDash(formatPhoneForDisplay(info.phone));
    return lines;
}

// pixQrPayload does not repeat these conditions, so this is the question to ask before building a
// code.
bool canRenderPixQr(const PixInfo& info) {
    return !isPixKeyTypeWithoutQr(info.type) && !info.key.trimmed().isEmpty() &&
           !info.name.trimmed().isEmpty() && pixKeyFitsEmvPayload(info.key, info.type);
}

// Without a value, the payload is built with no amount. The negated comparison also covers NaN, so
// a total of 0 or NaN never reaches the payload.
std::optional<double> pixQrAmount(bool restricted, double total) {
    if (restricted || !(total > 0)) return std::nullopt;
    return total;
}

QString pixQrPayload(const PixInfo& info, bool restricted, double total) {
    return buildPixEmvPayload(info.key, info.name, pixQrAmount(restricted, total), info.type);
}

// The flags come from the document as stored, and the normalized form is kept beside them for
// prefilling and comparing.
NewPixKeyDocument NewPixKeyDocument::of(const std::optional<QString>& cpfCnpj) {
    const QString document = cpfCnpj.value_or(QString());
    return {PaymentBeneficiaryRules::isCpfDocument(document), isValidCnpj(document),
            normalizeCpfOrCnpj(document)};
}

// The second text of each pair is the label that the other functions compare with; the first is
// the one to show. CPF and CNPJ appear only when the document is of that kind, the same condition
// validateNewPixKey enforces.
QList<std::pair<QString, QString>> newPixKeyOfferedTypes(const NewPixKeyDocument& document) {
    QList<std::pair<QString, QString>> types;
    types.append({pix_labels::celular, pix_labels::celular});
    if (document.isCpf) types.append({pix_labels::cpf, pix_labels::cpf});
    if (document.isCnpj) types.append({pix_labels::cnpj, pix_labels::cnpj});
    types.append({pix_labels::email, pix_labels::email});
    types.append({kChaveAleatoriaShown, pix_labels::aleatoria});
    return types;
}

// Each type returned here is also in the list from newPixKeyOfferedTypes for the same document, so
// the selection always exists among the choices.
QString newPixKeyInitialType(const NewPixKeyDocument& document) {
    if (document.isCnpj) return pix_labels::cnpj;
    if (document.isCpf) return pix_labels::cpf;
    return pix_labels::celular;
}

// Document keys are prefilled because validation accepts no other document than the payee's own;
// the other types start empty.
QString newPixKeyTextForType(const NewPixKeyDocument& document, const QString& type) {
    if (type == pix_labels::cpf && document.isCpf) return applyCpfMask(document.normalized);
    if (type == pix_labels::cnpj && document.isCnpj) return formatCnpjMask(document.normalized);
    return QString();
}

std::optional<QString> validateNewPixKey(const NewPixKeyDocument& document, const QString& type,
                                         const QString& text) {
    namespace d = selected_payee_card_rules_detail;
    const QString trimmed = text.trimmed();
    // A random key skips the format check because newPixKeyValueToSave does not use its text. For
    // the other types a format message comes first, before the comparisons with the document.
    if (type != pix_labels::aleatoria)
        if (std::optional<QString> message = validatePixKey(trimmed, type)) return message;
    if (type == pix_labels::cpf && !document.isCpf)
        return QStringLiteral("Cadastro sem CPF para usar chave por CPF");
    if (type == pix_labels::cnpj && !document.isCnpj)
        return QStringLiteral("Cadastro sem CNPJ para usar chave por CNPJ");
    // Comparing digits makes the mask irrelevant: "123.456.789-09" equals "12345678909".
    if ((type == pix_labels::cpf || type == pix_labels::cnpj) &&
        asciiDigits(trimmed) != asciiDigits(document.normalized))
        return QStringLiteral("A chave deve ser o documento do cadastro");
    return std::nullopt;
}

QString newPixKeyValueToSave(const QString& type, const QString& text) {
    // The label itself is saved in place of a key, whatever the text holds.
    if (type == pix_labels::aleatoria) return pix_labels::aleatoria;
    return normalizePixKeyForType(text.trimmed(), type);
}

// Only the payee's identity is copied. The bank fields keep their defaults, so details of an
// earlier account do not travel with the new key.
PixInfo pixInfoWithNewKey(const PixInfo& payee, const QString& type, const QString& savedKey) {
    PixInfo info;
    info.id = payee.id;
    info.name = payee.name;
    info.phone = payee.phone;
    info.cpfCnpj = payee.cpfCnpj;
    info.type = type;
    // The phone is masked when the saved key has 11 characters; any other length is kept as saved.
    info.key = type == pix_labels::celular && savedKey.size() == 11 ? applyPhoneMask(savedKey) : savedKey;
    return info;
}

// Builds a separate PixInfo and leaves payee as it was, so the former key is still there.
PixInfo bankAccountCopyForSwitch(const PixInfo& payee) {
    PixInfo info;
    info.id = payee.id;
    info.name = payee.name;
    info.phone = payee.phone;
    info.cpfCnpj = payee.cpfCnpj;
    info.bankName = payee.bankName;
    info.bankCode = payee.bankCode;
    info.agency = payee.agency;
    info.account = payee.account;
    info.accountType = payee.accountType;
    info.type = pix_labels::conta;
    // The account has no Pix key of its own here, so the label fills the key as well as the type
    // and the old key is not carried over.
    info.key = pix_labels::conta;
    return info;
}

}  // namespace vk
