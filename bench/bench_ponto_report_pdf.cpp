/*
 * Times the rendering of the attendance report as a PDF. The sections are filled by hand with
 * finished texts and totals, so no attendance calculation takes part in the measurement. They go
 * into one builder before the loop, and each iteration renders the same 20 sections of 31 rows,
 * 620 day rows in all.
 */
#include "bench_support.h"
#include "presentation/features/employees/utils/ponto_relatorio_pdf.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench_ponto_report_pdf_detail {

// Twenty employees over a month of 31 days, four punches on every working day.
QList<vk::PontoRelatorioColaboradorSecao> secoes() {
    QList<vk::PontoRelatorioColaboradorSecao> out;
    for (int pessoa = 0; pessoa < 20; ++pessoa) {
        vk::PontoRelatorioColaboradorSecao s;
        s.nome = QStringLiteral("Colaborador %1 da Silva").arg(pessoa);
        // Padded to two digits: person 7 gets the ending 07.
        s.cpfFormatado = QStringLiteral("123.456.789-%1").arg(pessoa, 2, 10, QLatin1Char('0'));
        s.codigo = 100 + pessoa;
        // The totals are set, not added up from the rows. The expected 176 hours equal 22 weekdays
        // of 8 hours in March 2026.
        s.apuracao.totalTrabalhado = std::chrono::hours(170);
        s.apuracao.totalEsperado = std::chrono::hours(176);
        for (int d = 0; d < 31; ++d) {
            vk::PontoRelatorioDiaLinha l;
            l.data = QDate(2026, 3, 1).addDays(d);
            l.diaSemanaAbrev = vk::PontoRelatorioService::diaSemanaAbrev(l.data.dayOfWeek());
            // Saturdays and Sundays keep their row but have an empty punch list.
            if (l.data.dayOfWeek() <= 5)
                l.batidas = {QStringLiteral("07:58 Entrada"), QStringLiteral("12:01 Saida intervalo"),
                             QStringLiteral("13:02 Volta intervalo"), QStringLiteral("17:04 Saida")};
            l.horasTrabalhadas = QStringLiteral("8h05min");
            l.horasPrevistas = QStringLiteral("8h");
            l.saldo = QStringLiteral("+5min");
            l.situacao = QStringLiteral("Normal");
            s.linhas.append(l);
        }
        out.append(s);
    }
    return out;
}

void pontoReportPdf(benchmark::State& state) {
    vk::bench::ensureApplication();
    const vk::PontoRelatorioPdfBuilder builder(QStringLiteral("01/03/2026 - 31/03/2026"), secoes(),
                                               vk::CompanyProfile{});
    // A fixed issue time gives every render the same input.
    const QDateTime emitido(QDate(2026, 3, 31), QTime(18, 0));
    for (auto _ : state) benchmark::DoNotOptimize(builder.render(true, emitido).size());
}
BENCHMARK(pontoReportPdf)->Unit(benchmark::kMillisecond);

}  // namespace bench_ponto_report_pdf_detail
