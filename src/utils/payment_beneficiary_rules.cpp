#include "utils/payment_beneficiary_rules.h"

#include "utils/cnpj_utils.h"

namespace vk {

QString PaymentBeneficiaryRules::normalizeNameForSave(const QString& name) {
    return name.simplified().toUpper();
}

QString PaymentBeneficiaryRules::formatNameDisplay(const std::optional<QString>& name) {
    return name ? normalizeNameForSave(*name) : QString();
}

bool PaymentBeneficiaryRules::isCpfDocument(const QString& document) {
    QString digits;
    for (const QChar c : document)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
    return digits.size() == 11 && isValidCpfDigits(digits);
}

bool PaymentBeneficiaryRules::isValidCpfDigits(const QString& digits) {
    if (digits.size() != 11) return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    bool allSame = true;
    for (const QChar c : digits) allSame = allSame && c == digits.front();
    if (allSame) return false;
    auto checkDigit = [&digits](int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i) sum += digits.at(i).digitValue() * (count + 1 - i);
        const int rest = (sum * 10) % 11;
        return rest == 10 ? 0 : rest;
    };
    return checkDigit(9) == digits.at(9).digitValue() && checkDigit(10) == digits.at(10).digitValue();
}

bool PaymentBeneficiaryRules::isPlaceholder(const QString& text) {
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("NAO_INFORMADO") || t == QStringLiteral("NÃO INFORMADO");
}

bool PaymentBeneficiaryRules::isDocumentComplete(const QString& document) {
    if (isPlaceholder(document)) return false;
    const QString canonical = normalizeCpfOrCnpj(document);
    bool elevenDigits = canonical.size() == 11;
    for (const QChar c : canonical)
        elevenDigits = elevenDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return elevenDigits || isCnpjShape(canonical);
}

bool PaymentBeneficiaryRules::isContactComplete(const QString& contact) {
    if (isPlaceholder(contact)) return false;
    int digits = 0;
    for (const QChar c : contact)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    return digits == 10 || digits == 11;
}

QStringList PaymentBeneficiaryRules::missingFieldLabels(const QString& contact, const QString& document) {
    QStringList labels;
    if (!isDocumentComplete(document)) labels << QStringLiteral("CPF/CNPJ");
    if (!isContactComplete(contact)) labels << QStringLiteral("contato");
    return labels;
}

}  // namespace vk
