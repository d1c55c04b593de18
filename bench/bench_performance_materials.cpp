#include "presentation/features/finance/utils/finance_performance.h"

#include <benchmark/benchmark.h>

namespace bench_performance_materials_detail {

// A large yard's stock: 5,000 materials with ids, own codes, quantities and margins, a tenth of
// them with texts where numbers are expected; every fourth id has a catalogue code.
struct Stock {
    QList<QVariantMap> materials;
    vk::PerformanceCodigos codes;
};

const Stock& stock() {
    static const Stock all = [] {
        Stock s;
        s.materials.reserve(5000);
        for (int i = 0; i < 5000; ++i) {
            QVariantMap m;
            m.insert(QStringLiteral("materialId"), qlonglong(i));
            m.insert(QStringLiteral("materialNome"), QStringLiteral("Material %1 sucata").arg(i));
            m.insert(QStringLiteral("materialCodigo"), QStringLiteral("MT-%1").arg(i * 7));
            if (i % 10 == 0)
                m.insert(QStringLiteral("quantidadeEstoque"),
                         QString(QString::number((i * 37) % 911) + QStringLiteral(".5")));
            else
                m.insert(QStringLiteral("quantidadeEstoque"), double((i * 37) % 911));
            m.insert(QStringLiteral("margemPercentual"), double((i * 53) % 97) - 20.0);
            s.materials.append(m);
            if (i % 4 == 0) s.codes.insert(QString::number(i), QStringLiteral("CAT-%1").arg(i));
        }
        return s;
    }();
    return all;
}

// The visible list after a search term, in one of the four orders.
void visibleMaterials(benchmark::State& bench) {
    const Stock& s = stock();
    const auto order = static_cast<vk::PerformanceOrdenacao>(bench.range(0));
    const QString term = QStringLiteral(" 12 ");
    for (auto _ : bench) benchmark::DoNotOptimize(vk::materiaisVisiveis(s.materials, term, order, s.codes));
}
BENCHMARK(visibleMaterials)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace bench_performance_materials_detail
