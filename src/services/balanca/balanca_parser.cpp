/*
 * Turns the text of a scale into a weight and a stability flag, in two stages. The stream is first
 * cut into cleaned lines plus an uncleaned tail, which the caller hands back with the next bytes
 * in front of them; each line is then searched for a weight by the chain its protocol selects,
 * from labelled forms down to a scored guess among its numbers. The flag is read from the same
 * line by a separate call. Nothing is kept between calls except the patterns, each compiled on
 * first use.
 */
#include "services/balanca/balanca_parser.h"

#include "core/formatting/br_format.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {

using RE = QRegularExpression;

#define VK_RE(name, pattern, options)                               \
    const RE& name() {                                              \
        static const RE compiled(QStringLiteral(pattern), options); \
        return compiled;                                            \
    }

// Where a weight pattern has the sign outside its group, nothing is lost, because parseNumero
// drops the sign anyway. estavel and instavel match capitals only: their caller upper-cases the
// line first.
VK_RE(naoNumero, "[^\\d.,+-]", RE::NoPatternOption)
VK_RE(toledoKg, "[+-]?\\s*(\\d+(?:[.,]\\d+)?)\\s*kg", RE::CaseInsensitiveOption)
VK_RE(toledoStatus, "(?:ST|UU|US|NT),\\s*(?:GS|NT|US|TR)?,?\\s*([+-]?\\d+(?:[.,]\\d+)?)",
      RE::CaseInsensitiveOption)
VK_RE(toledoPb, "PB[:\\s]+([+-]?\\d+(?:[.,]\\d+)?)", RE::CaseInsensitiveOption)
VK_RE(rotuloEsp, "Peso:\\s*([+-]?\\d+(?:[.,]\\d+)?)\\s*kg", RE::CaseInsensitiveOption)
VK_RE(filizolaSinal, "[+-]\\s*0*(\\d{4,8})", RE::NoPatternOption)
VK_RE(filizolaLivre, "\\b(\\d{5,8})\\b", RE::NoPatternOption)
VK_RE(logTagInicio, "^[EWID]\\s*\\(\\d+\\)", RE::NoPatternOption)
VK_RE(logTag, "\\b[EWID]\\s*\\(\\d+\\)", RE::NoPatternOption)
VK_RE(candidato, "[+-]?\\d+(?:[.,]\\d+)?", RE::NoPatternOption)
VK_RE(contadorLog, "[EWID]\\s*\\(\\s*(\\d+)\\s*\\)", RE::NoPatternOption)
VK_RE(estavel, "\\bST\\s*,", RE::NoPatternOption)
VK_RE(instavel, "\\b(?:US|NT)\\s*,", RE::NoPatternOption)

#undef VK_RE

std::optional<double> firstGroup(const RE& pattern, const QString& line) {
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch()) return std::nullopt;
    return BalancaParser::parseNumero(m.captured(1));
}

// Doubles, so that a rounded candidate can be compared with == in extrairNumerico.
constexpr double kBaudRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

}  // namespace

// dividirFluxo cuts with delimitador, not with this pattern, so a change to one set must be made
// in the other too.
const QRegularExpression& BalancaParser::delimitadoresFluxo() {
    static const RE compiled(QStringLiteral("[\\r\\n\\x02\\x03\\x04\\x05\\x0b]+"));
    return compiled;
}

namespace balanca_parser_detail {
// The characters cleaning deletes: 0x00-0x08, 0x0C, 0x0E-0x1F and 0x7F.
bool apagadoNaLimpeza(char16_t u) {
    // STX, ETX, EOT and ENQ are in this set and are also delimiters, so text must be cut before it
    // is cleaned; the other way round, two frames would run together into one number.
    return u <= 0x08 || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}
// The characters of delimitadoresFluxo.
bool delimitador(char16_t u) {
    return u == u'\r' || u == u'\n' || (u >= 0x02 && u <= 0x05) || u == 0x0B;
}
}  // namespace balanca_parser_detail

QString BalancaParser::limparLinha(const QString& texto) {
    using balanca_parser_detail::apagadoNaLimpeza;
    // The same as removing the class "[\x00-\x08\x0c\x0e-\x1f\x7f]" and trimming, in one
    // pass: the live reader cleans every tail it keeps.
    const qsizetype first =
        std::find_if(texto.cbegin(), texto.cend(), [](QChar c) { return apagadoNaLimpeza(c.unicode()); }) -
        texto.cbegin();
    if (first == texto.size()) return texto.trimmed();
    QString cleaned;
    cleaned.reserve(texto.size());
    cleaned.append(QStringView(texto).left(first));
    // The character at first is already known to be one that is deleted, so the copy resumes after
    // it.
    for (qsizetype i = first + 1; i < texto.size(); ++i)
        if (!apagadoNaLimpeza(texto.at(i).unicode())) cleaned.append(texto.at(i));
    return cleaned.trimmed();
}

