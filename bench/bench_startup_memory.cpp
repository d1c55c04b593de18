#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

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

// Starts program offscreen in a home of its own, reads its memory 5 s later and ends it.
Resident settled(const QString& program) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {});
    if (!process.waitForStarted(10'000)) return {};
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const Resident resident =
        process.state() == QProcess::Running ? residentOf(process.processId()) : Resident{};
    process.kill();
    process.waitForFinished(10'000);
    return resident;
}

}  // namespace bench_startup_memory_detail

// The program at rest on its first screen (the sign-in, there being no session in a new home)
// against an empty window of the same size, both offscreen and read 5 s after they start.
// "ratio" is the figure to hold (the goal is at most 2); "anonymous_ratio" leaves out the pages
// of the program's and Qt's files, which the system shares and can drop.
void startupMemoryOverEmptyWindow(benchmark::State& state) {
    using bench_startup_memory_detail::Resident;
    Resident program;
    Resident empty;
    for (auto _ : state) {
        program = bench_startup_memory_detail::settled(QStringLiteral(VARKENDAL_PROGRAM_PATH));
        empty = bench_startup_memory_detail::settled(QStringLiteral(VARKENDAL_EMPTY_WINDOW_PATH));
    }
    if (program.total <= 0 || empty.total <= 0 || empty.anonymous <= 0) {
        state.SkipWithError("a process did not start or ended early");
        return;
    }
    state.counters["program_MiB"] = double(program.total) / 1024.0;
    state.counters["empty_window_MiB"] = double(empty.total) / 1024.0;
    state.counters["ratio"] = double(program.total) / double(empty.total);
    state.counters["anonymous_ratio"] = double(program.anonymous) / double(empty.anonymous);
}
BENCHMARK(startupMemoryOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);
