/*
 * Runs ClientHistoryPanelController against a fake server, with the clock fixed at 20 March 2026,
 * and checks the state left by loadHistory. serve registers the routes for orders, item lines and
 * materials; a test then builds the controller for ana, awaits the load and reads state().
 * anasFigures holds the figures expected of that fixture, so that two shapes of the same rows can
 * be held to one result. Other tests make the catalogue fail, narrow the dates or hold an answer
 * back to see which load decides the state.
 */
#include "presentation/features/clients/controller/client_history_panel_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <ctime>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace client_history_controller_test_detail {

const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

QByteArray compact(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Gives the row the same moment under both date keys. The total is a QJsonValue, so it can be a
// number or a text with a decimal comma.
QJsonObject order(const QString& number, const QString& when, const QJsonValue& total, const QString& kind,
                  const QString& name = QStringLiteral("Ana")) {
    return QJsonObject{{"orderNumber", number}, {"timestamp", when}, {"data_hora", when},
                       {"total", total},        {"tipo", kind},      {"clientName", name}};
}

// Ana bought copper twice and was sold iron once; the server also returns another client's
// order and a sale order in the purchase list, which the panel must leave out.
void serve(DataSourceFixture& fx, bool holdFirstPurchasePage = false) {
    // Shared because the handler outlives this call and lowers the flag itself: the first purchase
    // answer is held, the later ones go out at once.
    auto held = std::make_shared<bool>(holdFirstPurchasePage);
    fx.server.on("GET", "/api/orders", [held](const RecordedRequest& r) {
        const QString status = r.query.queryItemValue("status");
        QJsonArray rows;
        // The range in the query is ignored here. Of these five rows two count: P1 is repeated, X9
        // is Ana Maria's and S7 is a sale, which leaves 150.5 + 40 = 190.5.
        if (status == "purchase") {
            rows = {order("P1", "2026-03-10T10:00:00", "150,5", "compra"),
                    order("P2", "2026-03-18T09:00:00", 40, "Compra"),
                    order("P1", "2026-03-10T10:00:00", "150,5", "compra"),
                    order("X9", "2026-03-11T10:00:00", 999, "compra", "Ana Maria"),
                    order("S7", "2026-03-11T10:00:00", 999, "venda")};
        } else if (status == "sale") {
            rows = {order("S1", "2026-03-15T08:00:00", 90, "VENDA")};
        }
        FakeResponse answer = FakeResponse::json(200, compact(rows));
        if (status == "purchase" && *held) {
            answer.held = true;
            *held = false;
        }
        return answer;
    });
    // Answers with the same lines whatever orders are asked for. P2 names its material only by id
    // and gives its quantity as text under another key; both must be understood to reach 10 + 2 =
    // 12 kilos of copper.
    fx.server.on("POST", "/api/orders/items-batch", [](const RecordedRequest&) {
        const QJsonObject all{
            {"P1",
             QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 10}, {"valor", 5}, {"total", 50}}}},
            {"P2",
             QJsonArray{QJsonObject{{"materialId", "M1"}, {"quantidade", "2"}, {"valor", 5}, {"total", 10}}}},
            {"S1", QJsonArray{QJsonObject{{"material", "Ferro"}, {"quantity", 30}, {"valor", 3}}}}};
        return FakeResponse::json(200, compact(all));
    });
    fx.server.onJson("GET", "/api/orders/*", 200, "[]");
    // Iron has no salePrice. Its price is enough for the profit of a sale, which sets it against
    // the 3 received: 30 x (3 - 1) = 60.
    fx.server.onJson(
        "GET", "/api/materials", 200,
        compact(QJsonArray{
            QJsonObject{{"id", "M1"}, {"code", "C1"}, {"name", "Cobre"}, {"salePrice", 8}, {"price", 5}},
            QJsonObject{{"id", "M2"}, {"code", "F1"}, {"name", "Ferro"}, {"price", 1}}}));
}

// No id is set, so only the name can tell Ana's rows from Ana Maria's.
ContactSummary ana() {
    ContactSummary c;
    c.nome = QStringLiteral("Ana");
    return c;
}

}  // namespace client_history_controller_test_detail

namespace chc = client_history_controller_test_detail;

class ClientHistoryPanelControllerTest : public QObject {
    Q_OBJECT

    bool m_hadTz = false;
    // Needs m_hadTz beside it, because qgetenv gives an empty array both for an unset variable and
    // for an empty one.
    QByteArray m_savedTz;

