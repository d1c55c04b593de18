#include "utils/pix_phone_key.h"

namespace vk {

std::optional<QString> pixPhoneKeyWithCountry(const QString& typed) {
    const QString text = typed.trimmed();
    const bool withPlus = text.startsWith(QLatin1Char('+'));
    QString digits;
    for (const QChar c : QStringView(text).mid(withPlus ? 1 : 0)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('.') &&
                 c != QLatin1Char('(') && c != QLatin1Char(')'))
            return std::nullopt;
    }
    QString national;
    if (withPlus) {
        if (!digits.startsWith(QLatin1String("55"))) return std::nullopt;
        national = digits.mid(2);
    } else if ((digits.size() == 11 || digits.size() == 12) && digits.startsWith(QLatin1Char('0'))) {
        national = digits.mid(1);
    } else if (digits.size() == 10 || digits.size() == 11) {
        national = digits;
    } else if ((digits.size() == 12 || digits.size() == 13) && digits.startsWith(QLatin1String("55"))) {
        national = digits.mid(2);
    } else {
        return std::nullopt;
    }
    if (national.size() != 10 && national.size() != 11) return std::nullopt;
    if (national.at(0) == QLatin1Char('0')) return std::nullopt;
    return QStringLiteral("+55") + national;
}

}  // namespace vk
