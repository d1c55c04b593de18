/*
 * Turns server date-times into QDateTime values along two parallel routes: the parseApiDateTime
 * functions for single values, and ApiDateTimeReader for many texts, which also hands back the
 * epoch time. Both try a whole integer first, then an ISO text whose ending decides how the zone
 * counts. ISO texts go through readIsoFields, which splits them without judging ranges, and
 * baseDay, which rolls odd months and days over; the time of day is then added as milliseconds.
 * Failure is an empty optional. The routes share these helpers but repeat the order of steps, so a
 * change to one belongs in the other.
 */
#include "core/time/api_date_time.h"

#include "core/time/api_date_time_reader.h"

#include <QRegularExpression>

#include <QtNumeric>

#include <cmath>

namespace vk {

namespace {
constexpr qint64 kSecondsLimit = 1'000'000'000'000LL;
constexpr qint64 kMaxMs = 8'640'000'000'000'000LL;

// Numbers up to 1'000'000'000'000 either side of zero count as seconds, larger ones as
// milliseconds: 1'700'000'000 becomes 1'700'000'000'000, which given as input would stay as it is.
// The multiplication cannot overflow and its result stays below kMaxMs, so only millisecond input
// can be refused. Zero is a real time, the start of 1970.
std::optional<qint64> epochMsOf(qint64 n) {
    const bool seconds = n >= -kSecondsLimit && n <= kSecondsLimit;
    const qint64 ms = seconds ? n * 1000 : n;
    if (ms > kMaxMs || ms < -kMaxMs) return std::nullopt;
    return ms;
}

std::optional<QDateTime> fromEpoch(qint64 n) {
    const std::optional<qint64> ms = epochMsOf(n);
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::LocalTime);
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool allOf(QStringView text, bool (*accept)(QChar)) {
    // An empty text fails, so a lone "-" is not taken for a number.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!accept(c)) return false;
    return true;
}

// A decimal ("-12") or hexadecimal ("0x1F") integer filling the whole (trimmed) text.
std::optional<qint64> parseWholeInteger(const QString& text) {
    QStringView body(text);
    const bool negative = body.startsWith(QLatin1Char('-'));
    if (negative || body.startsWith(QLatin1Char('+'))) body = body.mid(1);
    bool ok = false;
    if (allOf(body, isAsciiDigit)) {
        // Converts text with its sign, not body: the lowest qint64 has no positive counterpart to
        // negate.
        const qint64 v = text.toLongLong(&ok);
        if (ok) return v;
        return std::nullopt;
    }
    if (body.size() > 2 && body.at(0) == QLatin1Char('0') &&
        (body.at(1) == QLatin1Char('x') || body.at(1) == QLatin1Char('X')) &&
        allOf(body.mid(2), isHexDigit)) {
        // The sign is put back after the conversion: "-0x1F" reads 1F as 31 and gives -31.
        const qint64 v = body.mid(2).toLongLong(&ok, 16);
        if (ok) return negative ? -v : v;
    }
    return std::nullopt;
}

// The fields of an ISO text: the calendar fields as written (they may roll over), the time of
// day in milliseconds and the zone.
struct IsoFields {
    int year = 0;
    int month = 0;
    int day = 0;
    qint64 ms = 0;
    bool hasZone = false;
    qint64 offsetMs = 0;
};

// The spelling nearly every server text has, "yyyy-MM-dd" then optionally "THH", ":mm", ":ss",
// ".fff" and "Z" or "+hh[:mm]", read by hand: the general pattern below costs several times
// more and reads these texts the same. Nothing when the text is spelled any other way.
std::optional<IsoFields> readCommonIso(QStringView t) {
    const qsizetype n = t.size();
    // Gives -1 for a field that runs past the end or holds a non-digit; real digits never give a
    // negative value, so callers only test the sign.
    auto digits = [&](qsizetype at, qsizetype count) {
        if (at + count > n) return -1;
        int v = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            if (!isAsciiDigit(t.at(i))) return -1;
            v = v * 10 + (t.at(i).unicode() - '0');
        }
        return v;
    };
    // The length test comes first because at(4) and at(7) need those characters to exist.
    if (n < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-')) return std::nullopt;
    IsoFields f;
    f.year = digits(0, 4);
    f.month = digits(5, 2);
    f.day = digits(8, 2);
    if (f.year < 0 || f.month < 0 || f.day < 0) return std::nullopt;
    if (n == 10) return f;
    if (t.at(10) != QLatin1Char('T') && t.at(10) != QLatin1Char(' ')) return std::nullopt;
    qsizetype at = 11;
    const int hour = digits(at, 2);
    if (hour < 0) return std::nullopt;
    f.ms = qint64(hour) * 3'600'000;
    at += 2;
    // Reads minutes, then seconds, each only if a colon follows. at stays on the first unread
    // character, so "T10+02" leaves the loop at once and goes on to the zone.
    for (const qint64 unit : {qint64(60'000), qint64(1000)}) {
        if (at >= n || t.at(at) != QLatin1Char(':')) break;
        const int value = digits(at + 1, 2);
        if (value < 0) return std::nullopt;
        f.ms += value * unit;
        at += 3;
        if (unit != 1000) continue;
        if (at < n && (t.at(at) == QLatin1Char('.') || t.at(at) == QLatin1Char(','))) {
            qsizetype end = at + 1;
            int millis = 0;
            while (end < n && isAsciiDigit(t.at(end))) {
                // Digits after the third are skipped, so ".123456" gives 123. The loop below
                // scales short fractions up: ".5" gives 5, then 500.
                if (end - at <= 3) millis = millis * 10 + (t.at(end).unicode() - '0');
                ++end;
            }
            if (end == at + 1) return std::nullopt;
            for (qsizetype read = end - at - 1; read < 3; ++read) millis *= 10;
            f.ms += millis;
            at = end;
        }
    }
    if (at == n) return f;
    const QChar zone = t.at(at);
    if (zone == QLatin1Char('Z') || zone == QLatin1Char('z')) {
        if (at + 1 != n) return std::nullopt;
        f.hasZone = true;
        return f;
    }
    if (zone != QLatin1Char('+') && zone != QLatin1Char('-')) return std::nullopt;
    const int hours = digits(at + 1, 2);
    if (hours < 0) return std::nullopt;
    int minutes = 0;
    // "+hh" may end the text here; anything longer has to be exactly ":mm".
    if (at + 3 != n) {
        if (at + 6 != n || t.at(at + 3) != QLatin1Char(':')) return std::nullopt;
        minutes = digits(at + 4, 2);
        if (minutes < 0) return std::nullopt;
    }
    f.hasZone = true;
    f.offsetMs = qint64(hours) * 3'600'000 + qint64(minutes) * 60'000;
    if (zone == QLatin1Char('-')) f.offsetMs = -f.offsetMs;
    return f;
}

// The pattern takes what the quick reading refuses, such as "20240131T1000", a signed or longer
// year, or a blank before the zone. Its year group grabs up to six digits and backs off until
// month and day fit: "20240131T10" tries 202401 first and ends with 2024, 01 and 31.
std::optional<IsoFields> readIsoFields(const QString& text) {
    if (std::optional<IsoFields> common = readCommonIso(text)) return common;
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
    IsoFields f;
    f.year = m.captured(1).toInt();
    f.month = num(2);
    f.day = num(3);
    f.ms = qint64(num(4)) * 3'600'000 + qint64(num(5)) * 60'000 + qint64(num(6)) * 1000;
    const QString fraction = m.captured(7);
    // Padding before the cut scales the fraction to milliseconds: "5" becomes "5000", then "500".
    if (!fraction.isEmpty()) f.ms += QString(fraction + QStringLiteral("000")).left(3).toInt();
    f.hasZone = !m.captured(8).isEmpty();
    // Group 9 is the sign, absent for "Z", which so keeps an offset of 0.
    if (!m.captured(9).isEmpty()) {
        f.offsetMs = qint64(num(10)) * 3'600'000 + qint64(num(11)) * 60'000;
        if (m.captured(9) == QLatin1String("-")) f.offsetMs = -f.offsetMs;
    }
    return f;
}

// Ends in "+hh:mm" or "-hh:mm".
bool endsWithOffset(QStringView text) {
    const qsizetype n = text.size();
    // The colon tells an offset from the tail of a plain date: "2024-01-31" also has a "-" six
    // characters from its end.
    return n >= 6 && (text.at(n - 6) == QLatin1Char('+') || text.at(n - 6) == QLatin1Char('-')) &&
           isAsciiDigit(text.at(n - 5)) && isAsciiDigit(text.at(n - 4)) &&
           text.at(n - 3) == QLatin1Char(':') && isAsciiDigit(text.at(n - 2)) && isAsciiDigit(text.at(n - 1));
}
}  // namespace

namespace {
QDate baseDay(const IsoFields& f) {
    // Fields inside every month name the day as written; the rest roll over.
    if (f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 28) return QDate(f.year, f.month, f.day);
    // Months are added before days, from 1 January: 2023-02-30 goes to 1 February, then 29 days on
    // to 2 March. Month 13 lands in January of the next year.
    return QDate(f.year, 1, 1).addMonths(f.month - 1).addDays(f.day - 1);
}
}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    const std::optional<IsoFields> f = readIsoFields(text);
    if (!f) return std::nullopt;
    const QDate base = baseDay(*f);
    // QDate has no year 0, so such a text ends here.
    if (!base.isValid()) return std::nullopt;
    // The offset is how far the written clock runs ahead of UTC, so it is subtracted:
    // "10:00+02:00" is 36'000'000 - 7'200'000 ms, or 08:00 UTC. Hours are not range-checked: hour
    // 25 becomes 01:00 the next day.
    if (f->hasZone) return QDateTime(base, QTime(0, 0), Qt::UTC).addMSecs(f->ms - f->offsetMs);
    return QDateTime(base, QTime(0, 0), Qt::LocalTime).addMSecs(f->ms);
}

// parseIsoDateTime's answer, with its epoch time. A local reading is its day's local midnight
// moved on by the time of day in elapsed milliseconds, as addMSecs moves it: the midnight's
// epoch time is kept per day, and the reading is made straight from the sum.
std::optional<QDateTime> ApiDateTimeReader::readIso(const QString& text, qint64* epochMs) {
    const std::optional<IsoFields> f = readIsoFields(text);
    if (!f) return std::nullopt;
    const QDate base = baseDay(*f);
    if (!base.isValid()) return std::nullopt;
    if (f->hasZone) {
        QDateTime at = QDateTime(base, QTime(0, 0), Qt::UTC).addMSecs(f->ms - f->offsetMs);
        *epochMs = at.toMSecsSinceEpoch();
        return at;
    }
    // Only valid midnights enter the table, and nothing removes them, so an entry keeps the time
    // zone rules in force when its day was first met.
    const qint64 day = base.toJulianDay();
    auto known = m_midnightMs.constFind(day);
    if (known == m_midnightMs.constEnd()) {
        const QDateTime midnight(base, QTime(0, 0), Qt::LocalTime);
        if (!midnight.isValid()) {
            // No such local midnight: the general reading says what that gives.
            QDateTime at = midnight.addMSecs(f->ms);
            *epochMs = at.toMSecsSinceEpoch();
            return at;
        }
        known = m_midnightMs.insert(day, midnight.toMSecsSinceEpoch());
    }
    qint64 sum = 0;
    // A sum that does not fit qint64 takes the same path as parseIsoDateTime, so both still agree.
    if (qAddOverflow(*known, f->ms, &sum)) {
        QDateTime at = QDateTime(base, QTime(0, 0), Qt::LocalTime).addMSecs(f->ms);
        *epochMs = at.toMSecsSinceEpoch();
        return at;
    }
    *epochMs = sum;
    return QDateTime::fromMSecsSinceEpoch(sum, Qt::LocalTime);
}

std::optional<ApiDateTimeReader::Reading> ApiDateTimeReader::readIsoDateTime(const QString& text) {
    qint64 ms = 0;
    if (auto at = readIso(text, &ms)) return Reading{std::move(*at), ms};
    return std::nullopt;
}

std::optional<ApiDateTimeReader::Reading> ApiDateTimeReader::read(const QString& raw) {
    // parseApiDateTime(const QString&), step for step.
    QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Integers win over compact dates: "20240131" is read as seconds, a moment in August 1970, not
    // as 31 January 2024.
    if (const auto n = parseWholeInteger(text)) {
        const std::optional<qint64> epoch = epochMsOf(*n);
        if (!epoch) return std::nullopt;
        return Reading{QDateTime::fromMSecsSinceEpoch(*epoch, Qt::LocalTime), *epoch};
    }
    const int blank = text.indexOf(QLatin1Char(' '));
    // Only the first blank is replaced; one before the zone, as in "2024-01-31 10:00 +02:00", is
    // left for the pattern.
    if (blank >= 0) text[blank] = QLatin1Char('T');
    qint64 ms = 0;
    if (text.endsWith(QLatin1Char('Z'))) {
        if (auto local = readIso(text.chopped(1), &ms)) {
            // Still UTC after losing its "Z" means the text held a second zone, as in "+02:00Z";
            // the full text is then tried below.
            if (local->timeSpec() == Qt::LocalTime) return Reading{std::move(*local), ms};
        }
    } else if (endsWithOffset(text)) {
        // toLocalTime changes the clock reading, not the instant, so ms still belongs to it.
        if (auto instant = readIso(text, &ms)) return Reading{instant->toLocalTime(), ms};
    }
    if (auto at = readIso(text, &ms)) return Reading{std::move(*at), ms};
    return std::nullopt;
}

std::optional<QDateTime> parseApiDateTime(const QString& raw) {
    QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (const auto n = parseWholeInteger(text)) return fromEpoch(*n);
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) text[blank] = QLatin1Char('T');
    // On a machine one hour ahead of UTC, "10:00:00Z" stays 10:00 local, while "10:00:00+00:00"
    // becomes 11:00.
    if (text.endsWith(QLatin1Char('Z'))) {
        // The server writes its local clock with a "Z": the reading is kept, not converted.
        if (auto local = parseIsoDateTime(text.chopped(1))) {
            if (local->timeSpec() == Qt::LocalTime) return local;
        }
    } else if (endsWithOffset(text)) {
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
            // Keeps the date and clock time and drops the zone, the same rule as for a "Z" text.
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
            // The bound lies just under the qint64 maximum, which keeps the cast below defined;
            // NaN and infinities have no integer value. Fractions are cut toward zero, so -1.9
            // becomes -1.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
            return fromEpoch(static_cast<qint64>(std::trunc(d)));
        }
        case QMetaType::QString:
            return parseApiDateTime(value.toString());
        default:
            // Other types count by their string form; one that has none gives an empty string and
            // so no date-time.
            return parseApiDateTime(value.toString());
    }
}

}  // namespace vk