  private:
    // Ana's history as the server's fixture gives it.
    static void anasFigures(const ClientHistoryPanelState& s) {
        // A QCOMPARE that fails here returns from this helper only, so callers look at
        // QTest::currentTestFailed() before they go on.
        QCOMPARE(s.purchaseOrderCount, 2);
        QCOMPARE(s.saleOrderCount, 1);
        QCOMPARE(s.purchaseTotal, 190.5);
        QCOMPARE(s.saleTotal, 90.0);
        // Grouped by name: the id line takes the catalogue's name.
        QCOMPARE(s.purchaseMaterialRows,
                 (QList<ClientMaterialHistoryRow>{{QStringLiteral("Cobre"), 12, 60, 0}}));
        // Copper sells at 8 and was bought at 5: 3 per kilo.
        QCOMPARE(s.purchaseProfitTotal, 36.0);
        // Iron costs 1 and was sold at 3.
        QCOMPARE(s.saleProfitTotal, 60.0);
        // One point per order, newest first: P2 of 18 March stands before P1 of 10 March.
        QCOMPARE(s.purchasePoints.size(), 2);
        QCOMPARE(s.purchasePoints.first().orderNumber, QStringLiteral("P2"));
        QCOMPARE(s.salePoints.first().quantity, 30.0);
    }

  private Q_SLOTS:
    // tzset makes the C library read TZ again; it is called after the variable changes, here and
    // on the way back.
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
    // A variable that was not set before is removed again, not left empty, so code run later in
    // this process finds the zone it started with.
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void loadsPurchasesSalesProfitAndPoints() {
        vk::test::FakeClock clock(chc::kNow);
        DataSourceFixture fx;
        fx.signIn();
        chc::serve(fx);
        ClientHistoryPanelController controller(*fx.dataSource, chc::ana(), ClientHistoryFilter::all);
        vk::test::await(controller.loadHistory());
        const ClientHistoryPanelState& s = controller.state();
        QVERIFY(!s.loading);
        QVERIFY(!s.error);
        anasFigures(s);
        if (QTest::currentTestFailed()) return;

        const auto pages = fx.server.requestsTo("GET", "/api/orders");
        QVERIFY(!pages.isEmpty());
        // The all filter still sends a range: ten years back from the fake clock's day, up to that
        // day.
        QCOMPARE(pages.first().query.queryItemValue("start"), QStringLiteral("2016-03-20"));
        QCOMPARE(pages.first().query.queryItemValue("end"), QStringLiteral("2026-03-20"));
        QCOMPARE(pages.first().query.queryItemValue("q"), QStringLiteral("Ana"));
        QCOMPARE(fx.server.requestsTo("GET", "/api/materials").first().query.queryItemValue("limit"),
                 QStringLiteral("2000"));
    }

