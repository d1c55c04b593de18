/*
 * Turns punch times, given as variants or text, into local-time values, with no value for blank or
 * unreadable input. Both parseRegistro overloads convert a time in another zone to local time.
 * parseAfd differs in accepting offsets without a colon and in reading a zero offset as local
 * clock time.
 */
#include "services/ponto/ponto_data_hora.h"

#include "core/time/api_date_time.h"

#include <QRegularExpression>

namespace vk {

std::optional<QDateTime> PontoDataHora::parseRegistro(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) return std::nullopt;
        return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    }
    return parseRegistro(value.toString());
}

std::optional<QDateTime> PontoDataHora::parseRegistro(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    if (parsed->timeSpec() == Qt::LocalTime) return parsed;
    return parsed->toLocalTime();
}

std::optional<QDateTime> PontoDataHora::parseAfd(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    static const QRegularExpression compactOffset(QStringLiteral("([+-])(\\d{2})(\\d{2})$"));
    QString iso = text;
    const QRegularExpressionMatch m = compactOffset.match(iso);
    // Inserts the colon before parsing, so "08:00:00-0300" becomes "08:00:00-03:00".
    if (m.hasMatch())
        iso = iso.left(m.capturedStart()) + m.captured(1) + m.captured(2) + QLatin1Char(':') + m.captured(3);
    const std::optional<QDateTime> parsed = parseIsoDateTime(iso);
    if (!parsed || !parsed->isValid()) return std::nullopt;
    static const QRegularExpression zeroOffset(QStringLiteral("([+-]00:?00|Z)$"));
    // The parsed date and time are relabelled as local without conversion; toLocalTime would shift
    // the hour wherever local time is not UTC.
    if (zeroOffset.match(text).hasMatch()) return QDateTime(parsed->date(), parsed->time(), Qt::LocalTime);
    if (parsed->timeSpec() == Qt::LocalTime) return parsed;
    return parsed->toLocalTime();
}

}  // namespace vk
