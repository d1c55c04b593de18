/*
 * Checks, reduces and masks CPF and CNPJ numbers. The public functions first reduce their input to
 * a key without separators; the helpers in the detail namespace then test that key by position and
 * compute the check digits. The helpers expect upper-case input, so raw text has to be normalised
 * before it reaches them.
 */
#include "utils/cnpj_utils.h"

#include <QRegularExpression>

namespace vk {

namespace cnpj_utils_detail {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isAsciiUpper(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Keeps ASCII digits only; digits of other scripts are dropped.
QString digitsOf(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (isAsciiDigit(c)) out.append(c);
    return out;
}

bool hasAsciiLetter(QStringView text) {
    for (const QChar c : text)
        if (isAsciiUpper(c)) return true;
    return false;
}

// The size is tested first, which makes the fixed positions below valid to read.
bool keyHasCnpjShape(const QString& key) {
    if (key.size() != 14) return false;
    for (int i = 0; i < 12; ++i)
        if (!isAsciiDigit(key[i]) && !isAsciiUpper(key[i])) return false;
    return isAsciiDigit(key[12]) && isAsciiDigit(key[13]);
}

// One check digit over base with the given weights; each character is worth its code minus 48.
int cnpjCalcDigit(QStringView base, const int* weights, int count) {
    // For 112223330001 with the first weights the sum is 102; 102 % 11 = 3, so the digit is 11 - 3
    // = 8. A letter counts through its code: 'A' is 65 - 48 = 17. Remainders 0 and 1 give 0,
    // because 11 - remainder would not be a single digit.
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += (base[i].unicode() - 48) * weights[i];
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

}  // namespace cnpj_utils_detail

QString normalizeCnpj(const QString& text) {
    const QString upper = text.trimmed().toUpper();
    QString out;
    out.reserve(upper.size());
    for (const QChar c : upper)
        if (cnpj_utils_detail::isAsciiDigit(c) || cnpj_utils_detail::isAsciiUpper(c)) out.append(c);
    return out;
}

bool isCnpjShape(const QString& text) {
    return cnpj_utils_detail::keyHasCnpjShape(normalizeCnpj(text));
}

bool isValidCnpj(const QString& text) {
    const QString key = normalizeCnpj(text);
    if (!cnpj_utils_detail::keyHasCnpjShape(key)) return false;
    // Needed because the arithmetic alone accepts fourteen zeros: the sum is 0 and both digits
    // come out as 0.
    if (key.count(key[0]) == key.size()) return false;
    static constexpr int first[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int d1 = cnpj_utils_detail::cnpjCalcDigit(key, first, 12);
    // The second digit is computed over the first one as calculated, not as typed. For
    // 112223330001 the digits are 8 and then 1, so the valid key ends in 81.
    const QString withFirst = key.left(12) + QChar(u'0' + d1);
    const int d2 = cnpj_utils_detail::cnpjCalcDigit(withFirst, second, 13);
    return key[12].unicode() - u'0' == d1 && key[13].unicode() - u'0' == d2;
}

bool isAlphanumericCnpj(const QString& text) {
    const QString key = normalizeCnpj(text);
    return cnpj_utils_detail::keyHasCnpjShape(key) &&
           cnpj_utils_detail::hasAsciiLetter(QStringView(key).left(12));
}

QString normalizeCpfOrCnpj(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QString upper = trimmed.toUpper();
    // Tested before the reduction, which would turn "NÃO INFORMADO" into "NOINFORMADO" and let it
    // pass as a key with letters.
    if (upper == QLatin1String("NAO_INFORMADO") || upper == QStringLiteral("NÃO INFORMADO")) return {};
    const QString key = normalizeCnpj(trimmed);
    if (key.isEmpty()) return {};
    // A letter rules out a CPF, so the key is kept with its letters even when it is incomplete.
    if (cnpj_utils_detail::hasAsciiLetter(key)) return key.left(14);
    if (cnpj_utils_detail::keyHasCnpjShape(key)) return key;
    return cnpj_utils_detail::digitsOf(trimmed).left(14);
}

QString formatCnpjMask(const QString& text) {
    // A separator is added only once a character follows it: "11" stays "11" and "112223" becomes
    // "11.222.3". Characters beyond the fourteenth are dropped.
    const QString k = normalizeCnpj(text).left(14);
    const qsizetype n = k.size();
    if (n <= 2) return k;
    if (n <= 5) return k.left(2) + QLatin1Char('.') + k.mid(2);
    if (n <= 8) return k.left(2) + QLatin1Char('.') + k.mid(2, 3) + QLatin1Char('.') + k.mid(5);
    if (n <= 12)
        return k.left(2) + QLatin1Char('.') + k.mid(2, 3) + QLatin1Char('.') + k.mid(5, 3) +
               QLatin1Char('/') + k.mid(8);
    return k.left(2) + QLatin1Char('.') + k.mid(2, 3) + QLatin1Char('.') + k.mid(5, 3) + QLatin1Char('/') +
           k.mid(8, 4) + QLatin1Char('-') + k.mid(12);
}

QString formatCpfOrCnpjDisplay(const QString& text) {
    const QString key = normalizeCpfOrCnpj(text);
    // Counting the digits excludes an eleven-character key with letters. "12345678901" becomes
    // "123.456.789-01".
    if (key.size() == 11 && cnpj_utils_detail::digitsOf(key).size() == 11)
        return key.left(3) + QLatin1Char('.') + key.mid(3, 3) + QLatin1Char('.') + key.mid(6, 3) +
               QLatin1Char('-') + key.mid(9);
    if (cnpj_utils_detail::keyHasCnpjShape(key)) return formatCnpjMask(key);
    return text.trimmed();
}

}  // namespace vk
