/*
 * Keeps characters by a plain range test, since QChar::isDigit() accepts other scripts' digits
 * too.
 */
#include "core/formatting/ascii_digits.h"

namespace vk {

QString asciiDigits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    return out;
}

}  // namespace vk
