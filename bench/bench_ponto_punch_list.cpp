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
QList<vk::JsonObject> mesDePonto(int total) {
    QList<vk::JsonObject> out;
    const QTime horas[4] = {QTime(7, 58), QTime(12, 1), QTime(13, 2), QTime(17, 4)};
    for (int i = 0; i < total; ++i) {
        const int pessoa = i % 15;
        const int dia = 1 + (i / 60) % 28;
        QVariantMap m{{"id", 1000 + i},
                      {"cpf_ponto", QStringLiteral("%1").arg(10000000000LL + pessoa * 7919LL)},
                      {"nome_funcionario", QStringLiteral("Colaborador %1 da Silva").arg(pessoa)},
                      {"data_hora", QDateTime(QDate(2026, 1, dia), horas[(i / 15) % 4])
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

void mostrar(vk::PontoRegistrosList& lista, const QList<vk::JsonObject>& registros) {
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
    QList<vk::JsonObject> registros = mesDePonto(600);
    vk::PontoRegistrosList lista;
    lista.resize(1300, 560);
    lista.show();
    QCoreApplication::processEvents();
    bool alterna = false;
    for (auto _ : state) {
        mostrar(lista, registros);
        // The invalidation of one punch: the reload brings every punch again.
        QVariantMap m = registros[300].toVariantMap();
        m.insert("status", alterna ? "ATIVO" : "INVALIDADO");
        registros[300] = vk::JsonObject::fromVariantMap(m);
        alterna = !alterna;
        mostrar(lista, registros);
    }
}
BENCHMARK(punchList600)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_punch_list_detail

namespace bench_ponto_punch_list_detail {

// The part without widgets: the analysis and the card texts.
void punchRows600(benchmark::State& state) {
    const QList<vk::JsonObject> registros = mesDePonto(600);
    const vk::PontoJornadaConfig jornada = vk::PontoJornadaConfig::padraoSemanal();
    for (auto _ : state) {
        const vk::ponto_lista::AnaliseRegistros a =
            vk::ponto_lista::analisar(registros, jornada, std::nullopt);
        benchmark::DoNotOptimize(vk::ponto_lista::montarLinhas(registros, a, {}, true).size());
    }
}
BENCHMARK(punchRows600)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_punch_list_detail