    // The history reads an order's lines from the items batch, never from the page: rows that
    // carry item lines of their own (whole decimals, decimal commas, day-first dates) give the
    // same figures as the rows without them.
    void theRowsItemLinesDoNotChangeTheFigures() {
        vk::test::FakeClock clock(chc::kNow);
        DataSourceFixture fx;
        fx.signIn();
        chc::serve(fx);
        fx.server.on("GET", "/api/orders", [](const RecordedRequest& r) {
            const QString status = r.query.queryItemValue("status");
            // Iron that is in no purchase of the batch: if these lines were read, the purchase
            // materials would no longer be copper alone.
            const QByteArray lines = R"("items": [{"material": "Ferro", "quantity": 99.0, "valor": "7,5"}])";
            QByteArray rows = "[]";
            // P2 has only data_hora, written day first. It must be read as 18 March for P2 to stay
            // ahead of P1 in the points.
            if (status == "purchase")
                rows = R"([{"orderNumber": "P1", "timestamp": "2026-03-10T10:00:00", "total": "150,5",
                            "tipo": "compra", "clientName": "Ana", )" +
                       lines + R"(},
                           {"orderNumber": "P2", "data_hora": "18/03/2026 09:00", "total": 40.0, "tipo": "Compra",
                            "clientName": "Ana", "items": [{"materialId": "M2", "quantidade": "5"}]},
                           {"orderNumber": "X9", "timestamp": "2026-03-11T10:00:00", "total": 999, "tipo": "compra",
                            "clientName": "Ana Maria", )" +
                       lines + R"(},
                           {"orderNumber": "S7", "timestamp": "2026-03-11T10:00:00", "total": 999.0, "tipo": "venda",
                            "clientName": "Ana", "items": []}])";
            else if (status == "sale")
                rows =
                    R"([{"orderNumber": "S1", "timestamp": "2026-03-15T08:00:00", "total": 90.0, "tipo": "VENDA",
                            "clientName": "Ana", )" +
                    lines + R"(}])";
            return FakeResponse::json(200, rows);
        });
        ClientHistoryPanelController controller(*fx.dataSource, chc::ana(), ClientHistoryFilter::all);
        vk::test::await(controller.loadHistory());
        const ClientHistoryPanelState& s = controller.state();
        QVERIFY(!s.error);
        anasFigures(s);
        if (QTest::currentTestFailed()) return;
    }

    // Profit lines are priced from the catalogue: an unread catalogue fails the load instead of
    // giving profits worked out without prices; once the server answers the figures come.
    void unreadCatalogueFailsTheLoad() {
        vk::test::FakeClock clock(chc::kNow);
        DataSourceFixture fx;
        fx.signIn();
        chc::serve(fx);
        auto failing = std::make_shared<bool>(true);
        fx.server.on("GET", "/api/materials", [failing](const RecordedRequest&) {
            if (*failing) return FakeResponse::json(500, "{}");
            // Iron is missing here, so the retry checks only the purchase side: 12 x (8 - 5) = 36.
            return FakeResponse::json(
                200, chc::compact(QJsonArray{QJsonObject{
                         {"id", "M1"}, {"code", "C1"}, {"name", "Cobre"}, {"salePrice", 8}, {"price", 5}}}));
        });
        ClientHistoryPanelController controller(*fx.dataSource, chc::ana(), ClientHistoryFilter::all);
        vk::test::await(controller.loadHistory());
        QCOMPARE(controller.state().error,
                 std::optional<QString>(ClientHistoryPanelController::loadFailureText()));
        QVERIFY(!controller.state().loading);
        // The order routes were answering all along, yet a load that fails leaves the totals and
        // counts at zero.
        QCOMPARE(controller.state().purchaseProfitTotal, 0.0);
        QCOMPARE(controller.state().purchaseOrderCount, 0);

        *failing = false;
        vk::test::await(controller.loadHistory());
        QVERIFY(!controller.state().error);
        QCOMPARE(controller.state().purchaseOrderCount, 2);
        QCOMPARE(controller.state().purchaseProfitTotal, 36.0);
    }

    void customRangeIsAskedOfTheServer() {
        vk::test::FakeClock clock(chc::kNow);
        DataSourceFixture fx;
        fx.signIn();
        chc::serve(fx);
        ClientHistoryPanelController controller(*fx.dataSource, chc::ana(), ClientHistoryFilter::all);
        // Both days belong to the range: the end resolves to the last millisecond of the 16th, so
        // orders from that day still count.
        controller.setCustomRange(QDate(2026, 3, 12), QDate(2026, 3, 16));
        QCOMPARE(controller.resolvedEnd(), QDateTime(QDate(2026, 3, 16), QTime(23, 59, 59, 999)));
        vk::test::await(controller.loadHistory());
        const auto pages = fx.server.requestsTo("GET", "/api/orders");
        QCOMPARE(pages.first().query.queryItemValue("start"), QStringLiteral("2026-03-12"));
        QCOMPARE(pages.first().query.queryItemValue("end"), QStringLiteral("2026-03-16"));
        // The server's answer is tested locally against the range too.
        QCOMPARE(controller.state().purchaseOrderCount, 0);
        // S1 of 15 March lies inside the range; P1 of the 10th and P2 of the 18th lie outside,
        // though the server returned them.
        QCOMPARE(controller.state().saleOrderCount, 1);
        QCOMPARE(controller.state().filter, ClientHistoryFilter::customRange);
    }

    void olderAnswerChangesNothing() {
        vk::test::FakeClock clock(chc::kNow);
        DataSourceFixture fx;
        fx.signIn();
        chc::serve(fx, true);
        ClientHistoryPanelController controller(*fx.dataSource, chc::ana(), ClientHistoryFilter::all);
        QCoro::Task<void> older = controller.loadHistory();
        // The first purchase request must have reached the server before the second load starts,
        // or the wrong load could be the one held.
        QVERIFY(vk::test::waitFor([&] { return fx.server.heldCount() == 1; }));
        controller.setQuickFilter(ClientHistoryFilter::today);
        vk::test::await(controller.loadHistory());
        // Taken as a copy: a reference could follow the controller, and the last comparison would
        // then set the state against itself.
        const ClientHistoryPanelState newer = controller.state();
        QVERIFY(!newer.loading);
        QCOMPARE(newer.purchaseOrderCount, 0);  // nothing today
        fx.server.releaseHeld(0);
        // Awaiting the older load lets it deal with the released answer before the state is
        // compared. The task is move-only, hence std::move.
        vk::test::await(std::move(older));
        QCOMPARE(controller.state(), newer);
    }
};

VK_TEST_CLASS(ClientHistoryPanelControllerTest)
#include "test_client_history_panel_controller.moc"
