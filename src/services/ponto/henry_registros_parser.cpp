#include "services/ponto/henry_registros_parser.h"

#include "domain/entities/ponto_data_hora.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace vk {

namespace henry_registros_parser_detail {

// Two digits of a value from 0 to 99.
QString two(qint64 n) {
    const QChar digits[2] = {QChar(char16_t(u'0' + (n / 10) % 10)), QChar(char16_t(u'0' + n % 10))};
    return QString(digits, 2);
}

// Calendar arithmetic on the written fields, away from any time zone: day 32 is the first of
// the next month, minute 60 the next hour.
std::optional<QString> rolledOver(int day, int month, int year, int hour, int minute, int second) {
    const QDate base = QDate(year, 1, 1).addMonths(month - 1);
    if (!base.isValid()) return std::nullopt;
    qint64 seconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    const QDate date = base.addDays(day - 1 + seconds / 86400);
    seconds %= 86400;
    if (!date.isValid()) return std::nullopt;
    return QString::number(date.year()) + QLatin1Char('-') + two(date.month()) + QLatin1Char('-') +
           two(date.day()) + QLatin1Char(' ') + two(seconds / 3600) + QLatin1Char(':') +
           two((seconds / 60) % 60) + QLatin1Char(':') + two(seconds % 60);
}

}  // namespace henry_registros_parser_detail

namespace henry_registros_parser_detail {

// Reads n ASCII digits at text[at...]; -1 when one is not a digit.
int digitsAt(const QString& text, qsizetype at, int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "dd/MM/yyyy", blanks, "HH:mm" and optionally ":ss", nothing else: the listing's own form, read
// by hand because a listing holds thousands of them.
std::optional<QString> listingTime(const QString& text) {
    if (text.size() < 16 || text.at(2) != u'/' || text.at(5) != u'/') return std::nullopt;
    const int day = digitsAt(text, 0, 2);
    const int month = digitsAt(text, 3, 2);
    const int year = digitsAt(text, 6, 4);
    if (day < 0 || month < 0 || year < 0 || !PontoDataHora::anoReal(year)) return std::nullopt;
    qsizetype at = 10;
    while (at < text.size() && text.at(at).isSpace()) ++at;
    if (at == 10) return std::nullopt;
    const qsizetype rest = text.size() - at;
    if (rest != 5 && rest != 8) return std::nullopt;
    if (text.at(at + 2) != u':' || (rest == 8 && text.at(at + 5) != u':')) return std::nullopt;
    const int hour = digitsAt(text, at, 2);
    const int minute = digitsAt(text, at + 3, 2);
    const int second = rest == 8 ? digitsAt(text, at + 6, 2) : 0;
    if (hour < 0 || minute < 0 || second < 0) return std::nullopt;
    std::optional<QString> rolled = rolledOver(day, month, year, hour, minute, second);
    if (rolled && !PontoDataHora::anoReal(rolled->left(4).toInt())) return std::nullopt;
    return rolled;
}

}  // namespace henry_registros_parser_detail

std::optional<QString> HenryRegistrosParser::dataHora(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (std::optional<QString> listed = henry_registros_parser_detail::listingTime(text)) return listed;
    const std::optional<QDateTime> parsed = PontoDataHora::parseRegistro(text);
    if (!parsed) return std::nullopt;
    return QString::number(parsed->date().year()) + parsed->toString(QStringLiteral("-MM-dd HH:mm:ss"));
}

namespace henry_registros_parser_detail {

// The listing's time, read once: a listing holds thousands of punches, so one reader works out
// each calendar day's local midnight once for all of them.
void comHora(PontoRegistro& punch, const QString& when, PontoDataHoraLeitor& leitor) {
    const std::optional<PontoDataHoraLeitor::Leitura> lida = leitor.lerRegistro(QVariant(when));
    punch.setDataHora(lida ? std::optional<QDateTime>(lida->dataHora) : std::nullopt, when);
}

std::optional<PontoRegistro> lerBloco(const QString& block, PontoDataHoraLeitor& leitor) {
    if (block.isEmpty()) return std::nullopt;
    const QStringList pieces = block.split(QLatin1Char(']'));
    if (pieces.size() >= 3) {
        if (const std::optional<QString> when = HenryRegistrosParser::dataHora(pieces.at(2).trimmed())) {
            PontoRegistro punch;
            punch.leitura = PontoRegistro::Leitura::henry;
            punch.matriculaPonto = pieces.at(1).trimmed();
            comHora(punch, *when, leitor);
            if (pieces.size() >= 4 && !pieces.at(3).trimmed().isEmpty())
                punch.modoIdentificacao = pieces.at(3).trimmed();
            punch.tipoRegistro = QStringLiteral("marcacao");
            QString digits;
            for (const QChar c : pieces.at(0))
                if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
            bool ok = false;
            const qint64 nsr = digits.toLongLong(&ok);
            if (ok) punch.nsr = nsr;
            punch.rawPayload = block;
            return punch;
        }
    }
    static const QRegularExpression anyTime(
        QStringLiteral("(\\d{2}/\\d{2}/\\d{4}\\s+\\d{2}:\\d{2}(?::\\d{2})?)"));
    const QRegularExpressionMatch m = anyTime.match(block);
    if (!m.hasMatch()) return std::nullopt;
    const std::optional<QString> when = HenryRegistrosParser::dataHora(m.captured(1));
    if (!when) return std::nullopt;
    PontoRegistro punch;
    punch.leitura = PontoRegistro::Leitura::henry;
    comHora(punch, *when, leitor);
    punch.rawPayload = block;
    return punch;
}

}  // namespace henry_registros_parser_detail

std::optional<PontoRegistro> HenryRegistrosParser::parseBloco(const QString& block) {
    PontoDataHoraLeitor leitor;
    return henry_registros_parser_detail::lerBloco(block, leitor);
}

namespace henry_registros_parser_detail {

QStringList listingLines(const QString& text) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    if (text.contains(QLatin1Char('\n'))) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) lines.append(line);
    } else {
        lines.append(text);
    }
    return lines;
}

