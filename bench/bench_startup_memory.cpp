#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_child_home.h"
#include "filled_yard.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace bench_startup_memory_detail {

struct Resident {
    qint64 total = 0;      // VmRSS: everything in memory, the mapped files' pages included
    qint64 anonymous = 0;  // RssAnon: what the process itself allocated
};

// A line "Name:   1234 kB" of /proc/<pid>/status, in KiB.
qint64 statusKiB(const QList<QByteArray>& lines, const QByteArray& name) {
    for (const QByteArray& line : lines)
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The resident memory of a running process (zeros when it cannot be read).
Resident residentOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = status.readAll().split('\n');
    return Resident{statusKiB(lines, "VmRSS:"), statusKiB(lines, "RssAnon:")};
}

// Runs the events (the loopback server's among them) until quit or ms milliseconds have passed.
void runEventsUntil(QEventLoop& loop, int ms) {
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts program on a 1366 × 768 screen (see childEnvironment), in a home of its own, reads its memory 5 s
// after it is ready and ends it. Ready is at once, or when it prints readyLine (at most 60 s:
// zeros when it never does).
Resident settled(const QString& program, const QStringList& arguments = {}, const QByteArray& readyLine = {},
                 const QString& authorityFile = {}) {
    QTemporaryDir home;
    std::optional<QProcessEnvironment> env = vk::bench::childEnvironment(home);
    if (!env) return {};
    if (!authorityFile.isEmpty()) env->insert(QStringLiteral("VARKENDAL_BENCH_CA"), authorityFile);
    QProcess process;
    process.setProcessEnvironment(*env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(10'000)) return {};
    bool ready = readyLine.isEmpty();
    QByteArray printed;
    {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
            printed += process.readAllStandardOutput();
            if (!ready && printed.contains(readyLine)) {
                ready = true;
                loop.quit();
            }
        });
        if (!ready) runEventsUntil(loop, 60'000);
    }
    if (ready) {
        QEventLoop loop;
        runEventsUntil(loop, 5'000);
    }
    const Resident resident =
        ready && process.state() == QProcess::Running ? residentOf(process.processId()) : Resident{};
    process.kill();
    process.waitForFinished(10'000);
    return resident;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

// Pairs of the program and the empty window, one after the other; each pair's ratio is taken on
// its own and the medians reported. "ratio" is the figure to hold.
void pairedWithEmptyWindow(benchmark::State& state, int pairs, const std::function<Resident()>& program) {
    std::vector<double> programMiB;
    std::vector<double> emptyMiB;
    std::vector<double> ratios;
    std::vector<double> anonymousRatios;
    for (auto _ : state) {
        for (int pair = 0; pair < pairs; ++pair) {
            const Resident p = program();
            const Resident e = settled(QStringLiteral(VARKENDAL_EMPTY_WINDOW_PATH));
            if (p.total <= 0 || e.total <= 0 || e.anonymous <= 0) {
                state.SkipWithError("a process did not start, ended early or never got ready");
                return;
            }
            programMiB.push_back(double(p.total) / 1024.0);
            emptyMiB.push_back(double(e.total) / 1024.0);
            ratios.push_back(double(p.total) / double(e.total));
            anonymousRatios.push_back(double(p.anonymous) / double(e.anonymous));
        }
    }
    state.counters["program_MiB"] = median(programMiB);
    state.counters["empty_window_MiB"] = median(emptyMiB);
    state.counters["ratio"] = median(ratios);
    state.counters["anonymous_ratio"] = median(anonymousRatios);
}

}  // namespace bench_startup_memory_detail

// The program at rest on its first screen (the sign-in, there being no session in a new home)
// against an empty window of the same size, both on the same screen and read 5 s after they start,
// three pairs. "ratio" is the figure to hold (the goal is at most 2); "anonymous_ratio" leaves
// out the pages of the program's and Qt's files, which the system shares and can drop.
void startupMemoryOverEmptyWindow(benchmark::State& state) {
    bench_startup_memory_detail::pairedWithEmptyWindow(state, 3, [] {
        return bench_startup_memory_detail::settled(QStringLiteral(VARKENDAL_PROGRAM_PATH));
    });
}
BENCHMARK(startupMemoryOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The program signed in over HTTPS on the desk of a filled yard (bench/filled_yard.h), 5 s after
// its desk opened, against the same empty window, five pairs. The server is a loopback TLS
// peer in this process; the probe trusts its authority through VARKENDAL_BENCH_CA.
void deskMemoryOverEmptyWindow(benchmark::State& state) {
    vk::bench::FilledYardServer server;
    if (!server.start()) {
        state.SkipWithError("the loopback TLS server did not start");
        return;
    }
    bench_startup_memory_detail::pairedWithEmptyWindow(state, 5, [&server] {
        return bench_startup_memory_detail::settled(QStringLiteral(VARKENDAL_DESK_PROBE_PATH),
                                                    {server.baseUrl()}, "desk", server.authorityFile());
    });
}
BENCHMARK(deskMemoryOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);
