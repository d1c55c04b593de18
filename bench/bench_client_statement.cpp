/*
 * Times three uses of one generated account history: grouping it into statement rows, deriving its
 * credit cycles and rendering the statement as PDF. The history is the same on every run and is
 * built outside the loops. The PDF benchmark also derives the cycles beforehand, so its time is
 * that of rendering alone.
 */
#include "bench_support.h"
#include "domain/usecases/client_credit_cycles.h"
#include "presentation/features/clients/utils/client_account_statement_pdf.h"
#include "presentation/features/clients/utils/client_statement_rules.h"

#include <benchmark/benchmark.h>

namespace bench_client_statement_detail {

// A long-standing client: 2,000 movements, advances and barters paid off in grouped payments
// (some tagged, some split within the same second), a few reversed, newest first as loaded.
QList<vk::ClientAccountEntry> generatedMovements() {
    QList<vk::ClientAccountEntry> rows;
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    double saldo = 0;
    for (int i = 0; i < 2000; ++i) {
        vk::ClientAccountEntry e;
        e.id = i + 1;
        const int kind = i % 5;
        if (kind == 0 || kind == 1) {
            e.tipoMovimento = kind == 0 ? QStringLiteral("ADIANTAMENTO") : QStringLiteral("PERMUTA");
            e.valor = -(50.0 + (i % 13) * 10);
        } else {
            e.tipoMovimento = QStringLiteral("PAGAMENTO_CLIENTE");
            e.valor = 20.0 + (i % 7) * 5;
            // The three payments of a group of five share one order number, which is what allows
            // them to be grouped.
            e.pedidoId = 1000 + i / 5;
            e.origem = QStringLiteral("VENDA");
            // Names the group's advance by id. For i = 7 the tag is "ref_mov:6", and id 6 belongs
            // to i = 5 because ids are i + 1.
            if (kind == 2) e.observacao = QStringLiteral("ref_mov:%1").arg(i - 1);
        }
        // 97 shares no factor with 5, so the reversals fall on advances, barters and payments
        // alike.
        if (i % 97 == 0) e.status = QStringLiteral("ESTORNADO");
        // Groups are an hour apart. In the second one the advance and the last two payments fall
        // at 09:00:00, the barter at 09:00:01 and the tagged payment at 09:00:02, so the id, not
        // the date, gives the order in which the balance ran.
        e.dataMovimento = start.addSecs((i / 5) * 3600 + (kind >= 3 ? 0 : kind));
        saldo += e.valor;
        e.saldoApos = saldo;
        // The balance has to be summed oldest first, so the newest-first order comes from
        // prepending.
        rows.prepend(e);
    }
    return rows;
}

}  // namespace bench_client_statement_detail

static void BM_ClientStatementRows(benchmark::State& state) {
    const auto all = bench_client_statement_detail::generatedMovements();
    for (auto _ : state) {
        auto rows = vk::buildClientStatementRows(all, QStringLiteral("dd/MM/yyyy"), all);
        int marks = 0;
        // Every row's label is looked up against the full list, so a lookup that scans it would
        // cost rows times movements.
        for (const auto& row : rows)
            if (vk::ClientStatementRules::abatimentoPedidoLabel(row.representative(), all)) ++marks;
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(marks);
    }
}
BENCHMARK(BM_ClientStatementRows)->Unit(benchmark::kMillisecond);

static void BM_ClientCreditCycles(benchmark::State& state) {
    const auto all = bench_client_statement_detail::generatedMovements();
    for (auto _ : state) benchmark::DoNotOptimize(vk::buildClientCreditCycleViews(all));
}
BENCHMARK(BM_ClientCreditCycles)->Unit(benchmark::kMillisecond);

static void BM_ClientStatementPdf(benchmark::State& state) {
    // Fonts need a GUI application: the runner's one.
    vk::bench::ensureApplication();
    vk::ClientAccountStatementPdfInput in;
    in.clientName = QStringLiteral("Cliente de muitos anos");
    in.filterDescription = QStringLiteral("periodo: todos");
    in.issuedAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    in.allMovements = bench_client_statement_detail::generatedMovements();
    in.movements = in.allMovements;
    in.cycles = vk::buildClientCreditCycleViews(in.allMovements);
    // A set figure, not the sum of the movements.
    in.balance = -1234.5;
    for (auto _ : state) benchmark::DoNotOptimize(vk::ClientAccountStatementPdf::render(in, {}));
}
// The count is fixed at two, so the library does not search for one by repeating the render.
BENCHMARK(BM_ClientStatementPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
