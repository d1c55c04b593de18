#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/sales/utils/cacambas_alocacao.h"
#include "presentation/features/sales/utils/cacambas_rows.h"

#include <benchmark/benchmark.h>

namespace bench_cacambas_finalizadas_detail {

// The server's cap of 600 history rows, with the date spellings the history mixes.
const QList<vk::JsonObject>& historico() {
    static const QList<vk::JsonObject> rows = [] {
        QList<vk::JsonObject> out;
        for (int i = 1; i <= 600; ++i) {
            vk::Json h = vk::Json::object();
            h["id"] = i;
            h["codigo_cacamba"] = "CX" + std::to_string(i);
            h["modelo"] = i % 2 ? "5m³" : "3m³";
            h["nome_cliente"] = "Cliente " + std::to_string(i % 40);
            h["endereco_descricao"] = "Rua " + std::to_string(i % 90) + ", Centro, Curitiba/PR";
            h["status"] = "finalizada";
            const int day = 1 + i % 28;
            h["data_alocacao"] =
                "2025-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 08:00:00";
            h["data_finalizacao"] = i % 3 ? "2025-04-02T10:00:00-03:00" : "";
            h["data_entrega"] = std::to_string(day) + "/03/2025";
            out.append(vk::JsonObject(std::move(h)));
        }
        return out;
    }();
    return rows;
}

// One keystroke of the history search with a date range set; the goal is under 5 ms.
void filterSixHundredFinalisedRows(benchmark::State& state) {
    const QList<vk::JsonObject> finalizadas = vk::cacambas::cacambasFinalizadas(historico());
    vk::cacambas::FiltroFinalizadas filtro;
    filtro.busca = QStringLiteral("rua 4");
    filtro.inicio = QDate(2025, 3, 10);
    filtro.fim = QDate(2025, 3, 20);
    for (auto _ : state) {
        const QList<vk::JsonObject> passam = vk::cacambas::filtrarCacambasFinalizadas(finalizadas, filtro);
        benchmark::DoNotOptimize(passam.size());
    }
}

}  // namespace bench_cacambas_finalizadas_detail

BENCHMARK(bench_cacambas_finalizadas_detail::filterSixHundredFinalisedRows)->Unit(benchmark::kMillisecond);
