/*
 * Rebuilds the whole masked text from its bare characters on each validation, so typing, pasting
 * and deleting take the same path.
 */
#include "utils/cpf_cnpj_input_formatter.h"

#include "utils/cnpj_utils.h"

namespace vk {

namespace cpf_cnpj_input_formatter_detail {

bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// 000.000.000-00 as far as the digits go.
QString partialCpf(const QString& digits) {
    const qsizetype n = digits.size();
    if (n <= 3) return digits;
    // "123456" gives "123.456"; the second dot waits for a seventh digit, so deleting never gets
    // stuck on a trailing separator.
    if (n <= 6) return digits.left(3) + QLatin1Char('.') + digits.mid(3);
    if (n <= 9)
        return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6);
    return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6, 3) +
           QLatin1Char('-') + digits.mid(9);
}

}  // namespace cpf_cnpj_input_formatter_detail

QString CpfCnpjInputFormatter::format(const QString& text) {
    namespace d = cpf_cnpj_input_formatter_detail;
    const QString key = normalizeCnpj(text).left(14);
    if (key.isEmpty()) return QString();
    if (key.size() <= 11 && d::allDigits(key)) return d::partialCpf(key);
    return formatCnpjMask(key);
}

QValidator::State CpfCnpjInputFormatter::validate(QString& input, int& pos) const {
    input = format(input);
    pos = static_cast<int>(input.size());
    // Partial numbers are accepted too, so this state says nothing about whether the number is
    // complete or its check digits match.
    return Acceptable;
}

}  // namespace vk
