#include "bench_support.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_parser.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace bench_scale_framing_detail {

// The framings scales use, each as one reading of 1.234 kg (1500 kg for the bare digits).
struct Framing {
    const char* name;
    QByteArray frame;
};
const Framing kFramings[] = {
    {"CR LF", QByteArrayLiteral("ST,GS,+001.234kg\r\n")},
    {"STX ... ETX", QByteArrayLiteral("\x02ST,GS,+001.234kg\x03")},
    {"STX led, no end byte", QByteArrayLiteral("\x02ST,GS,+001.234kg")},
    {"bare label", QByteArrayLiteral("Peso: 1,234 kg")},
    {"bare digits", QByteArrayLiteral("+01500")},
};

// A scale that takes the connection and stays silent: the reader stays connected while the
// benchmark feeds it by hand.
QTcpServer& silentScale() {
    static QTcpServer* server = [] {
        auto* s = new QTcpServer;
        s->listen(QHostAddress::LocalHost, 0);
        return s;
    }();
    return *server;
}

// A reader on the real clock, fed by hand.
std::unique_ptr<vk::BalancaLiveReader> makeReader(vk::BalancaLiveReader::OnPeso onPeso) {
    auto reader =
        std::make_unique<vk::BalancaLiveReader>(std::move(onPeso), [](bool, std::optional<QString>) {});
    vk::BalancaConfig config;
    config.tipo = vk::BalancaTipoConexao::tcp;
    config.protocolo = vk::BalancaProtocolo::automatico;
    config.host = QStringLiteral("127.0.0.1");
    config.porta = silentScale().serverPort();
    auto started = reader->iniciar(config);
    (void)started;
    // Until the connection is made (and its buffer emptied), nothing is measured.
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    return reader;
}

// From the last byte of a reading to its weight reaching the owner, per framing; every one
// must stay under 200 ms.
void lastByteToPublishedWeight(benchmark::State& state) {
    vk::bench::ensureApplication();
    const Framing& framing = kFramings[state.range(0)];
    bool published = false;
    auto reader = makeReader([&published](double, std::optional<bool>) { published = true; });
    double worstMs = 0;
    for (auto _ : state) {
        published = false;
        QElapsedTimer clock;
        clock.start();
        reader->receberBytes(framing.frame);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (published || clock.elapsed() > 1000) loop.quit();
        });
        poll.start(1);
        if (!published) loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000.0);
        if (!published) state.SkipWithError("no weight published within 1 s");
        // The line falls silent between readings, as at two readings a second.
        QEventLoop pause;
        QTimer::singleShot(2 * vk::BalancaLiveReader::kSilencioFimQuadroMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    state.counters["worst_ms"] = worstMs;
    state.SetLabel(framing.name);
}
BENCHMARK(lastByteToPublishedWeight)
    ->DenseRange(0, static_cast<int>(std::size(kFramings)) - 1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// A line flooding letters without any delimiter, as 1 MB a second would bring it: the share
// of one second the reader's work takes per megabyte (the goal is under 5%).
void floodOfLetters(benchmark::State& state) {
    vk::bench::ensureApplication();
    auto reader = makeReader([](double, std::optional<bool>) {});
    const QByteArray chunk(state.range(0), 'x');
    const qint64 perMegabyte = (1 << 20) / chunk.size();
    for (auto _ : state)
        for (qint64 i = 0; i < perMegabyte; ++i) reader->receberBytes(chunk);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * perMegabyte * chunk.size());
    state.SetLabel("per MiB; chunk " + std::to_string(chunk.size()) + " bytes");
}
BENCHMARK(floodOfLetters)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

// The cut of a long unfinished tail with a new chunk after it: the tail is not searched again.
void cutWithLongTail(benchmark::State& state) {
    const QString tail(4000, QLatin1Char('x'));
    const QString text = tail + QStringLiteral("yyyy\r\nST,GS,+001.234kg");
    for (auto _ : state) benchmark::DoNotOptimize(vk::BalancaParser::dividirFluxo(text, tail.size()));
}
BENCHMARK(cutWithLongTail)->Unit(benchmark::kMicrosecond);

}  // namespace bench_scale_framing_detail
