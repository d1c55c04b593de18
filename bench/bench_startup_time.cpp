#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_child_home.h"

#include <algorithm>
#include <vector>

namespace bench_startup_time_detail {

// Milliseconds from the start of program (on a 1366 × 768 screen, in a new home of its
// own) to its "frame" line, its first widget painted; a negative value when it never prints it
// within 60 s.
double msToFirstFrame(const QString& program, const QStringList& arguments) {
    QTemporaryDir home;
    const std::optional<QProcessEnvironment> env = vk::bench::childEnvironment(home);
    if (!env) return -1;
    QProcess process;
    process.setProcessEnvironment(*env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    double ms = -1;
    QByteArray printed;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        printed += process.readAllStandardOutput();
        if (ms < 0 && printed.contains("frame")) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    // A probe that ends itself once it has printed (the login form's) may be seen ending before
    // its line is read: what it printed is read then.
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        printed += process.readAllStandardOutput();
        if (ms < 0 && printed.contains("frame")) ms = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    clock.start();
    process.start(program, arguments);
    loop.exec();
    process.kill();
    process.waitForFinished(10'000);
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values.at(values.size() / 2);
}

}  // namespace bench_startup_time_detail

// The program's first window (the sign-in, in a new home) against an empty window of the same
// size, started one after the other nine times each; the medians, in ms. "ratio" is the figure to
// hold (goal: at most 1.5). Each start pays the process's loading, so the machine must be quiet.
void startupTimeOverEmptyWindow(benchmark::State& state) {
    namespace d = bench_startup_time_detail;
    std::vector<double> program;
    std::vector<double> empty;
    for (auto _ : state) {
        for (int run = 0; run < 9; ++run) {
            program.push_back(d::msToFirstFrame(QStringLiteral(VARKENDAL_FIRST_WINDOW_PROBE_PATH), {}));
            empty.push_back(d::msToFirstFrame(QStringLiteral(VARKENDAL_EMPTY_WINDOW_PATH), {"--frame"}));
        }
    }
    const double p = d::median(program);
    const double e = d::median(empty);
    if (*std::min_element(program.begin(), program.end()) <= 0 ||
        *std::min_element(empty.begin(), empty.end()) <= 0) {
        state.SkipWithError("a process did not start or never painted its window");
        return;
    }
    state.counters["program_ms"] = p;
    state.counters["empty_window_ms"] = e;
    state.counters["ratio"] = p / e;
}
BENCHMARK(startupTimeOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The login form painted (the sign-in page of a new home, after the splash) against the empty
// window's first frame, nine starts each; the medians, in ms. "ratio" is the figure to hold
// (goal: at most 2).
void loginFormOverEmptyWindow(benchmark::State& state) {
    namespace d = bench_startup_time_detail;
    std::vector<double> program;
    std::vector<double> empty;
    for (auto _ : state) {
        for (int run = 0; run < 9; ++run) {
            program.push_back(d::msToFirstFrame(QStringLiteral(VARKENDAL_FIRST_WINDOW_PROBE_PATH),
                                                {QStringLiteral("--login")}));
            empty.push_back(d::msToFirstFrame(QStringLiteral(VARKENDAL_EMPTY_WINDOW_PATH), {"--frame"}));
        }
    }
    const double p = d::median(program);
    const double e = d::median(empty);
    if (*std::min_element(program.begin(), program.end()) <= 0 ||
        *std::min_element(empty.begin(), empty.end()) <= 0) {
        state.SkipWithError("a process did not start or never painted its login form");
        return;
    }
    state.counters["program_ms"] = p;
    state.counters["empty_window_ms"] = e;
    state.counters["ratio"] = p / e;
}
BENCHMARK(loginFormOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);
