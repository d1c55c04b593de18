#pragma once

#include "support/fake_api_server.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace vk::test {

// The month summary and performance endpoints: the snapshot, the purchase quantities and the
// applied summary answer per window start ("yyyy-MM-dd"), so each month gets its own figures.
// Snapshots can be held, for answers that arrive out of order.
struct FinanceResumoTestServer {
    // Snapshot body by the month's first day; the default for any other month.
    QHash<QString, QByteArray> snapshots;
    QByteArray defaultSnapshot = R"({"totalPurchases": 800, "totalSales": 1500, "orderCount": 12,
        "totalExpenses": 900, "totalRevenue": 1500, "expenseBreakdown": {"Compras": 800, "Suprimentos": 100},
        "revenueBreakdown": {"Vendas sucata": 1200, "Produtos recuperados": 300},
        "purchasesCount": 7, "salesCount": 4, "recuperadosSalesCount": 1})";
    int snapshotStatus = 200;
    bool holdSnapshots = false;
    // Weight and value bought, by the window's start day.
    QHash<QString, QByteArray> quantities;
    QHash<QString, QByteArray> summaries;
    QByteArray performance = R"({"lucroProjetadoTotal": 1000, "valorTotalEstoque": 5000, "materiais": []})";
    bool holdPerformance = false;
    QByteArray materials = "[]";
    int materialsStatus = 200;

    static QString startDay(const RecordedRequest& request) {
        return request.query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded).left(10);
    }

    void install(FakeApiServer& server) {
        server.on("GET", "/api/finance/snapshot", [this](const RecordedRequest& request) {
            FakeResponse r =
                FakeResponse::json(snapshotStatus, snapshots.value(startDay(request), defaultSnapshot));
            r.held = holdSnapshots;
            return r;
        });
        server.on("GET", "/api/orders/material-quantities", [this](const RecordedRequest& request) {
            return FakeResponse::json(
                200, quantities.value(startDay(request), R"({"data": [], "totalWeight": 0})"));
        });
        server.on("GET", "/api/orders/applied-summary", [this](const RecordedRequest& request) {
            return FakeResponse::json(200, summaries.value(startDay(request), R"({"total_compras": 0})"));
        });
        server.on("GET", "/api/finance/performance", [this](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, performance);
            r.held = holdPerformance;
            return r;
        });
        server.on("GET", "/api/materials",
                  [this](const RecordedRequest&) { return FakeResponse::json(materialsStatus, materials); });
        // What the data source reads when the snapshot fails: nothing.
        server.onJson("GET", "/api/orders", 200, "[]");
        server.onJson("GET", "/api/inventory*", 200, "[]");
    }
};

}  // namespace vk::test
