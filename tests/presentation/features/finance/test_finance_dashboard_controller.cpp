/*
 * Drives FinanceDashboardController against a fake company server and a fake clock, and compares
 * the resulting state with figures worked out from the served answers. A test builds a Harness,
 * adjusts the fields of its FinanceTestServer, loads, and then reads the state or asks the
 * controller for the expense dialog's rows. The handlers read those fields when a request arrives,
 * so a change made between two loads reaches the later one. The fake clock decides which day is
 * asked for and whether the reload guard lets a load through. Snapshot failures are covered twice:
 * with the day's orders still answering, and with nothing answering.
 */
#include "domain/entities/finance_records.h"
#include "presentation/features/finance/controller/finance_dashboard_controller.h"
#include "presentation/features/finance/finance_test_server.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QTest>

#include <memory>

using namespace vk;

namespace finance_dashboard_controller_test_detail {

// A controller on the fake server at 10:00 of 15 January 2026.
struct Harness {
    // The order matters: the session and the handlers are in place before the controller exists,
    // so a request from it finds both. The date parameter lets a test start close to midnight.
    explicit Harness(QDateTime now = QDateTime(QDate(2026, 1, 15), QTime(10, 0))) : clock(now) {
        fx.signIn();
        finance.install(fx.server);
        controller = std::make_unique<FinanceDashboardController>(*fx.dataSource);
    }
    const FinanceDashboardState& state() const { return controller->state(); }
    // Counts the requests that reached the server, which is how the tests tell a load that ran
    // from one that the guard or a running load swallowed.
    int snapshotRequests() const { return int(fx.server.requestsTo("GET", "/api/finance/snapshot").size()); }
    // Asks for the update time as well, because "not loading" alone is also true before the first
    // load. A load that reads nothing leaves the time unset, so this stays false after a failed
    // first load.
    bool loadFinished() const { return !state().carregandoTotais && state().ultimaAtualizacao.has_value(); }
    // Reloads and spins until the totals are no longer loading. When the guard refuses the reload
    // the flag is already false and the wait ends at once, so callers count snapshot requests to
    // learn whether anything was asked. A timeout fails the test, but QVERIFY returns from this
    // helper only, not from the calling slot.
    void load() {
        controller->recarregar();
        QVERIFY(test::waitFor([this] { return !state().carregandoTotais; }));
    }

    // Declared first, so it is built before the fixture and the controller and destroyed after
    // them.
    test::FakeClock clock;
    test::DataSourceFixture fx;
    // The installed handlers hold a pointer to this member, so a harness must stay at the address
    // where it was built.
    test::FinanceTestServer finance;
    std::unique_ptr<FinanceDashboardController> controller;
};

}  // namespace finance_dashboard_controller_test_detail

