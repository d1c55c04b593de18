/*
 * Drives OrdersController against a fake server and, where time matters, a fake clock. The parsing
 * tests call static methods directly; the others install routes, await a controller coroutine,
 * then look at the resulting state and the requests the server recorded. Answers marked as held
 * stay back until the test releases them by index, which fixes the order of events for slow pages,
 * cancelled prefetches and shared lookups. Routes must be in place before the call that needs
 * them.
 */
#include "core/io/pending_io.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_orders_controller_detail {

// Order numbers count down from the first argument, so rowsJson(100, 30, ...) yields 100 to 71.
// The rows of one call share one timestamp, which leaves the number as the only thing that tells
// them apart in order.
QByteArray rowsJson(int from, int count, const QString& type,
                    const QString& day = QStringLiteral("2026-01-15")) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ",";
        out +=
            QStringLiteral(R"({"orderNumber": "%1", "clientName": "Cliente %1", "total": 10, "type": "%2",)"
                           R"( "timestamp": "%3 09:00:00"})")
                .arg(from - i)
                .arg(type, day)
                .toUtf8();
    }
    return out + "]";
}

// Member order matters: the clock exists before the controller is built, and the controller, which
// refers to the data source, is destroyed before it.
struct Harness {
    vk::test::FakeClock clock;
    DataSourceFixture fx;
    OrdersController controller{*fx.dataSource};
    Harness() { fx.signIn(); }
    // List requests in the order they were recorded, so at(0) is the first page asked for.
    QList<RecordedRequest> pages() const { return fx.server.requestsTo("GET", "/api/orders"); }
};

}  // namespace test_orders_controller_detail

class OrdersControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void rowParser() {
        // The alternative field names are read too, a numeric order number becomes text, and a
        // total sent as text becomes a number.
        const OrderSummary s = OrdersController::parseOrderRow(
            {{"numero_pedido", 123}, {"nome_cliente", "Ana"}, {"total", "12.5"}, {"tipo", "venda"}});
        QCOMPARE(s.orderNumber, QStringLiteral("123"));
        QCOMPARE(s.clientName, QStringLiteral("Ana"));
        QCOMPARE(s.total, 12.5);
        QCOMPARE(s.transactionType, std::optional<QString>(QStringLiteral("venda")));
        QVERIFY(OrdersController::isSale(s.transactionType));
        // Fields missing from the row stay empty optionals, so a caller can tell "not sent" from
        // false or zero.
        QVERIFY(!s.timestamp && !s.clienteId && !s.authenticationCode && !s.paymentStatus && !s.alreadyPaid);

