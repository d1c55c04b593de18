#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_child_home.h"
#include "bench_http_server.h"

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
Resident settled(const QString& program, const QStringList& arguments = {},
                 const QByteArray& readyLine = {}) {
    QTemporaryDir home;
    const std::optional<QProcessEnvironment> env = vk::bench::childEnvironment(home);
    if (!env) return {};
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

// The server a freshly signed-in yard meets: the login, the ping and the connection probes
// answer, every list is empty.
vk::bench::HttpReply emptyYard(const vk::bench::HttpRequest& request) {
    if (request.path.startsWith("/acesso_remoto_login"))
        return {200, "application/json",
                R"({"status":"ok","id":21,"usuario":"joao","nome":"João","sobrenome":"Souza",)"
                R"("privilegio":"gerente","token":"tok-bench","api_key":"key-bench"})"};
    if (request.path.startsWith("/api/ping")) return {200, "application/json", R"({"status":"ok"})"};
    if (request.path.startsWith("/generate_204")) return {204, "text/plain", {}};
    if (request.path.startsWith("/site")) return {200, "text/html", {}};
    return {200, "application/json", "[]"};
}

void report(benchmark::State& state, const Resident& program, const Resident& empty) {
    if (program.total <= 0 || empty.total <= 0 || empty.anonymous <= 0) {
        state.SkipWithError("a process did not start, ended early or never got ready");
        return;
    }
    state.counters["program_MiB"] = double(program.total) / 1024.0;
    state.counters["empty_window_MiB"] = double(empty.total) / 1024.0;
    state.counters["ratio"] = double(program.total) / double(empty.total);
    state.counters["anonymous_ratio"] = double(program.anonymous) / double(empty.anonymous);
}

}  // namespace bench_startup_memory_detail

// The program at rest on its first screen (the sign-in, there being no session in a new home)
// against an empty window of the same size, both on the same screen and read 5 s after they start.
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
    bench_startup_memory_detail::report(state, program, empty);
}
BENCHMARK(startupMemoryOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The program signed in, 5 s after its desk opened, against the same empty window. The server
// is a loopback peer in this process that answers the login and gives empty lists.
void deskMemoryOverEmptyWindow(benchmark::State& state) {
    using bench_startup_memory_detail::Resident;
    vk::bench::LoopbackHttpServer server(&bench_startup_memory_detail::emptyYard);
    if (!server.start()) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    Resident program;
    Resident empty;
    for (auto _ : state) {
        program = bench_startup_memory_detail::settled(QStringLiteral(VARKENDAL_DESK_PROBE_PATH),
                                                       {server.baseUrl()}, "desk");
        empty = bench_startup_memory_detail::settled(QStringLiteral(VARKENDAL_EMPTY_WINDOW_PATH));
    }
    bench_startup_memory_detail::report(state, program, empty);
}
BENCHMARK(deskMemoryOverEmptyWindow)->Iterations(1)->Unit(benchmark::kSecond);
