#include "bench_support.h"
#include "core/json/json.h"
#include "presentation/features/supplies/utils/epi_entregas_report_pdf.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace bench_epi_entregas_report_detail {

// A month of 2,000 deliveries to 60 employees, as the withdrawal history lists them.
QList<vk::JsonObject> entregas() {
    QList<vk::JsonObject> out;
    out.reserve(2000);
    const QDateTime inicio(QDate(2026, 11, 1), QTime(7, 0));
    for (int i = 0; i < 2000; ++i) {
        vk::Json m = vk::Json::object();
        m["origem"] = "EPI_FUNCIONARIO";
        m["funcionario_nome"] = QStringLiteral("Colaborador Araújo %1").arg(i % 60).toStdString();
        m["matricula_ponto"] = QString::number(1000 + i % 60).toStdString();
        m["item_nome"] = (i % 3 ? "Luva de raspa" : "Óculos de proteção");
        m["quantidade"] = 1 + i % 3;
        m["data_movimentacao"] = inicio.addSecs(qint64(i) * 1300).toString(Qt::ISODate).toStdString();
        out.append(vk::JsonObject(m));
    }
    return out;
}

}  // namespace bench_epi_entregas_report_detail

// Collecting the deliveries and drawing the report (goal: under 2 s in a release build). The
// company switch and profile are reads before drawing, left out.
void epiEntregasReport2000(benchmark::State& state) {
    namespace d = bench_epi_entregas_report_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::JsonObject> input = d::entregas();
    const QDateTime agora(QDate(2026, 12, 1), QTime(9, 0));
    // The font database is loaded once per process, not per document.
    benchmark::DoNotOptimize(vk::EpiEntregasReportPdfBuilder(QString(), {}, {}).render(false, agora).size());
    for (auto _ : state) {
        const vk::EpiEntregasReportPdfBuilder builder(QStringLiteral("01/11/2026 até 30/11/2026"),
                                                      vk::coletarEntregasEpi(input), vk::CompanyProfile{});
        benchmark::DoNotOptimize(builder.render(true, agora).size());
    }
    state.SetItemsProcessed(state.iterations() * input.size());
}
BENCHMARK(epiEntregasReport2000)->Unit(benchmark::kMillisecond)->Iterations(1);
