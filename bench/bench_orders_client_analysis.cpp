/*
 * Times the grouping of purchases by payee together with the summing of each group's materials, on
 * generated data held in memory. The generator gives the order rows and, apart from them, a map
 * from order number to material lines. The rows are grouped first, then each group's orders are
 * summed with the help of that map, so an order's number must be the same text in both.
 */
#include "presentation/features/orders/utils/orders_client_analysis_rules.h"

#include <QByteArray>
#include <QMap>

#include <benchmark/benchmark.h>

namespace bench_orders_client_analysis_detail {

// A period's purchases as the payment-range read gives them: 400 payees (one in ten orders of no
// known payee), each order with two or three material lines, prices partly written as text.
struct Period {
    QList<vk::JsonObject> rows;
    QMap<QString, QList<vk::JsonObject>> items;
};

Period period(int count) {
    static const char* materials[] = {"Cobre", "Alumínio", "Ferro", "Latão", "Inox", "Bateria", "Plástico"};
    Period out;
    out.rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(100000 + i);
        // As 400 is a multiple of 10, payee numbers ending in 0 always fall to the "Avulso"
        // branch, which has seven names and no pagamentoId. The other branch is left with 360
        // distinct payees.
        const int payee = i % 400;
        QByteArray row = "{\"orderNumber\":\"" + number.toUtf8() + "\",\"usuario\":\"joao\",";
        if (i % 10 == 0)
            row += "\"fornecedor\":\"Avulso " + QByteArray::number(i % 7) + "\"}";
        else
            row += "\"clientName\":\"Fornecedor " + QByteArray::number(payee) +
                   "\",\"pagamentoId\":" + QByteArray::number(payee + 1) + ",\"chave_pix\":\"pix" +
                   QByteArray::number(payee) + "@banco\"}";
        out.rows.append(vk::JsonObject::parse(row));
        QList<vk::JsonObject> lines;
        // Even orders get two lines and odd ones three, with neighbouring names from the seven, so
        // no material repeats within an order: order 5 has Bateria, Plástico and Cobre. Their
        // unitPrice is text ("2,50", "3,50", "4,50"), while valor_venda is a plain number.
        for (int k = 0; k < 2 + i % 2; ++k) {
            const char* name = materials[(i + k) % 7];
            lines.append(vk::JsonObject::parse(QByteArray("{\"material\":\"") + name +
                                               "\",\"quantity\":" + QByteArray::number(10 + i % 90) +
                                               ",\"unitPrice\":\"" + QByteArray::number(2 + k) +
                                               ",50\",\"valor_venda\":" + QByteArray::number(4 + k) + "}"));
        }
        out.items.insert(number, lines);
    }
    return out;
}

}  // namespace bench_orders_client_analysis_detail

// Grouping 5,000 purchases by payee and summing every group's materials (goal: under 50 ms).
void ordersClientAnalysisGrouping5000(benchmark::State& state) {
    const auto input = bench_orders_client_analysis_detail::period(5000);
    for (auto _ : state) {
        const vk::orders_client_analysis::ClientAnalysis analysis =
            vk::orders_client_analysis::groupClientAnalysis(input.rows, std::nullopt);
        // Adding up the groups' totals gives DoNotOptimize a value that depends on each sum, so
        // none can be dropped.
        double total = 0;
        for (const auto& entry : analysis.entries)
            total += vk::orders_client_analysis::materialRows(analysis.ordersByGroup.value(entry.groupKey),
                                                              input.items)
                         .total;
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * input.rows.size());
}
BENCHMARK(ordersClientAnalysisGrouping5000)->Unit(benchmark::kMillisecond);
