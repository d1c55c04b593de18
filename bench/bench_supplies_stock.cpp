/*
 * Times the stock summary and the withdrawal-history search over large generated data sets. The
 * stock fixture is built once and shared: the first benchmark sums its movements and lists its
 * items, and the history takes over its categories and items, adding withdrawals that refer to the
 * same item ids. Each benchmark works on its own copy of a constant state, so what it changes
 * never reaches the shared data.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/supplies/controller/historico_retiradas_controller.h"
#include "presentation/features/supplies/controller/itens_tab_controller.h"

#include <benchmark/benchmark.h>

namespace bench_supplies_stock_detail {

// A yard's whole stock history: 3,000 stock-controlled items in 40 categories and 100,000
// movements, entries and withdrawals, quantities as numbers and a few as texts.
struct StockFixture {
    vk::ItensTabState state;
    QList<vk::JsonObject> movimentos;
};

const StockFixture& stock() {
    // Built on the first call and kept until the process ends; callers fetch it before their timed
    // loop, so generating the data is not measured.
    static const StockFixture f = [] {
        StockFixture out;
        for (int c = 1; c <= 40; ++c) {
            vk::Json cat = vk::Json::object();
            cat["id"] = c;
            // Categories 5, 10 and so on up to 40 get the "EPIs" name, 8 of the 40.
            cat["nome"] =
                c % 5 == 0 ? std::string("EPIs ") + std::to_string(c) : "Categoria " + std::to_string(c);
            out.state.categorias.append(vk::JsonObject(std::move(cat)));
        }
        for (int i = 1; i <= 3000; ++i) {
            vk::Json item = vk::Json::object();
            item["id"] = i;
            item["nome"] = "Item " + std::to_string(i);
            // Stays within the category ids 1 to 40: item 39 falls in category 40, item 40 in
            // category 1, and each category gets 75 items.
            item["categoria_id"] = (i % 40) + 1;
            item["unidade"] = i % 3 ? "kg" : "un";
            item["controla_estoque"] = true;
            out.state.itens.append(vk::JsonObject(std::move(item)));
        }
        for (int m = 0; m < 100000; ++m) {
            vk::Json mov = vk::Json::object();
            mov["item_id"] = (m % 3000) + 1;
            mov["tipo"] = m % 3 ? "SAIDA" : "ENTRADA";
            // This test comes before the one on the kind, so the text quantity occurs in both:
            // movement 17 is a withdrawal of "2.5", movement 51 an entry of "2.5".
            if (m % 17 == 0)
                mov["quantidade"] = "2.5";
            else
                mov["quantidade"] = m % 3 ? 1.0 : 4.0;
            out.movimentos.append(vk::JsonObject(std::move(mov)));
        }
        return out;
    }();
    return f;
}

// The items tab after a load: the balances summed and the visible list (goal: under 40 ms).
void sumHundredThousandMovements(benchmark::State& bench) {
    const StockFixture& f = stock();
    for (auto _ : bench) {
        vk::ItensTabState s = f.state;
        // The summary goes into the state first because the visible list is computed from that
        // same state.
        s.resumo = vk::ItensTabController::atualizarResumoEstoque(f.movimentos);
        benchmark::DoNotOptimize(vk::ItensTabController::linhasVisiveis(s));
    }
}
BENCHMARK(sumHundredThousandMovements)->Unit(benchmark::kMillisecond);

// The history: 20,000 withdrawals of 3,000 items; one keystroke in the search recomputes the
// filtered list, the counts and the recipient choices (goal: under 30 ms).
const vk::HistoricoRetiradasState& history() {
    static const vk::HistoricoRetiradasState s = [] {
        vk::HistoricoRetiradasState out;
        out.categorias = stock().state.categorias;
        out.itens = stock().state.itens;
        const char* origens[] = {"CONSUMO", "EPI_FUNCIONARIO", "AJUSTE"};
        for (int m = 0; m < 20000; ++m) {
            vk::Json mov = vk::Json::object();
            mov["id"] = m + 1;
            mov["item_id"] = (m % 3000) + 1;
            mov["tipo"] = "SAIDA";
            mov["quantidade"] = 1 + m % 4;
            mov["origem"] = origens[m % 3];
            mov["item_nome"] = "Item " + std::to_string((m % 3000) + 1);
            // Name and badge number share m % 120, so a person keeps one badge: "Colaborador 7"
            // always has 1007.
            mov["funcionario_nome"] = "Colaborador " + std::to_string(m % 120);
            mov["matricula_ponto"] = std::to_string(1000 + m % 120);
            mov["usuario_login"] = "operador";
            mov["observacao"] = m % 5 ? "" : "troca de turno";
            mov["data_movimentacao"] = "2025-03-10T10:00:00";
            out.retiradas.append(vk::JsonObject(std::move(mov)));
        }
        // Done once, after the lists are filled; the keystroke benchmark repeats only the
        // recompute, as its items and categories stay the same.
        vk::HistoricoRetiradasController::rebuildCategoriaPorItem(out);
        vk::HistoricoRetiradasController::recompute(out);
        return out;
    }();
    return s;
}

void searchKeystrokeOverTwentyThousand(benchmark::State& bench) {
    vk::HistoricoRetiradasState s = history();
    int n = 0;
    for (auto _ : bench) {
        // The text alternates so that no pass repeats the previous search. Among the 120 names, 31
        // begin with "Colaborador 1" and 11 with "Colaborador 11", which gives a wider and a
        // narrower search.
        s.busca = (n++ % 2) ? QStringLiteral("colaborador 1") : QStringLiteral("colaborador 11");
        vk::HistoricoRetiradasController::recompute(s);
        benchmark::DoNotOptimize(s.filtradas);
    }
}
BENCHMARK(searchKeystrokeOverTwentyThousand)->Unit(benchmark::kMillisecond);

}  // namespace bench_supplies_stock_detail
