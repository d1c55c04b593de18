#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_child_home.h"
#include "bench_exec_clock.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace bench_startup_time_detail {

// Milliseconds from the exec of program (on a 1366 × 768 screen, in a new home of its own) to
// its "frame <ns>" line, its first widget painted, both on the monotonic clock; a negative value
// when it never prints it within 60 s.
double msToFirstFrame(const QString& program, const QStringList& arguments) {
    QTemporaryDir home;
    const std::optional<QProcessEnvironment> env = vk::bench::childEnvironment(home);
    if (!env) return -1;
    QProcess process;
    process.setProcessEnvironment(*env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    vk::bench::ExecClock exec;
    exec.arm(process);
    std::optional<qint64> frameNs;
    QByteArray printed;
    QEventLoop loop;
    const auto readFrame = [&] {
        printed += process.readAllStandardOutput();
        const qsizetype at = printed.indexOf("frame ");
        const qsizetype end = at < 0 ? -1 : printed.indexOf('\n', at);
        if (!frameNs && end > at) frameNs = printed.mid(at + 6, end - at - 6).trimmed().toLongLong();
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        readFrame();
        if (frameNs) loop.quit();
    });
    // A probe that ends itself once it has printed (the login form's) may be seen ending before
    // its line is read: what it printed is read then.
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        readFrame();
        loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted(10'000)) return -1;
    const std::optional<qint64> execNs = exec.execNs();
    if (!frameNs) loop.exec();
    process.kill();
    process.waitForFinished(10'000);
    if (!execNs || !frameNs || *frameNs <= *execNs) return -1;
    return double(*frameNs - *execNs) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values.at(values.size() / 2);
}

// Nine pairs, the program then the empty window, each pair's ratio taken on its own (the load of
// the machine moves both of a pair alike); the medians of the times and of the ratios.
void pairedWithEmptyWindow(benchmark::State& state, const QStringList& arguments, const char* failure) {
    std::vector<double> program;
    std::vector<double> empty;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int run = 0; run < 9; ++run) {
            const double p = msToFirstFrame(QStringLiteral(VARKENDAL_FIRST_WINDOW_PROBE_PATH), arguments);
            const double e = msToFirstFrame(QStringLiteral(VARKENDAL_EMPTY_WINDOW_PATH), {"--frame"});
            if (p <= 0 || e <= 0) {
                state.SkipWithError(failure);
                return;
            }
            program.push_back(p);
            empty.push_back(e);
            ratios.push_back(p / e);
        }
    }
    state.counters["program_ms"] = median(program);
    state.counters["empty_window_ms"] = median(empty);
    state.counters["ratio"] = median(ratios);
}

}  // namespace bench_startup_time_detail

// The program's first window (the sign-in, in a new home) against an empty window of the same
// size, timed from each process's exec, nine pairs; "ratio" is the median of the pairs' ratios,
// the figure to hold (goal: at most 1.5). Each start pays the process's loading, so the machine
// must be quiet.
void startupTimeOverEmptyWindow(benchmark::State& state) {
    bench_startup_time_detail::pairedWithEmptyWindow(state, {},
                                                     "a process did not start or never painted its window");
}
BENCHMARK(startupTimeOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The login form painted (the sign-in page of a new home, after the splash) against the empty
// window's first frame, paired the same way (goal: a median ratio of at most 2).
void loginFormOverEmptyWindow(benchmark::State& state) {
    bench_startup_time_detail::pairedWithEmptyWindow(
        state, {QStringLiteral("--login")}, "a process did not start or never painted its login form");
}
BENCHMARK(loginFormOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);
