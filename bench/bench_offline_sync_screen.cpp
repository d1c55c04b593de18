/*
 * Times the offline sync screen from its construction until its controller has finished loading
 * and holds orders, and then its destruction. The 500 identical purchases are queued on first use
 * and shared by later entries, so the timed loop only reads them.
 */
#include "bench_offline_support.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// Goal: "Enviar pedidos offline" over 500 queued purchases, each line checking its payload,
// read and built under 100 ms.
namespace bench_offline_sync_screen_detail {

// The folder is declared before the database and so outlives it at process exit. The total of 695,
// given in the payload and beside it, is 375 + 320.
vk::OfflineDatabase* awaitingStore() {
    static QTemporaryDir dir;
    static std::unique_ptr<vk::OfflineDatabase> db;
    if (!db)
        db = vk::bench::queuedOfflineStore(
            dir, 500,
            R"({"type": "purchase", "supplier": "Silva", "supplierId": 7, "client_id": 7, "total": 695,)"
            R"("timestamp": "2026-03-05T09:30:00.000", "items": [)"
            R"({"material_id": 1, "material": "Cobre misto", "quantity": 12.5, "unitPrice": 30, "total": 375},)"
            R"({"material_id": 2, "material": "Alumínio", "quantity": 40, "unitPrice": 8, "total": 320}]})",
            695);
    return db.get();
}

}  // namespace bench_offline_sync_screen_detail

void offlineSyncScreen500(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::OfflineDatabase* store = bench_offline_sync_screen_detail::awaitingStore();
    for (auto _ : state) {
        vk::OfflineOrdersSyncScreen::Services services;
        services.store = store;
        vk::OfflineOrdersSyncScreen screen(services);
        screen.resize(900, 700);
        screen.show();
        // The test for an empty list keeps the wait going even if loading isn't set yet at the
        // first check. It also requires at least one order in the store, or the loop would not
        // end.
        while (screen.controller().state().loading || screen.controller().state().orders.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen.controller().state().orders.size());
    }
}
BENCHMARK(offlineSyncScreen500)->Unit(benchmark::kMillisecond);
