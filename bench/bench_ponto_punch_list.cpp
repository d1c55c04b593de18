#include "bench_support.h"
#include "core/json/json_object.h"
#include "domain/entities/ponto_jornada_config.h"
#include "presentation/features/employees/utils/ponto_registro_lista.h"
#include "presentation/features/employees/widgets/ponto_registros_list.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace bench_ponto_punch_list_detail {

// A month of a small yard: 15 people, four punches a day, some invalidated, manual or repeated.
QList<vk::JsonObject> mesDePonto(int total, int pessoas = 15) {
    QList<vk::JsonObject> out;
    const QTime horas[4] = {QTime(7, 58), QTime(12, 1), QTime(13, 2), QTime(17, 4)};
    for (int i = 0; i < total; ++i) {
        const int pessoa = i % pessoas;
        const int dia = 1 + (i / (pessoas * 4)) % 28;
        QVariantMap m{{"id", 1000 + i},
                      {"cpf_ponto", QStringLiteral("%1").arg(10000000000LL + pessoa * 7919LL)},
                      {"nome_funcionario", QStringLiteral("Colaborador %1 da Silva").arg(pessoa)},
                      {"data_hora", QDateTime(QDate(2026, 1, dia), horas[(i / pessoas) % 4])
                                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                      {"status", i % 37 == 0 ? "INVALIDADO" : "ATIVO"},
                      {"tipo_registro", "3"}};
        if (i % 37 == 0) m.insert("categoria_invalidacao", "DUPLICATA");
        if (i % 53 == 0) {
            m.insert("origem", "MANUAL");
            m.insert("usuario_inclusao_login", "marta");
            m.insert("motivo_manual", "Esqueceu de bater");
        }
        out.append(vk::JsonObject::fromVariantMap(m));
    }
    return out;
}

void mostrar(vk::PontoRegistrosList& lista, const QList<vk::PontoRegistro>& registros) {
    const vk::PontoJornadaConfig jornada = vk::PontoJornadaConfig::padraoSemanal();
    const vk::ponto_lista::AnaliseRegistros a = vk::ponto_lista::analisar(registros, jornada, std::nullopt);
    lista.setLinhas(vk::ponto_lista::montarLinhas(registros, a, {}, true));
    // The cards scrolled into view are painted.
    QPixmap tela(lista.viewport()->size());
    lista.viewport()->render(&tela);
    benchmark::DoNotOptimize(tela.cacheKey());
}

// Goal: under 100 ms (release) for 600 punches, first shown and again after an action (one
// punch changed, the period reloaded).
void punchList600(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    QList<vk::PontoRegistro> registros = vk::PontoRegistro::fromJsonList(mesDePonto(600));
    vk::PontoRegistrosList lista;
    lista.resize(1300, 560);
    lista.show();
    QCoreApplication::processEvents();
    bool alterna = false;
    for (auto _ : state) {
        mostrar(lista, registros);
        // The invalidation of one punch: the reload brings every punch again.
        registros[300].ativo = alterna;
        alterna = !alterna;
        mostrar(lista, registros);
    }
}
BENCHMARK(punchList600)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_punch_list_detail

namespace bench_ponto_punch_list_detail {

// The part without widgets: the analysis and the card texts.
void punchRows600(benchmark::State& state) {
    const QList<vk::PontoRegistro> registros = vk::PontoRegistro::fromJsonList(mesDePonto(600));
    const vk::PontoJornadaConfig jornada = vk::PontoJornadaConfig::padraoSemanal();
    for (auto _ : state) {
        const vk::ponto_lista::AnaliseRegistros a =
            vk::ponto_lista::analisar(registros, jornada, std::nullopt);
        benchmark::DoNotOptimize(vk::ponto_lista::montarLinhas(registros, a, {}, true).size());
    }
}
BENCHMARK(punchRows600)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_punch_list_detail

namespace bench_ponto_punch_list_detail {

// The month of 100 employees (12,400 punches) as the time-control tab shows it after an action:
// one punch invalidated and the whole period reloaded (new copies of every punch). `incremental`
// keeps the cards of the days that did not change; otherwise every punch is analysed again.
// Goal: under 100 ms (release), as for 600 punches.
void depoisDeUmaAcao(benchmark::State& state, bool incremental) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    QList<vk::PontoRegistro> registros = vk::PontoRegistro::fromJsonList(mesDePonto(12400, 100));
    const vk::PontoJornadaConfig jornada = vk::PontoJornadaConfig::padraoSemanal();
    vk::PontoRegistrosList lista;
    lista.resize(1300, 560);
    lista.show();
    vk::ponto_lista::LinhasIncrementais linhas;
    lista.setLinhas(linhas.montar(registros, jornada, std::nullopt, {}, true));
    QCoreApplication::processEvents();
    bool alterna = false;
    for (auto _ : state) {
        state.PauseTiming();
        QList<vk::PontoRegistro> recarregados;
        recarregados.reserve(registros.size());
        for (const vk::PontoRegistro& r : registros) recarregados.append(r);
        recarregados[6000].ativo = alterna;
        alterna = !alterna;
        state.ResumeTiming();
        if (incremental) {
            lista.setLinhas(linhas.montar(recarregados, jornada, std::nullopt, {}, true));
        } else {
            const vk::ponto_lista::AnaliseRegistros a =
                vk::ponto_lista::analisar(recarregados, jornada, std::nullopt);
            lista.setLinhas(vk::ponto_lista::montarLinhas(recarregados, a, {}, true));
        }
        QPixmap tela(lista.viewport()->size());
        lista.viewport()->render(&tela);
        benchmark::DoNotOptimize(tela.cacheKey());
        state.PauseTiming();
        registros = std::move(recarregados);
        state.ResumeTiming();
    }
    state.counters["punches"] = double(registros.size());
    state.counters["days_analysed"] = incremental ? double(linhas.gruposRefeitos()) : 0.0;
}
void punchListMonthAfterAction(benchmark::State& state) {
    depoisDeUmaAcao(state, true);
}
BENCHMARK(punchListMonthAfterAction)->Unit(benchmark::kMillisecond);
// The same without keeping cards: every punch analysed and built again.
void punchListMonthAfterActionFullRebuild(benchmark::State& state) {
    depoisDeUmaAcao(state, false);
}
BENCHMARK(punchListMonthAfterActionFullRebuild)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_punch_list_detail

namespace bench_ponto_punch_list_detail {

// The month of 100 and of 500 employees (12,400 and 62,000 punches) first shown in the list:
// analysed, its rows built and the cards in view painted. "ns_per_punch": the goal holds it at
// 500 employees within 15 % of its cost at 100.
void punchListMonth(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const int pessoas = int(state.range(0));
    const QList<vk::PontoRegistro> registros =
        vk::PontoRegistro::fromJsonList(mesDePonto(124 * pessoas, pessoas));
    vk::PontoRegistrosList lista;
    lista.resize(1300, 560);
    lista.show();
    QCoreApplication::processEvents();
    qint64 spent = 0;
    for (auto _ : state) {
        const qint64 start = vk::bench::threadCpuNs();
        mostrar(lista, registros);
        spent += vk::bench::threadCpuNs() - start;
        state.PauseTiming();
        lista.setLinhas({});
        state.ResumeTiming();
    }
    state.counters["punches"] = double(registros.size());
    state.counters["ns_per_punch"] = double(spent) / (double(registros.size()) * double(state.iterations()));
}
BENCHMARK(punchListMonth)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_punch_list_detail
