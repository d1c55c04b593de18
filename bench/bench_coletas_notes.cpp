#include "bench_http_server.h"
#include "bench_support.h"
#include "core/json/json.h"
#include "infrastructure/coletas/coletas_notes_store.h"
#include "utils/preference_store.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

// Goal: with 2,000 notes kept, adding one and listing them each under 30 ms.
namespace bench_coletas_notes_detail {

QString notas(int total) {
    vk::Json lista = vk::Json::array();
    const QDateTime inicio(QDate(2026, 1, 5), QTime(7, 0));
    for (int i = 0; i < total; ++i) {
        vk::Json nota = vk::Json::object();
        nota["id"] = std::to_string(1767600000000000LL + i);
        nota["texto"] =
            vk::toStd(QStringLiteral("Coleta %1: conferir a caçamba e ligar para o cliente").arg(i));
        // Stored out of order, as notes added on several days and synchronised later would be.
        nota["created_at"] = vk::toStd(
            inicio.addSecs((i * 7919) % total * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        lista.push_back(std::move(nota));
    }
    return QString::fromUtf8(vk::dumpJson(lista));
}

void semear(int total) {
    vk::bench::waitForTask(vk::PreferenceStore::setString(vk::ColetasNotesStore::kKey, notas(total)));
}

}  // namespace bench_coletas_notes_detail

static void coletasNotesList2000(benchmark::State& state) {
    namespace d = bench_coletas_notes_detail;
    vk::bench::ensureApplication();
    vk::bench::SignedInDesk desk;
    d::semear(2000);
    for (auto _ : state) {
        const QList<vk::JsonObject> lista = vk::bench::waitForTask(vk::ColetasNotesStore::list());
        if (lista.size() != 2000) state.SkipWithError("the notes were not all read");
        benchmark::DoNotOptimize(lista.size());
    }
}
BENCHMARK(coletasNotesList2000)->Unit(benchmark::kMillisecond);

// One note added to a store of 2,000: read, change and write of the whole list.
static void coletasNotesAddTo2000(benchmark::State& state) {
    namespace d = bench_coletas_notes_detail;
    vk::bench::ensureApplication();
    vk::bench::SignedInDesk desk;
    for (auto _ : state) {
        state.PauseTiming();
        d::semear(2000);
        state.ResumeTiming();
        const std::optional<vk::JsonObject> nota =
            vk::bench::waitForTask(vk::ColetasNotesStore::add(QStringLiteral("Trocar o pneu do caminhão")));
        if (!nota) state.SkipWithError("the note was not added");
        benchmark::DoNotOptimize(nota);
    }
}
BENCHMARK(coletasNotesAddTo2000)->Unit(benchmark::kMillisecond);
