#include "core/formatting/br_format.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>

namespace vk::fmt {

const QLocale& ptBr() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

namespace {

// The text QLocale(pt_BR).toString(value, 'f', decimals) gives, written by hand for the values
// screens show by the thousand (money, weights): lists of ten thousand rows spent most of their
// filling in the locale's general conversion. The value's exact binary fraction is rounded half
// up, as Qt rounds it ("0,125" to two places is "0,13"; 0.015 is a little under, "0,01"); the
// integer part is grouped by threes. Nothing for what this does not cover (decimals outside
// 0..3, magnitudes from 1e15, NaN, infinities): the locale writes those.
std::optional<QString> fixedPtBr(double value, int decimals) {
    if (decimals < 0 || decimals > 3 || !(std::fabs(value) < 1e15)) return std::nullopt;
    static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000};
    const std::uint64_t scale = kScale[decimals];
    // value = mantissa * 2^exponent exactly, the mantissa below 2^53.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    std::uint64_t scaled = 0;  // |value| * scale rounded half up; below 1e18
    if (exponent >= 0) {
        scaled = (mantissa << exponent) * scale;
    } else if (exponent > -64) {
        // mantissa * scale < 2^63: the product and the halves below are exact.
        const std::uint64_t product = mantissa * scale;
        const int shift = -exponent;
        scaled = product >> shift;
        const std::uint64_t rest = product & ((std::uint64_t(1) << shift) - 1);
        if (rest >= (std::uint64_t(1) << (shift - 1))) ++scaled;
    }  // else below 2^-11 after scaling by at most 1000: rounds to zero
    std::uint64_t whole = scaled / scale;
    std::uint64_t part = scaled % scale;

    char16_t buffer[40];
    char16_t* end = buffer + std::size(buffer);
    char16_t* at = end;
    for (int i = 0; i < decimals; ++i) {
        *--at = char16_t(u'0' + part % 10);
        part /= 10;
    }
    if (decimals > 0) *--at = u',';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) *--at = u'.';
        *--at = char16_t(u'0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole != 0);
    if (value < 0) *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
}

}  // namespace

QString number(double value, int decimals) {
    // Avoid "-0,00" for values that round to zero.
    const double scale = std::pow(10.0, decimals);
    if (std::round(std::fabs(value) * scale) == 0.0) value = 0.0;
    if (std::optional<QString> text = fixedPtBr(value, decimals)) return *std::move(text);
    return ptBr().toString(value, 'f', decimals);
}

QString money(double value, int decimals) {
    const QString digits = number(std::fabs(value), decimals);
    const bool negative = value < 0 && number(value, decimals) != number(0.0, decimals);
    return (negative ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + digits;
}

QString keepMoneyTogether(QString text) {
    // A word joiner after the minus too: a line may otherwise break after it, as after a hyphen.
    // For labels only: stored and printed texts keep the plain form.
    text.replace(QStringLiteral("-R$ "), QStringLiteral("-") + QChar(0x2060) + QStringLiteral("R$ "));
    return text.replace(QStringLiteral("R$ "), QStringLiteral("R$") + QChar(0x00A0));
}

QString weightKg(double value, int decimals) {
    return number(value, decimals);
}

QString compactNumber(double value, int maxDecimals) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString text = number(value, maxDecimals);
    const QChar decimalMark = ptBr().decimalPoint().at(0);
    if (text.contains(decimalMark)) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(decimalMark)) text.chop(1);
    }
    return text;
}

QString quantity(double value, QStringView unit, int maxDecimals) {
    QString text = compactNumber(value, maxDecimals);
    const QStringView trimmed = unit.trimmed();
    if (!trimmed.isEmpty()) text += QLatin1Char(' ') + trimmed.toString();
    return text;
}

QString percent(double value, int decimals) {
    return number(value, decimals) + QLatin1Char('%');
}

QString pointDecimal(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString date(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString dateTime(const QDateTime& dt) {
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

QString time(const QTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

}  // namespace vk::fmt
