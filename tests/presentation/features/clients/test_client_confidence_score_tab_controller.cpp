/*
 * Checks how the score tab's controller loads and publishes its state, using a fake server and a
 * clock fixed at kNow. loadScore() gathers the score, the credit profile and the grant history,
 * then publishes them in one state change. The chart series is derived from the loaded result, so
 * switching the period sends no request. Access comes from a callback: refreshAccess() brings its
 * answer into the state, and a refused controller sends nothing. serve() can hold back the grant
 * history, which lets a test look at the state in the middle of a load.
 */
#include "presentation/features/clients/controller/client_confidence_score_tab_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace client_score_tab_test_detail {

const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

QByteArray compact(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

QString ago(int days) {
    return QDateTime(kNow.date().addDays(-days), QTime(10, 0)).toString(Qt::ISODate);
}

// Ana (id 7) bought twice this month and once a year and a half ago; the grant history is held
// back until the test lets it go.
void serve(DataSourceFixture& fx, bool holdTimeline) {
    fx.server.on("GET", "/api/clients/*", [holdTimeline](const RecordedRequest& r) {
        if (r.path == "/api/clients/7") return FakeResponse::json(200, R"({"id":"7","nome":"Ana"})");
        if (r.path == "/api/clients/7/credito/perfil")
            return FakeResponse::json(200, R"({"algoritmoVersao":"v2","limites":{"calculadoV2":800}})");
        if (r.path == "/api/clients/7/credito/eventos") {
            FakeResponse answer =
                FakeResponse::json(200, R"({"eventos":[{"eventoId":"e1"}],"resumo":{"total":1}})");
            // A held answer is recorded as a request but not delivered until releaseHeld() is
            // called.
            answer.held = holdTimeline;
            return answer;
        }
        if (r.path == "/api/clients/7/account-current")
            return FakeResponse::json(200, R"({"saldoContaCorrente":0,"movimentos":[]})");
        return FakeResponse::json(404, "{}");
    });
    // ago(540) is 26/09/2024, outside the twelve-month period but inside the unlimited one. The
    // other two orders both fall in March 2026, so they share one chart entry.
    const QJsonArray orders{
        QJsonObject{{"orderNumber", "1"}, {"timestamp", ago(2)}, {"total", 100}, {"clienteId", "7"}},
        QJsonObject{{"orderNumber", "2"}, {"timestamp", ago(9)}, {"total", 50}, {"clienteId", "7"}},
        QJsonObject{{"orderNumber", "3"}, {"timestamp", ago(540)}, {"total", 70}, {"clienteId", "7"}}};
    fx.server.onJson("GET", "/api/orders", 200, compact(orders));
    fx.server.onJson("POST", "/api/orders/items-batch", 200, "{}");
    fx.server.onJson("GET", "/api/orders/*", 200, "[]");
    fx.server.onJson("GET", "/api/materials", 200, "[]");
}

ContactSummary ana() {
    ContactSummary c;
    c.id = QStringLiteral("7");
    c.nome = QStringLiteral("Ana");
    return c;
}

// Tells only that the request reached the server; a held one counts as well.
bool asked(const DataSourceFixture& fx, const QString& path) {
    for (const RecordedRequest& r : fx.server.requests)
        if (r.path == path) return true;
    return false;
}

}  // namespace client_score_tab_test_detail

class ClientConfidenceScoreTabControllerTest : public QObject {
    Q_OBJECT

    bool m_hadTz = false;
    QByteArray m_savedTz;

