#include "utils/payment_beneficiary_rules.h"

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

}  // namespace vk
