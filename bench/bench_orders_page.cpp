#include "infrastructure/sales/orders_page_parser.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// A page as the server sends it: 1,000 orders of 5 lines each, day-first dates on half of them.
QByteArray generatedPage(int orders, int lines) {
    QByteArray out = R"({"data": [)";
    for (int i = 0; i < orders; ++i) {
        if (i) out += ',';
        out += "{\"numero_pedido\": \"" + QByteArray::number(100000 + i) +
               "\", \"nome_cliente\": \"Cliente " + QByteArray::number(i) +
               "\", \"cliente_id\": " + QByteArray::number(i % 97) +
               ", \"tipo\": \"purchase\", \"usuario\": \"maria\", \"codigo_autenticacao\": \"AB" +
               QByteArray::number(i) + "\", \"total\": \"" + QByteArray::number(i * 3.5, 'f', 2) + "\", ";
        if (i % 2)
            out += "\"data_hora\": \"05/01/2024 10:" + QByteArray::number(10 + i % 50) + "\"";
        else
            out += "\"timestamp\": \"2024-01-05T10:" + QByteArray::number(10 + i % 50) + ":00\"";
        out += ", \"items\": [";
        for (int l = 0; l < lines; ++l) {
            if (l) out += ',';
            out += "{\"id\": " + QByteArray::number(i * 10 + l) +
                   ", \"material\": \"Cobre\", \"quantity\": 12.5, \"unitPrice\": 30.25, \"material_id\": 7}";
        }
        out += "]}";
    }
    out +=
        R"(], "page": 1, "pageSize": 1000, "total": 52000, "totalValor": "1234,56", "meta": {"has_more": true}})";
    return out;
}

void parseOrdersPage1000x5(benchmark::State& state) {
    const QByteArray body = generatedPage(1000, 5);
    for (auto _ : state) benchmark::DoNotOptimize(vk::buildOrdersPage(body, 1000));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["body_KiB"] = double(body.size()) / 1024.0;
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(parseOrdersPage1000x5)->Unit(benchmark::kMillisecond);

}  // namespace