BalancaParser::Fluxo BalancaParser::dividirFluxo(const QString& texto) {
    return dividirFluxo(texto, 0);
}

BalancaParser::Fluxo BalancaParser::dividirFluxo(const QString& texto, qsizetype inicio) {
    // Cut where delimitadoresFluxo matches (a run of delimiters is one cut), looking only from
    // inicio on: what comes before is a tail already searched.
    using balanca_parser_detail::delimitador;
    Fluxo fluxo;
    if (texto.isEmpty()) return fluxo;
    const char16_t* d = reinterpret_cast<const char16_t*>(texto.constData());
    const qsizetype n = texto.size();
    qsizetype pieceStart = 0;
    // Only the search skips ahead; pieceStart stays 0, so the old tail still belongs to the first
    // line. With "12,3" kept and "40 kg\r\n7" added, inicio is 4, the line is "12,340 kg" and
    // resto is "7".
    for (qsizetype i = std::clamp<qsizetype>(inicio, 0, n); i < n;) {
        if (!delimitador(d[i])) {
            ++i;
            continue;
        }
        const QString line = limparLinha(texto.mid(pieceStart, i - pieceStart));
        if (!line.isEmpty()) fluxo.linhas.append(line);
        while (i < n && delimitador(d[i])) ++i;
        pieceStart = i;
    }
    // The tail stays uncleaned, so its length remains a valid inicio for the next call.
    fluxo.resto = pieceStart == 0 ? texto : texto.mid(pieceStart);
    return fluxo;
}