  private Q_SLOTS:
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
    }
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
    }

    void threeReadsAtOnceOneChange() {
        namespace t = client_score_tab_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::serve(fx, true);
        // The state is already loading before loadScore() is called, so the tab does not start out
        // as empty or failed.
        ClientConfidenceScoreTabController controller(t::ana(), *fx.dataSource, [] { return true; });
        QSignalSpy changes(&controller, &StateControllerBase::stateChanged);
        QVERIFY(controller.state().loading);

        // Kept in a variable and not awaited yet, because it cannot finish while the grant history
        // is held. The task has to stay alive until it is awaited below.
        QCoro::Task<void> load = controller.loadScore();
        // The whole computation runs while the grant history is still on its way.
        QVERIFY(vk::test::waitFor([&] { return t::asked(fx, "/api/clients/7/account-current"); }));
        QVERIFY(t::asked(fx, "/api/clients/7/credito/eventos"));
        QCOMPARE(fx.server.heldCount(), 1);
        QVERIFY(controller.state().loading);
        QVERIFY(controller.isRunning());
        // A second call during a load must return at once. If it waited for the first one, this
        // await would hang, since the held answer is released only afterwards.
        QCoro::Task<void> again = controller.loadScore();  // inert while a load runs
        vk::test::await(std::move(again));
        QCOMPARE(changes.count(), 0);

        fx.server.releaseHeld(0);
        vk::test::await(std::move(load));
        // Exactly one change: score, profile and history appear together, and the tab never shows
        // a half-filled state in between.
        QCOMPARE(changes.count(), 1);
        const ClientConfidenceScoreTabState& s = controller.state();
        QVERIFY(!s.loading);
        QVERIFY(!s.error);
        QVERIFY(s.result);
        QCOMPARE(s.result->orders.size(), 3);
        QVERIFY(s.creditProfile);
        QCOMPARE(s.creditProfile->limiteCalculadoV2, 800.0);
        QVERIFY(s.creditTimeline);
        QCOMPARE(s.creditTimeline->eventos.size(), 1);
        QCOMPARE(s.evolutionFilter, ClientEvolutionFilter::m12);
        // With the default period the series is the result's own evolution, unchanged.
        QCOMPARE(s.evolutionSeries, s.result->evolution);
        QCOMPARE(s.evolutionSeries.size(), 1);  // the old purchase is outside twelve months
    }

    void periodChipsAskNothing() {
        namespace t = client_score_tab_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::serve(fx, false);
        ClientConfidenceScoreTabController controller(t::ana(), *fx.dataSource, [] { return true; });
        vk::test::await(controller.loadScore());
        // Counted after the load, so the later comparison shows that neither period change sent
        // anything.
        const auto sent = fx.server.requests.size();

        controller.onEvolutionFilterChanged(ClientEvolutionFilter::all);
        QCOMPARE(controller.state().evolutionFilter, ClientEvolutionFilter::all);
        QStringList labels;
        for (const auto& p : controller.state().evolutionSeries) labels.append(p.label);
        // Without a limit the order of 540 days ago comes back as its own month, ahead of the
        // March one.
        QCOMPARE(labels, (QStringList{"09/2024", "03/2026"}));
        controller.onEvolutionFilterChanged(ClientEvolutionFilter::d30);
        QCOMPARE(controller.state().evolutionSeries.size(), 1);
        // The orders of 2 and 9 days ago, 100 + 50, in one entry.
        QCOMPARE(controller.state().evolutionSeries.first().totalPurchased, 150.0);
        QCOMPARE(fx.server.requests.size(), sent);

        // A reload keeps the period in force, so chips and series agree.
        vk::test::await(controller.loadScore());
        QCOMPARE(controller.state().evolutionFilter, ClientEvolutionFilter::d30);
        QCOMPARE(controller.state().evolutionSeries.size(), 1);
    }

    void accessRefused() {
        namespace t = client_score_tab_test_detail;
        vk::test::FakeClock clock(t::kNow);
        DataSourceFixture fx;
        fx.signIn();
        t::serve(fx, false);
        bool allowed = false;
        // The callback reads `allowed` by reference, so the variable must outlive the controller,
        // and changing it alone does not alter the state until refreshAccess() runs.
        ClientConfidenceScoreTabController controller(t::ana(), *fx.dataSource, [&] { return allowed; });
        QVERIFY(controller.state().accessDenied);
        vk::test::await(controller.loadScore());
        // The refused load still completes when awaited, but not one request goes out.
        QVERIFY(fx.server.requests.isEmpty());

        allowed = true;
        controller.refreshAccess();
        QVERIFY(!controller.state().accessDenied);
        vk::test::await(controller.loadScore());
        // The same controller recovers once access is granted; no new one has to be built.
        QVERIFY(controller.state().result);

        // Signed out while the score shows: the restriction replaces it.
        allowed = false;
        controller.refreshAccess();
        QVERIFY(controller.state().accessDenied);
    }
};

VK_TEST_CLASS(ClientConfidenceScoreTabControllerTest)
#include "test_client_confidence_score_tab_controller.moc"
