#include "core/time/api_date_time.h"

#include <QRegularExpression>

#include <cmath>

namespace vk {

namespace {
constexpr qint64 kSecondsLimit = 1'000'000'000'000LL;
constexpr qint64 kMaxMs = 8'640'000'000'000'000LL;

std::optional<QDateTime> fromEpoch(qint64 n) {
    const bool seconds = n >= -kSecondsLimit && n <= kSecondsLimit;
    const qint64 ms = seconds ? n * 1000 : n;
    if (ms > kMaxMs || ms < -kMaxMs) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

std::optional<qint64> parseWholeInteger(const QString& text) {
    static const QRegularExpression dec(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
    bool ok = false;
    if (dec.match(text).hasMatch()) {
        const qint64 v = text.toLongLong(&ok);
        if (ok) return v;
        return std::nullopt;
    }
    const auto m = hex.match(text);
    if (m.hasMatch()) {
        const qint64 v = m.captured(2).toLongLong(&ok, 16);
        if (ok) return m.captured(1) == QLatin1String("-") ? -v : v;
    }
    return std::nullopt;
}
}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
                       "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
                       "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // \d in the pattern must mean ASCII digits only.
    for (QChar c : text)
        if (c.isDigit() && c.unicode() > 0x7f) return std::nullopt;
    auto num = [&](int group) { return m.captured(group).isEmpty() ? 0 : m.captured(group).toInt(); };
    const int year = m.captured(1).toInt();
    const int month = num(2);
    const int day = num(3);
    qint64 ms = qint64(num(4)) * 3'600'000 + qint64(num(5)) * 60'000 + qint64(num(6)) * 1000;
    const QString fraction = m.captured(7);
    if (!fraction.isEmpty()) ms += QString(fraction + QStringLiteral("000")).left(3).toInt();
    const bool hasZone = !m.captured(8).isEmpty();
    qint64 offsetMs = 0;
    if (!m.captured(9).isEmpty()) {
        offsetMs = qint64(num(10)) * 3'600'000 + qint64(num(11)) * 60'000;
        if (m.captured(9) == QLatin1String("-")) offsetMs = -offsetMs;
    }
    const QDate base = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    if (!base.isValid()) return std::nullopt;
    if (hasZone) return QDateTime(base, QTime(0, 0), Qt::UTC).addMSecs(ms - offsetMs);
    return QDateTime(base, QTime(0, 0), Qt::LocalTime).addMSecs(ms);
}

std::optional<QDateTime> parseApiDateTime(const QString& raw) {
    QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (const auto n = parseWholeInteger(text)) return fromEpoch(*n);
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) text[blank] = QLatin1Char('T');
    static const QRegularExpression offsetEnd(QStringLiteral("[+-]\\d{2}:\\d{2}$"));
    if (text.endsWith(QLatin1Char('Z'))) {
        // The server writes its local clock with a "Z": the reading is kept, not converted.
        if (auto local = parseIsoDateTime(text.chopped(1))) {
            if (local->timeSpec() == Qt::LocalTime) return local;
        }
    } else if (offsetEnd.match(text).hasMatch()) {
        if (auto instant = parseIsoDateTime(text)) return instant->toLocalTime();
    }
    return parseIsoDateTime(text);
}

std::optional<QDateTime> parseApiDateTime(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (dt.timeSpec() == Qt::LocalTime) return dt;
            return QDateTime(dt.date(), dt.time(), Qt::LocalTime);
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::ULongLong:
            return fromEpoch(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
            return fromEpoch(static_cast<qint64>(std::trunc(d)));
        }
        case QMetaType::QString:
            return parseApiDateTime(value.toString());
        default:
            return parseApiDateTime(value.toString());
    }
}

}  // namespace vk
