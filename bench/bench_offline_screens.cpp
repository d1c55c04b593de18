/*
 * Times the offline purchase lines table and the offline orders tab as real widgets, which are
 * shown, filled and, for the table, grabbed so that painting is part of the figure. The table's
 * rows are generated in memory, while the tab reads a database that is filled once and then kept
 * for the whole process. Each benchmark first makes sure that a QApplication exists and skips
 * itself otherwise, since widgets can't be built without one. Events are processed inside the
 * timed loops, so the work that the widgets post to the event loop is measured too.
 */
#include "bench_offline_support.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/widgets/offline_purchase_screen_parts.h"

#include <QApplication>
#include <QTemporaryDir>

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
        // The row at position 8 is the one being edited, so a first fill includes such a row; the
        // rebuild benchmark overwrites this flag on each row.
        r.isEditing = i == 7;
        out.append(std::move(r));
    }
    return out;
}

// The uuid is taken by value, so the coroutine owns its text while the update is awaited. The
// database must outlive the task, which holds here because the caller waits for it at once.
QCoro::Task<bool> markRecorded(vk::OfflineDatabase* db, QString uuid, qint64 serverNumber) {
    co_await db->updateOrderStatus(std::move(uuid), vk::OfflineOrderSyncStatus::synced, std::nullopt,
                                   serverNumber);
    co_return true;
}

// A store with `count` queued purchases of three lines each, one in four already recorded
// online; built once per process, it is only read afterwards.
vk::OfflineDatabase* queuedStore(int count) {
    // The folder is declared before the database, so at process exit the database is destroyed
    // first, while its folder still exists.
    static QTemporaryDir dir;
    static std::unique_ptr<vk::OfflineDatabase> db;
    // The benchmark library may enter a benchmark function several times to settle its iteration
    // count; without this return each entry would queue the purchases again. `count` therefore
    // matters on the first call only.
    if (db) return db.get();
    // The total of 935 is the sum of the three lines: 12.5 x 30 = 375, 40 x 8 = 320 and 300 x 0.8
    // = 240.
    db = vk::bench::queuedOfflineStore(
        dir, count,
        R"({"type": "purchase", "supplier": "Silva", "items": [)"
        R"({"material_id": 1, "material": "Cobre misto", "quantity": 12.5, "unitPrice": 30, "total": 375},)"
        R"({"material_id": 2, "material": "Alumínio", "quantity": 40, "unitPrice": 8, "total": 320},)"
        R"({"material_id": 3, "material": "Ferro", "quantity": 300, "unitPrice": 0.8, "total": 240}]})",
        935);
    const QList<vk::OfflineOrderRow> rows = vk::bench::waitForTask(db->listOrders());
    // Marks the rows at index 3, 7, 11 and so on: 500 of 2,000, with server numbers 503, 507 and
    // on to 2499.
    for (int k = 3; k < rows.size(); k += 4)
        vk::bench::waitForTask(markRecorded(db.get(), rows[k].uuid, 500 + k));
    return db.get();
}

}  // namespace bench_offline_screens_detail

// The lines list of a 300-line offline purchase rebuilt and painted, as after each line added,
// edited or removed: the line being edited moves and the count changes between 299 and 300.
void offlineLinesTableRebuild300(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    // The row sets are built before timing starts. Even k gives 300 rows and odd k 299, the edited
    // position goes 1, 38, 75 up to 260, and the last quantity runs from 10 to 17, so two fills in
    // a row never carry the same data.
    QList<QList<vk::OfflineLineRowData>> variants;
    for (int k = 0; k < 8; ++k) {
        QList<vk::OfflineLineRowData> rows = bench_offline_screens_detail::offlineRows(300 - k % 2);
        for (vk::OfflineLineRowData& r : rows) r.isEditing = r.position == 1 + k * 37;
        rows.last().quantityText = QStringLiteral("%1,00 KG").arg(10 + k);
        variants.append(std::move(rows));
    }
    vk::OfflineLinesTable table;
    table.resize(700, 600);
    table.show();
    // Starts from the last variant, so that the first timed fill, with variant 0, already changes
    // the rows.
    table.setRows(QStringLiteral("Nenhum item de compra cadastrado."), variants.last());
    QCoreApplication::processEvents();
    int k = 0;
    for (auto _ : state) {
        table.setRows(QStringLiteral("Nenhum item de compra cadastrado."), variants[k++ % variants.size()]);
        QCoreApplication::processEvents();
        // A bare processEvents call doesn't delete objects given to deleteLater. Sending their
        // events here charges that cost to the iteration and keeps discarded objects from piling
        // up from one rebuild to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)table.grab();
    }
}
BENCHMARK(offlineLinesTableRebuild300)->Unit(benchmark::kMillisecond);

// The same list filled once in a new table: a 300-line order taken back for correction.
void offlineLinesTableFirstFill300(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const auto data = bench_offline_screens_detail::offlineRows(300);
    for (auto _ : state) {
        // The table is built and destroyed within the iteration, so both costs are in the figure.
        vk::OfflineLinesTable table;
        table.resize(700, 600);
        table.show();
        table.setRows(QStringLiteral("Nenhum item de compra cadastrado."), data);
        QCoreApplication::processEvents();
        (void)table.grab();
    }
}
BENCHMARK(offlineLinesTableFirstFill300)->Unit(benchmark::kMillisecond);

// The "Pedidos" tab over 2,000 queued purchases: read from the store and every card built.
void offlineOrdersTab2000(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::OfflineDatabase* store = bench_offline_screens_detail::queuedStore(2000);
    for (auto _ : state) {
        vk::OfflineOrdersTab::Services services;
        services.store = store;
        vk::OfflineOrdersTab tab(services);
        tab.resize(1366, 700);
        tab.show();
        // WaitForMoreEvents blocks until something arrives, so the wait doesn't spin; the pass
        // after the loop handles what is still pending once loading has ended.
        while (tab.controller().state().loading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(tab.controller().state().rows.size());
    }
}
BENCHMARK(offlineOrdersTab2000)->Unit(benchmark::kMillisecond);
