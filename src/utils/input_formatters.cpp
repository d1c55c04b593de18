#include "utils/input_formatters.h"

#include "utils/cnpj_utils.h"

namespace vk {

namespace input_formatters_detail {

QString digitsOf(const QString& text, int limit) {
    QString out;
    for (const QChar c : text) {
        if (out.size() >= limit) break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    }
    return out;
}

}  // namespace input_formatters_detail

namespace {

QValidator::State applyAtEnd(QString& input, int& pos, const QString& formatted) {
    input = formatted;
    pos = static_cast<int>(input.size());
    return QValidator::Acceptable;
}

}  // namespace

QString CnpjInputFormatter::format(const QString& text) {
    const QString key = normalizeCnpj(text).left(14);
    return key.isEmpty() ? QString() : formatCnpjMask(key);
}

QValidator::State CnpjInputFormatter::validate(QString& input, int& pos) const {
    return applyAtEnd(input, pos, format(input));
}

QString PhoneInputFormatter::format(const QString& text) {
    const QString digits = input_formatters_detail::digitsOf(text, 11);
    if (digits.isEmpty()) return QString();
    const qsizetype hyphenBefore = digits.size() == 11 ? 7 : 6;  // zero-based index
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i == 0) out += QLatin1Char('(');
        if (i == 2) out += QStringLiteral(") ");
        if (i == hyphenBefore) out += QLatin1Char('-');
        out += digits.at(i);
    }
    return out;
}

QValidator::State PhoneInputFormatter::validate(QString& input, int& pos) const {
    return applyAtEnd(input, pos, format(input));
}

QString CepInputFormatter::format(const QString& text) {
    const QString digits = input_formatters_detail::digitsOf(text, 8);
    if (digits.size() <= 5) return digits;
    return digits.left(5) + QLatin1Char('-') + digits.mid(5);
}

QValidator::State CepInputFormatter::validate(QString& input, int& pos) const {
    return applyAtEnd(input, pos, format(input));
}

QValidator::State UpperCaseTextFormatter::validate(QString& input, int& pos) const {
    const QString upper = input.toUpper();
    if (upper != input) {
        input = upper;
        pos = std::min(pos, static_cast<int>(input.size()));
    }
    return Acceptable;
}

}  // namespace vk
