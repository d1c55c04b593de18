#include "core/json/json.h"
#include "core/json/json_object.h"
#include "presentation/features/sales/utils/cacamba_marker_color_prefs.h"
#include "presentation/features/sales/utils/cacambas_rows.h"

#include <benchmark/benchmark.h>

namespace bench_cacambas_cores_detail {

// A yard at the server's caps: 600 skips (a third with a colour, some unreadable), 600 active
// allocations and 600 history rows, and a local copy of 300 colours.
struct Fixture {
    QList<vk::JsonObject> cacambas;
    QList<vk::JsonObject> mapa;
    QList<vk::JsonObject> historico;
    QMap<qint64, vk::cacambas::Cor> locais;
};

const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture out;
        const char* cores[] = {"#43A047", "", "1e88e5", "#GG0000", "", "FFD81B60"};
        for (int i = 1; i <= 600; ++i) {
            vk::Json s = vk::Json::object();
            s["id"] = i;
            s["codigo"] = "CX" + std::to_string(i);
            s["status"] = i % 5 == 0 ? "manutencao" : "disponivel";
            if (cores[i % 6][0] != '\0') s["cor_marcador"] = cores[i % 6];
            out.cacambas.append(vk::JsonObject(std::move(s)));
            vk::Json m = vk::Json::object();
            m["alocacao_id"] = std::to_string(i + 1000);
            m["cacamba_id"] = std::to_string((i * 7) % 600 + 1);
            m["cor_marcador"] = cores[(i + 1) % 6];
            out.mapa.append(vk::JsonObject(std::move(m)));
            vk::Json h = vk::Json::object();
            h["id"] = i + 2000;
            h["cacamba_id"] = (i * 11) % 600 + 1;
            h["status"] = i % 2 ? "finalizada" : "alocada";
            h["data_finalizacao"] = i % 3 ? "2025-03-05 10:00:00" : "";
            out.historico.append(vk::JsonObject(std::move(h)));
            if (i % 2) out.locais.insert(i, 0xFF8E24AAu);
        }
        return out;
    }();
    return f;
}

// The merge after a load plus the derived values a rebuild recomputes; the goal is under 10 ms.
void mergeColoursOfSixHundredSkips(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto merged = vk::mesclarCoresMarcadores(f.locais, f.cacambas, f.mapa, f.historico);
        auto finalizadas = vk::cacambas::cacambasFinalizadas(f.historico);
        benchmark::DoNotOptimize(merged);
        benchmark::DoNotOptimize(finalizadas);
    }
}
BENCHMARK(mergeColoursOfSixHundredSkips)->Unit(benchmark::kMillisecond);

}  // namespace bench_cacambas_cores_detail