// Expects one numeral: stripping joins whatever digits are left, so "12 kg 5" would give 125.
// "-0,5" gives 0.5, while "1.234,5" ends up with two points and gives none.
std::optional<double> BalancaParser::parseNumero(const QString& texto) {
    QString t = texto.trimmed();
    t.remove(naoNumero());
    if (t.isEmpty()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    // Only a plain decimal numeral: an optional sign, digits, at most one point.
    static const RE numeral(QStringLiteral("^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)$"));
    if (!numeral.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    if (value == 0.0) return 0.0;
    return std::fabs(value);
}

// The first pattern that matches decides, and later ones are not tried. "ST,GS, 12.340 kg" is read
// by the kg form; without the unit, the status form reads the same 12.34.
std::optional<double> BalancaParser::extrairToledoPrix(const QString& linha) {
    for (const RE* pattern : {&toledoKg(), &toledoStatus(), &toledoPb()}) {
        const QRegularExpressionMatch m = pattern->match(linha);
        if (m.hasMatch()) return parseNumero(m.captured(1));
    }
    return std::nullopt;
}

std::optional<double> BalancaParser::extrairPesoRotuloEsp(const QString& linha) {
    return firstGroup(rotuloEsp(), linha);
}

// The digits are taken as whole kilograms, with no decimal place implied: "+00012345" gives 12345.
// Without a sign, five to eight digits standing alone are needed, so a bare "1234" is left to
// extrairNumerico.
std::optional<double> BalancaParser::extrairFilizola(const QString& linha) {
    for (const RE* pattern : {&filizolaSinal(), &filizolaLivre()}) {
        const QRegularExpressionMatch m = pattern->match(linha);
        if (!m.hasMatch()) continue;
        bool ok = false;
        const qint64 kg = m.captured(1).toLongLong(&ok);
        if (ok) return static_cast<double>(kg);
    }
    return std::nullopt;
}

// "peso:" exempts a line from the balanca_tx and wifi: checks alone; a tag such as "I (123)" still
// marks it as a log line. The tags are matched in the original case, the words in lower case.
bool BalancaParser::linhaPareceLogEsp(const QString& linha) {
    const QString lower = linha.toLower();
    const auto has = [&](const char* s) { return lower.contains(QLatin1String(s)); };
    if (has("balanca_rx")) return true;
    if (has("balanca_tx") && !has("peso:")) return true;
    if (has("espnow") || has("esp_now")) return true;
    if (has("wifi:") && !has("peso:")) return true;
    if (has("mdns")) return true;
    if (logTagInicio().match(linha.trimmed()).hasMatch()) return true;
    return logTag().match(linha).hasMatch();
}

// Scores every number in the line and returns the best one if its score is not negative. In "COM3
// 9600 12,5" the 3 gets -100, 9600 gets 40 - 200 = -160 and 12,5 gets 10, so the result is 12.5.
std::optional<double> BalancaParser::extrairNumerico(const QString& linha) {
    const QString lower = linha.toLower();
    const bool temKg = lower.contains(QLatin1String("kg"));
    // "com" before a candidate: it holds when the first "com" of the line ends by the
    // candidate's start (one search for the line, not a copy per candidate).
    const qsizetype primeiroCom = lower.indexOf(QLatin1String("com"));
    // linhaNumerica comes here without the log filter, so a log counter can be among the
    // candidates; the 500 points it loses outweigh all it can gain.
    const QRegularExpressionMatch contador = contadorLog().match(linha);
    const QString digitosContador = contador.hasMatch() ? contador.captured(1) : QString();

    bool found = false;
    double best = 0.0;
    // Lower than any score reachable below, so the first number that parses is always taken.
    int bestScore = -9999;
    auto it = candidato().globalMatch(linha);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString text = m.captured(0);
        if (text.isEmpty()) continue;
        const std::optional<double> parsed = parseNumero(text);
        if (!parsed) continue;
        const double v = *parsed;
        const double r = std::round(v);
        int score = 0;
        for (const double baud : kBaudRates)
            if (r == baud) score -= 200;
        if (contador.hasMatch() && digitosContador == fmt::pointDecimal(r, 0)) score -= 500;
        // Rounded values from 3 to 9 score nothing, which is still enough to pass. A lone "2" ends
        // at -30 and is refused, but "kg 2" reaches 20 and is read.
        if (r >= 1000)
            score += 40;
        else if (r >= 100)
            score += 25;
        else if (r >= 10)
            score += 10;
        else if (r <= 2)
            score -= 30;
        if (r < 10 && primeiroCom >= 0 && primeiroCom + 3 <= m.capturedStart(0)) score -= 100;
        // Added to every candidate alike, so it never changes which one wins, only whether the
        // winner reaches zero.
        if (temKg) score += 50;
        // Strictly greater, so on a tie the leftmost number stays.
        if (score > bestScore) {
            bestScore = score;
            best = v;
            found = true;
        }
    }
    // The upper limit is tested on the winner alone; a runner-up within range does not replace it.
    if (!found || best > 999999 || bestScore < 0) return std::nullopt;
    return best;
}

std::optional<double> BalancaParser::extrairPeso(const QString& linha, BalancaProtocolo protocolo) {
    const QString line = limparLinha(linha);
    if (line.isEmpty()) return std::nullopt;
    switch (protocolo) {
        case BalancaProtocolo::toledoPrix: {
            if (auto peso = extrairToledoPrix(line)) return peso;
            if (linhaPareceLogEsp(line)) return std::nullopt;
            return extrairNumerico(line);
        }
        case BalancaProtocolo::linhaNumerica:
            return extrairNumerico(line);
        case BalancaProtocolo::automatico:
            break;
    }
    // The label goes first because the kg form takes the leftmost match: "Tara: 1 kg Peso: 12 kg"
    // must give 12, not 1. Both run before the log filter, so a weight printed inside a log line
    // is still read.
    if (auto peso = extrairPesoRotuloEsp(line)) return peso;
    if (auto peso = extrairToledoPrix(line)) return peso;
    if (linhaPareceLogEsp(line)) return std::nullopt;
    // Must follow the log filter, or the counter in "I (123456)" would be read as a weight.
    if (auto peso = extrairFilizola(line)) return peso;
    return extrairNumerico(line);
}

std::optional<bool> BalancaParser::extrairEstabilidadeToledo(const QString& linha) {
    const QString upper = linha.toUpper();
    // Tested first because NT can also follow ST: "ST,NT, 12.3" is stable. A line with neither
    // form has no verdict, which differs from false.
    if (estavel().match(upper).hasMatch()) return true;
    if (instavel().match(upper).hasMatch()) return false;
    return std::nullopt;
}

std::optional<bool> BalancaParser::extrairEstabilidadeProtocolo(const QString& linha,
                                                                BalancaProtocolo protocolo) {
    const QString line = limparLinha(linha);
    if (line.isEmpty()) return std::nullopt;
    if (protocolo == BalancaProtocolo::linhaNumerica) return std::nullopt;
    return extrairEstabilidadeToledo(line);
}

QString BalancaParser::expandirComando(const QString& texto) {
    // A typed \r\n is one line feed, as the scale settings describe it: the scales read a
    // command up to its LF.
    QString out = texto;
    // The pair must be replaced before its halves, or a typed W\r\n would end in CR and LF instead
    // of a single LF.
    out.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    out.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    out.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return out;
}

}  // namespace vk
