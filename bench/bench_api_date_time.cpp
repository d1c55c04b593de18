#include "bench_support.h"
#include "core/time/api_date_time.h"
#include "platform/local_time_zone.h"
#include "platform/program_module.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

void parseIsoTexts(benchmark::State& state) {
    const QStringList inputs{QStringLiteral("2024-05-10T14:30:00Z"),
                             QStringLiteral("2024-05-10 14:30:00-03:00"), QStringLiteral("2024-05-10"),
                             QStringLiteral("2024-05-10T14:30:00.1234567")};
    for (auto _ : state) {
        for (const QString& s : inputs) benchmark::DoNotOptimize(vk::parseApiDateTime(s));
    }
    state.SetItemsProcessed(state.iterations() * inputs.size());
}
BENCHMARK(parseIsoTexts);

void parseEpochNumbers(benchmark::State& state) {
    const QVariant seconds = QVariant::fromValue<qlonglong>(1715351400);
    const QVariant text = QStringLiteral("1715351400250");
    for (auto _ : state) {
        benchmark::DoNotOptimize(vk::parseApiDateTime(seconds));
        benchmark::DoNotOptimize(vk::parseApiDateTime(text));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(parseEpochNumbers);

}  // namespace

// The program pins its time zone at start-up (see pinLocalTimeZone); the figures are taken the
// same way. The widget benchmarks need a QApplication and Qt allows one kind per process: it is
// made here, before any benchmark, so that one which only needs fonts cannot take its place.
int main(int argc, char** argv) {
    vk::pinLocalTimeZone();
    vk::bench::ensureApplication();
    // The program's modules (the charts of the chart benchmarks) are in the build's top folder.
    vk::ProgramModule::addSearchDir(QStringLiteral(VARKENDAL_MODULE_DIR));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
