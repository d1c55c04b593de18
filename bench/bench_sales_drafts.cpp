/*
 * Times three steps of editing a large purchase: hashing it as an editing snapshot, encoding it as
 * a draft, and saving that draft through the preference store. All three read the same purchase,
 * built once on first use and const from then on, so their times can be compared. The first two
 * are plain calls, while the save needs an application object, a temporary home and a regular
 * drain of the writes it queues.
 */
#include "presentation/features/sales/controller/preference_sales_draft_store.h"
#include "presentation/features/sales/controller/sales_order_readers.h"
#include "presentation/features/sales/state/sales_state.h"
#include "utils/preference_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A 300-line purchase being edited, with a supplier and weight discounts on every tenth line.
const vk::SalesState& largePurchase() {
    static const vk::SalesState state = [] {
        vk::SalesState s;
        for (int i = 0; i < 300; ++i) {
            vk::PurchaseLine l;
            l.material = QStringLiteral("Material %1 alumínio").arg(i);
            if (i % 3) l.materialId = 1000 + i;
            l.quantity = 10.5 + i;
            l.unitPrice = 3.25 + i / 100.0;
            l.saleUnitPrice = 4.0 + i / 100.0;
            if (i % 10 == 0) {
                l.pesoBruto = l.quantity + 1.0;
                l.descontoPeso = 1.0;
                l.tipoDesconto = vk::ItemPesoDescontoTipo::tara;
            }
            s.purchases.append(l);
        }
        s.selectedSupplier = QStringLiteral("Ferro Velho São João");
        s.editingOrderNumber = QStringLiteral("12345");
        s.editingFlow = vk::SaleFlowType::purchase;
        s.editingTimestamp = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        s.editingSessionId = QStringLiteral("purchase_12345_1772442000000");
        return s;
    }();
    return state;
}

void editingSnapshotHash300Lines(benchmark::State& bench) {
    // The supplier is dereferenced below without a check, which holds because largePurchase sets
    // it.
    const vk::SalesState& s = largePurchase();
    for (auto _ : bench)
        benchmark::DoNotOptimize(vk::sales_orders::buildEditingSnapshotHash(
            *s.selectedSupplier, vk::SaleFlowType::purchase, s.partnerLines, s.purchases, s.sales));
}
BENCHMARK(editingSnapshotHash300Lines);

void encodePurchaseDraft300Lines(benchmark::State& bench) {
    const vk::SalesState& s = largePurchase();
    for (auto _ : bench) benchmark::DoNotOptimize(vk::sales_orders::encodePurchaseDraft(s));
}
BENCHMARK(encodePurchaseDraft300Lines);

// What the UI thread spends after a line change: encode and hand to the preference store (the
// file write itself runs on the disk writer's thread and is waited for outside the timing).
void persistPurchaseDraft300Lines(benchmark::State& bench) {
    // The store's writes finish through the event loop.
    static int argc = 1;
    static char name[] = "varkendal_bench";
    static char* argv[] = {name, nullptr};
    // QCoreApplication keeps references to argc and argv, hence the statics. The benchmark library
    // may call this function several times, so the application is created once and left alive.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    vk::PreferenceStore::resetForTests();
    vk::PreferenceSalesDraftStore store;
    store.draftsRestored();
    const vk::SalesState& s = largePurchase();
    int n = 0;
    for (auto _ : bench) {
        store.savePurchaseDraft(s);
        // Every 64th save stops the clock and lets the queued writes finish, so the backlog stays
        // bounded and waiting for it is not counted.
        if (++n % 64 == 0) {
            bench.PauseTiming();
            QCoreApplication::processEvents();
            vk::PreferenceStore::waitForPendingWrites();
            bench.ResumeTiming();
        }
    }
    // Up to 63 saves may remain since the last drain. They get their turn while the temporary
    // directory still exists, as home is destroyed after store.
    QCoreApplication::processEvents();
    vk::PreferenceStore::resetForTests();
}
BENCHMARK(persistPurchaseDraft300Lines);

}  // namespace
