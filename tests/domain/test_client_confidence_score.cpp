/*
 * Checks the client score from its smallest readers up to the points given for frequency, profit,
 * volume and recency. Loose order and item maps are read as numbers, dates and names, orders are
 * matched to a client, and period metrics built from them feed the scoring functions. Most slots
 * run once per row of the _data slot of the same name. The time zone is set before the first test
 * and put back after the last, because the dates carry no offset and are read as local time.
 */
#include "domain/usecases/client_confidence_score.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

#include <ctime>

using namespace vk;
using namespace vk::client_score_detail;

namespace client_confidence_score_test_detail {

// Text without an offset becomes local time, so the result depends on the zone set in
// initTestCase. Call it from inside a test, not from a static initialiser.
QDateTime at(const QString& iso) {
    return QDateTime::fromString(iso, Qt::ISODate);
}

// An empty number or date leaves the key out instead of storing empty text, which gives the tests
// orders with missing fields. The total is present in each order built here, as 0 unless given.
ScoreOrder order(const QString& number, const QString& when, const QVariant& total = 0) {
    ScoreOrder o;
    if (!number.isEmpty()) o.insert(QStringLiteral("orderNumber"), number);
    if (!when.isEmpty()) o.insert(QStringLiteral("timestamp"), when);
    o.insert(QStringLiteral("total"), total);
    return o;
}

ContactSummary client(const QString& nome, const std::optional<QString>& id,
                      const std::optional<QString>& codigo) {
    ContactSummary c;
    c.nome = nome;
    c.id = id;
    c.codigo = codigo;
    return c;
}

// `days` distinct calendar days counted back from `now` (one order each, at 10:00).
QList<ScoreOrder> onDaysAgo(const QDateTime& now, std::initializer_list<int> daysAgo) {
    // Counts calendar days back from now and puts each order at 10:00 local time. The day count
    // doubles as the order number, so a repeated day would give two orders with the same number.
    QList<ScoreOrder> out;
    for (int d : daysAgo)
        out.append(
            order(QString::number(d), QDateTime(now.date().addDays(-d), QTime(10, 0)).toString(Qt::ISODate)));
    return out;
}

}  // namespace client_confidence_score_test_detail

// Needed for the client column in matchesClient_data, and has to come before the class that uses
// it.
Q_DECLARE_METATYPE(vk::ContactSummary)

class ClientConfidenceScoreTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Runs once, ahead of all the data slots. tzset is called after the variable changes so that
    // the C library reads the new zone.
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    // Puts the variable back as it was, or removes it if there was none, so that later code in the
    // same process does not keep this zone.
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void toDouble_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << QVariant(5) << 5.0;
        QTest::newRow("double") << QVariant(2.75) << 2.75;
        QTest::newRow("comma decimal") << QVariant(QStringLiteral("12,5")) << 12.5;
        QTest::newRow("comma, no group") << QVariant(QStringLiteral(" 1234,56 ")) << 1234.56;
        // The server's one reading: grouping and a decimal comma, or a lone thousands group.
        QTest::newRow("thousands point") << QVariant(QStringLiteral("1.234,56")) << 1234.56;
        // A point followed by exactly three digits counts as grouping, so this is 1500 and not
        // 1.5. "3.25" below has two digits after the point and stays a decimal.
        QTest::newRow("thousands group alone") << QVariant(QStringLiteral("1.500")) << 1500.0;
        QTest::newRow("negative with zeros") << QVariant(QStringLiteral("-0012,50")) << -12.5;
        QTest::newRow("point decimal") << QVariant(QStringLiteral("3.25")) << 3.25;
        QTest::newRow("plus sign") << QVariant(QStringLiteral("+5")) << 5.0;
        // Text that cannot be read as one number gives 0, with no partial result such as 1.2.
        QTest::newRow("two commas") << QVariant(QStringLiteral("1,2,3")) << 0.0;
        QTest::newRow("exponent") << QVariant(QStringLiteral("1e3")) << 1000.0;
        // The extra digits are rounded to the nearest double, which is the one written as 0.1, and
        // do not make the text unreadable.
        QTest::newRow("more digits than a double holds")
            << QVariant(QStringLiteral("0,1000000000000000055511151231257827")) << 0.1;
        // Values that are not finite become 0, whether they come as text or as a number. One of
        // them in a sum would otherwise spoil the whole total.
        QTest::newRow("nan text") << QVariant(QStringLiteral("nan")) << 0.0;
        QTest::newRow("inf text") << QVariant(QStringLiteral("inf")) << 0.0;
        QTest::newRow("nan number") << QVariant(std::nan("")) << 0.0;
        QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << 0.0;
        QTest::newRow("absent") << QVariant() << 0.0;
        // QVariant would convert true to 1, so booleans have to be turned away explicitly to give
        // 0.
        QTest::newRow("boolean") << QVariant(true) << 0.0;
    }

    void toDouble() {
        QFETCH(QVariant, value);
        QTEST(client_score_detail::toDouble(value), "expected");
    }

    void parseDate_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        const std::optional<QDateTime> none;
        QTest::newRow("none") << QVariant() << none;
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4)))
                                   << std::optional(QDateTime(QDate(2024, 1, 2), QTime(3, 4)));
        QTest::newRow("epoch seconds")
            << QVariant(qint64(1'700'000'000)) << std::optional(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        // Size decides the unit of a plain number. 10^12 is still read as seconds, while 1.7 x
        // 10^12 below is read as milliseconds, so the limit itself belongs to the seconds.
        QTest::newRow("epoch seconds at 10^12")
            << QVariant(qint64(1'000'000'000'000))
            << std::optional(QDateTime::fromSecsSinceEpoch(1'000'000'000'000));
        QTest::newRow("epoch milliseconds")
            << QVariant(qint64(1'700'000'000'000))
            << std::optional(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
        QTest::newRow("epoch seconds as double")
            << QVariant(1'700'000'000.0) << std::optional(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        // The lower bound is exclusive: 10^9 gives no date, but 1.7 x 10^9 does. This keeps small
        // numbers from turning into dates.
        QTest::newRow("10^9 is too small") << QVariant(qint64(1'000'000'000)) << none;
        QTest::newRow("999,999,999") << QVariant(999'999'999) << none;
        QTest::newRow("iso text") << QVariant(QStringLiteral(" 2024-03-05T10:20:30 "))
                                  << std::optional(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
        // The day comes first, so this is 5 March and not 3 May, and without a time it means
        // midnight.
        QTest::newRow("dd/MM/yyyy") << QVariant(QStringLiteral("05/03/2024"))
                                    << std::optional(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        QTest::newRow("unreadable") << QVariant(QStringLiteral("ontem")) << none;
        QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << none;
        QTest::newRow("boolean") << QVariant(true) << none;
    }

    void parseDate() {
        QFETCH(QVariant, value);
        QTEST(client_score_detail::parseDate(value), "expected");
    }

    void orderReaders() {
        // Uses later choices among the accepted keys, and mixed value types: the order number is
        // an integer that must come back as text, and the amounts are texts with a decimal comma.
        const ScoreOrder withFallbacks{{"data_hora", "2024-01-02T08:00:00"},
                                       {"numero_pedido", 123},
                                       {"lucro_aproximado", "7,5"},
                                       {"total", "10,25"}};
        QCOMPARE(ClientConfidenceScoreCalculator::parseOrderDate(withFallbacks),
                 QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
        QCOMPARE(readOrderNumber(withFallbacks), "123");
        QCOMPARE(readOrderProfitEstimate(withFallbacks), 7.5);
        QCOMPARE(readOrderTotal(withFallbacks), 10.25);
        // Rival keys are present together, and the preferred one must win: timestamp over data,
        // orderNumber over numero_pedido, and lucro, worth 1, over profit, worth 9. The number
        // also loses its outer blanks.
        const ScoreOrder first{{"timestamp", "05/03/2024"}, {"data", "2020-01-01"}, {"orderNumber", " P-1 "},
                               {"numero_pedido", "X"},      {"lucro", 1},           {"profit", 9}};
        QCOMPARE(ClientConfidenceScoreCalculator::parseOrderDate(first),
                 QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        QCOMPARE(readOrderNumber(first), "P-1");
        QCOMPARE(readOrderProfitEstimate(first), 1.0);
        // An order without any keys gives an empty number, a profit of 0 and no date, so callers
        // can tell a missing date from a real one.
        QCOMPARE(readOrderNumber({}), QString());
        QCOMPARE(readOrderProfitEstimate({}), 0.0);
        QVERIFY(!ClientConfidenceScoreCalculator::parseOrderDate({}));
        QCOMPARE(normalizeName(QStringLiteral("  Ferro \t Velho\n SILVA ")), "ferro velho silva");
    }

    // In rule order: id, code, names (whole, folded), the order's code fields.
    void matchesClient_data() {
        namespace d = client_confidence_score_test_detail;
        QTest::addColumn<ContactSummary>("client");
        QTest::addColumn<ScoreOrder>("order");
        QTest::addColumn<bool>("expected");
        const auto ferro = d::client(QStringLiteral("Ferro"), QStringLiteral("7"), QStringLiteral("C7"));
        // The id is compared without its blanks and settles the match, although the names differ.
        QTest::newRow("same id") << ferro << ScoreOrder{{"cliente_id", " 7 "}, {"nome", "Outro"}} << true;
        QTest::newRow("id is the client's code") << ferro << ScoreOrder{{"clientId", "C7"}} << true;
        // When both sides have an id and it fits neither the client's id nor the code, the answer
        // is no. The equal name is not allowed to overrule it.
        QTest::newRow("another id, same name")
            << ferro << ScoreOrder{{"clienteId", 8}, {"clientName", "Ferro"}} << false;
        // Folding drops accents, letter case and repeated blanks, so both names become "jose da
        // silva".
        QTest::newRow("no order id, same folded name")
            << d::client(QStringLiteral("José  da Silva"), QStringLiteral("7"), std::nullopt)
            << ScoreOrder{{"fornecedor", " JOSE DA SILVA "}} << true;
        // Names must be equal as a whole. This row and the next show that one name inside the
        // other is no match in either direction.
        QTest::newRow("no order id, name contained")
            << ferro << ScoreOrder{{"nome_cliente", "Ferro Velho Silva"}} << false;
        QTest::newRow("no order id, name containing")
            << d::client(QStringLiteral("Ferro Velho Silva"), std::nullopt, std::nullopt)
            << ScoreOrder{{"cliente", "Ferro"}} << false;
        // The order's id 99 cannot rule this client out, because the client has no id or code to
        // compare it with.
        QTest::newRow("client without id: name decides")
            << d::client(QStringLiteral("Ferro"), std::nullopt, std::nullopt)
            << ScoreOrder{{"client_id", "99"}, {"supplier", "ferro"}} << true;
        // The code field would fit, but without a name in the order it is not consulted. The next
        // row adds a different name, and there the same code matches.
        QTest::newRow("nameless order") << ferro << ScoreOrder{{"codigo_cliente", "C7"}} << false;
        QTest::newRow("other name, code field")
            << ferro << ScoreOrder{{"nome", "F. Velho"}, {"codigo", "C7"}} << true;
        QTest::newRow("other name, code only contained")
            << ferro << ScoreOrder{{"nome", "F. Velho"}, {"codigo_cliente", "C77"}} << false;
        // The order's code equals the client's id, not the code. A code field is compared with the
        // code alone, which this client lacks.
        QTest::newRow("other name, no client code")
            << d::client(QStringLiteral("Ferro"), QStringLiteral("7"), std::nullopt)
            << ScoreOrder{{"nome", "F. Velho"}, {"codigo", "7"}} << false;
        // Empty values on both sides do not count as equal. Otherwise a blank client would collect
        // the orders without a name.
        QTest::newRow("client without id, code or name")
            << d::client(QString(), std::nullopt, std::nullopt)
            << ScoreOrder{{"nome", ""}, {"cliente_id", ""}} << false;
    }

    void matchesClient() {
        QFETCH(ContactSummary, client);
        QFETCH(ScoreOrder, order);
        QTEST(client_score_detail::matchesClient(client, order), "expected");
    }

    void itemProfit_data() {
        QTest::addColumn<ScoreItem>("item");
        QTest::addColumn<double>("expected");
        QTest::newRow("own profit not multiplied") << ScoreItem{{"lucro", 12.5}, {"quantity", 100}} << 12.5;
        QTest::newRow("negative own profit") << ScoreItem{{"profit", "-3,5"}, {"quantity", 100}} << -3.5;
        // Without a profit of its own, the item earns (3.0 - 2.2) x 100 = 80, with the sale price
        // taken from the price map.
        QTest::newRow("price map sale price") << ScoreItem{{"materialId", "M1"}, {"valor", 2.2}} << 80.0;
        // The zero in preco_venda is passed over and salePrice is used: (2.5 - 2) x 100 = 50. The
        // map's 3.0 would have given 100.
        QTest::newRow("line sale price first")
            << ScoreItem{{"material_id", "M1"}, {"preco_venda", "0"}, {"salePrice", "2,5"}, {"unit_price", 2}}
            << 50.0;
        // The name is normalised to "cobre misto" before the lookup: (35 - 30) x 100 = 500.
        QTest::newRow("name key") << ScoreItem{{"material", "  Cobre   Misto "}, {"valor_unitario", 30}}
                                  << 500.0;
        QTest::newRow("unknown material, sale 0")
            << ScoreItem{{"materialId", "M9"}, {"valor_venda", 0}} << 0.0;
        // A sale price of its own is not enough: without a material id or name the item earns 0.
        QTest::newRow("no key") << ScoreItem{{"valor_venda", 10}} << 0.0;
        // A missing cost counts as 0, so the whole sale value is profit: 3.0 x 100 = 300.
        QTest::newRow("no cost") << ScoreItem{{"materialId", "M1"}} << 300.0;
    }

    void itemProfit() {
        QFETCH(ScoreItem, item);
        const ScorePriceMap prices{{QStringLiteral("M1"), 3.0}, {QStringLiteral("cobre misto"), 35.0}};
        // The last argument is the quantity used in the sums. The quantity key inside an item has
        // no effect here, as the first two rows show.
        QTEST(profitFromPurchaseItem(item, prices, 100), "expected");
    }

    void periodMetricsAndHistory() {
        namespace d = client_confidence_score_test_detail;
        // Two orders share 10 March, one has no number and one has no date. All five count, with a
        // total of 100 + 50 + 10 + 5 + 1.5 = 166.5, but there are just three distinct days.
        const QList<ScoreOrder> orders{d::order("1", "2026-03-10T08:00:00", 100),
                                       d::order("2", "2026-03-10T17:00:00", 50),
                                       d::order("", "2026-03-14T09:00:00", 10), d::order("3", "", 5),
                                       d::order("4", "2026-03-01T09:00:00", "1,5")};
        ScoreItemsByOrder items;
        // The second item has quantity 0 and is skipped, so its 99 is not added. Order 4 brings
        // (3.0 - 1) x 2.5 = 5, which makes 10 + 5 = 15. Orders without items add nothing.
        items.insert(QStringLiteral("1"), {ScoreItem{{"lucro", 10}, {"quantity", 1}},
                                           ScoreItem{{"lucro", 99}, {"quantidade", "0"}}});
        items.insert(QStringLiteral("4"),
                     {ScoreItem{{"materialId", "M1"}, {"valor", 1}, {"quantity", "2,5"}}});
        const auto m = buildPeriodMetrics(items, orders, 30, {{QStringLiteral("M1"), 3.0}});
        QCOMPARE(m.orderCount, 5);
        QCOMPARE(m.totalValue, 166.5);
        QCOMPARE(m.profit, 15.0);
        QCOMPARE(m.distinctDays, 3);
        QCOMPARE(m.visitsPerWeek, 3 / (30 / 7.0));
        QCOMPARE(m.periodDays, 30);
        // The period is divided by the gaps between visit days, not by the days: 30 / (3 - 1) =
        // 15.
        QCOMPARE(avgVisitIntervalDays(m), 15.0);
        // A period of 0 days must give 0 visits per week and not a division by zero.
        QCOMPARE(buildPeriodMetrics({}, orders, 0, {}).visitsPerWeek, 0.0);

        // The visit days are 1, 10 and 14 March, with gaps of 9 and 4. The list is not in date
        // order, so the dates have to be sorted first. A single order has no gap and gives 0.
        QCOMPARE(maxPurchaseGapDays(orders), 9);
        QCOMPARE(maxPurchaseGapDays({d::order("1", "2026-03-10T08:00:00")}), 0);
        // Counts calendar days, not spans of 24 hours: from 14 March 09:00 to 20 March 00:30 is
        // less than six full days but gives 6. An order later than now gives a negative count.
        QCOMPARE(daysSinceLastSale(orders, d::at("2026-03-20T00:30:00")), 6);
        QCOMPARE(daysSinceLastSale(orders, d::at("2026-03-13T23:00:00")), -1);
        QVERIFY(!daysSinceLastSale({d::order("1", "")}, d::at("2026-03-20T00:30:00")));

        // Both ends belong to the period, as the bounds are the exact times of two orders. Orders
        // 1 and 2 and the one without a number stay, while the undated one is left out.
        const auto inPeriod =
            filterOrdersInPeriod(orders, d::at("2026-03-10T08:00:00"), d::at("2026-03-14T09:00:00"));
        QCOMPARE(inPeriod.size(), 3);
    }

    void usualInterval_data() {
        QTest::addColumn<int>("distinctDays");
        QTest::addColumn<double>("visitsPerWeek");
        QTest::addColumn<int>("periodDays");
        QTest::addColumn<double>("expected");
        QTest::newRow("several days") << 4 << 0.0 << 30 << 10.0;
        // One day has no gap to measure, so the weekly rate is used instead: 7 / 0.5 = 14. With
        // several days the rate is ignored, as the 0.0 in the row above shows.
        QTest::newRow("single day") << 1 << 0.5 << 30 << 14.0;
        QTest::newRow("nothing") << 0 << 0.0 << 30 << 15.0;
    }

    void usualInterval() {
        QFETCH(int, distinctDays);
        QFETCH(double, visitsPerWeek);
        QFETCH(int, periodDays);
        ClientPeriodMetrics m;
        m.distinctDays = distinctDays;
        m.visitsPerWeek = visitsPerWeek;
        m.periodDays = periodDays;
        QTEST(avgVisitIntervalDays(m), "expected");
    }

    void frequency_data() {
        QTest::addColumn<QList<int>>("daysAgo");
        QTest::addColumn<int>("expected");
        // In these rows the points are cut to 0.85 when no visit falls in the last 15 days, and
        // raised to 1.05 when two do. The product is then rounded: 15.3 gives 15, and 30.6 in the
        // last row gives 31.
        QTest::newRow("one day 20 days ago") << QList<int>{20} << 15;  // 18 x 0.85
        QTest::newRow("five days in 15, clamped") << QList<int>{1, 3, 5, 7, 9} << 180;
        QTest::newRow("seven in 30, 2 in 15") << QList<int>{1, 5, 16, 18, 20, 22, 24} << 170;  // 162 x 1.05
        QTest::newRow("weekly") << QList<int>{2, 9, 16, 23} << 113;                            // 108 x 1.05
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("twice in 30, none in 15") << QList<int>{17, 25} << 31;  // 36 x 0.85 = 30.6
    }

    void frequency() {
        namespace d = client_confidence_score_test_detail;
        QFETCH(QList<int>, daysAgo);
        const QDateTime now = d::at("2026-03-20T18:00:00");
        QList<ScoreOrder> orders;
        for (int n : daysAgo) orders += d::onDaysAgo(now, {n});
        // The two windows overlap, so a visit in the last 15 days counts in both. Windows are cut
        // by time of day too: at 18:00, an order placed at 10:00 fifteen days ago is already
        // outside the shorter one. Items and prices stay empty because this score does not depend
        // on profit.
        const auto m15 = buildPeriodMetrics({}, filterOrdersInPeriod(orders, now.addDays(-15), now), 15, {});
        const auto m30 = buildPeriodMetrics({}, filterOrdersInPeriod(orders, now.addDays(-30), now), 30, {});
        QTEST(scoreOperationalFrequency(m15, m30), "expected");
    }

    void profitPoints_data() {
        QTest::addColumn<double>("profit");
        QTest::addColumn<int>("expected");
        QTest::newRow("negative") << -0.01 << 0;
        QTest::newRow("zero") << 0.0 << 0;
        // Any profit above zero jumps straight to 18 points. From there the points rise in a
        // straight line between the limits, to 54 at 200, 90 at 500, 126 at 1000, 162 at 2000 and
        // 180 at 3000.
        QTest::newRow("0.01") << 0.01 << 18;
        QTest::newRow("199.99") << 199.99 << 54;
        QTest::newRow("200") << 200.0 << 54;
        // Between 200 and 500 the points go from 54 to 90, so 212.5 gives 54 + 12.5 / 300 x 36 =
        // 55.5, which rounds up to 56.
        QTest::newRow("half up at 212.5") << 212.5 << 56;  // 55.5
        QTest::newRow("499.99") << 499.99 << 90;
        QTest::newRow("500") << 500.0 << 90;
        QTest::newRow("999.99") << 999.99 << 126;
        QTest::newRow("1000") << 1000.0 << 126;
        QTest::newRow("1999.99") << 1999.99 << 162;
        QTest::newRow("2000") << 2000.0 << 162;
        QTest::newRow("2500") << 2500.0 << 171;
        QTest::newRow("2999.99") << 2999.99 << 180;
        QTest::newRow("3000") << 3000.0 << 180;
    }

    void profitPoints() {
        QFETCH(double, profit);
        QTEST(scoreOperationalProfit(profit), "expected");
    }

    void volumePoints_data() {
        QTest::addColumn<double>("kg");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0.0 << 0;
        // Volume goes in steps with nothing in between: 0.1 and 99.9 earn the same 24. A limit
        // belongs to the higher step, so 999 gives 72 and 1000 gives 96.
        QTest::newRow("0.1") << 0.1 << 24;
        QTest::newRow("99.9") << 99.9 << 24;
        QTest::newRow("100") << 100.0 << 48;
        QTest::newRow("500") << 500.0 << 72;
        QTest::newRow("999") << 999.0 << 72;
        QTest::newRow("1000") << 1000.0 << 96;
        QTest::newRow("5000") << 5000.0 << 108;
        QTest::newRow("9999") << 9999.0 << 108;
        QTest::newRow("10000") << 10000.0 << 120;
    }

    void volumePoints() {
        QFETCH(double, kg);
        QTEST(scoreOperationalVolume(kg), "expected");
    }

    void recencyPoints_data() {
        QTest::addColumn<std::optional<int>>("days");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("expected");
        QTest::newRow("no sale") << std::optional<int>() << 8.0 << 0;
        // The points depend on the days since the last sale divided by the usual interval, and
        // each limit is inclusive: 10 / 8 = 1.25 still earns 120, while 10 / 7.9, about 1.27,
        // drops to 90.
        QTest::newRow("ratio 1.25") << std::optional<int>(10) << 8.0 << 120;
        QTest::newRow("ratio above 1.25") << std::optional<int>(10) << 7.9 << 90;
        QTest::newRow("ratio 2") << std::optional<int>(16) << 8.0 << 90;
        QTest::newRow("ratio 3") << std::optional<int>(24) << 8.0 << 60;
        QTest::newRow("ratio 4.5") << std::optional<int>(36) << 8.0 << 30;
        QTest::newRow("ratio above 4.5") << std::optional<int>(37) << 8.0 << 0;
        // An interval of 0 is replaced by 15 before dividing, so 18 / 15 = 1.2 stays within the
        // first limit.
        QTest::newRow("interval 0 reads 15") << std::optional<int>(18) << 0.0 << 120;
        // A sale dated after now, which daysSinceLastSale reports as a negative count, earns full
        // points.
        QTest::newRow("future order") << std::optional<int>(-2) << 8.0 << 120;
    }

    void recencyPoints() {
        QFETCH(std::optional<int>, days);
        QFETCH(double, interval);
        QTEST(scoreOperationalRecency(days, interval), "expected");
    }

    // The label follows the level at the time of the call, so one object can be reused with each
    // level in turn.
    void reliabilityLabel() {
        ClientScoreReliability r;
        r.level = ClientScoreReliabilityLevel::alta;
        QCOMPARE(r.levelLabel(), "Alta");
        r.level = ClientScoreReliabilityLevel::media;
        QCOMPARE(r.levelLabel(), "Média");
        r.level = ClientScoreReliabilityLevel::baixa;
        QCOMPARE(r.levelLabel(), "Baixa");
    }

  private:
    // Kept apart from the saved value because qgetenv returns an empty array both for an unset
    // variable and for one set to empty text.
    bool m_hadTz = false;
    QByteArray m_savedTz;
};

VK_TEST_CLASS(ClientConfidenceScoreTest)
#include "test_client_confidence_score.moc"
