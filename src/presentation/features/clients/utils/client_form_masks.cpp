/*
 * Reformats document and phone text as it is typed. Both validate methods hand the raw input to
 * shape, which calls that class's static format and keeps the result in m_last for the next call.
 * They return Acceptable whatever was typed, so unsuitable input is rewritten, not refused.
 */
#include "presentation/features/clients/utils/client_form_masks.h"

#include "utils/cnpj_utils.h"
#include "utils/input_formatters.h"

namespace vk {

namespace client_form_masks_detail {

bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool endsWithSeparator(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar c = text.back();
    return !c.isLetterOrNumber();
}

// The formatted text for `input`, treating "the last result minus its trailing separator" as a
// deletion of the character before that separator.
template <typename Format>
QString shape(const QString& input, QString& last, Format format) {
    QString source = input;
    // The format comparison tells a lost separator from a lost digit: after "(11) ", the input
    // "(1" formats to "(1", differs from last and is taken as it is. After "123.", the input "123"
    // formats back to "123.", so a digit must go too.
    if (endsWithSeparator(last) && input.size() < last.size() && last.startsWith(input) &&
        format(input) == last) {
        // Only trailing separators were removed: take the character before them as well.
        while (endsWithSeparator(source)) source.chop(1);
        // From "(11)" the loop drops ")" and this drops the second 1, so the field ends as "(1".
        source.chop(1);
    }
    last = format(source);
    return last;
}

}  // namespace client_form_masks_detail

QString CpfCnpjTextInputFormatter::format(const QString& text) {
    const QString key = normalizeCnpj(text).left(14);
    // A letter or a twelfth character switches to the CNPJ mask. An empty key passes allDigits and
    // yields an empty string.
    if (key.size() <= 11 && client_form_masks_detail::allDigits(key)) {
        QString out;
        for (qsizetype i = 0; i < key.size(); ++i) {
            out += key.at(i);
            if (i == 2 || i == 5) out += QLatin1Char('.');
            if (i == 8) out += QLatin1Char('-');
        }
        return out;
    }
    return formatCnpjMask(key);
}

QValidator::State CpfCnpjTextInputFormatter::validate(QString& input, int& pos) const {
    input = client_form_masks_detail::shape(input, m_last, &CpfCnpjTextInputFormatter::format);
    // The cursor goes to the end after every pass, even when the edit was in the middle.
    pos = static_cast<int>(input.size());
    return Acceptable;
}

QString PhoneTextInputFormatter::format(const QString& text) {
    const QString digits = input_formatters_detail::digitsOf(text, 11);
    if (digits.isEmpty()) return QString();
    // Eleven digits give "(11) 98765-4321", ten give "(11) 9876-5432", so the hyphen moves one
    // place when the eleventh digit arrives.
    const qsizetype hyphenAfter = digits.size() == 11 ? 6 : 5;  // zero-based index
    QString out = QStringLiteral("(");
    for (qsizetype i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        if (i == 1) out += QStringLiteral(") ");
        if (i == hyphenAfter) out += QLatin1Char('-');
    }
    return out;
}

QValidator::State PhoneTextInputFormatter::validate(QString& input, int& pos) const {
    input = client_form_masks_detail::shape(input, m_last, &PhoneTextInputFormatter::format);
    pos = static_cast<int>(input.size());
    return Acceptable;
}

}  // namespace vk
