#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/supplies/utils/despesa_rows.h"

#include <benchmark/benchmark.h>

namespace bench_despesa_rows_detail {

// A year of a busy yard's expenses: 5,000, one in three with an icon code (some unknown, so
// the name fragments run), two items each, and a register of 40 categories.
struct Fixture {
    QList<vk::JsonObject> despesas;
    QList<vk::JsonObject> categorias;
};

const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture out;
        const char* codes[] = {"diesel", "internet", "", "seguranca_patrimonial", "codigo_novo", "aluguel"};
        const char* names[] = {"Combustível", "Internet", "Manutenção de veículos",
                               "Vigilância",  "Outros",   "Aluguel"};
        for (int c = 1; c <= 40; ++c) {
            vk::Json cat = vk::Json::object();
            cat["id"] = c;
            cat["nome"] = "Categoria " + std::to_string(c);
            out.categorias.append(vk::JsonObject(std::move(cat)));
        }
        for (int i = 0; i < 5000; ++i) {
            vk::Json d = vk::Json::object();
            d["id"] = i + 1;
            d["valor_total"] = 10.0 + (i % 300) * 1.25;
            d["categoria_id"] = (i % 40) + 1;
            d["subcategoria_nome"] = names[i % 6];
            d["subcategoria_icone"] = codes[i % 6];
            d["data_despesa"] = "2025-03-15";
            if (i % 7 == 0) {
                d["recorrente"] = true;
                d["observacao"] = "Aluguel • Recorrente todo dia 5";
            }
            vk::Json items = vk::Json::array();
            for (int k = 0; k < 2; ++k) {
                vk::Json item = vk::Json::object();
                item["item_nome"] = "Item " + std::to_string(k);
                item["categoria_nome"] = names[(i + k) % 6];
                item["quantidade"] = 2;
                item["valor_unitario"] = 3.5;
                items.push_back(item);
            }
            d["itens"] = items;
            out.despesas.append(vk::JsonObject(std::move(d)));
        }
        return out;
    }();
    return f;
}

// Every row of the expenses tab with its icon (goal: under 20 ms in a release build).
void buildFiveThousandExpenseRows(benchmark::State& bench) {
    const Fixture& f = fixture();
    for (auto _ : bench) benchmark::DoNotOptimize(vk::buildDespesaRows(f.despesas, f.categorias));
}
BENCHMARK(buildFiveThousandExpenseRows)->Unit(benchmark::kMillisecond);

}  // namespace bench_despesa_rows_detail
