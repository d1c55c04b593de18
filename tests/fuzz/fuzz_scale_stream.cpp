// A scale's byte stream as the live reader and the discovery read it: cut into lines from any
// point, every line read under every protocol. The cut made from a known tail must give what the
// whole text gives, and no weight is negative.
#include "services/balanca/balanca_parser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using vk::BalancaParser;
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const BalancaParser::Fluxo whole = BalancaParser::dividirFluxo(text);
    // The tail before `known` is taken to hold no delimiter, as the readers guarantee.
    qsizetype known = static_cast<qsizetype>(data[0]) % (text.size() + 1);
    for (qsizetype i = 0; i < known; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == u'\r' || u == u'\n' || (u >= 2 && u <= 5) || u == 0x0B) {
            known = i;
            break;
        }
    }
    if (!(BalancaParser::dividirFluxo(text, known) == whole)) std::abort();
    QStringList lines = whole.linhas;
    lines << whole.resto;
    for (const QString& line : lines) {
        for (const vk::BalancaProtocolo p :
             {vk::BalancaProtocolo::automatico, vk::BalancaProtocolo::toledoPrix,
              vk::BalancaProtocolo::linhaNumerica}) {
            const std::optional<double> peso = BalancaParser::extrairPeso(line, p);
            if (peso && !(*peso >= 0)) std::abort();
            (void)BalancaParser::extrairEstabilidadeProtocolo(line, p);
        }
    }
    (void)BalancaParser::expandirComando(text);
    return 0;
}