        // A comma is the decimal mark and a dot before it groups thousands: "1.234,5" gives
        // 1234.5. Text that is no number gives 0 and does not reject the row.
        QCOMPARE(OrdersController::parseOrderRow({{"total", "12,5"}}).total, 12.5);
        QCOMPARE(OrdersController::parseOrderRow({{"total", "1.234,5"}}).total, 1234.5);
        QCOMPARE(OrdersController::parseOrderRow({{"total", "abc"}}).total, 0.0);
        const OrderSummary full = OrdersController::parseOrderRow({{"orderNumber", "9"},
                                                                   {"cliente_id", "17"},
                                                                   {"pagamentoId", 4LL},
                                                                   {"usuario", " "},
                                                                   {"nome", " Ana "},
                                                                   {"sobrenome", "Lima"},
                                                                   {"authCode", " AB1 "},
                                                                   {"status_pagamento", "pago"},
                                                                   {"alreadyPaid", "talvez"},
                                                                   {"financeiro_imutavel", 0},
                                                                   {"timestamp", 9e30}});
        QCOMPARE(full.clienteId, std::optional<qint64>(17));
        QCOMPARE(full.pagamentoId, std::optional<qint64>(4));
        // A user of blanks counts as absent.
        QCOMPARE(full.usuario, std::nullopt);
        // The operator name joins nome and sobrenome after trimming, so " Ana " and "Lima" give
        // one space between them.
        QCOMPARE(full.operadorNome, std::optional<QString>(QStringLiteral("Ana Lima")));
        QCOMPARE(full.authenticationCode, std::optional<QString>(QStringLiteral("AB1")));
        QCOMPARE(full.paymentStatus, std::optional<QString>(QStringLiteral("pago")));
        // "talvez" is neither yes nor no, so the reader goes on to financeiro_imutavel, whose 0
        // means false.
        QCOMPARE(full.alreadyPaid, std::optional<bool>(false));
        QVERIFY(!full.timestamp);  // out of range: this row undated, not the page failed
    }

    // An invalid QDateTime in the expected column stands for "no date". Plain numbers are taken as
    // seconds or milliseconds by their size: 1700000000 and 1700000000000 name the same instant.
    void dateReader_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime instant = QDateTime::fromSecsSinceEpoch(1700000000);
        QTest::newRow("seconds") << QVariant(1700000000LL) << instant;
        QTest::newRow("milliseconds") << QVariant(1700000000000LL) << instant;
        QTest::newRow("seconds text") << QVariant("1700000000") << instant;
        // The Z is dropped, not converted: the expected value is 14:07:09.500 in local time, as in
        // the offset row below.
        QTest::newRow("fraction Z") << QVariant("2024-03-05 14:07:09.5Z")
                                    << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 500));
        QTest::newRow("offset ignored")
            << QVariant("2024-03-05T14:07:09+03:00") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        QTest::newRow("brazilian date")
            << QVariant("05/03/2024") << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        QTest::newRow("brazilian minutes")
            << QVariant("05/03/2024 10:30") << QDateTime(QDate(2024, 3, 5), QTime(10, 30));
        QTest::newRow("blank") << QVariant("  ") << QDateTime();
        QTest::newRow("word") << QVariant("nunca") << QDateTime();
        QTest::newRow("too large") << QVariant(9e30) << QDateTime();
    }
    void dateReader() {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        const auto got = OrdersController::parseDateTime(value);
        // The early return keeps the dereference below away from an empty optional.
        if (!expected.isValid()) {
            QVERIFY(!got);
            return;
        }
        QVERIFY(got);
        QCOMPARE(got->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    // The two kinds do not exclude each other: "cv" is both, a blank is neither. A stray c is
    // enough in the three letters of "abc" but not in the four of "abcd", so longer text needs a
    // known word.
    void kinds_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<bool>("sale");
        QTest::newRow("c") << "c" << true << false;
        QTest::newRow("compra") << "compra" << true << false;
        QTest::newRow("ENTRADA") << "ENTRADA" << true << false;
        QTest::newRow("abc") << "abc" << true << false;
        QTest::newRow("abcd") << "abcd" << false << false;
        QTest::newRow("v") << "v" << false << true;
        QTest::newRow("saida") << "saida" << false << true;
        QTest::newRow("cv") << "cv" << true << true;
        QTest::newRow("blank") << " " << false << false;
    }
    void kinds() {
        QFETCH(QString, type);
        QFETCH(bool, purchase);
        QFETCH(bool, sale);
        QCOMPARE(OrdersController::isPurchase(type), purchase);
        QCOMPARE(OrdersController::isSale(type), sale);
    }

    // The flag can come under several keys, and an unreadable value in one of them does not end
    // the search. The number -1 lets a plain int column express a missing answer.
    void financialFlag_data() {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<int>("expected");  // -1 absent
        QTest::newRow("Sim") << QVariantMap{{"alreadyPaid", "Sim"}} << 1;
        QTest::newRow("word then 0") << QVariantMap{{"alreadyPaid", "talvez"}, {"financeiro_imutavel", 0}}
                                     << 0;
        QTest::newRow("não") << QVariantMap{{"financeiroImutavel", "não"}} << 0;
        QTest::newRow("bool") << QVariantMap{{"alreadyPaid", true}} << 1;
        QTest::newRow("none") << QVariantMap{} << -1;
    }
    void financialFlag() {
        QFETCH(QVariantMap, row);
        QFETCH(int, expected);
        const auto got = OrdersController::financialBool(row);
        QCOMPARE(got.has_value(), expected >= 0);
        // Reached only when presence already matched, since a failed QCOMPARE returns from the
        // test; expected is then 0 or 1.
        if (got) QCOMPARE(*got, expected == 1);
    }

    // "Paid" here is wider than the word: partly paid and cancelled orders count as well. The
    // negated forms contain "pago" or "paid" themselves, so looking for those words alone would
    // get them wrong.
    void paidStatusText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paid");
        QTest::newRow("PAGO ") << "PAGO " << true;
        QTest::newRow("parcialmente pago") << "parcialmente pago" << true;
        QTest::newRow("Cancelada") << "Cancelada" << true;
        QTest::newRow("aberto") << "aberto" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("nao pago") << "nao pago" << false;
        QTest::newRow("NÃO PAGO") << "NÃO PAGO" << false;
        QTest::newRow("nao_pago") << "nao_pago" << false;
        QTest::newRow("unpaid") << "Unpaid" << false;
        QTest::newRow("not-paid") << "not-paid" << false;
    }
    void paidStatusText() {
        QFETCH(QString, text);
        QFETCH(bool, paid);
        QCOMPARE(OrdersController::isPaidStatusValue(text), paid);
    }

    // Orders whose lines could not be read are named; past five, the count and the first five,
    // so that the message of a report over 200 orders stays a line long.
    void unreadOrdersMessage_data() {
        // Five and six sit on either side of the limit where the full list gives way to the
        // shortened one.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << 1 << "Não foi possível carregar os itens do pedido 1. Tente novamente.";
        QTest::newRow("five")
            << 5 << "Não foi possível carregar os itens dos pedidos 1, 2, 3, 4, 5. Tente novamente.";
        QTest::newRow("six") << 6
                             << "Não foi possível carregar os itens de 6 pedidos (1, 2, 3, 4, 5 e outros). "
                                "Tente novamente.";
        QTest::newRow("two hundred") << 200
                                     << "Não foi possível carregar os itens de 200 pedidos (1, 2, 3, 4, 5 e "
                                        "outros). Tente novamente.";
    }
    void unreadOrdersMessage() {
        QFETCH(int, count);
        QStringList numbers;
        for (int i = 1; i <= count; ++i) numbers << QString::number(i);
        // QTEST compares with the message column of the current data row, so that column needs no
        // QFETCH.
        QTEST(OrdersController::itemsUnreadMessage(numbers), "message");
    }

    // The last load time is carried along by copyWith but left out of the comparison: two states
    // that differ just in that figure are equal. The set of orders being edited does count.
    void stateEquality() {
        OrdersState a;
        OrdersState b = a.copyWith({.lastPageLoadMs = 900});
        QCOMPARE(b, a);
        QCOMPARE(b.copyWith({}).lastPageLoadMs, std::optional<qint64>(900));
        b.editingOrders.insert("1");
        QVERIFY(!(b == a));
    }

    void firstPageTotalsAndCursorPage() {
        test_orders_controller_detail::Harness h;
        h.fx.server.on("GET", "/api/orders", [](const RecordedRequest& r) {
            // The cursor parameter last_id tells a following page from the first one.
            if (r.query.hasQueryItem("last_id"))
                return FakeResponse::json(
                    200, "{\"data\": " + test_orders_controller_detail::rowsJson(70, 30, "compra") + "}");
            return FakeResponse::json(
                200, "{\"data\": " + test_orders_controller_detail::rowsJson(100, 30, "venda") +
                         R"(, "total": "75", "totalValor": "1500.5", "totalSales": 9,)"
                         R"( "meta": {"has_more": "true", "last_ts": "2026-01-15T09:00:00"}})");
        });
        // Surrounding blanks are trimmed before the text goes out, and the request carries it
        // twice, as q and as cliente.
        h.controller.applyQuery("  ana ");
        vk::test::await(h.controller.load());
        const OrdersState& s = h.controller.state();
        QCOMPARE(s.orders.size(), 30);
        // The totals come from the answer, even when sent as text, and not from the 30 rows loaded
        // so far.
        QCOMPARE(s.totalCount, 75);
        QCOMPARE(s.totalValor, 1500.5);
        QCOMPARE(s.totalSales, 9.0);
        QVERIFY(s.hasMore);  // text has_more ignored, 30 rows at limit 30
        QVERIFY(!s.loading);
        const QUrlQuery first = h.pages().at(0).query;
        QCOMPARE(first.queryItemValue("limit"), QStringLiteral("30"));
        QCOMPARE(first.queryItemValue("q"), QStringLiteral("ana"));
        QCOMPARE(first.queryItemValue("cliente"), QStringLiteral("ana"));
        QCOMPARE(first.queryItemValue("includeTotals"), QStringLiteral("1"));
        // The first page has no cursor, and without a kind filter no status is sent.
        QVERIFY(!first.hasQueryItem("last_id") && !first.hasQueryItem("status"));

        vk::test::await(h.controller.loadNextPage());
        const QUrlQuery next = h.pages().at(1).query;
        // The cursor is the last row already held: 100 down over 30 rows ends at 71.
        QCOMPARE(next.queryItemValue("last_id"), QStringLiteral("71"));
        // Pages count from 0, so the second page is number 1.
        QCOMPARE(next.queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(next.queryItemValue("pageSize"), QStringLiteral("30"));
        QVERIFY(next.hasQueryItem("last_ts"));
        // Totals are requested with the first page and not again while scrolling.
        QVERIFY(!next.hasQueryItem("includeTotals"));
        QCOMPARE(h.controller.state().orders.size(), 60);
        QVERIFY(!h.controller.state().isLoadingPage);
    }

    // The page size follows the measured load time, so each request must seem to take nine seconds
    // without the test waiting that long.
    void slowPagesHalveThePageSize() {
        test_orders_controller_detail::Harness h;
        h.fx.server.on("GET", "/api/orders", [](const RecordedRequest& r) {
            const int limit = r.query.queryItemValue("limit").toInt();
            // The answer has exactly as many rows as were asked for; a full page tells the
            // controller that more may follow, which loadNextPage needs.
            FakeResponse response = FakeResponse::json(
                200, "{\"data\": " + test_orders_controller_detail::rowsJson(1000, limit, "compra") + "}");
            response.held = true;
            return response;
        });
        int released = 0;
        // The timer fires inside the event loop that await runs, because the request has to be
        // under way before the clock moves. Order matters: wait for the held request, wait until
        // nothing is left unsent, advance 9000 ms, then release. Moving the clock earlier would
        // leave those seconds out of the measured time.
        auto slowly = [&](QCoro::Task<void> task) {
            QTimer::singleShot(0, [&] {
                // heldCount does not fall when an answer is released, so the next request brings
                // it to released + 1.
                QTRY_COMPARE(h.fx.server.heldCount(), released + 1);
                QTRY_COMPARE(PendingIo::unsent(), 0);
                h.clock.advance(9000);
                h.fx.server.releaseHeld(released++);
            });
            vk::test::await(std::move(task));
        };
        slowly(h.controller.load());
        slowly(h.controller.loadNextPage());
        slowly(h.controller.loadNextPage());
        slowly(h.controller.loadNextPage());
        QStringList limits;
        for (const auto& r : h.pages()) limits << r.query.queryItemValue("limit");
        // Half of 30 is 15; half of 15 would be 7, but the size does not go below 10.
        QCOMPARE(limits, (QStringList{"30", "15", "10", "10"}));
        // A fresh load starts at 30 again, whatever size the slow pages had come down to.
        slowly(h.controller.load());
        QCOMPARE(h.pages().last().query.queryItemValue("limit"), QStringLiteral("30"));
    }

    void saleFilterPrefetchesUntilEnough() {
        test_orders_controller_detail::Harness h;
        h.fx.server.on("GET", "/api/orders", [](const RecordedRequest& r) {
            // Three rows are far short of a full page, so has_more must be a real true here for
            // the controller to go on.
            if (!r.query.hasQueryItem("last_id"))
                return FakeResponse::json(
                    200, "{\"data\": " + test_orders_controller_detail::rowsJson(500, 3, "venda") +
                             R"(, "meta": {"has_more": true}})");
            // No has_more in these answers: 15 rows at a limit of 15 are enough to expect another
            // page.
            return FakeResponse::json(
                200, "{\"data\": " + test_orders_controller_detail::rowsJson(400, 15, "venda") + "}");
        });
        h.controller.setTransactionFilter(OrdersTransactionFilter::sale);
        vk::test::await(h.controller.load());
        // The prefetch runs on after load() has finished, hence the retrying compare. The count
        // goes 3, 18, 33; 18 is still below 20, so a third request is needed and a fourth is not.
        QTRY_COMPARE(h.controller.state().orders.size(), 33);  // 3 + two pages of 15 reach 20 sales
        QCOMPARE(h.pages().size(), 3);
        QCOMPARE(h.pages().at(1).query.queryItemValue("limit"), QStringLiteral("15"));
        QCOMPARE(h.pages().at(1).query.queryItemValue("status"), QStringLiteral("sale"));
    }

    // Rows of an earlier load must not survive a reload, even when that load still had a prefetch
    // under way.
    void reloadDropsRowsOfEarlierRequests() {
        test_orders_controller_detail::Harness h;
        int calls = 0;
        h.fx.server.on("GET", "/api/orders", [&calls](const RecordedRequest& r) {
            ++calls;
            if (r.query.hasQueryItem("last_id")) {
                FakeResponse held = FakeResponse::json(
                    200, "{\"data\": " + test_orders_controller_detail::rowsJson(900, 15, "venda") + "}");
                held.held = true;
                return held;
            }
            // The first load answers with 100 to 98, the reload with 200 to 198. The counter also
            // counts prefetches, so the reload is call 3, not 2; just the test for 1 matters.
            return FakeResponse::json(
                200,
                "{\"data\": " + test_orders_controller_detail::rowsJson(calls == 1 ? 100 : 200, 3, "venda") +
                    R"(, "meta": {"has_more": true}})");
        });
        h.controller.setTransactionFilter(OrdersTransactionFilter::sale);
        vk::test::await(h.controller.load());  // its prefetch is now held
        // Without this wait the reload could start before the first prefetch was sent, and there
        // would be nothing to cancel.
        QTRY_COMPARE(h.fx.server.heldCount(), 1);
        vk::test::await(h.controller.load());  // cancels that prefetch, starts its own
        QTRY_COMPARE(h.fx.server.heldCount(), 2);
        // Index 1 is the prefetch of the second load, since held answers are numbered in order of
        // arrival.
        h.fx.server.releaseHeld(1);  // the first one was cancelled: its connection is gone
        // Leaves the released answer time to arrive before the rows are examined.
        QTest::qWait(50);
        // 150 lies between the two loads: a leftover 98 to 100 fails, while 198 to 200 and the
        // prefetched rows from 900 down pass.
        for (const OrderSummary& row : h.controller.state().orders)
            QVERIFY2(row.orderNumber.toInt() > 150, qPrintable(row.orderNumber));
    }

    void filteredByWordsPeriodAndKind() {
        test_orders_controller_detail::Harness h;  // the fake clock reads 15 January 2026, 10:00
        h.fx.server.onJson("GET", "/api/orders", 200, R"({"data": [
            {"orderNumber": "150", "clientName": "Bruno", "type": "compra", "timestamp": "2026-01-15 08:00:00"},
            {"orderNumber": "42", "clientName": "Mariana", "type": "venda", "timestamp": "2026-01-12 23:59:00"},
            {"orderNumber": "41", "clientName": "Bruno", "type": "venda", "timestamp": "2026-01-13 00:00:00"},
            {"orderNumber": "40", "clientName": "Carla", "type": "venda"}], "meta": {"has_more": false}})");
        vk::test::await(h.controller.load());
        auto numbers = [&] {
            QStringList out;
            for (const auto& r : h.controller.filtered()) out << r.orderNumber;
            return out;
        };
        h.controller.applyQuery("ana 15");
        // One matching word is enough: "ana" finds Mariana's order 42, and "15" finds order 150.
        QCOMPARE(numbers(), (QStringList{"150", "42"}));
        h.controller.applyQuery("fornecedor");
        // "fornecedor" stands for purchases and "cliente" for sales, though neither word occurs in
        // the rows.
        QCOMPARE(numbers(), (QStringList{"150"}));
        h.controller.applyQuery("cliente");
        // Newest first, although 42 comes before 41 in the answer; the undated order 40 goes last.
        QCOMPARE(numbers(), (QStringList{"41", "42", "40"}));
        h.controller.applyQuery("");
        h.controller.setFilter(OrdersFilter::today);
        // Order 40 has no date, so a period leaves it out; it comes back when the filter is set to
        // all.
        QCOMPARE(numbers(), (QStringList{"150"}));
        // The times of day are widened to whole days: 42 at 23:59 on the 12th is in despite the
        // end of 01:00, and 41 at midnight on the 13th is out.
        h.controller.setCustomRange(QDateTime(QDate(2026, 1, 10), QTime(15, 0)),
                                    QDateTime(QDate(2026, 1, 12), QTime(1, 0)));
        QCOMPARE(numbers(), (QStringList{"42"}));
        h.controller.setFilter(OrdersFilter::all);
        h.controller.setTransactionFilter(OrdersTransactionFilter::sale);
        QCOMPARE(numbers(), (QStringList{"41", "42", "40"}));
        h.controller.clearCustomRange();
        // 12 January 2026 is a Monday. Clearing the custom range goes back to a week from Monday
        // up to the midnight after today, with the end itself excluded.
        QCOMPARE(h.controller.state().startDateRange, QDateTime(QDate(2026, 1, 12), QTime(0, 0)));
        QCOMPARE(h.controller.state().endDateRange, QDateTime(QDate(2026, 1, 16), QTime(0, 0)));
    }

    // The end is the first day of the next month, so December has to carry into the next year.
    void monthInDecemberRunsToJanuary() {
        vk::test::FakeClock clock(QDateTime(QDate(2026, 12, 20), QTime(23, 59)));
        DataSourceFixture fx;
        OrdersController controller{*fx.dataSource};
        controller.setFilter(OrdersFilter::month);
        QCOMPARE(controller.state().startDateRange, QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(controller.state().endDateRange, QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    }

    void rangeLoadStopsOnARepeatedPage() {
        test_orders_controller_detail::Harness h;
        // The route ignores the offset and gives the same 50 rows again; without a check for
        // repeated rows the range load would keep asking.
        h.fx.server.onJson("GET", "/api/orders", 200,
                           "{\"data\": " + test_orders_controller_detail::rowsJson(100, 50, "compra") + "}");
        const auto rows =
            vk::test::await(h.controller.loadAllOrdersInRange(std::nullopt, std::nullopt, 10, 20));
        // The second page brings no new order number, so its rows are dropped and the loop ends
        // after two requests.
        QCOMPARE(rows.size(), 50);
        QCOMPARE(h.pages().size(), 2);
        // The call passes 10 and 20, yet 50 is sent as the limit.
        QCOMPARE(h.pages().at(0).query.queryItemValue("limit"), QStringLiteral("50"));
        QCOMPARE(h.pages().at(1).query.queryItemValue("offset"), QStringLiteral("50"));
    }

    void periodStatisticsPassTheAnswerOn() {
        test_orders_controller_detail::Harness h;
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        const QDateTime end(QDate(2026, 1, 31), QTime(23, 59, 59));
        h.fx.server.onJson("GET", "/api/orders/applied-summary", 200,
                           R"({"total_geral": "1.234,56", "order_count": 3})");
        const JsonObject summary =
            vk::test::await(h.controller.fetchOrdersAppliedSummary(start, end, "sale")).value();
        // The answer is passed on with its keys in the order received and the amount still as
        // text; number() converts it when asked.
        QCOMPARE(summary.toBytes(), QByteArray(R"({"total_geral":"1.234,56","order_count":3})"));
        QCOMPARE(summary.number("total_geral"), 1234.56);
        h.fx.server.onJson("GET", "/api/orders/material-quantities", 200,
                           R"({"data": [{"material": "Alumínio"}], "matchedOrders": 1})");
        const JsonObject materials =
            vk::test::await(h.controller.fetchOrderMaterialQuantities(start, end, "purchase", QString("ana")))
                .value();
        QCOMPARE(materials.list("data").first().text("material"), QStringLiteral("Alumínio"));
        // The last argument restricts the figures to one user and travels as usuario.
        QCOMPARE(h.fx.server.requests.last().query.queryItemValue("usuario"), QStringLiteral("ana"));
    }

    void paidLookupsAreSharedAndLimitedToTwo() {
        test_orders_controller_detail::Harness h;
        h.fx.server.on("POST", "/api/orders/finance-batch", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(200, "{}");
            r.held = true;
            return r;
        });
        // The single order lookup finds nothing, so the batch answer "{}" leaves no sign of
        // payment and the result is false.
        h.fx.server.onJson("GET", "/api/orders/*", 404, "{}");
        // Sized in advance because the callbacks write by slot, and an empty slot shows which
        // question is still open.
        QList<std::optional<bool>> answers(4);
        // spawn starts the lookup without waiting for it, which is what lets four questions
        // overlap.
        auto ask = [&](int slot, const QString& number) {
            vk::spawn(&h.controller, h.controller.isOrderPaid(number),
                      [&answers, slot](bool v) { answers[slot] = v; });
        };
        ask(0, "1");
        ask(1, "1");
        ask(2, "2");
        ask(3, "3");
        QTRY_COMPARE(h.fx.server.heldCount(), 2);  // "1" shared, "2" running, "3" waits
        // Gives a third request the chance to slip out if the limit did not hold.
        QTest::qWait(30);
        QCOMPARE(h.fx.server.heldCount(), 2);
        QCOMPARE(h.controller.activePaidLookups(), 2);
        // One finished lookup frees a place, and the waiting "3" is sent as the third request.
        h.fx.server.releaseHeld(0);
        QTRY_COMPARE(h.fx.server.heldCount(), 3);
        h.fx.server.releaseHeld(1);
        h.fx.server.releaseHeld(2);
        // The released answers arrive in any order.
        QTRY_VERIFY(
            std::all_of(answers.cbegin(), answers.cend(), [](const auto& a) { return a.has_value(); }));
        for (const auto& answer : answers) QCOMPARE(answer, std::optional<bool>(false));
        // Four questions but three requests, since both questions about "1" used the same one.
        QCOMPARE(h.fx.server.requestsTo("POST", "/api/orders/finance-batch").size(), 3);
        QCOMPARE(h.controller.activePaidLookups(), 0);
        // Cached now; a row's own flag wins over a status text.
        QCOMPARE(vk::test::await(h.controller.isOrderPaid("1", std::nullopt, std::nullopt, "pago")), false);
        // Order 9 was never looked up; the false passed with it decides before "pago", which alone
        // would read as paid.
        QCOMPARE(vk::test::await(h.controller.isOrderPaid("9", false, std::nullopt, "pago")), false);
    }

    // Two questions with opposite answers in doubt: isOrderPaid falls back to false, while
    // confirmOrderLockedForMutation falls back to true, so an order that cannot be checked is not
    // changed.
    void lockCheckAsksAgainAndFailsLocked() {
        test_orders_controller_detail::Harness h;
        h.fx.server.onJson("POST", "/api/orders/finance-batch", 200, R"({"7": {"alreadyPaid": true}})");
        h.fx.server.onJson("GET", "/api/orders/*", 404, "{}");
        h.fx.server.onJson("GET", "/api/caixa/payment-by-code", 500, "{}");
        QCOMPARE(vk::test::await(h.controller.isOrderPaid("7", false)), false);
        // The lock check goes to the server even though the row's flag has just said unpaid, and
        // it trims the number first.
        QCOMPARE(vk::test::await(h.controller.confirmOrderLockedForMutation(" 7 ")), true);
        QCOMPARE(vk::test::await(h.controller.isOrderPaid("7")), true);
        // Nothing known and the code lookup fails: locked for changes, not paid for the badge.
        QCOMPARE(vk::test::await(h.controller.confirmOrderLockedForMutation("8", QStringLiteral("ABC"))),
                 true);
        // Clears what the lock check may have stored, so the next line has to work out its own
        // answer for order 8.
        h.controller.invalidateOrderPaidCache();
        QCOMPARE(vk::test::await(h.controller.isOrderPaid("8", std::nullopt, QStringLiteral("ABC"))), false);
    }

    // Deleting a purchase takes its materials back out of stock, so the stock must cover them;
    // deleting a sale takes nothing out.
    void deleteStockImpact() {
        test_orders_controller_detail::Harness h;
        h.fx.server.onJson("GET", "/api/materials", 200,
                           R"([{"name": "Cobre", "quantity": 10}, {"name": "Ferro", "quantity": 100}])");
        // The two Cobre lines add up despite case and blanks: 12,5 + 1 = 13,5 against 10 in stock,
        // so 3,50 are lacking. Ferro has plenty, and Latão, which the stock list does not contain,
        // is not reported.
        const QVariantMap purchase{
            {"header", QVariantMap{{"type", "compra"}}},
            {"items", QVariantList{QVariantMap{{"material", "Cobre"}, {"quantity", "12,5"}},
                                   QVariantMap{{"material", " cobre "}, {"quantidade", 1.0}},
                                   QVariantMap{{"material", "Ferro"}, {"quantity", 5}},
                                   QVariantMap{{"material", "Latão"}, {"quantity", 5}}}}};
        const DeleteStockImpact impact =
            vk::test::await(h.controller.analyzeDeleteStockImpact(JsonObject::fromVariantMap(purchase)));
        QVERIFY(impact.insufficient);
        QCOMPARE(impact.message,
                 QStringLiteral("Não há estoque suficiente para reverter todos os itens deste "
                                "pedido.\n\nCobre: falta 3,50\n\nDeseja continuar mesmo assim?"));
        QVariantMap sale = purchase;
        // The items stay the same and just the kind changes, so the empty result comes from the
        // header alone.
        sale["header"] = QVariantMap{{"tipo", "venda"}};
        QCOMPARE(vk::test::await(h.controller.analyzeDeleteStockImpact(JsonObject::fromVariantMap(sale))),
                 DeleteStockImpact{});
        // A stock that could not be read is not a stock with room for every item: the deletion
        // is stopped with the reason, never let through unchecked.
        h.fx.server.onJson("GET", "/api/materials", 500, "{}");
        const DeleteStockImpact unread =
            vk::test::await(h.controller.analyzeDeleteStockImpact(JsonObject::fromVariantMap(purchase)));
        QVERIFY(unread.stockUnread);
        // An unread stock is a state of its own: insufficient stays false, so a caller that looks
        // at that flag alone would miss the stop.
        QVERIFY(!unread.insufficient);
        QCOMPARE(unread.message, QStringLiteral("Não foi possível carregar o estoque. Tente novamente."));
    }

    // Reopening marks an order as being edited; a successful deletion removes the mark and reloads
    // the list, and a refused one leaves the marks as they were.
    void deleteAndReopen() {
        test_orders_controller_detail::Harness h;
        h.fx.server.onJson("GET", "/api/orders", 200,
                           "{\"data\": " + test_orders_controller_detail::rowsJson(10, 2, "compra") + "}");
        h.fx.server.onJson("GET", "/api/orders/10", 200, R"({"numero_pedido": "10", "tipo": "compra"})");
        // The parts of the order below its own path come back as empty lists, so the reopening
        // does not fail on them.
        h.fx.server.onJson("GET", "/api/orders/10/*", 200, "[]");
        h.fx.server.onJson("DELETE", "/api/orders/10", 200, "{}");
        h.fx.server.onJson("DELETE", "/api/orders/11", 409, R"({"message": "Pedido pago"})");
        const auto reopened = vk::test::await(h.controller.reopenOrder("10"));
        QVERIFY(reopened);
        QVERIFY(h.controller.state().editingOrders.contains("10"));
        // The server refuses order 11 with a 409, and the mark on order 10 must outlive that.
        const auto failed = vk::test::await(h.controller.deleteOrder("11", false, std::nullopt, "ana"));
        QVERIFY(!failed.ok);
        QVERIFY(h.controller.state().editingOrders.contains("10"));
        // Counted just before the deletion, so list requests made earlier do not blur the check
        // for a single reload.
        const int before = h.pages().size();
        const auto ok = vk::test::await(h.controller.deleteOrder("10", true, std::nullopt, "ana"));
        QVERIFY(ok.ok);
        QVERIFY(h.controller.state().editingOrders.isEmpty());
        QCOMPARE(h.pages().size(), before + 1);  // reloaded
    }
};

VK_TEST_CLASS(OrdersControllerTest)
#include "test_orders_controller.moc"
