#include "bench_peak_memory.h"
#include "bench_support.h"
#include "core/json/json_object.h"
#include "services/ponto/evo_afd_parser.h"
#include "services/ponto/ponto_auto_import_service.h"

#include <QDate>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace bench_afd_parse_detail {

// A year of a clock with 100 employees: their type-5 lines, then punches spread over every day of
// 2025 (99,900 lines in all, 100,000 with the header lines), CRLF line ends.
QString yearOfPunches() {
    QString afd;
    afd.reserve(100000 * 48);
    afd += QStringLiteral("0000000001000000000000000000000000EMPRESA\r\n");
    int nsr = 2;
    auto cpfOf = [](int employee) {
        return QStringLiteral("%1").arg(10000000000LL + employee * 7919LL, 11, 10, QLatin1Char('0'));
    };
    for (int e = 0; e < 100; ++e)
        afd += QStringLiteral("%1").arg(nsr++, 9, 10, QLatin1Char('0')) +
               QStringLiteral("52025-01-01T07:00:00-0300I") + cpfOf(e) +
               QStringLiteral(" Funcionario %1 1\r\n").arg(e);
    const QDate first(2025, 1, 1);
    const char* times[] = {"07:58:00", "12:01:00", "13:02:00", "17:59:00"};
    while (nsr <= 100000) {
        const int index = nsr - 102;
        const QDate day = first.addDays(qint64(index) * 365 / 99900);
        const QString when = day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
                             QLatin1String(times[index % 4]) + QStringLiteral("-0300");
        afd += QStringLiteral("%1").arg(nsr++, 9, 10, QLatin1Char('0')) + QLatin1Char('3') + when +
               cpfOf((index / 4) % 100) + QStringLiteral("\r\n");
    }
    return afd;
}

// The bytes the heap hands out at the moment (glibc's count).
double heapMiB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

}  // namespace bench_afd_parse_detail

// The AFD of a year read and cut at the device's import-from day (the last month kept), as the
// import reads it: only the kept punches are built. peak_rss_MiB / above_start_MiB: the memory
// the reading needs beyond the file's text.
static void afdParseAndCutOff(benchmark::State& state) {
    const QString afd = bench_afd_parse_detail::yearOfPunches();
    qsizetype kept = 0;
    const vk::bench::PeakMemory peak;
    double held = 0;
    for (auto _ : state) {
        const double before = bench_afd_parse_detail::heapMiB();
        const vk::EvoAfdLeitura read = vk::EvoAfdParser::parse(afd, QDate(2025, 12, 1));
        held = bench_afd_parse_detail::heapMiB() - before;
        kept = read.registros.size();
        benchmark::DoNotOptimize(kept);
    }
    peak.report(state);
    // The heap the reading holds at its largest: what it keeps, as it builds nothing else.
    state.counters["heap_MiB"] = held;
    state.counters["kept"] = double(kept);
}
BENCHMARK(afdParseAndCutOff)->Unit(benchmark::kMillisecond);

// The same file read whole and cut afterwards: every punch of the year is built first. The
// memory a reading that does not cut as it goes needs, for comparison.
static void afdParseWholeThenCutOff(benchmark::State& state) {
    const QString afd = bench_afd_parse_detail::yearOfPunches();
    qsizetype kept = 0;
    const vk::bench::PeakMemory peak;
    double held = 0;
    for (auto _ : state) {
        const double before = bench_afd_parse_detail::heapMiB();
        const QList<vk::PontoRegistro> punches = vk::EvoAfdParser::parse(afd);
        held = bench_afd_parse_detail::heapMiB() - before;
        const QList<vk::PontoRegistro> recent =
            vk::PontoAutoImportService::registrosDesde(punches, QDate(2025, 12, 1));
        kept = recent.size();
        benchmark::DoNotOptimize(kept);
    }
    peak.report(state);
    // The heap at its largest: every punch of the year built.
    state.counters["heap_MiB"] = held;
    state.counters["kept"] = double(kept);
}
BENCHMARK(afdParseWholeThenCutOff)->Unit(benchmark::kMillisecond);

namespace bench_afd_parse_detail {

// A month of a clock with `employees` people: their type-5 lines, then four punches a day for
// each on every day of January 2026 (124 a person; 62,000 for 500 people), CRLF line ends.
QString monthOfPunches(int employees) {
    QString afd;
    afd.reserve(qsizetype(employees) * 125 * 48);
    afd += QStringLiteral("0000000001000000000000000000000000EMPRESA\r\n");
    int nsr = 2;
    auto cpfOf = [](int employee) {
        return QStringLiteral("%1").arg(10000000000LL + employee * 7919LL, 11, 10, QLatin1Char('0'));
    };
    for (int e = 0; e < employees; ++e)
        afd += QStringLiteral("%1").arg(nsr++, 9, 10, QLatin1Char('0')) +
               QStringLiteral("52026-01-01T07:00:00-0300I") + cpfOf(e) +
               QStringLiteral(" Funcionario %1 1\r\n").arg(e);
    const char* times[] = {"07:58:00", "12:01:00", "13:02:00", "17:59:00"};
    for (int day = 1; day <= 31; ++day)
        for (int t = 0; t < 4; ++t)
            for (int e = 0; e < employees; ++e)
                afd += QStringLiteral("%1").arg(nsr++, 9, 10, QLatin1Char('0')) + QLatin1Char('3') +
                       QStringLiteral("2026-01-%1T").arg(day, 2, 10, QLatin1Char('0')) +
                       QLatin1String(times[t]) + QStringLiteral("-0300") + cpfOf(e) + QStringLiteral("\r\n");
    return afd;
}

}  // namespace bench_afd_parse_detail

// A month of the clock read whole, for 100 and for 500 employees (12,400 and 62,000 punches).
// "ns_per_punch" is the CPU time of one punch; the goal holds it at 500 employees within 15 % of
// its cost at 100: the reading grows with the file, no faster.
static void afdParseMonth(benchmark::State& state) {
    const QString afd = bench_afd_parse_detail::monthOfPunches(int(state.range(0)));
    qsizetype punches = 0;
    qint64 spent = 0;
    for (auto _ : state) {
        // Each reading starts, as an import does, from a heap that holds no month freed by the
        // one before: at 100 people the allocator would keep that month for the next reading,
        // at 500 it hands it back, and the two would not be read alike.
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        const qint64 start = vk::bench::threadCpuNs();
        const QList<vk::PontoRegistro> read = vk::EvoAfdParser::parse(afd);
        spent += vk::bench::threadCpuNs() - start;
        punches = read.size();
        benchmark::DoNotOptimize(punches);
    }
    state.counters["punches"] = double(punches);
    state.counters["ns_per_punch"] =
        punches ? double(spent) / (double(punches) * double(state.iterations())) : 0.0;
}
BENCHMARK(afdParseMonth)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