// How well a line reads: 2 a whole record, 1 a time alone, 0 nothing.
int lineScore(const QString& line) {
    const std::optional<PontoRegistro> punch = HenryRegistrosParser::parseBloco(line.trimmed());
    if (!punch) return 0;
    return punch->matriculaPonto ? 2 : 1;
}

// What the block's other records say of the last field: how many fields they have and how wide
// they write their identification mode, each when they all agree. Lines that read as no record
// (noise) and records written without a mode say nothing; `separador`: every record that says
// anything ends in a separator.
struct CampoFinal {
    std::optional<qsizetype> campos;
    std::optional<int> largura;
    bool separador = false;
};

CampoFinal campoFinalDosOutros(const QStringList& lines) {
    CampoFinal agreed;
    bool first = true;
    bool camposIguais = true;
    bool largurasIguais = true;
    bool todosComSeparador = true;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        const QStringList pieces = line.split(QLatin1Char(']'));
        // Number, badge, time and mode at least; anything shorter carries no mode to compare.
        if (pieces.size() < 4 || lineScore(line) != 2) continue;
        const int largura = int(pieces.last().trimmed().size());
        if (largura > 0) todosComSeparador = false;
        if (first) {
            agreed.campos = pieces.size();
            agreed.largura = largura;
            first = false;
            continue;
        }
        if (agreed.campos != pieces.size()) camposIguais = false;
        if (agreed.largura != largura) largurasIguais = false;
    }
    if (first) return CampoFinal{};
    agreed.separador = todosComSeparador;
    if (!camposIguais) agreed.campos.reset();
    if (!largurasIguais || agreed.largura == 0) agreed.largura.reset();
    return agreed;
}

// The padding strip ran into a field separator: the "0"s it took after it were the last record's
// own last field (a password punch's mode "0" or "00"), since a record does not end in an empty
// field. The clock pads with the same character, so the bytes do not tell "]0" followed by one
// more padding zero from "]00": the mode goes back as wide as the block's other records write
// theirs when they agree, one zero otherwise (never more than the strip took), when that leaves
// the record with as many fields as theirs (four, when they do not say).
int zerosDoCampoFinal(const HenryResposta& resposta, const QStringList& lines) {
    if (resposta.zerosRetirados <= 0 || !resposta.bruto.endsWith(QLatin1Char(']'))) return 0;
    const qsizetype campos = lines.last().trimmed().split(QLatin1Char(']')).size();
    const CampoFinal outros = campoFinalDosOutros(lines);
    // A clock that ends every record with a separator wrote this one's the same way.
    if (outros.separador) return 0;
    if (campos + 1 != outros.campos.value_or(4)) return 0;
    return std::min(outros.largura.value_or(1), resposta.zerosRetirados);
}

}  // namespace henry_registros_parser_detail

HenryRegistrosParser::Listagem HenryRegistrosParser::parseListagem(const HenryResposta& resposta) {
    using namespace henry_registros_parser_detail;
    const QStringList lines = listingLines(resposta.payload.trimmed());
    if (lines.isEmpty()) return Listagem{{}, 0};
    if (const int zeros = zerosDoCampoFinal(resposta, lines); zeros > 0) {
        if (const std::optional<HenryResposta> whole = HenryProtocol::comZerosDeVolta(resposta, zeros)) {
            const QStringList restored = listingLines(whole->payload.trimmed());
            if (restored.size() == lines.size() && lineScore(restored.last()) == 2)
                return Listagem{parseResposta(whole->payload), lines.size()};
        }
    }
    QString payload = resposta.payload;
    if (resposta.zerosRetirados > 0) {
        int best = lineScore(lines.last());
        // The zeros go back on the reply as it was read, so the payload is cut out again exactly
        // as from the clock's own text.
        for (int zeros = 1; best < 2 && zeros <= resposta.zerosRetirados; ++zeros) {
            const std::optional<HenryResposta> again = HenryProtocol::comZerosDeVolta(resposta, zeros);
            if (!again) continue;
            const QStringList restored = listingLines(again->payload.trimmed());
            if (restored.size() != lines.size()) continue;
            const int score = lineScore(restored.last());
            if (score > best) {
                best = score;
                payload = again->payload;
            }
        }
    }
    return Listagem{parseResposta(payload), lines.size()};
}

QList<PontoRegistro> HenryRegistrosParser::parseResposta(const QString& raw) {
    QList<PontoRegistro> punches;
    const QString text = raw.trimmed();
    if (text.isEmpty()) return punches;
    const QStringList lines = henry_registros_parser_detail::listingLines(text);
    PontoDataHoraLeitor leitor;
    for (const QString& line : lines)
        if (std::optional<PontoRegistro> punch =
                henry_registros_parser_detail::lerBloco(line.trimmed(), leitor))
            punches.append(std::move(*punch));
    if (!punches.isEmpty() || !text.contains(QLatin1Char(']'))) return punches;
    const QStringList pieces = text.split(QLatin1Char(']'));
    for (qsizetype j = 0; j + 1 < pieces.size(); ++j)
        if (std::optional<PontoRegistro> punch = henry_registros_parser_detail::lerBloco(
                pieces.at(j) + QLatin1Char(']') + pieces.at(j + 1), leitor))
            punches.append(std::move(*punch));
    return punches;
}

}  // namespace vk
