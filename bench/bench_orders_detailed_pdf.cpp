#include "bench_http_server.h"
#include "bench_support.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "services/fiscal_export/marked_orders_pdf.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace bench_orders_detailed_pdf_detail {

// Orders of five lines each, purchases and sales mixed, numbers as the server sends them
// (some as text with a decimal comma).
QList<vk::MarkedOrderPdfEntry> entries(int count) {
    static const char* materials[] = {"Cobre mel", "Alumínio lata", "Ferro misto",  "Latão",
                                      "Inox 304",  "Bateria",       "Plástico PET", "Papelão"};
    QList<vk::MarkedOrderPdfEntry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        vk::MarkedOrderPdfEntry e;
        e.orderNumber = QString::number(100000 + i);
        e.counterpartName = QStringLiteral("Ferro Velho São João %1").arg(i % 300);
        e.total = 250.0 + i % 97;
        e.typeLabel = i % 4 == 0 ? QStringLiteral("Venda") : QStringLiteral("Compra");
        e.timestamp = QDateTime(QDate(2026, 1, 1 + i % 28), QTime(8 + i % 10, i % 60));
        for (int l = 0; l < 5; ++l) {
            const QByteArray json =
                QStringLiteral(R"({"material":"%1","quantity":"%2,5","valor_unitario":%3})")
                    .arg(QString::fromUtf8(materials[(i + l) % 8]))
                    .arg(1 + (i * 7 + l) % 90)
                    .arg(3 + l)
                    .toUtf8();
            e.items.append(vk::JsonObject::parse(json));
        }
        out.append(std::move(e));
    }
    return out;
}

// The marked orders as the list holds them: purchases and sales mixed, 300 counterparts.
QList<vk::OrderSummary> summaries(int count) {
    QList<vk::OrderSummary> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        vk::OrderSummary o;
        o.orderNumber = QString::number(100000 + i);
        o.clientName = QStringLiteral("Ferro Velho São João %1").arg(i % 300);
        o.total = 250.0 + i % 97;
        o.timestamp = QDateTime(QDate(2026, 1, 1 + i % 28), QTime(8 + i % 10, i % 60));
        o.transactionType = i % 4 == 0 ? QStringLiteral("venda") : QStringLiteral("compra");
        out.append(o);
    }
    return out;
}

// The server's answer to a batch of the orders' lines: five lines for every number asked.
vk::bench::HttpReply itemsBatch(const vk::bench::HttpRequest& request) {
    static const char* materials[] = {"Cobre mel", "Alumínio lata", "Ferro misto",  "Latão",
                                      "Inox 304",  "Bateria",       "Plástico PET", "Papelão"};
    vk::bench::HttpReply reply;
    if (request.method != "POST" || !request.path.startsWith("/api/orders/items-batch")) {
        reply.status = 404;
        reply.body = "{}";
        return reply;
    }
    const QJsonArray numbers =
        QJsonDocument::fromJson(request.body).object().value("order_numbers").toArray();
    QJsonObject answer;
    for (const QJsonValue& number : numbers) {
        const int i = number.toString().toInt() - 100000;
        QJsonArray lines;
        for (int l = 0; l < 5; ++l)
            lines.append(QJsonObject{{"material", QString::fromUtf8(materials[(i + l) % 8])},
                                     {"quantity", QStringLiteral("%1,5").arg(1 + (i * 7 + l) % 90)},
                                     {"valor_unitario", 3 + l}});
        answer.insert(number.toString(), lines);
    }
    reply.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    return reply;
}

}  // namespace bench_orders_detailed_pdf_detail

// The material summary of 2,000 orders of five lines (goal: under 20 ms).
void ordersMaterialAggregation2000(benchmark::State& state) {
    const QList<vk::MarkedOrderPdfEntry> input = bench_orders_detailed_pdf_detail::entries(2000);
    for (auto _ : state) {
        const QList<vk::MaterialAggregate> rows = vk::aggregateMaterialsByName(input);
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * input.size() * 5);
}
BENCHMARK(ordersMaterialAggregation2000)->Unit(benchmark::kMillisecond);

// The detailed PDF of 500 mixed orders, grouped by kind (goal: under 2 s in a release build).
void ordersDetailedPdf500(benchmark::State& state) {
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    const QList<vk::MarkedOrderPdfEntry> input = bench_orders_detailed_pdf_detail::entries(500);
    // The font database is loaded once per process, not per document.
    benchmark::DoNotOptimize(vk::buildMarkedOrdersPdfDocument({}).size());
    for (auto _ : state) {
        const QByteArray pdf = vk::buildMarkedOrdersPdfDocument(input);
        benchmark::DoNotOptimize(pdf.size());
    }
    state.SetItemsProcessed(state.iterations() * input.size());
}
BENCHMARK(ordersDetailedPdf500)->Unit(benchmark::kMillisecond);

// The detailed PDF of 2,000 marked orders as the orders screen makes it, against a loopback
// server: their lines read in batches through the program's own client, then the pages drawn
// on the worker (goal: under the 17 s the question before it promises).
void ordersDetailedPdfFromServer2000(benchmark::State& state) {
    namespace d = bench_orders_detailed_pdf_detail;
    if (!vk::bench::ensureApplication()) {
        state.SkipWithError("a QApplication is needed");
        return;
    }
    vk::bench::SignedInDesk desk;
    vk::bench::LoopbackHttpServer server(&d::itemsBatch);
    if (!server.start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    vk::SalesLocalDataSource source(server.baseUrl());
    vk::OrdersController orders(source);
    const QList<vk::OrderSummary> marked = d::summaries(2000);
    vk::OrdersDetailedPdfOptions options;
    options.groupByTransactionType = true;
    const QString title = QStringLiteral("Pedidos selecionados - detalhado");
    benchmark::DoNotOptimize(vk::buildMarkedOrdersPdfDocument({}).size());
    qint64 bytes = 0;
    for (auto _ : state) {
        auto making = [&]() -> QCoro::Task<QByteArray> {
            const QList<vk::MarkedOrderPdfEntry> entries =
                co_await orders.fetchDetailedPdfEntries(marked, {});
            co_return co_await vk::buildOrdersDetailedPdfInBackground(entries, title, options);
        };
        const QByteArray pdf = vk::bench::waitForTask(making());
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdfBytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * marked.size());
}
BENCHMARK(ordersDetailedPdfFromServer2000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
