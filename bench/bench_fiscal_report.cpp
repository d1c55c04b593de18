#include "bench_peak_memory.h"
#include "bench_support.h"
#include "presentation/features/finance/utils/finance_fiscal_report.h"
#include "presentation/features/finance/utils/finance_fiscal_report_pdf.h"

#include <QDateTime>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace bench_fiscal_report_detail {

// One purchase order as the order list, its header and the payee's register leave it.
struct Purchase {
    QString number;
    QVariantMap order;
    QList<QVariantMap> items;
};

// 5,000 of today's purchases by 300 payees, five item lines each from a dozen materials.
QList<Purchase> purchases() {
    static const QStringList materials{
        QStringLiteral("Cobre mel"),       QStringLiteral("Cobre misto"),  QStringLiteral("Alumínio lata"),
        QStringLiteral("Alumínio perfil"), QStringLiteral("Latão"),        QStringLiteral("Ferro pesado"),
        QStringLiteral("Ferro miúdo"),     QStringLiteral("Inox 304"),     QStringLiteral("Papelão"),
        QStringLiteral("Bateria"),         QStringLiteral("Metal branco"), QStringLiteral("Chumbo")};
    const QDateTime day(QDate(2026, 12, 16), QTime(7, 0));
    QList<Purchase> out;
    out.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        const int payee = i % 300;
        Purchase p;
        p.number = QString::number(700000 + i);
        p.order.insert(QStringLiteral("orderNumber"), p.number);
        p.order.insert(QStringLiteral("supplier"), QStringLiteral("Fornecedor São João %1").arg(payee));
        p.order.insert(QStringLiteral("pagamento_id"), payee + 1);
        p.order.insert(QStringLiteral("nome_pix"), QStringLiteral("José da Conceição Araújo %1").arg(payee));
        p.order.insert(QStringLiteral("cpf_cnpj"),
                       QStringLiteral("123.456.789-%1").arg(payee % 100, 2, 10, QLatin1Char('0')));
        p.order.insert(QStringLiteral("telefone"),
                       QStringLiteral("(11) 98765-%1").arg(payee, 4, 10, QLatin1Char('0')));
        p.order.insert(QStringLiteral("tipo_pagamento"),
                       payee % 3 ? QStringLiteral("PIX") : QStringLiteral("Dinheiro"));
        p.order.insert(QStringLiteral("chave_pix"), QStringLiteral("fornecedor%1@exemplo.com.br").arg(payee));
        p.order.insert(QStringLiteral("timestamp"), day.addSecs(qint64(i) * 7));
        double total = 0;
        for (int k = 0; k < 5; ++k) {
            QVariantMap item;
            const double quantity = 10.5 + (i + k) % 40;
            const double price = 2.5 + (i * 5 + k) % 12;
            item.insert(QStringLiteral("material"), materials.at((i + k * 5) % materials.size()));
            item.insert(QStringLiteral("quantity"), quantity);
            item.insert(QStringLiteral("valor"), price);
            item.insert(QStringLiteral("total"), quantity * price);
            total += quantity * price;
            p.items.append(item);
        }
        p.order.insert(QStringLiteral("total"), total);
        out.append(p);
    }
    return out;
}

}  // namespace bench_fiscal_report_detail

// The day's purchases made into order lines, grouped and merged per payee, then the whole
// report drawn (goal: under 3 s and 200 MB peak in a release build). The company block is
// left out: it is a read of the server before drawing, not part of the work measured.
void fiscalReportMergeAndPdf5000(benchmark::State& state) {
    namespace d = bench_fiscal_report_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<d::Purchase> input = d::purchases();
    const QDateTime day(QDate(2026, 12, 16), QTime(18, 0));
    qsizetype groups = 0;
    // The font database is loaded once per process, not per document.
    benchmark::DoNotOptimize(vk::FinanceFiscalReportPdfBuilder(day, {}, day).render({}).size());
    const vk::bench::PeakMemory peak;
    for (auto _ : state) {
        QList<vk::FinanceFiscalPedidoLinha> lines;
        lines.reserve(input.size());
        for (const d::Purchase& p : input)
            lines.append(vk::FinanceFiscalReportAssembly::linhaDoPedido(p.number, p.order, p.items));
        const QList<vk::FinanceFiscalFornecedorGrupo> grupos =
            vk::FinanceFiscalReportAssembly::agruparLinhas(lines);
        groups = grupos.size();
        const vk::FinanceFiscalReportPdfBuilder builder(day, grupos, day);
        const QByteArray pdf = builder.render({});
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["payees"] = double(groups);
    peak.report(state);
    state.SetItemsProcessed(state.iterations() * input.size());
}
BENCHMARK(fiscalReportMergeAndPdf5000)->Unit(benchmark::kMillisecond)->Iterations(1);
