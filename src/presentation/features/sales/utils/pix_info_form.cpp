#include "presentation/features/sales/utils/pix_info_form.h"

#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"

namespace vk {

namespace pix_info_form_detail {

QString digitsOf(const QString& text) {
    return normalizeSearchDigits(text);
}

bool isValidCpfText(const QString& text) {
    return PaymentBeneficiaryRules::isCpfDocument(text);
}

std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace pix_info_form_detail

RegisteredDocument RegisteredDocument::of(const std::optional<QString>& cpfCnpj) {
    RegisteredDocument doc;
    const QString text = cpfCnpj.value_or(QString());
    doc.digits = pix_info_form_detail::digitsOf(text);
    doc.validCpf = PaymentBeneficiaryRules::isCpfDocument(doc.digits);
    // An alphanumeric CNPJ keeps its letters for the check.
    doc.validCnpj = isValidCnpj(text);
    return doc;
}

PixInfoForm PixInfoForm::opening(const PixInfo& record, const RegisteredDocument& registered) {
    PixInfoForm form;
    form.name = record.name;
    form.contact = record.phone.value_or(QString());
    form.document = record.cpfCnpj.value_or(QString());
    form.bank = record.bankName.value_or(QString());
    form.agency = record.agency.value_or(QString());
    form.account = record.account.value_or(QString());
    const QString doc = record.cpfCnpj.value_or(QString());
    if (record.type == pix_labels::cpf && PaymentBeneficiaryRules::isCpfDocument(doc))
        form.key = applyCpfMask(pix_info_form_detail::digitsOf(doc));
    else if (record.type == pix_labels::cnpj && isValidCnpj(doc))
        form.key = applyCnpjMask(normalizeCnpj(doc));
    else
        form.key = record.key;
    form.accountType =
        record.accountType.value_or(QString()).trimmed().toLower().startsWith(QLatin1String("poupan"))
            ? QStringLiteral("Poupanca")
            : QStringLiteral("Corrente");
    form.documentKind = doc.size() >= 12 ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
    QString type = record.type;
    if (registered.validCpf && type == pix_labels::cnpj)
        type = pix_labels::cpf;
    else if (registered.validCnpj && type == pix_labels::cpf)
        type = pix_labels::cnpj;
    else if (type == pix_labels::cpf && !registered.validCpf)
        type = registered.validCnpj ? pix_labels::cnpj : pix_labels::celular;
    else if (type == pix_labels::cnpj && !registered.validCnpj)
        type = registered.validCpf ? pix_labels::cpf : pix_labels::celular;
    form.type = type;
    enforceOfferedPixKeyType(form);
    return form;
}

QStringList offeredPixKeyTypes(const QString& documentField) {
    QStringList types{pix_labels::celular};
    if (pix_info_form_detail::isValidCpfText(documentField)) types << pix_labels::cpf;
    if (isValidCnpj(documentField)) types << pix_labels::cnpj;
    types << pix_labels::email << pix_labels::aleatoria;
    return types;
}

bool enforceOfferedPixKeyType(PixInfoForm& form) {
    if (form.type == pix_labels::conta || offeredPixKeyTypes(form.document).contains(form.type)) return false;
    form.type = pix_labels::celular;
    form.key.clear();
    return true;
}

void preencherChavePixDoDocumentoCadastro(PixInfoForm& form) {
    if (form.type == pix_labels::cpf && pix_info_form_detail::isValidCpfText(form.document)) {
        form.key = applyCpfMask(pix_info_form_detail::digitsOf(form.document));
    } else if (form.type == pix_labels::cnpj && isValidCnpj(form.document)) {
        form.key = applyCnpjMask(normalizeCnpj(form.document));
    } else if (form.type == pix_labels::celular) {
        const QString digits = pix_info_form_detail::digitsOf(form.contact);
        if (digits.size() == 10 || digits.size() == 11) form.key = applyPhoneMask(digits);
    }
}

void choosePixKeyType(PixInfoForm& form, const QString& type) {
    form.type = type;
    if (type == pix_labels::cpf || type == pix_labels::cnpj || type == pix_labels::celular)
        preencherChavePixDoDocumentoCadastro(form);
    else
        form.key.clear();
}

void choosePixPayment(PixInfoForm& form) {
    if (form.type != pix_labels::conta) return;
    form.type = pix_labels::celular;
    form.key.clear();
    form.bank.clear();
    form.agency.clear();
    form.account.clear();
    form.accountType = QStringLiteral("Corrente");
}

void chooseBankAccountPayment(PixInfoForm& form) {
    form.type = pix_labels::conta;
    form.key.clear();
}

void chooseDocumentKind(PixInfoForm& form, const QString& kind) {
    form.documentKind = kind;
    const QString digits = pix_info_form_detail::digitsOf(form.document);
    if (kind == QLatin1String("CNPJ"))
        form.document = applyCnpjMask(digits.left(14));
    else
        form.document = applyCpfMask(digits.left(11));
}

void applySavedRecordToForm(PixInfoForm& form, const PixInfo& record) {
    form.type = record.type;
    form.name = record.name;
    form.key = record.type == pix_labels::conta ? QString() : record.key;
    form.contact = record.phone.value_or(QString());
    form.document = record.cpfCnpj.value_or(QString());
    form.bank = record.bankName.value_or(QString());
    form.agency = record.agency.value_or(QString());
    form.account = record.account.value_or(QString());
    const QString accountType = record.accountType.value_or(QString()).trimmed();
    if (!accountType.isEmpty())
        form.accountType = accountType.toLower().startsWith(QLatin1String("poupan"))
                               ? QStringLiteral("Poupanca")
                               : QStringLiteral("Corrente");
    form.documentKind = pix_info_form_detail::digitsOf(form.document).size() >= 12 ? QStringLiteral("CNPJ")
                                                                                   : QStringLiteral("CPF");
    if (form.type == pix_labels::cpf || form.type == pix_labels::cnpj || form.type == pix_labels::celular)
        preencherChavePixDoDocumentoCadastro(form);
}

QString confirmedPixName(const PixInfoForm& form) {
    return form.type == pix_labels::aleatoria ? pix_labels::aleatoria : form.name.trimmed();
}

QString confirmedPixKey(const PixInfoForm& form) {
    return isPixKeyTypeWithoutQr(form.type) ? form.type : form.key.trimmed();
}

namespace pix_info_form_detail {

QString confirmedDocument(const PixInfoForm& form) {
    return form.documentKind == QLatin1String("CNPJ") ? normalizeCnpj(form.document)
                                                      : digitsOf(form.document);
}

}  // namespace pix_info_form_detail

PixInfoFormErrors validatePixInfoForm(const PixInfoForm& form, const RegisteredDocument& registered) {
    namespace d = pix_info_form_detail;
    PixInfoFormErrors errors;
    const QString name = confirmedPixName(form);
    const QString key = confirmedPixKey(form);
    const bool bank = form.type == pix_labels::conta;
    if ((bank || !isPixKeyTypeWithoutQr(form.type)) && name.isEmpty())
        errors.name = QStringLiteral("Informe o nome");
    if (bank) {
        const QString document = d::confirmedDocument(form);
        if (!document.isEmpty() && form.documentKind == QLatin1String("CPF") && document.size() != 11)
            errors.document = QStringLiteral("CPF deve ter 11 digitos");
        if (!document.isEmpty() && form.documentKind == QLatin1String("CNPJ") && !isValidCnpj(document))
            errors.document = QStringLiteral("CNPJ deve ter 14 caracteres válidos");
        if (form.bank.trimmed().isEmpty()) errors.bank = QStringLiteral("Informe o banco");
        if (d::digitsOf(form.agency).isEmpty()) errors.agency = QStringLiteral("Informe a agencia");
        if (d::digitsOf(form.account).size() < 2) errors.account = QStringLiteral("Informe a conta");
    }
    errors.key = validatePixKey(key, form.type);
    if (form.type == pix_labels::cpf) {
        if (registered.validCnpj)
            errors.key = QStringLiteral("Cadastro com CNPJ não aceita chave PIX por CPF");
        else if (registered.validCpf && registered.digits != d::digitsOf(key))
            errors.key = QStringLiteral("O CPF da chave PIX deve ser igual ao CPF do cadastro");
    } else if (form.type == pix_labels::cnpj) {
        if (registered.validCpf)
            errors.key = QStringLiteral("Cadastro de pessoa física não aceita chave PIX por CNPJ");
        else if (registered.validCnpj && registered.digits != d::digitsOf(key))
            errors.key = QStringLiteral("O CNPJ da chave PIX deve ser igual ao CNPJ do cadastro");
    }
    if (form.contact.trimmed().isEmpty())
        errors.contact = QStringLiteral("Contato obrigatorio para PIX e conta bancaria");
    return errors;
}

PixInfo pixInfoFromForm(const PixInfoForm& form) {
    namespace d = pix_info_form_detail;
    PixInfo info;
    info.name = confirmedPixName(form);
    info.key = confirmedPixKey(form);
    info.type = form.type;
    info.phone = d::nonEmpty(form.contact.trimmed());
    if (form.type == pix_labels::conta) {
        info.cpfCnpj = d::nonEmpty(d::confirmedDocument(form));
        info.bankName = d::nonEmpty(form.bank.trimmed());
        info.agency = d::nonEmpty(form.agency.trimmed());
        info.account = d::nonEmpty(form.account.trimmed());
        info.accountType = form.accountType;
    }
    return info;
}

QStringList filterBankSuggestions(const QStringList& banks, const QString& text) {
    const QString needle = text.trimmed().toLower();
    QStringList out;
    for (const QString& bank : banks) {
        if (out.size() == 20) break;
        if (needle.isEmpty() || bank.toLower().contains(needle)) out << bank;
    }
    return out;
}

}  // namespace vk
