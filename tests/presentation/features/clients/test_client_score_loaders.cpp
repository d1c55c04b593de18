/*
 * Tests how a client's orders and their item lines are gathered from a paged server. The fake
 * routes count their calls or look at the query, page builds the rows they return, and the tests
 * compare the orders kept with the requests sent. loadClientOrders searches by name first and
 * without it only when that finds nothing for the client. Paging goes on after a full page of 300
 * and ends at a short or empty page, at a bound on requests, or with an ApiError.
 */
#include "domain/errors/api_error.h"
#include "presentation/features/clients/utils/client_score_loaders.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vk;
using namespace vk::client_score_loaders;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace client_score_loaders_test_detail {

// A page of `count` orders; order i is numbered `prefix`+i and sold by `name` (client id `id`).
QByteArray page(int count, const QString& prefix, const QString& name, const QString& id = QString(),
                int unnumbered = 0) {
    // The unnumbered rows come after the numbered ones and add to the page's size: 299 and 1 make
    // a full page of 300. Their totals restart at 0 on each call, so two pages can carry equal
    // unnumbered rows.
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        QJsonObject row;
        row.insert("orderNumber", QString(prefix + QString::number(i)));
        row.insert("timestamp", "2026-03-01T10:00:00");
        row.insert("clientName", name);
        if (!id.isEmpty()) row.insert("clienteId", id);
        rows.append(row);
    }
    for (int i = 0; i < unnumbered; ++i) {
        QJsonObject row;
        row.insert("clientName", name);
        row.insert("total", i);
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

ContactSummary client(const QString& nome, const std::optional<QString>& id) {
    ContactSummary c;
    c.nome = nome;
    c.id = id;
    return c;
}

// The query carries only the dates of these two, and the loaders take the end before the start.
const QDateTime kStart(QDate(2011, 3, 20), QTime(0, 0));
const QDateTime kEnd(QDate(2026, 3, 20), QTime(23, 59, 59));

}  // namespace client_score_loaders_test_detail

class ClientScoreLoadersTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void queryOfEachPage() {
        namespace d = client_score_loaders_test_detail;
        DataSourceFixture fx;
        fx.signIn();
        int served = 0;
        fx.server.on("GET", "/api/orders", [&](const RecordedRequest&) {
            // 300 rows fill the limit, so a second page is asked for; its 10 rows end the paging.
            // The prefix keeps the numbers of the two pages apart, so none of the 310 is dropped
            // as a duplicate.
            ++served;
            return FakeResponse::json(
                200, d::page(served == 1 ? 300 : 10, QString("p%1-").arg(served), "Ana", "7"));
        });
        // The name goes in padded and must come out trimmed in both q and cliente.
        const auto orders =
            vk::test::await(loadClientOrders(*fx.dataSource, d::client(" Ana ", "7"), d::kEnd, d::kStart));
        QCOMPARE(orders.size(), 310);
        const auto sent = fx.server.requestsTo("GET", "/api/orders");
        QCOMPARE(sent.size(), 2);
        using Query = QList<QPair<QString, QString>>;
        const Query common{{"start", "2011-03-20"}, {"end", "2026-03-20"}, {"q", "Ana"},
                           {"cliente", "Ana"},      {"cliente_id", "7"},   {"status", "purchase"}};
        // Lists compare in order, so the place of the parameters is tested too. The first page
        // sends no offset at all, not an offset of 0.
        QCOMPARE(sent[0].query.queryItems(QUrl::FullyDecoded), (Query{{"limit", "300"}} + common));
        QCOMPARE(sent[1].query.queryItems(QUrl::FullyDecoded),
                 (Query{{"limit", "300"}, {"offset", "300"}} + common));
    }

    void stopsOnEmptyPageAndBound_data() {
        QTest::addColumn<int>("fullPages");
        QTest::addColumn<int>("expectedRequests");
        QTest::addColumn<int>("expectedOrders");
        QTest::newRow("empty page after a full one") << 1 << 2 << 300;
        // The server has full pages left, but the loader stops after 120 requests: 120 x 300 =
        // 36000.
        QTest::newRow("page bound") << 1000 << 120 << 36000;
    }

    void stopsOnEmptyPageAndBound() {
        namespace d = client_score_loaders_test_detail;
        QFETCH(int, fullPages);
        DataSourceFixture fx;
        fx.signIn();
        int served = 0;
        fx.server.on("GET", "/api/orders", [&](const RecordedRequest&) {
            ++served;
            if (served > fullPages) return FakeResponse::json(200, "[]");
            return FakeResponse::json(200, d::page(300, QString("p%1-").arg(served), "Ana", "7"));
        });
        const auto orders = vk::test::await(
            loadWithQuery(*fx.dataSource, d::client("Ana", "7"), QString("Ana"), d::kEnd, d::kStart));
        QTEST(int(fx.server.requestsTo("GET", "/api/orders").size()), "expectedRequests");
        QTEST(int(orders.size()), "expectedOrders");
    }

    // The first page has 299 numbered rows and one without a number, so it is full and a second is
    // asked for. That one repeats n0 to n4, which are dropped, and brings another unnumbered row,
    // which is kept because it has no number to compare.
    void numbersDeduplicatedUnnumberedKept() {
        namespace d = client_score_loaders_test_detail;
        DataSourceFixture fx;
        fx.signIn();
        int served = 0;
        fx.server.on("GET", "/api/orders", [&](const RecordedRequest&) {
            ++served;
            // The same 299 numbered orders and one unnumbered on both pages.
            return FakeResponse::json(200, d::page(served == 1 ? 299 : 5, "n", "Ana", "7", 1));
        });
        const auto orders = vk::test::await(
            loadWithQuery(*fx.dataSource, d::client("Ana", "7"), QString("Ana"), d::kEnd, d::kStart));
        QCOMPARE(served, 2);
        QCOMPARE(orders.size(), 301);  // 299 numbered, 2 unnumbered
    }

    // The rows found by name carry another name and id, so none is kept for Ana, and that empty
    // result sets off the pass without q.
    void namelessPassOnlyWhenNamedFoundNothing() {
        namespace d = client_score_loaders_test_detail;
        DataSourceFixture fx;
        fx.signIn();
        fx.server.on("GET", "/api/orders", [&](const RecordedRequest& r) {
            // By name the server finds only another client's orders.
            if (r.query.hasQueryItem("q")) return FakeResponse::json(200, d::page(3, "x", "Ana Maria", "8"));
            return FakeResponse::json(200, d::page(2, "a", "Ana", "7"));
        });
        const auto orders =
            vk::test::await(loadClientOrders(*fx.dataSource, d::client("Ana", "7"), d::kEnd, d::kStart));
        QCOMPARE(orders.size(), 2);
        const auto sent = fx.server.requestsTo("GET", "/api/orders");
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].query.hasQueryItem("q"));
        QVERIFY(!sent[1].query.hasQueryItem("q"));

        // Drops the recorded requests so that the count below covers this load alone; the route
        // goes on answering.
        fx.server.clear();
        const auto named = vk::test::await(
            loadClientOrders(*fx.dataSource, d::client("Ana Maria", "8"), d::kEnd, d::kStart));
        QCOMPARE(named.size(), 3);
        QCOMPARE(fx.server.requestsTo("GET", "/api/orders").size(), 1);
    }

    // With neither a name nor an id no row can be matched, so the three served orders must not be
    // taken for this client's.
    void clientWithoutAnything() {
        namespace d = client_score_loaders_test_detail;
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders", 200, d::page(3, "x", "Ana", "8"));
        const auto orders = vk::test::await(
            loadClientOrders(*fx.dataSource, d::client("", std::nullopt), d::kEnd, d::kStart));
        QVERIFY(orders.isEmpty());
    }

    // A page the server could not give is not the end of the client's orders: the load fails,
    // so no score is worked out from the pages before it.
    void aPageThatCouldNotBeReadFailsTheLoad() {
        namespace d = client_score_loaders_test_detail;
        DataSourceFixture fx;
        fx.signIn();
        int served = 0;
        fx.server.on("GET", "/api/orders", [&](const RecordedRequest&) {
            if (++served > 1) return FakeResponse::json(500, "{}");
            return FakeResponse::json(200, d::page(300, "p", "Ana", "7"));
        });
        QString failure;
        try {
            (void)vk::test::await(
                loadClientOrders(*fx.dataSource, d::client("Ana", "7"), d::kEnd, d::kStart));
        } catch (const vk::ApiError& e) {
            // If nothing were thrown, failure would stay empty and the comparison below would not
            // hold.
            failure = e.message();
        }
        QCOMPARE(failure, QStringLiteral("Não foi possível consultar os pedidos. Tente novamente."));
        // Two calls in all: the failed page is not asked for again, and no pass without the name
        // follows.
        QCOMPARE(served, 2);
    }

    void itemsAskedOncePerOrder() {
        DataSourceFixture fx;
        fx.signIn();
        // A 404 from the batch sends the loader to the details route of each order instead.
        fx.server.onJson("POST", "/api/orders/items-batch", 404, "{}");
        fx.server.onJson("GET", "/api/orders/1/details", 200, R"([{"quantity": 2, "lucro": 5}])");
        fx.server.onJson("GET", "/api/orders/2/details", 500, "{}");
        // An order whose items could not be read is no order without items: the load fails.
        QString failure;
        try {
            (void)vk::test::await(loadItemsByOrder(*fx.dataSource, {"1", "2"}));
        } catch (const vk::ApiError& e) {
            failure = e.message();
        }
        QCOMPARE(
            failure,
            QStringLiteral("Não foi possível consultar os itens dos pedidos do cliente. Tente novamente."));
        // Counted before the next load, which asks for the same paths again.
        QCOMPARE(fx.server.requestsTo("GET", "/api/orders/1/details").size(), 1);
        QCOMPARE(fx.server.requestsTo("GET", "/api/orders/2/details").size(), 1);

        fx.server.onJson("GET", "/api/orders/2/details", 200, "[]");
        const auto items = vk::test::await(loadItemsByOrder(*fx.dataSource, {"1", "2"}));
        // The size is what shows that order 2 has an entry: value() would give an empty list for a
        // missing key as well.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.value("1").size(), 1);
        QCOMPARE(items.value("1").first().value("lucro").toDouble(), 5.0);
        QVERIFY(items.value("2").isEmpty());

        fx.server.clear();
        // No orders means no request at all, not even to the batch.
        QVERIFY(vk::test::await(loadItemsByOrder(*fx.dataSource, {})).isEmpty());
        QVERIFY(fx.server.requests.isEmpty());
    }
};

VK_TEST_CLASS(ClientScoreLoadersTest)
#include "test_client_score_loaders.moc"
