#include "core/json/json.h"
#include "core/models/record_filter_proxy.h"
#include "core/models/record_list_model.h"
#include "presentation/features/fiscal/controller/fiscal_materiais_controller.h"

#include <benchmark/benchmark.h>

namespace bench_fiscal_materiais_detail {

// 5,000 material rows as the fiscal API lists them: a third configured, the rest pending.
std::vector<vk::FiscalMaterialLinha> rows() {
    std::vector<vk::FiscalMaterialLinha> out;
    out.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        vk::Json row = vk::Json::object();
        row["material_id"] = i + 1;
        row["codigo"] = "M" + std::to_string(i);
        row["descricao"] = "Sucata mista tipo " + std::to_string(i);
        row["ncm"] = i % 3 == 0 ? vk::Json("72044900") : vk::Json(nullptr);
        row["natureza_id"] = i % 3 == 0 ? vk::Json(12) : vk::Json(nullptr);
        row["configurado"] = i % 3 == 0;
        row["pendente"] = i % 3 != 0;
        out.push_back(vk::FiscalMateriaisController::linha(vk::JsonObject(std::move(row))));
    }
    return out;
}

// The list of the materials screen switched through its three filters, as the screen does it:
// one predicate on the filter proxy per switch. Budget: under 20 ms per switch.
void fiscalMateriaisFilterSwitch(benchmark::State& bench) {
    using Column = vk::RecordColumn<vk::FiscalMaterialLinha>;
    vk::RecordListModel<vk::FiscalMaterialLinha> model(
        {Column::text(QStringLiteral("Material"), [](const vk::FiscalMaterialLinha& l) { return l.titulo; }),
         Column::text(QStringLiteral("Detalhes"),
                      [](const vk::FiscalMaterialLinha& l) { return l.subtitulo; }),
         Column::text(QStringLiteral("Situação"), [](const vk::FiscalMaterialLinha& l) {
             return vk::FiscalMateriaisController::textoChip(l);
         })});
    model.setRecords(rows());
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    const vk::FiscalMateriaisFiltro filtros[] = {
        vk::FiscalMateriaisFiltro::pendente, vk::FiscalMateriaisFiltro::ok, vk::FiscalMateriaisFiltro::todos};
    int next = 0;
    for (auto _ : bench) {
        const vk::FiscalMateriaisFiltro filtro = filtros[next++ % 3];
        proxy.setRecordPredicate<vk::FiscalMaterialLinha>([filtro](const vk::FiscalMaterialLinha& l) {
            return vk::FiscalMateriaisController::passaFiltro(l, filtro);
        });
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(fiscalMateriaisFilterSwitch)->Unit(benchmark::kMillisecond);

// Turning 5,000 answered rows into the list's records (the load).
void fiscalMateriaisLoadRows(benchmark::State& bench) {
    for (auto _ : bench) benchmark::DoNotOptimize(rows());
}
BENCHMARK(fiscalMateriaisLoadRows)->Unit(benchmark::kMillisecond);

}  // namespace bench_fiscal_materiais_detail
