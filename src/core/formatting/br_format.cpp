#include "core/formatting/br_format.h"

#include <cmath>

namespace vk::fmt {

const QLocale& ptBr() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString number(double value, int decimals) {
    // Avoid "-0,00" for values that round to zero.
    const double scale = std::pow(10.0, decimals);
    if (std::round(std::fabs(value) * scale) == 0.0) value = 0.0;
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
