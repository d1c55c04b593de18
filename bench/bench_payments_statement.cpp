/*
 * Times two steps behind the employee payment views: building a statement from 2,000 payments, and
 * turning 10,000 history entries into rows held by a list widget. Both inputs are generated from
 * the loop index before timing starts, so runs are comparable. Only the second benchmark needs the
 * application object.
 */
#include "bench_support.h"
#include "domain/entities/pagamento_funcionario.h"
#include "presentation/features/employees/utils/employee_payments_rules.h"
#include "presentation/features/employees/widgets/payment_rows_list.h"

#include <benchmark/benchmark.h>

namespace bench_payments_statement_detail {

// Ten years of an employee's payments and advances, some undated, values as numbers and texts.
QList<vk::PagamentoFuncionario> generatedPayments() {
    QList<vk::PagamentoFuncionario> out;
    const QDate start(2015, 1, 1);
    for (int i = 0; i < 2000; ++i) {
        vk::PagamentoFuncionario p;
        p.id = QString::number(i + 1);
        // Every third payment is a text value with a decimal comma: i = 3 gives 103.5 and
        // "103,50", while i = 4 gives 1504 and "1504".
        p.valorNumerico = i % 3 != 0;
        p.valor = p.valorNumerico ? 1500.0 + i % 11 : 100.5 + i % 40;
        p.valorTexto = p.valorNumerico ? QString::number(p.valor) : QStringLiteral("%1,50").arg(100 + i % 40);
        if (i % 17 != 0) {
            // 37 and 3650 share no factor and i stays below 3650, so no day repeats and the dates
            // arrive unsorted; i = 100 lands 50 days after the start.
            p.dia = start.addDays((i * 37) % 3650);
            p.diaDoPagamento = true;
            p.dataHora = QDateTime(*p.dia, QTime(10, 0));
        }
        p.tipo = i % 4 == 0 ? QStringLiteral("ADIANTAMENTO") : QStringLiteral("Salário");
        p.usuario = QStringLiteral("rh");
        out << p;
    }
    return out;
}

QList<vk::EmployeePaymentEntry> generatedHistory() {
    QList<vk::EmployeePaymentEntry> out;
    for (int i = 0; i < 10000; ++i) {
        vk::EmployeePaymentEntry e;
        e.employeeCode = QString::number(i % 120);
        e.employeeName = QStringLiteral("Colaborador %1").arg(i % 120);
        // 120 is a multiple of 5, so the entries without a transaction always fall on the same 24
        // employees.
        e.transaction = i % 5 == 0 ? QString() : QStringLiteral("Salário");
        e.amount = 100.0 + i % 900;
        e.paymentId = QString::number(i);
        e.user = QStringLiteral("rh");
        e.paymentDate = QDateTime(QDate(2025, 1, 1).addDays(i % 365), QTime(9, 0));
        out << e;
    }
    return out;
}

}  // namespace bench_payments_statement_detail

static void BM_PaymentsStatement(benchmark::State& state) {
    const auto payments = bench_payments_statement_detail::generatedPayments();
    for (auto _ : state) benchmark::DoNotOptimize(vk::employee_payments::extratoFuncionario(payments));
}
BENCHMARK(BM_PaymentsStatement)->Unit(benchmark::kMillisecond);

static void BM_PaymentsHistoryModel(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("needs a widget application");
        return;
    }
    const auto history = bench_payments_statement_detail::generatedHistory();
    vk::PaymentRowsList list(true);
    for (auto _ : state) {
        // The same list is refilled each iteration, so later rounds also include replacing the
        // previous rows. The list is never shown here.
        list.setRows(vk::historyPaymentRows(history));
        benchmark::DoNotOptimize(list.rows().rowCount());
    }
}
BENCHMARK(BM_PaymentsHistoryModel)->Unit(benchmark::kMillisecond);
