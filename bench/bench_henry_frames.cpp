/*
 * Measures the time clock protocol at three levels: rebuilding frames from a broken-up byte
 * stream, parsing a long text listing, and searching a subnet over real sockets. The first two
 * work on generated input held in memory and check that the number of results equals the number
 * generated. The search runs against local servers that share one port on different loopback
 * addresses, and its handlers run while the benchmark waits for the task.
 */
#include "bench_support.h"
#include "services/ponto/henry_protocol.h"
#include "services/ponto/henry_registros_parser.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace bench_henry_frames_detail {

// 10,000 reply frames cut at random places, as a slow link delivers them.
std::vector<QByteArray> randomArrivals(int frames, unsigned seed) {
    // A fixed seed gives the same cuts on every run of a build, so timings can be compared.
    std::mt19937 random(seed);
    QByteArray stream;
    for (int i = 0; i < frames; ++i)
        stream += vk::HenryProtocol::montarFrameBytes(QStringLiteral("01+RQ+000+%1").arg(i).toLatin1());
    std::vector<QByteArray> arrivals;
    std::uniform_int_distribution<int> cut(1, 40);
    for (qsizetype at = 0; at < stream.size();) {
        // Cuts ignore frame borders: an arrival of 1 to 40 bytes may end one frame and begin the
        // next. The last may be shorter than its drawn size, as mid() stops at the end of the
        // stream.
        const int size = cut(random);
        arrivals.push_back(stream.mid(at, size));
        at += size;
    }
    return arrivals;
}

QString listing(int lines) {
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out << QStringLiteral("%1]%2]%3/03/2024 %4:%5:07]3")
                   .arg(i)
                   .arg(1000 + i % 90)
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(6 + i % 12, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'));
    return out.join(QStringLiteral("\r\n"));
}

}  // namespace bench_henry_frames_detail

static void henryReassembleSplitFrames(benchmark::State& state) {
    const std::vector<QByteArray> arrivals = bench_henry_frames_detail::randomArrivals(10000, 7);
    for (auto _ : state) {
        vk::HenryFrameBuffer buffer;
        int frames = 0;
        for (const QByteArray& chunk : arrivals) {
            // One arrival may complete a frame and carry part of another, so the buffer is emptied
            // until it gives nothing before more bytes go in.
            buffer.append(chunk);
            while (buffer.takeFrame()) ++frames;
        }
        if (frames != 10000) state.SkipWithError("frames lost");
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(henryReassembleSplitFrames)->Unit(benchmark::kMillisecond);

static void henryParseListing(benchmark::State& state) {
    const QString text = bench_henry_frames_detail::listing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QList<vk::PontoRegistro> punches = vk::HenryRegistrosParser::parseResposta(text);
        if (punches.size() != state.range(0)) state.SkipWithError("punches lost");
        benchmark::DoNotOptimize(punches);
    }
}
BENCHMARK(henryParseListing)->Arg(5000)->Unit(benchmark::kMillisecond);

// One search of a loopback /24 on the real clock: two clocks that answer the status query and
// one that takes the connection and stays silent. The wall time is the probe limits, not the
// number of addresses.
static void henryDiscoverLoopbackSubnet(benchmark::State& state) {
    vk::bench::ensureApplication();
    QTcpServer first;
    first.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0);
    // The system picks a free port for the first server; the other two must take the same one,
    // because the search is given a single port for all addresses.
    const quint16 port = first.serverPort();
    QTcpServer second;
    second.listen(QHostAddress(QStringLiteral("127.0.0.3")), port);
    QTcpServer silent;
    silent.listen(QHostAddress(QStringLiteral("127.0.0.4")), port);
    std::vector<std::unique_ptr<QTcpSocket>> kept;
    const auto answer = [&kept](QTcpServer& server, bool replies) {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &kept, replies] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // Holding the socket keeps the connection open, which is what makes the silent
                // server silent rather than closed. Clearing the parent leaves this vector as its
                // only owner.
                kept.emplace_back(s);
                s->setParent(nullptr);
                if (!replies) continue;
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->write(vk::HenryProtocol::montarFrameBytes("00+RB+000+SERIAL"));
                });
            }
        });
    };
    answer(first, true);
    answer(second, true);
    answer(silent, false);
    vk::PontoTcpService::OpcoesBusca busca;
    busca.porta = port;
    // Stands in for the detection of the machine's own address and places the search in 127.0.0.x,
    // on an address none of the servers uses.
    busca.detectorIpLocal = []() -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("127.0.0.9");
    };
    for (auto _ : state) {
        const QList<vk::PontoDispositivoDescoberto> found =
            vk::bench::waitForTask(vk::PontoTcpService::descobrir(busca));
        // The silent server counts too: two answering clocks alone would fail this check.
        if (found.size() < 3) state.SkipWithError("clocks missing");
        benchmark::DoNotOptimize(found);
    }
}
// Nearly all of the time is spent waiting, which CPU time would hardly show.
BENCHMARK(henryDiscoverLoopbackSubnet)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
