#include "bench_support.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// Goal: choosing the table of 2,000 suppliers against 6,000 assignment pairs (the walk that
// compares each supplier's name with every assignment key) under 200 ms in total.
namespace bench_offline_price_tables_detail {

// 3,000 assignments of codes and names, each also stored lower-cased: 6,000 pairs, none of
// which matches the suppliers, so every choice walks them all.
QString assignmentsJson() {
    QString json = QStringLiteral("{");
    for (int i = 1; i <= 1500; ++i) {
        if (i > 1) json += QLatin1Char(',');
        json += QStringLiteral("\"CLI-%1\":\"Tabela %2\",\"cli-%1\":\"Tabela %2\",").arg(i).arg(i % 9);
        json += QStringLiteral("\"Cliente %1 Ltda\":\"Tabela %2\",\"cliente %1 ltda\":\"Tabela %2\"")
                    .arg(i)
                    .arg(i % 9);
    }
    return json + QLatin1Char('}');
}

QString tablesJson() {
    QString json = QStringLiteral("{\"Padrão\":{}");
    for (int t = 0; t < 9; ++t) json += QStringLiteral(",\"Tabela %1\":{\"10\":%2}").arg(t).arg(1.5 + t);
    return json + QLatin1Char('}');
}

QCoro::Task<bool> load(vk::OfflineDatabase& db, vk::OfflinePriceTableService& service) {
    co_await db.setMeta(QStringLiteral("offline_price_tables_v1"), tablesJson());
    co_await db.setMeta(QStringLiteral("offline_price_assignments_v1"), assignmentsJson());
    co_await service.ensureLoaded();
    co_return true;
}

}  // namespace bench_offline_price_tables_detail

void BM_OfflineResolveTableForKeys(benchmark::State& state) {
    using namespace bench_offline_price_tables_detail;
    vk::bench::ensureApplication();
    QTemporaryDir dir;
    vk::OfflineDatabase db(dir.filePath(QStringLiteral("offline.db")));
    vk::OfflinePriceTableService service(nullptr, &db);
    vk::bench::waitForTask(load(db, service));
    QList<QString> names;
    for (int i = 1; i <= 2000; ++i) names.append(QStringLiteral("Fornecedor %1 São José").arg(i));
    for (auto _ : state) {
        for (int i = 0; i < names.size(); ++i) {
            const QString table =
                service.resolveTableForKeys(QStringLiteral("F%1").arg(i), 100000 + i, names.at(i));
            benchmark::DoNotOptimize(table);
        }
    }
}
BENCHMARK(BM_OfflineResolveTableForKeys)->Unit(benchmark::kMillisecond);
