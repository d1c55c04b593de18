#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "bench_child_home.h"
#include "bench_http_server.h"
#include "filled_yard.h"

#include <algorithm>
#include <vector>

namespace bench_desk_walk_detail {

struct Walk {
    double loginToDeskMs = -1;
    QMap<QString, double> entryMs;  // by the entry's title
    bool done = false;
};

// One launch of the desk probe's walk (bench/probe/desk_probe.cpp, "--walk") against the
// server: the login by the keyboard, then every entry of the drawer.
Walk walkOnce(const vk::bench::LoopbackHttpsServer& server) {
    QTemporaryDir home;
    std::optional<QProcessEnvironment> env = vk::bench::childEnvironment(home);
    Walk walk;
    if (!env) return walk;
    env->insert(QStringLiteral("VARKENDAL_BENCH_CA"), server.authorityFile());
    QProcess process;
    process.setProcessEnvironment(*env);
    // The program's own log of every navigation would bury the benchmark's report.
    process.setStandardErrorFile(QProcess::nullDevice());
    QByteArray printed;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        printed += process.readAllStandardOutput();
        if (printed.contains("walked\n")) loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(240'000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(VARKENDAL_DESK_PROBE_PATH), {server.baseUrl(), QStringLiteral("--walk")});
    loop.exec();
    printed += process.readAllStandardOutput();
    process.kill();
    process.waitForFinished(10'000);
    for (const QByteArray& raw : printed.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("login_to_desk_ms ")))
            walk.loginToDeskMs = line.mid(17).toDouble();
        else if (line.startsWith(QLatin1String("entry "))) {
            const qsizetype space = line.indexOf(QLatin1Char(' '), 6);
            walk.entryMs.insert(line.mid(space + 1), line.mid(6, space - 6).toDouble());
        } else if (line == QLatin1String("walked"))
            walk.done = true;
    }
    return walk;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values.at(values.size() / 2);
}

// A counter's name for an entry's title: its letters and digits, the rest as "_".
std::string counterName(const QString& title) {
    QString name = title;
    name.replace(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), QStringLiteral("_"));
    return QString(name + QStringLiteral("_ms")).toStdString();
}

}  // namespace bench_desk_walk_detail

// What a person waits for on a filled yard's desk (bench/filled_yard.h: 2,000 orders) reached
// over HTTPS, five launches of the program: Enter on the login form to the desk's first paint
// ("login_to_desk_ms", goal at most 300 ms), and each entry of the drawer, clicked from the desk,
// to the first paint of what it shows (a counter per entry; "worst_ms" the slowest entry's,
// goal at most 150 ms). Each figure is the median of the launches.
void deskWalkOnFilledYard(benchmark::State& state) {
    namespace d = bench_desk_walk_detail;
    vk::bench::FilledYardServer server;
    if (!server.start()) {
        state.SkipWithError("the loopback TLS server did not start");
        return;
    }
    std::vector<double> logins;
    QMap<QString, std::vector<double>> entries;
    for (auto _ : state) {
        for (int launch = 0; launch < 5; ++launch) {
            const d::Walk walk = d::walkOnce(server);
            if (!walk.done || walk.loginToDeskMs <= 0 || walk.entryMs.isEmpty()) {
                state.SkipWithError("the walk did not get through the login and the drawer");
                return;
            }
            logins.push_back(walk.loginToDeskMs);
            for (auto it = walk.entryMs.cbegin(); it != walk.entryMs.cend(); ++it) {
                if (it.value() <= 0) {
                    const std::string why =
                        QString(QStringLiteral("nothing was painted after the entry ") + it.key())
                            .toStdString();
                    state.SkipWithError(why.c_str());
                    return;
                }
                entries[it.key()].push_back(it.value());
            }
        }
    }
    state.counters["login_to_desk_ms"] = d::median(logins);
    double worst = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const double ms = d::median(it.value());
        state.counters[d::counterName(it.key())] = ms;
        worst = std::max(worst, ms);
    }
    state.counters["worst_ms"] = worst;
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(deskWalkOnFilledYard)->Iterations(1)->Unit(benchmark::kSecond);