// Slots share no state, since each builds its own harness. A slot ending in _data supplies the
// rows for the slot of the same name, which then runs once per row.
class FinanceDashboardControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The normal path with the default answers: one snapshot request, one payments request and no
    // order request. The period covers the whole day although the clock stands at 10:00.
    void aSnapshotFillsTheDay() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h;
        h.load();
        const FinanceDashboardState& s = h.state();
        QCOMPARE(s.periodoInicio, std::optional(QDateTime(QDate(2026, 1, 15), QTime(0, 0, 0))));
        QCOMPARE(s.periodoFim, std::optional(QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59))));
        const auto snapshots = h.fx.server.requestsTo("GET", "/api/finance/snapshot");
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(snapshots.first().query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 00:00:00"));
        QCOMPARE(snapshots.first().query.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 23:59:59"));
        QCOMPARE(s.totalComprasHoje, 120.5);
        QCOMPARE(s.totalDespesasHoje, 190.5);
        QCOMPARE(s.totalReceitasHoje, 350.0);
        QCOMPARE(s.qtdComprasHoje, 4);
        QCOMPARE(s.qtdVendasHoje, 3);
        QCOMPARE(s.qtdVendasRecuperadosHoje, 1);
        // Taken from the "Suprimentos" entry of the expense breakdown; the snapshot has no field
        // of its own for it.
        QCOMPARE(s.suprimentosHoje, std::optional<double>(20.0));
        // Only the payment paid today counts: not the one paid yesterday and recorded today, not
        // the one without dates.
        QCOMPARE(s.pagamentosColaboradoresHoje, 50.0);
        // Payments are asked for by year and month, not by day, so picking out today's is the
        // controller's work.
        const auto payments = h.fx.server.requestsTo("GET", "/api/finance/employee-payments");
        QCOMPARE(payments.size(), 1);
        QCOMPARE(payments.first().query.queryItemValue(QStringLiteral("year")), QStringLiteral("2026"));
        QCOMPARE(payments.first().query.queryItemValue(QStringLiteral("month")), QStringLiteral("1"));
        QCOMPARE(s.tendenciaReceitas.size(), 2);
        QCOMPARE(s.composicaoReceitasHoje,
                 (QList<QPair<QString, double>>{{QStringLiteral("Vendas sucata"), 300},
                                                {QStringLiteral("Produtos recuperados"), 50}}));
        // The snapshot carries totals but no order rows, so the purchases the fiscal report needs
        // still count as not loaded.
        QVERIFY(!s.comprasHojeCarregadas);
        QVERIFY(!s.carregando);
        QCOMPARE(s.ultimaAtualizacao, std::optional(h.clock.now()));

        // The rows add up to the day's expenses: 120.5 + 50 + 20 = 190.5. Nothing is left over for
        // other expenses, and no such row appears.
        QCOMPARE(h.controller->itensDespesaHojeDialogo(),
                 (QList<FinanceExpenseComponent>{
                     {QColor::fromRgba(0xFFFF9800), QStringLiteral("Compras"), 120.5},
                     {QColor::fromRgba(0xFF2196F3), QStringLiteral("Pagamento aos Colaboradores"), 50},
                     {QColor::fromRgba(0xFF9C27B0), QStringLiteral("Suprimentos"), 20}}));
        QCOMPARE(h.controller->totalDespesasHojeDialogo(), 190.5);
        QCOMPARE(h.controller->totalDespesasCartao(), 190.5);
        // No request reached the order list: the snapshot was the server's own.
        QCOMPARE(h.fx.server.requestsTo("GET", "/api/orders").size(), 0);
    }

    // Two calls in a row, then a third while the snapshot is held, must give a single request.
    // Holding the answer keeps the first load running for as long as the test needs.
    void twoReloadsInOneTurnStartOneLoad() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h;
        h.finance.holdSnapshot = true;
        h.controller->recarregar();
        h.controller->recarregar();
        QVERIFY(h.state().carregandoTotais);
        QVERIFY(h.state().carregando);
        // Waits until the request has really arrived, so the next reload meets a load in flight
        // and not one still about to start.
        QVERIFY(test::waitFor([&] { return h.fx.server.heldCount() == 1; }));
        h.controller->recarregar();
        h.fx.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return h.loadFinished(); }));
        QCOMPARE(h.snapshotRequests(), 1);
    }

    // Checks both sides of the limit: 44,999 ms after the load nothing is asked, and one more
    // millisecond makes 45,000 and lets the reload through. The refused attempt in between must
    // not restart the count.
    void reloadsAtMostOncePer45Seconds() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h;
        h.load();
        QCOMPARE(h.snapshotRequests(), 1);
        h.clock.advance(44'999);
        h.load();
        QCOMPARE(h.snapshotRequests(), 1);
        h.clock.advance(1);
        h.load();
        QCOMPARE(h.snapshotRequests(), 2);
    }

    // Starts at 23:59:30 on 31 January and moves 60 seconds, to 00:00:30 on 1 February. The step
    // is longer than the 45-second guard, so the second load runs, and day and month both change:
    // the period is computed at each load, not kept from the first.
    void aLoadAfterMidnightTakesTheNewDay() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 30)));
        h.load();
        h.clock.advance(60'000);
        h.load();
        const auto snapshots = h.fx.server.requestsTo("GET", "/api/finance/snapshot");
        QCOMPARE(snapshots.size(), 2);
        QCOMPARE(snapshots.last().query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded),
                 QStringLiteral("2026-02-01 00:00:00"));
        QCOMPARE(h.state().periodoInicio->date(), QDate(2026, 2, 1));
        const auto payments = h.fx.server.requestsTo("GET", "/api/finance/employee-payments");
        QCOMPARE(payments.last().query.queryItemValue(QStringLiteral("month")), QStringLiteral("2"));
    }

    // With the snapshot failing, the data source builds a substitute from the latest orders, which
    // may be of another day. The controller must notice this and take its figures from a page
    // limited to today, so the 9999 sale of June appears nowhere.
    void aRebuiltSnapshotIsReplacedByTodaysOrders() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h;
        h.finance.snapshotStatus = 500;
        // The latest orders, whatever their dates: never shown as today's.
        h.finance.latestOrders =
            R"([{"orderNumber": "1", "type": "venda", "total": 9999, "timestamp": "2025-06-01T10:00:00"}])";
        // Purchases are 100.5 + 12.5 = 113, from two rows that differ in letter case and in the
        // key "type" or "tipo". The sale "1.234,50" reads as 1234.5. The "permuta" of 40 counts as
        // neither.
        h.finance.dayOrders = R"([
            {"orderNumber": "11", "type": "Compra", "total": 100.5, "timestamp": "2026-01-15T09:00:00"},
            {"orderNumber": "12", "type": "VENDA", "total": "1.234,50", "timestamp": "2026-01-15T09:10:00"},
            {"orderNumber": "13", "type": "permuta", "total": 40, "timestamp": "2026-01-15T09:20:00"},
            {"orderNumber": "14", "tipo": "compra", "total": "12.5", "timestamp": "2026-01-15T09:30:00"}])";
        h.load();
        // Both the substitute snapshot and the day's page come from /api/orders; the "start"
        // parameter tells them apart.
        const auto dayPages = [&] {
            QList<test::RecordedRequest> pages;
            for (const auto& r : h.fx.server.requestsTo("GET", "/api/orders"))
                if (r.query.hasQueryItem(QStringLiteral("start"))) pages.append(r);
            return pages;
        }();
        QCOMPARE(dayPages.size(), 1);
        QCOMPARE(dayPages.first().query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15"));
        QCOMPARE(dayPages.first().query.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15"));
        QCOMPARE(dayPages.first().query.queryItemValue(QStringLiteral("limit")), QStringLiteral("200"));
        const FinanceDashboardState& s = h.state();
        QCOMPARE(s.totalComprasHoje, 113.0);
        QCOMPARE(s.qtdComprasHoje, 2);
        QCOMPARE(s.totalReceitasHoje, 1234.5);
        QCOMPARE(s.qtdVendasHoje, 1);
        QCOMPARE(s.qtdVendasRecuperadosHoje, 0);
        QCOMPARE(s.composicaoReceitasHoje,
                 (QList<QPair<QString, double>>{{QStringLiteral("Vendas"), 1234.5}}));
        // The purchases are kept for the fiscal report.
        QVERIFY(s.comprasHojeCarregadas);
        QCOMPARE(s.comprasHoje.size(), 2);
        // The kept purchases are sorted newest first: 14 is from 09:30 and 11 from 09:00, the
        // reverse of the served order.
        QCOMPARE(s.comprasHoje.at(0).value(QStringLiteral("orderNumber")).toString(), QStringLiteral("14"));
        // The fallback leaves what only the snapshot knows.
        QCOMPARE(s.totalDespesasHoje, 0.0);
        // Payments are not even requested on this path, as the last check shows, so zero here
        // means "not read". Supplies can say so directly by having no value.
        QCOMPARE(s.pagamentosColaboradoresHoje, 0.0);
        QCOMPARE(s.suprimentosHoje, std::nullopt);
        QVERIFY(s.ultimaAtualizacao.has_value());
        QVERIFY(!s.carregando);
        QCOMPARE(h.fx.server.requestsTo("GET", "/api/finance/employee-payments").size(), 0);
    }

    // The day's figures from the orders do not read the rows' item lines: rows that carry them
    // (with whole decimals, decimal commas, day-first dates and missing keys) give the same
    // totals, counts and kept purchases as the same rows without them.
    void theDaysOrdersFiguresDoNotReadTheItemLines() {
        namespace d = finance_dashboard_controller_test_detail;
        // Returns the harness by pointer so that it keeps its address: the handlers installed on
        // the server point into it, and the caller goes on reading its state.
        const auto loaded = [](const QByteArray& dayOrders) {
            auto h = std::make_unique<d::Harness>();
            h->finance.snapshotStatus = 500;
            h->finance.dayOrders = dayOrders;
            h->load();
            return h;
        };
        // Purchases are 100 + 12 + 3 = 115 and sales 1234.5 + 3 = 1237.5, because "compra e venda"
        // counts on both sides. Row 24 has no type of its own and counts nowhere, although one of
        // its item lines says "compra".
        const auto withLines = loaded(R"([
            {"orderNumber": "21", "type": "Compra", "total": 100.0, "data_hora": "15/01/2026 09:00",
             "items": [{"id": 1, "quantity": 2.0, "unitPrice": 50.0}, {"id": 2, "total": "1,5"}]},
            {"numero_pedido": "22", "tipo": "venda", "total": "1.234,50", "timestamp": "2026-01-15 09:10:00",
             "items": [{"material": "Cobre", "quantity": "1,5", "total": 9999}]},
            {"orderNumber": "23", "type": "compra", "total": "12.0", "timestamp": "2026-01-15T09:20:00", "items": []},
            {"orderNumber": "24", "total": 7, "items": [{"id": 3, "type": "compra", "total": 5}]},
            {"orderNumber": "25", "type": "compra e venda", "total": 3.0, "items": null}])");
        const auto without = loaded(R"([
            {"orderNumber": "21", "type": "Compra", "total": 100.0, "data_hora": "15/01/2026 09:00"},
            {"numero_pedido": "22", "tipo": "venda", "total": "1.234,50", "timestamp": "2026-01-15 09:10:00"},
            {"orderNumber": "23", "type": "compra", "total": "12.0", "timestamp": "2026-01-15T09:20:00"},
            {"orderNumber": "24", "total": 7},
            {"orderNumber": "25", "type": "compra e venda", "total": 3.0}])");
        for (const d::Harness* h : {withLines.get(), without.get()}) {
            const FinanceDashboardState& s = h->state();
            QCOMPARE(s.totalComprasHoje, 115.0);
            QCOMPARE(s.qtdComprasHoje, 3);
            QCOMPARE(s.totalReceitasHoje, 1237.5);
            QCOMPARE(s.qtdVendasHoje, 2);
            QCOMPARE(s.composicaoReceitasHoje,
                     (QList<QPair<QString, double>>{{QStringLiteral("Vendas"), 1237.5}}));
            QVERIFY(s.comprasHojeCarregadas);
        }
        QCOMPARE(withLines->state().comprasHoje, without->state().comprasHoje);
        QStringList numbers;
        for (const QVariantMap& row : withLines->state().comprasHoje)
            numbers << row.value(QStringLiteral("orderNumber")).toString();
        // Newest first: 23 at 09:20, then 21 at 09:00 from its day-first date, and 25 last because
        // it has no date.
        QCOMPARE(numbers, (QStringList{"23", "21", "25"}));
    }

    // Neither the snapshot nor the orders answer: no zero passes for today's totals, the state
    // says they could not be read, and the retry goes at once and reads them.
    void theServerDownIsToldInsteadOfZeros() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h;
        h.finance.snapshotStatus = 500;
        h.finance.ordersStatus = 503;
        h.load();
        const FinanceDashboardState& s = h.state();
        QCOMPARE(s.falhaTotais,
                 QStringLiteral("Não foi possível carregar os totais do dia. Tente novamente."));
        QVERIFY(!s.totaisLidos);
        // No update time is recorded for a load that read nothing. The retry below runs without
        // moving the clock, so a failed load must not start the 45-second guard.
        QVERIFY(!s.ultimaAtualizacao);
        QVERIFY(!s.comprasHojeCarregadas);
        QVERIFY(s.comprasHoje.isEmpty());
        QVERIFY(!s.carregando);

        h.finance.snapshotStatus = 200;
        h.finance.ordersStatus = 200;
        h.load();
        QCOMPARE(h.snapshotRequests(), 2);
        QVERIFY(h.state().falhaTotais.isEmpty());
        QVERIFY(h.state().totaisLidos);
        QCOMPARE(h.state().totalReceitasHoje, 350.0);
        QCOMPARE(h.state().totalComprasHoje, 120.5);

        // A later load that reads nothing keeps the day's figures read before, and says so.
        h.clock.advance(FinanceDashboardController::kReloadGuardMs);
        h.finance.snapshotStatus = 500;
        h.finance.ordersStatus = 503;
        h.load();
        // The third request proves that the load ran and failed; without this check, figures left
        // alone by the guard would look the same as figures kept after a failure.
        QCOMPARE(h.snapshotRequests(), 3);
        QCOMPARE(h.state().falhaTotais, FinanceDashboardController::textoFalhaTotais());
        // Stays true because it speaks of the figures on show, which come from the earlier load,
        // while the failure text speaks of the last attempt.
        QVERIFY(h.state().totaisLidos);
        QCOMPARE(h.state().totalReceitasHoje, 350.0);
        QCOMPARE(h.state().totalComprasHoje, 120.5);
    }

    // The default payment of 50 applies to each row. The card total is purchases + payments +
    // supplies: 30 + 50 + 0 = 80 in the first two rows, -10 + 50 + 20 = 60 in the third and 0 + 50
    // + 0 = 50 in the last. The server's totalExpenses does not enter it, so 100, "x" and 0 make
    // no difference.
    void oddSnapshotsAreReadSafely_data() {
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<double>("supplies");
        QTest::addColumn<int>("components");
        QTest::addColumn<double>("cardTotal");
        QTest::newRow("no Suprimentos entry")
            << QByteArray(
                   R"({"totalPurchases": 30, "totalExpenses": 100, "expenseBreakdown": {"Outros": 5}})")
            << 0.0 << 2 << 80.0;
        QTest::newRow("breakdown sent as a list")
            << QByteArray(R"({"totalPurchases": "30", "totalExpenses": "x", "expenseBreakdown": [1, 2]})")
            << 0.0 << 2 << 80.0;
        QTest::newRow("negative purchases")
            << QByteArray(
                   R"({"totalPurchases": -10, "totalExpenses": 0, "expenseBreakdown": {"Suprimentos": 20}})")
            << 20.0 << 2 << 60.0;
        QTest::newRow("keys missing") << QByteArray("{}") << 0.0 << 1 << 50.0;
    }
    void oddSnapshotsAreReadSafely() {
        namespace d = finance_dashboard_controller_test_detail;
        QFETCH(QByteArray, snapshot);
        QFETCH(double, supplies);
        QFETCH(int, components);
        QFETCH(double, cardTotal);
        d::Harness h;
        h.finance.snapshot = snapshot;
        h.load();
        // Supplies hold 0 here, not "no value": the server answered, it just had nothing usable
        // under that name.
        QCOMPARE(h.state().suprimentosHoje, std::optional<double>(supplies));
        QCOMPARE(h.controller->itensDespesaHojeDialogo().size(), components);
        QCOMPARE(h.controller->totalDespesasCartao(), cardTotal);
        // A negative purchases figure is passed on as the server sent it; the other components
        // must not go below zero.
        for (const auto& [key, value] : h.controller->expenseComponentsForCurrentFilter())
            QVERIFY2(value >= 0 || key == "purchases", qPrintable(key));
    }

    // The rest would be 100 - 30 - 70 - 20 = -20, and it is held at 0. The payment of 70 replaces
    // the default one to push the parts above the total.
    void othersIsNeverNegative() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h;
        h.finance.snapshot =
            R"({"totalPurchases": 30, "totalExpenses": 100, "expenseBreakdown": {"Suprimentos": 20}})";
        h.finance.payments = R"([{"value": 70, "paymentDate": "2026-01-15T11:00:00"}])";
        h.load();
        const auto components = h.controller->expenseComponentsForCurrentFilter();
        QCOMPARE(components.at(3), (QPair<QString, double>(QStringLiteral("others"), 0.0)));
        QCOMPARE(components.at(1).second, 70.0);
    }

    // Purchases of 0 and missing supplies give no rows, so the dialog lists only the payment of
    // 50.
    void onlyEmployeePayments() {
        namespace d = finance_dashboard_controller_test_detail;
        d::Harness h;
        h.finance.snapshot = R"({"totalPurchases": 0, "totalExpenses": 50})";
        h.load();
        const QList<FinanceExpenseComponent> items = h.controller->itensDespesaHojeDialogo();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().rotulo, QStringLiteral("Pagamento aos Colaboradores"));
    }

    // Without a breakdown, a revenue above zero becomes one "Vendas" entry holding the whole
    // amount; a revenue of zero gives an empty list.
    void revenueComposition_data() {
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<int>("entries");
        QTest::newRow("empty breakdown, revenue 350")
            << QByteArray(R"({"totalRevenue": 350, "revenueBreakdown": {}})") << 1;
        QTest::newRow("empty breakdown, revenue 0") << QByteArray(R"({"totalRevenue": 0})") << 0;
    }
    void revenueComposition() {
        namespace d = finance_dashboard_controller_test_detail;
        QFETCH(QByteArray, snapshot);
        QFETCH(int, entries);
        d::Harness h;
        h.finance.snapshot = snapshot;
        h.load();
        QCOMPARE(h.state().composicaoReceitasHoje.size(), entries);
        // Guards first(), which must not be called on an empty list.
        if (entries)
            QCOMPARE(h.state().composicaoReceitasHoje.first(),
                     (QPair<QString, double>(QStringLiteral("Vendas"), 350.0)));
    }
};

VK_TEST_CLASS(FinanceDashboardControllerTest)
#include "test_finance_dashboard_controller.moc"
