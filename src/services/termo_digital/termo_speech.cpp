/*
 * Turns a term's payload into Portuguese sentences and hands them to the speech engine, one
 * reading at a time. The section builders compose the text, spelling documents digit by digit and
 * amounts in words, and clean it; the reading calls pass it to falar, which cleans it again, stops
 * the current reading and awaits the engine. One process-wide state holds the speaking flag, the
 * last message and a reading number. That number decides, after the wait, whether a finished
 * reading may still touch the state.
 */
#include "services/termo_digital/termo_speech.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "platform/speech_engine.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vk {

namespace termo_speech_detail {

struct Estado {
    bool falando = false;
    std::optional<QString> ultimaMensagem;
    // Each reading takes the next number; a stop or a newer reading moves it on, so an older
    // reading that ends afterwards leaves the state alone.
    quint64 leitura = 0;
    bool preparado = false;
};

// Built on first use and shared by reference, so what one reading writes is what a later one
// finds.
Estado& estado() {
    static Estado e;
    return e;
}

// Indexed by the number itself, up to 19: kUnidades[17] is "dezessete".
const char* const kUnidades[] = {
    "zero", "um",   "dois", "tres",  "quatro",   "cinco",  "seis",      "sete",      "oito",    "nove",
    "dez",  "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Indexed by the tens digit. The first two are empty because numeroSimples takes numbers below 20
// from kUnidades.
const char* const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
// Indexed by the hundreds digit. The entry for 1 is empty because numeroSimples chooses between
// "cem" and "cento" itself.
const char* const kCentenas[] = {"",           "",           "duzentos",   "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// A whole quantity loses its decimals, so 12.0 is read as "12". The finite test and the 1e15 bound
// come before the cast, which is undefined for a value qint64 cannot hold.
QString quantidadeFalada(double q) {
    if (std::isfinite(q) && q == std::floor(q) && std::fabs(q) < 1e15)
        return QString::number(static_cast<qint64>(q));
    return num::editableQuantity(q, 2);
}

int contarDigitos(const QString& s) {
    int n = 0;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++n;
    return n;
}

}  // namespace termo_speech_detail

namespace tsp_d = termo_speech_detail;

bool TermoSpeech::falando() {
    return tsp_d::estado().falando;
}

std::optional<QString> TermoSpeech::ultimaMensagem() {
    return tsp_d::estado().ultimaMensagem;
}

void TermoSpeech::preparar() {
    tsp_d::estado().preparado = true;
}

// The number moves on before the engine is stopped, so the reading whose speak call ends because
// of it finds a foreign number and leaves the state alone. An engine failure is swallowed so that
// the speaking flag still goes down.
void TermoSpeech::parar() {
    tsp_d::Estado& e = tsp_d::estado();
    ++e.leitura;
    try {
        SpeechEngine::instance().stop();
    } catch (...) {
    }
    e.falando = false;
}

void TermoSpeech::resetForTests() {
    tsp_d::estado() = tsp_d::Estado{};
}

QCoro::Task<void> TermoSpeech::falar(QString text) {
    preparar();
    const QString t = limparParaFala(text).trimmed();
    tsp_d::Estado& e = tsp_d::estado();
    // Returns before parar, so a text that cleans to nothing does not interrupt a reading already
    // under way.
    if (t.isEmpty()) {
        e.ultimaMensagem = QStringLiteral("Texto vazio apos limpeza");
        co_return;
    }
    parar();
    // parar has already moved the number once. From 4, the stop makes it 5 and this reading is 6.
    const quint64 minha = ++e.leitura;
    e.falando = true;
    e.ultimaMensagem.reset();
    // The failure is held until the number has been checked: an engine error caused by a stop or
    // by a newer reading must not reach the caller or overwrite the newer reading's message.
    QString falha;
    bool falhou = false;
    try {
        co_await SpeechEngine::instance().speak(t);
    } catch (const std::exception& ex) {
        falhou = true;
        falha = QString::fromUtf8(ex.what());
    } catch (...) {
        falhou = true;
        falha = QStringLiteral("falha do mecanismo de voz");
    }
    tsp_d::Estado& depois = tsp_d::estado();
    if (depois.leitura != minha) co_return;  // stopped, or a newer reading took over
    depois.falando = false;
    if (falhou) {
        depois.ultimaMensagem = falha;
        throw SpeechError(falha.toStdString());
    }
}

// The sections are joined into one text and spoken in one call, so a single stop ends the whole
// sequence.
QCoro::Task<void> TermoSpeech::lerTudoEmSequencia(TermoDigitalPayload payload) {
    co_await falar(secaoDadosCliente(payload) + QLatin1Char(' ') + secaoMateriais(payload) +
                   QLatin1Char(' ') + secaoTermo(payload) + QStringLiteral(" Fim da leitura."));
}

QCoro::Task<void> TermoSpeech::lerTermo(TermoDigitalPayload payload) {
    co_await falar(secaoTermo(payload));
}

QCoro::Task<void> TermoSpeech::lerMateriais(TermoDigitalPayload payload) {
    co_await falar(secaoMateriais(payload));
}

QCoro::Task<void> TermoSpeech::lerDados(TermoDigitalPayload payload) {
    co_await falar(secaoDadosCliente(payload));
}

QString TermoSpeech::secaoTermo(const TermoDigitalPayload& payload) {
    return limparParaFala(QStringLiteral("Texto do termo de responsabilidade. ") + payload.textoLegal);
}

QString TermoSpeech::secaoMateriais(const TermoDigitalPayload& payload) {
    QString s = QStringLiteral("Materiais do pedido.\n");
    if (payload.itens.isEmpty()) s += QStringLiteral("Nenhum material informado.\n");
    for (const TermoDigitalItem& item : payload.itens) {
        // A blank unit is read as kilograms. The word chosen here serves both the quantity and the
        // price.
        const QString unidade =
            item.unidade.trimmed().isEmpty() ? QStringLiteral("kg") : item.unidade.trimmed();
        const QString falada =
            unidade.toLower() == QLatin1String("kg") ? QStringLiteral("quilos") : unidade.toLower();
        QString linha = item.nome + QStringLiteral(": quantidade ") +
                        tsp_d::quantidadeFalada(item.quantidade) + QLatin1Char(' ') + falada;
        // A line without a positive price is read with its quantity alone.
        if (item.valorUnitario > 0)
            linha += QStringLiteral(", valor pago ") +
                     valorMonetarioParaFala(fmt::pointDecimal(item.valorUnitario, 2)) +
                     QStringLiteral(" por ") + falada;
        s += linha + QStringLiteral(".\n");
    }
    return limparParaFala(s);
}

QString TermoSpeech::secaoDadosCliente(const TermoDigitalPayload& payload) {
    QString s = QStringLiteral("Dados do cliente e do pedido.\n");
    s += QStringLiteral("Pedido numero ") + digitosUmAUm(payload.orderNumber) + QStringLiteral(".\n");
    s += QStringLiteral("Empresa: ") + payload.nomeEmpresa + QStringLiteral(".\n");
    s += QStringLiteral("Quem trouxe: ") + payload.nomeQuemTrouxe + QStringLiteral(".\n");
    const QString doc = payload.documentoQuemTrouxe.trimmed();
    // A lone "-" counts as no document, so no dash is announced as one.
    if (!doc.isEmpty() && doc != QLatin1String("-"))
        s += QStringLiteral("Documento de quem trouxe: ") + digitosUmAUm(doc) + QStringLiteral(".\n");
    if (!payload.nomeBeneficiario.trimmed().isEmpty())
        s += QStringLiteral("Beneficiario: ") + payload.nomeBeneficiario + QStringLiteral(".\n");
    if (!payload.documentoBeneficiario.trimmed().isEmpty())
        s += QStringLiteral("Documento do beneficiario: ") + digitosUmAUm(payload.documentoBeneficiario) +
             QStringLiteral(".\n");
    // A key with at least eight digits is read as a number, digit by digit; one with fewer is
    // spoken as text, so an e-mail address such as "ana12@..." keeps its letters.
    const QString chave = payload.chavePix.trimmed();
    if (!chave.isEmpty())
        s += QStringLiteral("Chave PIX: ") +
             (tsp_d::contarDigitos(chave) >= 8 ? digitosUmAUm(chave) : chave) + QStringLiteral(".\n");
    if (payload.totalPedido && *payload.totalPedido > 0)
        s += QStringLiteral("Valor total do pedido: ") +
             valorMonetarioParaFala(fmt::pointDecimal(*payload.totalPedido, 2)) + QStringLiteral(".\n");
    return limparParaFala(s);
}

// The order matters: symbols first, then units, then money, then spacing. The symbol steps leave
// "R$" and the points and commas of an amount untouched, because the money pattern needs them.
QString TermoSpeech::limparParaFala(const QString& text) {
    QString s = text;
    s.replace(QChar(0x00A7), QStringLiteral(" paragrafo "));
    s.replace(QChar(0x00BA), QStringLiteral("o "));
    s.replace(QChar(0x00AA), QStringLiteral("a "));
    for (QChar c : {QChar(0x2022), QChar(0x2014), QChar(0x2013), QChar(0x2026)})
        s.replace(c, QStringLiteral(". "));
    s.replace(QChar(0x201C), QLatin1Char('"'));
    s.replace(QChar(0x201D), QLatin1Char('"'));
    s.replace(QChar(0x2018), QLatin1Char('\''));
    s.replace(QChar(0x2019), QLatin1Char('\''));
    for (QLatin1Char c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('|'), QLatin1Char('_'),
                          QLatin1Char('*'), QLatin1Char('#'), QLatin1Char('@')})
        s.replace(c, QLatin1Char(' '));
    s.replace(QLatin1Char('&'), QStringLiteral(" e "));
    s.replace(QLatin1Char('%'), QStringLiteral(" por cento "));
    // A line end becomes a full stop, which separates the lines for the voice. This has to come
    // before the spacing step, whose \s would swallow the line ends.
    s.replace(QLatin1Char('\n'), QStringLiteral(". "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));

    // The word boundaries keep "un" inside "unidade" from being replaced, which matters because
    // section texts pass through this cleaning twice.
    static const QRegularExpression kg(QStringLiteral("\\bkg\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression un(QStringLiteral("\\bun\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pc(QStringLiteral("\\bpc\\b"), QRegularExpression::CaseInsensitiveOption);
    s.replace(kg, QStringLiteral("quilos"));
    s.replace(un, QStringLiteral("unidade"));
    s.replace(pc, QStringLiteral("peca"));

    // An amount with thousands points and cents ("R$ 1.234,50") is one amount, read before the
    // plain form could stop at its first point.
    static const QRegularExpression dinheiro(QStringLiteral(
        "R\\$\\s*([0-9]{1,3}(?:\\.[0-9]{3})+(?:,[0-9]{1,2})?(?![0-9])|[0-9]+(?:[.,][0-9]{1,2})?)"));
    // The result is built in a new string from the gaps and the converted amounts, since the match
    // positions refer to the unchanged text.
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = dinheiro.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        out += valorMonetarioParaFala(m.captured(1));
        last = m.capturedEnd();
    }
    out += s.mid(last);
    s = out;

    static const QRegularExpression brancos(QStringLiteral("\\s{2,}"));
    // Blanks are merged before stops. A line ending in ".\n" has become ".. " by now, and the next
    // step makes it ". ".
    s.replace(brancos, QStringLiteral(" "));
    static const QRegularExpression pontos(QStringLiteral("\\.\\s*\\."));
    s.replace(pontos, QStringLiteral("."));
    return s.trimmed();
}

// Text that cannot be read as a number is spoken as it stands after the word "valor".
QString TermoSpeech::valorMonetarioParaFala(const QString& text) {
    const std::optional<double> lido = json::readNumberText(text);
    if (!lido) return QStringLiteral("valor ") + text;
    const double valor = *lido;
    const double inteiro = std::floor(valor);
    // Rounding absorbs binary error: 0.29 * 100 falls just below 29 and still gives 29. The clamp
    // keeps a remainder such as 0.999 from becoming 100 cents.
    const int centavos = std::clamp(static_cast<int>(std::lround((valor - inteiro) * 100)), 0, 99);
    QString reais;
    // Tested before the casts below, which need a value that fits qint64.
    if (std::fabs(inteiro) >= 1e15)
        reais = digitosUmAUm(fmt::pointDecimal(inteiro, 0)) + QStringLiteral(" reais");
    else if (static_cast<qint64>(inteiro) == 1)
        reais = QStringLiteral("um real");
    else
        reais = numeroSimples(static_cast<qint64>(inteiro)) + QStringLiteral(" reais");
    if (centavos == 0) return reais;
    return reais + QStringLiteral(" e ") +
           (centavos == 1 ? QStringLiteral("um centavo")
                          : numeroSimples(centavos) + QStringLiteral(" centavos"));
}

// Splits off thousands and hundreds and calls itself for the rest: 1234 gives "mil", then 234 as
// "duzentos" and 34 as "trinta e quatro", joined by " e ". From one million up the digits are read
// one by one.
QString TermoSpeech::numeroSimples(qint64 n) {
    if (n < 0) return digitosUmAUm(QString::number(n));
    if (n < 20) return QLatin1String(tsp_d::kUnidades[n]);
    if (n < 100) {
        QString s = QLatin1String(tsp_d::kDezenas[n / 10]);
        if (n % 10 != 0) s += QStringLiteral(" e ") + QLatin1String(tsp_d::kUnidades[n % 10]);
        return s;
    }
    if (n == 100) return QStringLiteral("cem");
    if (n < 1000) {
        QString s =
            n / 100 == 1 ? QStringLiteral("cento") : QString(QLatin1String(tsp_d::kCentenas[n / 100]));
        if (n % 100 != 0) s += QStringLiteral(" e ") + numeroSimples(n % 100);
        return s;
    }
    if (n < 1000000) {
        QString s = n / 1000 == 1 ? QStringLiteral("mil") : numeroSimples(n / 1000) + QStringLiteral(" mil");
        if (n % 1000 != 0) s += QStringLiteral(" e ") + numeroSimples(n % 1000);
        return s;
    }
    return digitosUmAUm(QString::number(n));
}

// Keeps just the digits 0 to 9, so "123.456-7" becomes "1 2 3 4 5 6 7"; a text with none comes
// back trimmed.
QString TermoSpeech::digitosUmAUm(const QString& text) {
    QStringList digitos;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos << QString(c);
    if (digitos.isEmpty()) return text.trimmed();
    return digitos.join(QLatin1Char(' '));
}

}  // namespace vk
