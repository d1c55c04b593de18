/*
 * Times the scale parser on one large text: the stream is split into lines, then the weight and
 * the stability are read from each line under one protocol. The text is built before the timed
 * loop, and the benchmark runs once per protocol index.
 */
#include "services/balanca/balanca_parser.h"

#include <benchmark/benchmark.h>

namespace {

// 10,000 lines as a scale and its radio bridge mix them: labelled, status-field, numeric and
// bridge log lines, framed by CR LF, STX and ETX.
QString mixedStream() {
    const QStringList forms{QStringLiteral("Peso: 1234,50 kg"),
                            QStringLiteral("ST,GS,+001.234kg"),
                            QStringLiteral("US,NT, 0012.30"),
                            QStringLiteral("+01500"),
                            QStringLiteral("COM3 9600 12.5"),
                            QStringLiteral("I (12345) balanca: 250"),
                            QStringLiteral("W (88) wifi: reconectando"),
                            QStringLiteral("PB: 1500")};
    QString text;
    // Framing repeats every 3 lines and the forms every 8, so within 24 lines each form appears
    // both between STX and ETX and ended by CR LF.
    for (int i = 0; i < 10000; ++i) {
        text += (i % 3 == 0 ? QStringLiteral("\x02") : QString()) + forms[i % forms.size()];
        text += i % 3 == 0 ? QStringLiteral("\x03") : QStringLiteral("\r\n");
    }
    return text;
}

void splitAndReadLines(benchmark::State& state) {
    const QString stream = mixedStream();
    // The argument indexes the protocol list, so the range registered below must stay within its
    // size.
    const vk::BalancaProtocolo protocolo = vk::BalancaProtocolo::values()[static_cast<int>(state.range(0))];
    qint64 lines = 0;
    for (auto _ : state) {
        const vk::BalancaParser::Fluxo fluxo = vk::BalancaParser::dividirFluxo(stream);
        for (const QString& line : fluxo.linhas) {
            benchmark::DoNotOptimize(vk::BalancaParser::extrairPeso(line, protocolo));
            benchmark::DoNotOptimize(vk::BalancaParser::extrairEstabilidadeProtocolo(line, protocolo));
        }
        // Counts the lines the splitter returned, so the reported rate is per line read and not
        // per pass.
        lines += fluxo.linhas.size();
    }
    state.SetItemsProcessed(lines);
    state.SetLabel(protocolo.id().toStdString());
}
BENCHMARK(splitAndReadLines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
