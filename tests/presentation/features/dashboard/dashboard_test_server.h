#pragma once

#include "support/fake_api_server.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace vk::test {

// The dashboard's two endpoints, answering per window start day ("yyyy-MM-dd") and status
// ("purchase" or "sale"); answers can be held so a test sees every request in flight.
struct DashboardTestServer {
    // Keyed by "<start day>|<status>".
    QHash<QString, QByteArray> summaries;
    QHash<QString, QByteArray> quantities;
    QByteArray defaultSummary = "{\"order_count\": 0, \"total_geral\": 0}";
    QByteArray defaultQuantities = "{\"data\": [], \"totalWeight\": 0}";
    int status = 200;
    bool hold = false;

    static QString key(const QString& day, const char* status) {
        return day + QLatin1Char('|') + QString::fromLatin1(status);
    }
    static QString keyOf(const RecordedRequest& request) {
        return request.query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded).left(10) +
               QLatin1Char('|') + request.query.queryItemValue(QStringLiteral("status"));
    }

    void install(FakeApiServer& server) {
        server.on("GET", "/api/orders/applied-summary", [this](const RecordedRequest& request) {
            FakeResponse r = FakeResponse::json(status, summaries.value(keyOf(request), defaultSummary));
            r.held = hold;
            return r;
        });
        server.on("GET", "/api/orders/material-quantities", [this](const RecordedRequest& request) {
            FakeResponse r = FakeResponse::json(status, quantities.value(keyOf(request), defaultQuantities));
            r.held = hold;
            return r;
        });
    }
};

}  // namespace vk::test
