#pragma once

#include "support/fake_api_server.h"

#include <QByteArray>

namespace vk::test {

// The finance endpoints of the company server as the "Hoje" tab reads them. Each answer can be
// changed between loads; the snapshot can be held until the test releases it.
struct FinanceTestServer {
    int snapshotStatus = 200;
    QByteArray snapshot = R"({"totalPurchases": 120.5, "totalSales": 300, "orderCount": 5,
        "totalExpenses": 190.5, "totalRevenue": 350, "cashBalance": 0, "projectedRevenue": 0,
        "totalRecuperadosSales": 50, "expenseBreakdown": {"Compras": 120.5, "Suprimentos": 20},
        "revenueBreakdown": {"Vendas sucata": 300, "Produtos recuperados": 50},
        "revenueTrend": [{"label": "2026-01", "total": 350}, {"label": "2025-12", "total": 900}],
        "purchasesCount": 4, "salesCount": 3, "recuperadosSalesCount": 1})";
    bool holdSnapshot = false;
    // Today's page of orders (asked with a date window) and the latest orders (no window, what
    // the data source reads when the snapshot fails).
    QByteArray dayOrders = "[]";
    QByteArray latestOrders = "[]";
    int ordersStatus = 200;
    QByteArray payments = R"([{"value": 50, "paymentDate": "2026-01-15T09:30:00"},
        {"valor": "1.000,00", "data_pagamento": "2026-01-14T23:30:00", "data": "2026-01-15T08:00:00"},
        {"value": 7}])";
    int paymentsStatus = 200;
    QByteArray clientEntries = "[]";
    int clientEntriesStatus = 200;

    void install(FakeApiServer& server) {
        server.on("GET", "/api/finance/snapshot", [this](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(snapshotStatus, snapshot);
            r.held = holdSnapshot;
            return r;
        });
        server.onJson("GET", "/api/materials", 200, "[]");
        server.on("GET", "/api/orders", [this](const RecordedRequest& request) {
            return FakeResponse::json(
                ordersStatus, request.query.hasQueryItem(QStringLiteral("start")) ? dayOrders : latestOrders);
        });
        server.on("GET", "/api/finance/employee-payments",
                  [this](const RecordedRequest&) { return FakeResponse::json(paymentsStatus, payments); });
        server.on("GET", "/api/finance/client-entries", [this](const RecordedRequest&) {
            return FakeResponse::json(clientEntriesStatus, clientEntries);
        });
    }
};

}  // namespace vk::test
