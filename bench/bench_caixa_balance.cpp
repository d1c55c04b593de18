#include "presentation/features/caixa/utils/caixa_balance.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// A busy period as the cash desk loads it: 2,000 movements of every method, some reversed,
// some reversal launches, timed around the session's opening.
QList<vk::CashMovement> generatedMovements() {
    const QStringList types{QStringLiteral("entrada_dinheiro"), QStringLiteral("saida_dinheiro"),
                            QStringLiteral("entrada_pix"),      QStringLiteral("saida_pix"),
                            QStringLiteral("entrada_cartao"),   QStringLiteral("saida_transferencia"),
                            QStringLiteral("Saída_Dinheiro"),   QStringLiteral("estorno_saida_dinheiro"),
                            QStringLiteral("entrada_permuta"),  QStringLiteral("saida_abatimento")};
    QList<vk::CashMovement> rows;
    for (int i = 0; i < 2000; ++i) {
        vk::CashMovement m;
        m.id = i + 1;
        m.type = types[i % types.size()];
        m.value = 10.0 + (i % 97) * 1.25;
        m.status = i % 31 == 0 ? QStringLiteral("ESTORNADO") : QStringLiteral("ATIVO");
        m.dateTime = QStringLiteral("2026-01-15T%1:%2:00")
                         .arg(6 + (i / 60) % 12, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'));
        rows.append(m);
    }
    return rows;
}

void summariesAndAvailableBalance(benchmark::State& state) {
    const QList<vk::CashMovement> rows = generatedMovements();
    vk::CashSessionStatus status;
    status.hasOpenSession = true;
    status.initialBalance = 100.0;
    status.openedAt = QStringLiteral("2026-01-15T09:00:00");
    vk::CashSummary summary;
    summary.saldoDisponivel = 100.0;  // equal to the base: the loaded movements decide
    const std::optional<vk::CashSummary> loaded = summary;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vk::caixa::buildPaymentMethodSummaries(rows));
        benchmark::DoNotOptimize(vk::caixa::resolveAvailableCashBalance(status, loaded, rows));
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}
BENCHMARK(summariesAndAvailableBalance)->Unit(benchmark::kMillisecond);

}  // namespace
