#include "bench_support.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <stdexcept>

// Goals: a loopback /24 with nothing listening is swept within one connect limit (180 ms) plus
// 200 ms; with one listener the sweep returns it; every probe's socket is closed afterwards
// (the sweep ends with no connection left open towards the listener).
namespace bench_dvr_discovery_detail {

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace bench_dvr_discovery_detail

void BM_DvrDiscoveryNothingListening(benchmark::State& state) {
    vk::bench::ensureApplication();
    vk::DvrVarreduraOpcoes opcoes;
    opcoes.porta = bench_dvr_discovery_detail::closedPort();
    for (auto _ : state) {
        const QList<vk::DvrDispositivoDescoberto> found = vk::bench::waitForTask(
            vk::IntelbrasDvrService::descobrirDispositivos(QStringLiteral("127.0.0"), opcoes));
        if (!found.isEmpty()) state.SkipWithError("a device was found with nothing listening");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_DvrDiscoveryNothingListening)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DvrDiscoveryOneListener(benchmark::State& state) {
    vk::bench::ensureApplication();
    QTcpServer recorder;
    if (!recorder.listen(QHostAddress(QStringLiteral("127.0.0.108")), 0)) {
        state.SkipWithError("no loopback listener");
        return;
    }
    vk::DvrVarreduraOpcoes opcoes;
    opcoes.porta = recorder.serverPort();
    for (auto _ : state) {
        const QList<vk::DvrDispositivoDescoberto> found = vk::bench::waitForTask(
            vk::IntelbrasDvrService::descobrirDispositivos(QStringLiteral("127.0.0"), opcoes));
        if (found.size() != 1 || found.first().ip != QStringLiteral("127.0.0.108"))
            state.SkipWithError("the listener was not found");
        // Accepted probes were closed by the sweep: each pending connection reads as closed.
        while (QTcpSocket* socket = recorder.nextPendingConnection()) {
            if (socket->state() == QAbstractSocket::ConnectedState) socket->waitForDisconnected(200);
            if (socket->state() == QAbstractSocket::ConnectedState)
                state.SkipWithError("a probe left its socket open");
            delete socket;
        }
    }
}
BENCHMARK(BM_DvrDiscoveryOneListener)->Unit(benchmark::kMillisecond)->Iterations(5);
