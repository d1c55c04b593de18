#include "presentation/features/caixa/utils/caixa_timeline.h"
#include "utils/cupom_wedge_detector.h"

#include <benchmark/benchmark.h>

#include <QKeyEvent>

#include <memory>
#include <vector>

namespace bench_caixa_scanners_detail {

// The wedge sees every key press of the program: a person's typing (no Enter), per event.
void wedgeKeyEvents(benchmark::State& state) {
    vk::CupomWedgeDetector detector([](const QString&) {});
    std::vector<std::unique_ptr<QKeyEvent>> events;
    for (int i = 0; i < 10000; ++i) {
        const QChar c(QLatin1Char(static_cast<char>('0' + i % 10)));
        events.push_back(
            std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_0 + i % 10, Qt::NoModifier, QString(c)));
    }
    for (auto _ : state) {
        for (const auto& e : events) benchmark::DoNotOptimize(detector.handleKeyEvent(*e));
        detector.reset();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(events.size()));
}
BENCHMARK(wedgeKeyEvents);

// The timeline of 2,000 movements with 300 sessions.
void timelineRows(benchmark::State& state) {
    QList<vk::CashMovement> movements;
    for (int i = 0; i < 2000; ++i) {
        vk::CashMovement m;
        m.id = i + 1;
        m.type = i % 3 == 0 ? QStringLiteral("saida_dinheiro") : QStringLiteral("entrada_pix");
        m.value = 10.0 + i;
        m.dateTime = QStringLiteral("2026-01-%1T%2:%3:00")
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(i % 24, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'));
        m.user = QStringLiteral("Ana");
        m.orderNumber = i % 2 ? QString::number(1000 + i) : QString();
        m.clientName = QStringLiteral("Cliente");
        movements.append(m);
    }
    QList<vk::CashSessionHistoryEntry> sessions;
    for (int i = 0; i < 300; ++i) {
        vk::CashSessionHistoryEntry s;
        s.id = i + 1;
        s.openedAt = QStringLiteral("2026-01-%1T08:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        s.closedAt = QStringLiteral("2026-01-%1T18:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        s.operatorName = QStringLiteral("joao");
        sessions.append(s);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(vk::caixa::buildTimelineRows(movements, sessions, std::nullopt));
}
BENCHMARK(timelineRows)->Unit(benchmark::kMillisecond);

}  // namespace bench_caixa_scanners_detail
