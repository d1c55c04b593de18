/*
 * Measures the offline database through its asynchronous calls: replacing the catalogue, listing
 * queued orders, and counting the pending ones. Each benchmark opens its own database in a fresh
 * temporary folder, prepares its data before the timed loop, and waits for each task to finish
 * before starting the next. The generated rows depend only on their index, so runs work on the
 * same data.
 */
#include "bench_support.h"
#include "core/json/json_object.h"
#include "offline/storage/offline_database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// Goals: replaceCatalog of 2,000 suppliers and 3,000 materials under 300 ms; listOrders of
// 2,000 orders with 20-item payloads under 50 ms; one operation's schema checks under 1 ms.
// The work runs on the database's own thread while this one waits: every figure is wall-clock
// time (the waiting thread's CPU time would size and report next to nothing).
namespace bench_offline_store_detail {

// The folder is declared first, so the database is destroyed before the folder is removed. The
// database is made in the constructor's body because the application has to be ensured before it.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<vk::OfflineDatabase> db;
    Store() {
        vk::bench::ensureApplication();
        db = std::make_unique<vk::OfflineDatabase>(dir.filePath(QStringLiteral("offline.db")));
    }
};

QList<vk::OfflineSupplierRow> suppliers() {
    QList<vk::OfflineSupplierRow> rows;
    for (int i = 1; i <= 2000; ++i) {
        vk::OfflineSupplierRow r;
        r.id = i;
        r.name = QStringLiteral("Fornecedor %1 São José").arg(i);
        r.code = QStringLiteral("C%1").arg(i);
        r.document = QStringLiteral("%1").arg(10000000000LL + i);
        // Suppliers divisible by 3 get a pagamentoId (supplier 3 gets 30) and the rest leave it
        // unset. Those divisible by 5 get a numbered table: supplier 10 gets "Tabela 3", as 10 % 7
        // is 3.
        if (i % 3 == 0) r.pagamentoId = i * 10;
        r.priceTable = i % 5 ? QStringLiteral("Padrão") : QStringLiteral("Tabela %1").arg(i % 7);
        rows.append(r);
    }
    return rows;
}

QList<vk::OfflineMaterialRow> materials() {
    QList<vk::OfflineMaterialRow> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.append(vk::OfflineMaterialRow{i, QStringLiteral("M%1").arg(i),
                                           QStringLiteral("Material %1 alumínio").arg(i),
                                           QStringLiteral("KG"), 1.5 + i / 100.0, 2.0 + i / 100.0});
    return rows;
}

// Twenty lines of 43.21 make 864.2, the total that the listing benchmark stores with each order,
// so the two figures have to change together.
vk::JsonObject twentyItemPayload() {
    QByteArray json = R"({"type": "purchase", "supplier": "Fornecedor", "items": [)";
    for (int i = 0; i < 20; ++i) {
        if (i) json += ',';
        json +=
            QByteArray(R"({"material_id": )") + QByteArray::number(i + 1) +
            R"(, "material": "Material alumínio", "quantidade": 12.345, "valor_unitario": 3.5, "total": 43.21})";
    }
    json += "]}";
    return vk::JsonObject::parse(json);
}

// The lists are taken by value, so the caller's copies stay whole for the next iteration although
// these are moved on into the database call.
QCoro::Task<bool> replaceCatalog(vk::OfflineDatabase& db, QList<vk::OfflineMaterialRow> m,
                                 QList<vk::OfflineSupplierRow> s) {
    co_await db.replaceCatalog(std::move(m), std::move(s));
    co_return true;
}

// The first iteration writes to an empty database; from the second on, the same 5,000 rows are
// already there to be replaced.
void BM_OfflineReplaceCatalog(benchmark::State& state) {
    Store store;
    const QList<vk::OfflineSupplierRow> s = suppliers();
    const QList<vk::OfflineMaterialRow> m = materials();
    for (auto _ : state) vk::bench::waitForTask(replaceCatalog(*store.db, m, s));
}
BENCHMARK(BM_OfflineReplaceCatalog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OfflineListOrders(benchmark::State& state) {
    Store store;
    const vk::JsonObject payload = twentyItemPayload();
    // Seeding stays outside the timed loop, but is repeated whenever the benchmark function is
    // entered, since each entry has a new Store.
    for (int i = 0; i < 2000; ++i)
        vk::bench::waitForTask(store.db->insertOrder(payload, 7, QStringLiteral("Fornecedor"), 864.2));
    for (auto _ : state) {
        const QList<vk::OfflineOrderRow> rows = vk::bench::waitForTask(store.db->listOrders());
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_OfflineListOrders)->Unit(benchmark::kMillisecond)->UseRealTime();

// The smallest operation: the schema checks are most of its cost.
void BM_OfflineSchemaChecks(benchmark::State& state) {
    Store store;
    // One call is made untimed, so that whatever the first use of the database costs stays out of
    // the figure.
    vk::bench::waitForTask(store.db->countPendingSync());
    for (auto _ : state) benchmark::DoNotOptimize(vk::bench::waitForTask(store.db->countPendingSync()));
}
BENCHMARK(BM_OfflineSchemaChecks)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace bench_offline_store_detail
