/*
 * Times the selection dialog's controller, without any widget, as the query changes over 5,000
 * labels shown 50 to a page.
 */
#include "presentation/widgets/selection_dialog_state.h"

#include <benchmark/benchmark.h>

namespace {

QStringList selectionLabels(int n) {
    QStringList out;
    out.reserve(n);
    // 7919 shares no factor with 5000, so the numbers are all distinct but out of order (00000,
    // 02919, 00838), which leaves the sort real work.
    for (int i = 0; i < n; ++i)
        out.append(
            QStringLiteral("Cliente Conceição %1 Sucatas").arg((i * 7919) % n, 5, 10, QLatin1Char('0')));
    return out;
}

// One keystroke in the picker: filter, sort and page the whole list again.
void selectionKeystroke5k(benchmark::State& state) {
    vk::SelectionDialogController controller(selectionLabels(5000), {}, 50);
    const QString queries[] = {QStringLiteral("c"), QStringLiteral("co"), QStringLiteral("con"),
                               QStringLiteral("12"), QString()};
    std::size_t i = 0;
    for (auto _ : state) {
        controller.setQuery(queries[i++ % std::size(queries)]);
        benchmark::DoNotOptimize(controller.state().pageItems.data());
    }
}
BENCHMARK(selectionKeystroke5k)->Unit(benchmark::kMillisecond);

}  // namespace
