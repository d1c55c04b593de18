#include "bench_support.h"
#include "presentation/features/offline/widgets/offline_purchase_screen_parts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace bench_offline_screens_detail {

QList<vk::OfflineLineRowData> offlineRows(int n) {
    QList<vk::OfflineLineRowData> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        vk::OfflineLineRowData r;
        r.position = i + 1;
        r.material = QStringLiteral("Cobre misto classe %1").arg(i);
        r.quantityText = QStringLiteral("1.234,50 KG");
        r.unitPriceText = QStringLiteral("R$ 32,10");
        r.totalText = QStringLiteral("R$ 39.627,45");
        r.onRemove = [] {};
        r.onEdit = [] {};
        r.isEditing = i == 7;
        out.append(std::move(r));
    }
    return out;
}

}  // namespace bench_offline_screens_detail

// The lines list of a 300-line offline purchase rebuilt and painted.
void offlineLinesTableRebuild300(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const auto data = bench_offline_screens_detail::offlineRows(300);
    vk::OfflineLinesTable table;
    table.resize(700, 600);
    table.show();
    for (auto _ : state) {
        table.setRows(QStringLiteral("Nenhum item de compra cadastrado."), data);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)table.grab();
    }
}
BENCHMARK(offlineLinesTableRebuild300)->Unit(benchmark::kMillisecond);
