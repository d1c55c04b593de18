#include "services/ponto/evo_afd_parser.h"

#include "domain/entities/ponto_data_hora.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

namespace vk {

namespace evo_afd_parser_detail {

// Calls fn with every line, trimmed, without copying the file into a list of lines.
template <class Fn>
void forEachLine(const QString& text, Fn&& fn) {
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start).trimmed();
        if (!line.isEmpty()) fn(line);
        start = end + 1;
    }
}

// The value of n ASCII digits at a position; -1 when any of them is something else.
qint64 digitsAt(QStringView line, qsizetype at, int n) {
    qint64 value = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char16_t c = line.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A punch line: its record number, its time ("yyyy-MM-ddThh:mm:ss" and a four-digit offset)
// and the CPF, read in place.
struct PunchLine {
    qint64 nsr = 0;
    int fields[6] = {};  // year, month, day, hour, minute, second
    int offsetSign = 1;
    int offsetHours = 0;
    int offsetMinutes = 0;
    QStringView cpf;
};

// The layout of a punch line after the 9-digit record number and its type "3": the time at 10
// (separators at fixed places), the CPF's 11 digits at 34.
std::optional<PunchLine> readPunchLine(QStringView line) {
    if (line.size() < 45 || line.at(9) != QLatin1Char('3')) return std::nullopt;
    const auto is = [&](qsizetype at, char c) { return line.at(at) == QLatin1Char(c); };
    if (!is(14, '-') || !is(17, '-') || !is(20, 'T') || !is(23, ':') || !is(26, ':')) return std::nullopt;
    if (!is(29, '+') && !is(29, '-')) return std::nullopt;
    PunchLine p;
    p.nsr = digitsAt(line, 0, 9);
    static constexpr int kAt[6][2] = {{10, 4}, {15, 2}, {18, 2}, {21, 2}, {24, 2}, {27, 2}};
    for (int i = 0; i < 6; ++i) {
        const qint64 v = digitsAt(line, kAt[i][0], kAt[i][1]);
        if (v < 0) return std::nullopt;
        p.fields[i] = int(v);
    }
    const qint64 hours = digitsAt(line, 30, 2);
    const qint64 minutes = digitsAt(line, 32, 2);
    if (p.nsr < 0 || hours < 0 || minutes < 0 || digitsAt(line, 34, 11) < 0) return std::nullopt;
    p.offsetSign = is(29, '-') ? -1 : 1;
    p.offsetHours = int(hours);
    p.offsetMinutes = int(minutes);
    p.cpf = line.mid(34, 11);
    return p;
}

// The instant the line's time names, read the way every stored AFD time is (months and days
// past their end roll over); invalid when there is none.
QDateTime instantOf(const PunchLine& p) {
    const QDate base = QDate(p.fields[0], 1, 1).addMonths(p.fields[1] - 1).addDays(p.fields[2] - 1);
    if (!base.isValid()) return {};
    const qint64 ms =
        qint64(p.fields[3]) * 3'600'000 + qint64(p.fields[4]) * 60'000 + qint64(p.fields[5]) * 1000;
    const qint64 offsetMs =
        p.offsetSign * (qint64(p.offsetHours) * 3'600'000 + qint64(p.offsetMinutes) * 60'000);
    return QDateTime(base, QTime(0, 0), Qt::UTC).addMSecs(ms - offsetMs);
}

// The punch's local time: a zero offset means the clock wrote its own local time, kept as
// written; any other offset is converted. None when the written year or the one read is not a
// real year of a clock.
std::optional<QDateTime> localTimeOf(const PunchLine& p, const QDateTime& instant) {
    if (!instant.isValid() || !PontoDataHora::anoReal(p.fields[0])) return std::nullopt;
    const bool zero = p.offsetHours == 0 && p.offsetMinutes == 0;
    const QDateTime local = zero ? QDateTime(instant.date(), instant.time()) : instant.toLocalTime();
    if (!local.isValid() || !PontoDataHora::anoReal(local.date().year())) return std::nullopt;
    return local;
}

// Whether a punch whose instant falls on that UTC date is surely readable and before the day,
// without converting it: local time is within a day of UTC, and the year stays real away from
// the ends of the range.
bool surelyBefore(const QDate& utcDate, const QDate& desde) {
    static const QDate first(PontoDataHora::kAnoMinimo, 1, 2);
    static const QDate last(PontoDataHora::kAnoMaximo, 12, 30);
    return utcDate.addDays(1) < desde && utcDate >= first && utcDate <= last;
}

}  // namespace evo_afd_parser_detail

QList<PontoRegistro> EvoAfdParser::parse(const QString& text) {
    return parse(text, std::nullopt).registros;
}

EvoAfdLeitura EvoAfdParser::parse(const QString& text, std::optional<QDate> desde) {
    namespace d = evo_afd_parser_detail;
    EvoAfdLeitura leitura;
    static const QRegularExpression employee(QStringLiteral(
        "^(\\d{9})5(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}[+-]\\d{4})([IA])(\\d{11})\\s+(.+?)\\s+\\d"));

    // The first name given for a CPF wins; employee lines may come after their punches.
    QHash<QString, QString> names;
    d::forEachLine(text, [&](QStringView line) {
        // The record type sits right after the 9-digit record number.
        if (line.size() < 10 || line.at(9) != QLatin1Char('5')) return;
        const QRegularExpressionMatch m = employee.match(line);
        if (!m.hasMatch()) return;
        const QString cpf = m.captured(4);
        const QString name = m.captured(5).trimmed();
        if (!name.isEmpty() && !names.contains(cpf)) names.insert(cpf, name);
    });

    const QDateTime cutOff = desde ? QDateTime(*desde, QTime(0, 0)) : QDateTime();
    // A file read whole keeps about a punch a line: the list is made that large once. Grown as
    // it went, it moved every punch read so far at each growth and faulted in fresh pages, so a
    // month of 500 people cost 70 % more a punch than one of 100. With a cut most lines are
    // dropped, and the list grows with what is kept.
    if (!desde) leitura.registros.reserve(text.count(QLatin1Char('\n')) + 1);
    d::forEachLine(text, [&](QStringView line) {
        const std::optional<d::PunchLine> p = d::readPunchLine(line);
        if (!p) return;
        const QDateTime instant = d::instantOf(*p);
        if (desde && instant.isValid() && d::surelyBefore(instant.date(), *desde)) {
            ++leitura.anteriores;
            return;
        }
        const std::optional<QDateTime> when = d::localTimeOf(*p, instant);
        if (!when) return;
        if (desde && *when < cutOff) {
            ++leitura.anteriores;
            return;
        }
        const QString cpf = p->cpf.toString();
        PontoRegistro punch;
        punch.leitura = PontoRegistro::Leitura::afd;
        punch.setDataHora(
            *when, QString::number(when->date().year()) + when->toString(QStringLiteral("-MM-dd HH:mm:ss")));
        punch.matriculaPonto = cpf;
        punch.cpfPonto = cpf;
        const auto name = names.constFind(cpf);
        if (name != names.constEnd()) punch.nomeFuncionario = *name;
        punch.tipoRegistro = QStringLiteral("3");
        punch.nsr = p->nsr;
        punch.rawPayload = line.toString();
        leitura.registros.append(std::move(punch));
    });
    return leitura;
}

}  // namespace vk
