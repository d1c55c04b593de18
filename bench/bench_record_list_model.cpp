#include "bench_support.h"
#include "core/models/record_filter_proxy.h"
#include "core/models/record_list_model.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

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

// What a view asks after a change: how many rows, and the first screenful of them. The proxy
// filters and sorts only when asked, so a benchmark that does not read its rows measures nothing.
int recordListReadVisibleRows(const vk::RecordFilterProxy& proxy) {
    const int n = proxy.rowCount();
    for (int r = 0; r < std::min(n, 40); ++r)
        benchmark::DoNotOptimize(proxy.index(r, 0).data(Qt::DisplayRole));
    return n;
}

// A list of 10,000 rows loaded as a screen has it: the rows replaced in the model behind the
// filter proxy and the table on screen, which shows them painted. Goal in bench/goals.txt.
void recordListSet10k(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const std::vector<Row> data = rows(10000);
    vk::RecordListModel<Row> model(columns());
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.setModel(&proxy);
    view.horizontalHeader()->setStretchLastSection(true);
    view.resize(1000, 700);
    view.show();
    vk::bench::paintNow(view);
    for (auto _ : state) {
        model.setRecords(data);
        vk::bench::paintNow(view);
    }
    state.counters["rows_shown"] = proxy.rowCount();
}
BENCHMARK(recordListSet10k)->Unit(benchmark::kMillisecond);

void recordListSortByMoney10k(benchmark::State& state) {
    vk::RecordListModel<Row> model(columns());
    model.setRecords(rows(10000));
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    int order = 0;
    for (auto _ : state) {
        proxy.sort(1, (order++ % 2) ? Qt::AscendingOrder : Qt::DescendingOrder);
        benchmark::DoNotOptimize(recordListReadVisibleRows(proxy));
    }
}
BENCHMARK(recordListSortByMoney10k)->Unit(benchmark::kMillisecond);

void recordListSortByText10k(benchmark::State& state) {
    vk::RecordListModel<Row> model(columns());
    model.setRecords(rows(10000));
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    int order = 0;
    for (auto _ : state) {
        proxy.sort(0, (order++ % 2) ? Qt::AscendingOrder : Qt::DescendingOrder);
        benchmark::DoNotOptimize(recordListReadVisibleRows(proxy));
    }
}
BENCHMARK(recordListSortByText10k)->Unit(benchmark::kMillisecond);

void recordListFilter10k(benchmark::State& state) {
    vk::RecordListModel<Row> model(columns());
    model.setRecords(rows(10000));
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    int i = 0;
    int kept = 0;
    for (auto _ : state) {
        proxy.setFilterText((i++ % 2) ? QStringLiteral("conceicao 12") : QStringLiteral("cliente 9"));
        kept = recordListReadVisibleRows(proxy);
    }
    state.counters["rows_kept"] = kept;
}
BENCHMARK(recordListFilter10k)->Unit(benchmark::kMillisecond);

// A list sorted by its text column loaded again (a refresh: the texts it showed before): the
// rows replaced and sorted again before the view shows them. Goal: 25 ms.
void recordListSetThenSortByText10k(benchmark::State& state) {
    const std::vector<Row> data = rows(10000);
    vk::RecordListModel<Row> model(columns());
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0, Qt::AscendingOrder);
    for (auto _ : state) {
        model.setRecords(data);
        benchmark::DoNotOptimize(recordListReadVisibleRows(proxy));
    }
}
BENCHMARK(recordListSetThenSortByText10k)->Unit(benchmark::kMillisecond);

// The same with texts new to the list in every load, so that no collation key is at hand: what
// a first load costs, or a load of a list that changed throughout.
void recordListSetThenSortByNewTexts10k(benchmark::State& state) {
    vk::RecordListModel<Row> model(columns());
    vk::RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0, Qt::AscendingOrder);
    int load = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Row> data = rows(10000);
        const QString suffix = QStringLiteral(" %1").arg(++load);
        for (Row& row : data) row.name += suffix;
        state.ResumeTiming();
        model.setRecords(data);
        benchmark::DoNotOptimize(recordListReadVisibleRows(proxy));
    }
}
BENCHMARK(recordListSetThenSortByNewTexts10k)->Unit(benchmark::kMillisecond);

}  // namespace
