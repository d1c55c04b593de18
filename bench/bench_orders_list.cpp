/*
 * Times two steps of the order list by themselves: filtering loaded rows by a query and a month,
 * and turning raw key and value rows into orders. Both go through static functions of the
 * controller on generated data, so no server or widget takes part. The filter is given the same
 * fixed moment that the rows are dated back from, so its result doesn't change with the day of the
 * run.
 */
#include "presentation/features/orders/controller/orders_controller.h"

#include <benchmark/benchmark.h>

#include <QVariantMap>

namespace {

const QDateTime kNow(QDate(2026, 12, 15), QTime(15, 0));

// 5,000 loaded rows across the last 50 days, purchases and sales mixed.
vk::OrdersState loadedState(int rows) {
    vk::OrdersState s;
    for (int i = 0; i < rows; ++i) {
        vk::OrderSummary r;
        r.orderNumber = QString::number(500000 + i);
        r.clientName = QStringLiteral("Ferro Velho São João %1").arg(i % 211);
        r.total = i * 1.75;
        // Steps of 860 seconds give about 100 rows a day, so row 4,999 lies 49.8 days back.
        r.timestamp = kNow.addSecs(-qint64(i) * 860);
        r.transactionType = i % 3 ? QStringLiteral("compra") : QStringLiteral("venda");
        s.orders.append(r);
    }
    return s;
}

void filterOrders5000TwoWords(benchmark::State& state) {
    vk::OrdersState s = loadedState(5000);
    // The first word is in each client name, with a capital there; the second is only in the order
    // numbers 500100 to 500199.
    s.query = QStringLiteral("joão 5001");
    s.filter = vk::OrdersFilter::month;
    for (auto _ : state) benchmark::DoNotOptimize(vk::OrdersController::filterOrders(s, kNow));
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(filterOrders5000TwoWords)->Unit(benchmark::kMicrosecond);

// A 1,000-row page as the order list reads it, mixed key spellings and date forms.
QList<QVariantMap> pageRows(int rows) {
    QList<QVariantMap> out;
    for (int i = 0; i < rows; ++i) {
        QVariantMap m;
        // Each row carries one spelling of the number and one of the date: row 0 has orderNumber
        // and an integer timestamp, row 1 numero_pedido and a date as text.
        m.insert(i % 2 ? QStringLiteral("numero_pedido") : QStringLiteral("orderNumber"), 100000 + i);
        m.insert(QStringLiteral("nome_cliente"), QStringLiteral("Cliente %1").arg(i));
        m.insert(QStringLiteral("total"), QStringLiteral("%1,50").arg(i));
        // 10 + i % 50 keeps the minutes between 10 and 59, so they have two digits without
        // padding.
        if (i % 2)
            m.insert(QStringLiteral("data_hora"), QStringLiteral("2026-12-15T10:%1:00Z").arg(10 + i % 50));
        else
            m.insert(QStringLiteral("timestamp"), qint64(1765800000) + i);
        m.insert(QStringLiteral("tipo"), i % 3 ? QStringLiteral("compra") : QStringLiteral("venda"));
        m.insert(QStringLiteral("status_pagamento"), QStringLiteral("pendente"));
        m.insert(QStringLiteral("cliente_id"), i % 97);
        out.append(m);
    }
    return out;
}

void parseOrderRows1000(benchmark::State& state) {
    const QList<QVariantMap> rows = pageRows(1000);
    for (auto _ : state) {
        for (const QVariantMap& row : rows)
            benchmark::DoNotOptimize(vk::OrdersController::parseOrderRow(row));
    }
    // One iteration parses the whole page, so the time shown is per page and the item rate is per
    // row.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(parseOrderRows1000)->Unit(benchmark::kMicrosecond);

}  // namespace
