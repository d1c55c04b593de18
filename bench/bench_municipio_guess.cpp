#include "services/geo/br_municipio_guess.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace bench_municipio_guess_detail {

QStringList shippedLines() {
    QFile file(QStringLiteral(":/data/municipios_ibge.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Parsing the 5,570 municipalities once per process; the goal is under 20 ms.
void parseTheShippedList(benchmark::State& state) {
    const QStringList lines = shippedLines();
    for (auto _ : state) benchmark::DoNotOptimize(vk::endereco::parseIbgeMunicipios(lines));
    state.counters["entries"] = static_cast<double>(lines.size());
}
// What the search dialog runs per search for a 6-word address: the municipality of the tail
// and the partial matches of the typed city; the goal is under 5 ms.
void guessASixWordAddress(benchmark::State& state) {
    const auto& list = vk::endereco::ibgeMunicipios();
    const QString text = QStringLiteral("Rua Marechal Deodoro 450 Sao Jose");
    for (auto _ : state) {
        benchmark::DoNotOptimize(vk::endereco::guessBrMunicipality(text, QStringLiteral("PR"), list));
        benchmark::DoNotOptimize(vk::endereco::guessBrMunicipalitiesPartial(QStringLiteral("Sao Jose"),
                                                                            QStringLiteral("PR"), list));
    }
}
}  // namespace bench_municipio_guess_detail

BENCHMARK(bench_municipio_guess_detail::parseTheShippedList)->Unit(benchmark::kMillisecond);
BENCHMARK(bench_municipio_guess_detail::guessASixWordAddress)->Unit(benchmark::kMillisecond);
