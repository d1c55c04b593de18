#include "core/formatting/typed_number.h"

#include <QByteArray>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstddef>

namespace vk::num {

namespace typed_number_detail {

inline char16_t unitOf(QChar c) {
    return c.unicode();
}
inline char16_t unitOf(char c) {
    return char16_t(static_cast<unsigned char>(c));
}

inline bool digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The blanks QString::trimmed() drops (QChar::isSpace), so a pasted no-break space is no digit.
inline bool blank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x2007 || c == 0x202F ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029;
}

// Whether t[from, to) is a whole-number part in thousands groups: 1 to 3 digits, the first not
// 0, then one or more "." and exactly three digits.
template <class Text>
bool groupedWhole(Text t, std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to && digit(unitOf(t[i]))) ++i;
    const std::size_t lead = i - from;
    if (lead == 0 || lead > 3 || unitOf(t[from]) == u'0' || i == to) return false;
    while (i < to) {
        if (unitOf(t[i]) != u'.' || to - i < 4) return false;
        for (std::size_t k = 1; k <= 3; ++k)
            if (!digit(unitOf(t[i + k]))) return false;
        i += 4;
    }
    return true;
}

template <class Text>
bool onlyDigits(Text t, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (!digit(unitOf(t[i]))) return false;
    return true;
}

template <class Text>
std::optional<double> read(Text t) {
    std::size_t from = 0;
    std::size_t to = std::size_t(t.size());
    while (from < to && blank(unitOf(t[from]))) ++from;
    while (to > from && blank(unitOf(t[to - 1]))) --to;
    // Long enough for every amount a yard weighs or pays; longer text is no typed number.
    constexpr std::size_t kMaxText = 64;
    if (from == to || to - from > kMaxText) return std::nullopt;

    char ascii[kMaxText + 1];
    std::size_t n = 0;
    const char16_t sign = unitOf(t[from]);
    if (sign == u'-' || sign == u'+') {
        if (sign == u'-') ascii[n++] = '-';
        ++from;
    }
    std::size_t comma = to;
    for (std::size_t i = from; i < to; ++i)
        if (unitOf(t[i]) == u',') {
            if (comma != to) return std::nullopt;
            comma = i;
        }

    std::size_t wholeTo = comma;
    std::size_t fractionFrom = comma == to ? to : comma + 1;
    bool groups = false;
    if (onlyDigits(t, from, wholeTo)) {
        // Plain digits before the comma or throughout.
    } else if (groupedWhole(t, from, wholeTo)) {
        groups = true;
    } else if (comma == to) {
        // A single dot that forms no group is the decimal point.
        std::size_t dot = to;
        for (std::size_t i = from; i < to; ++i)
            if (unitOf(t[i]) == u'.') {
                if (dot != to) return std::nullopt;
                dot = i;
            }
        wholeTo = dot;
        fractionFrom = dot + 1;
        if (!onlyDigits(t, from, wholeTo)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!onlyDigits(t, fractionFrom, to)) return std::nullopt;
    if (wholeTo == from && fractionFrom >= to) return std::nullopt;  // no digit at all

    for (std::size_t i = from; i < wholeTo; ++i)
        if (!groups || unitOf(t[i]) != u'.') ascii[n++] = char(unitOf(t[i]));
    if (wholeTo == from) ascii[n++] = '0';
    if (fractionFrom < to) {
        ascii[n++] = '.';
        for (std::size_t i = fractionFrom; i < to; ++i) ascii[n++] = char(unitOf(t[i]));
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii, ascii + n, value);
    if (error != std::errc() || end != ascii + n || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Rendered with 6 fixed decimals and read back first, so 0.1 + 0.2 writes as 0.3 would.
double roundToSixPlaces(double value) {
    return roundedAsWritten(value, 6);
}

}  // namespace typed_number_detail

std::optional<double> readTyped(QStringView text) {
    return typed_number_detail::read(text);
}

std::optional<double> readTypedUtf8(std::string_view utf8) {
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return readTyped(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    return typed_number_detail::read(utf8);
}

QString editableQuantity(double value, int decimals) {
    const int places = decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals);
    const double shown = std::isfinite(value) ? typed_number_detail::roundToSixPlaces(value) : 0.0;
    QString text = QString::number(shown, 'f', places);
    // A value that rounds to zero writes as a plain zero, not "-0,00".
    if (text.startsWith(QLatin1Char('-')) && !text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.remove(0, 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString editableMoney(double value) {
    return editableQuantity(value, 2);
}

double roundedAsWritten(double value, int decimals) {
    if (!std::isfinite(value)) return 0.0;
    const int places = decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals);
    // The fixed text is plain ASCII ("-1234.500000"), so the plain reader takes it whole.
    const QByteArray text = QByteArray::number(value, 'f', places);
    double out = 0.0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), out);
    return error == std::errc() && end == text.constData() + text.size() ? out : 0.0;
}

}  // namespace vk::num
