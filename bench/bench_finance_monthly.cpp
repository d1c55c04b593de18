#include "presentation/features/finance/utils/finance_today.h"

#include <benchmark/benchmark.h>

namespace bench_finance_monthly_detail {

// Every client entry of a large yard: 50,000 over five years, two in three of them sales, one
// in fifty without a date.
const QList<vk::FinanceClientEntry>& entries() {
    static const QList<vk::FinanceClientEntry> all = [] {
        QList<vk::FinanceClientEntry> out;
        out.reserve(50000);
        const QDateTime start(QDate(2021, 1, 1), QTime(8, 0));
        for (int i = 0; i < 50000; ++i) {
            vk::FinanceClientEntry e;
            e.type = i % 3 == 0 ? QStringLiteral("compra")
                                : (i % 3 == 1 ? QStringLiteral("venda") : QStringLiteral("SALE"));
            e.total = 10.0 + (i % 97);
            if (i % 50 != 0) e.transactionDate = start.addSecs(qint64(i) * 3150);
            out.append(e);
        }
        return out;
    }();
    return all;
}

// "Receitas por mês" with no trend: every entry grouped per month, then sorted.
void groupEveryClientEntry(benchmark::State& bench) {
    const QList<vk::FinanceClientEntry>& all = entries();
    for (auto _ : bench) benchmark::DoNotOptimize(vk::financeMonthlyRows({}, all));
}
BENCHMARK(groupEveryClientEntry)->Unit(benchmark::kMillisecond);

}  // namespace bench_finance_monthly_detail
