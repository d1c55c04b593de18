#include "core/models/record_filter_proxy.h"
#include "core/models/record_list_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

struct Row {
    QString name;
    double total = 0;
    double peso = 0;
};

std::vector<Row> rows(int n) {
    std::vector<Row> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.push_back({QStringLiteral("Cliente Conceição %1").arg((i * 7919) % n),
                       double((i * 31) % 100000) / 100.0, double(i % 5000) * 1.5});
    return out;
}

std::vector<vk::RecordColumn<Row>> columns() {
    using C = vk::RecordColumn<Row>;
    return {C::text(QStringLiteral("Cliente"), [](const Row& r) { return r.name; }),
            C::money(QStringLiteral("Total"), [](const Row& r) { return r.total; }),
            C::weightKg(QStringLiteral("Peso"), [](const Row& r) { return r.peso; })};
}

void recordListSet10k(benchmark::State& state) {
    const std::vector<Row> data = rows(10000);
    vk::RecordListModel<Row> model(columns());
    for (auto _ : state) model.setRecords(data);
}
BENCHMARK(recordListSet10k)->Unit(benchmark::kMillisecond);

void recordListSortByMoney10k(benchmark::State& state) {
    vk::RecordListModel<Row> model(columns());
    model.setRecords(rows(10000));
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    int order = 0;
    for (auto _ : state) proxy.sort(1, (order++ % 2) ? Qt::AscendingOrder : Qt::DescendingOrder);
}
BENCHMARK(recordListSortByMoney10k)->Unit(benchmark::kMillisecond);

void recordListSortByText10k(benchmark::State& state) {
    vk::RecordListModel<Row> model(columns());
    model.setRecords(rows(10000));
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    int order = 0;
    for (auto _ : state) proxy.sort(0, (order++ % 2) ? Qt::AscendingOrder : Qt::DescendingOrder);
}
BENCHMARK(recordListSortByText10k)->Unit(benchmark::kMillisecond);

void recordListFilter10k(benchmark::State& state) {
    vk::RecordListModel<Row> model(columns());
    model.setRecords(rows(10000));
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    int i = 0;
    for (auto _ : state)
        proxy.setFilterText((i++ % 2) ? QStringLiteral("conceicao 12") : QStringLiteral("cliente 9"));
}
BENCHMARK(recordListFilter10k)->Unit(benchmark::kMillisecond);

}  // namespace
