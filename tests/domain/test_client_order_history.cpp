/*
 * Runs client_history over small hand-built orders, items and catalogue materials and checks the
 * exact date ranges, points, profit rows and material rows that come out. The helpers in the
 * detail namespace build the inputs, and the slots pass them on as arguments. What the slots share
 * is the process time zone: initTestCase fixes it before the first test and cleanupTestCase puts
 * it back after the last, so expected local times do not depend on the machine. The table-driven
 * slots take their rows from the slot of the same name ending in _data. The kind-figures test ties
 * the parts together by comparing the combined result with that of each separate builder.
 */
#include "domain/usecases/client_order_history.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

#include <ctime>

using namespace vk;

namespace client_order_history_test_detail {

// Builds the time in Qt::LocalTime, so the instant it stands for depends on the zone set in
// initTestCase. The defaults give midnight: local(2026, 3, 15) is the first millisecond of that
// day.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::LocalTime);
}

// A null number, or an invalid date or total, leaves its key out of the order, whereas an empty
// but non-null number is stored. So order(QString()) and order(QStringLiteral("")) cover two
// different cases: key absent and key present but blank.
ScoreOrder order(const QString& number, const QVariant& date = {}, const QVariant& total = {}) {
    ScoreOrder o;
    if (!number.isNull()) o.insert(QStringLiteral("orderNumber"), number);
    if (date.isValid()) o.insert(QStringLiteral("data_hora"), date);
    if (total.isValid()) o.insert(QStringLiteral("total"), total);
    return o;
}

// An empty material leaves its key out, which is how the nameless lines are made, while the
// quantity is stored even at zero or below. Extra pairs carry the price spellings under test, and
// their keys must be Latin-1 because they go through QLatin1String.
ScoreItem line(const QString& material, const QVariant& quantity,
               std::initializer_list<std::pair<const char*, QVariant>> more = {}) {
    ScoreItem item;
    if (!material.isEmpty()) item.insert(QStringLiteral("material"), material);
    item.insert(QStringLiteral("quantity"), quantity);
    for (const auto& [k, v] : more) item.insert(QLatin1String(k), v);
    return item;
}

// The three prices are adjacent doubles in the order purchase, sale, average, so swapping two
// arguments compiles without complaint and changes what the test proves.
MaterialItem material(const QString& id, const QString& code, const QString& name, double purchase,
                      double sale, double average) {
    MaterialItem m;
    m.id = id;
    m.code = code;
    m.name = name;
    m.purchasePrice = purchase;
    m.salePrice = sale;
    m.averageCost = average;
    return m;
}

}  // namespace client_order_history_test_detail

namespace coh = client_order_history_test_detail;

// Qt Test calls the private slots by name, so a test must stay in this section to run. Since the
// Q_OBJECT class is defined in a .cpp file, the .moc include at the end of the file is needed for
// it to link.
class ClientOrderHistoryTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this once before the first test. The old value must be read before qputenv
    // replaces it, and tzset makes the C library reread TZ instead of keeping the zone it has
    // already loaded.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset variable and for one set to an empty
        // value. This flag tells the two apart when the variable is restored.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    // The environment belongs to the whole process, so code that runs later in it would otherwise
    // keep the São Paulo zone. A second tzset is needed for the restored value to take effect.
    void cleanupTestCase() {
        // Writing back an empty value for a variable that was unset would leave TZ defined, so
        // that case removes it instead.
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    // The column names must match the names given to QFETCH in the test slot. Ends are inclusive:
    // a range closes on the last millisecond of its day, 23:59:59.999, not on midnight of the
    // next.
    void quickFilterRanges_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::newRow("today") << int(ClientHistoryFilter::today) << coh::local(2026, 3, 15, 10)
                               << coh::local(2026, 3, 15) << coh::local(2026, 3, 15, 23, 59, 59, 999);
        // 2028 is divisible by four, so February closes on the 29th; a fixed 28 would lose the
        // last day.
        QTest::newRow("month of February in a leap year")
            << int(ClientHistoryFilter::month) << coh::local(2028, 2, 10, 9) << coh::local(2028, 2, 1)
            << coh::local(2028, 2, 29, 23, 59, 59, 999);
        // A month end worked out from the following month has to carry into January 2027 here.
        QTest::newRow("december closes on the 31st")
            << int(ClientHistoryFilter::month) << coh::local(2026, 12, 31, 22) << coh::local(2026, 12, 1)
            << coh::local(2026, 12, 31, 23, 59, 59, 999);
        // The start is not open-ended: it is the same calendar day ten years earlier, at midnight,
        // although now is 10:00.
        QTest::newRow("all is ten years back")
            << int(ClientHistoryFilter::all) << coh::local(2026, 3, 15, 10) << coh::local(2016, 3, 15)
            << coh::local(2026, 3, 15, 23, 59, 59, 999);
    }

    void quickFilterRanges() {
        QFETCH(int, filter);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        // The enum travels through the table as an int and is cast back here. The two nullopt
        // arguments are the custom start and end, which these quick filters do without.
        const auto [s, e] = client_history::quickFilterRange(static_cast<ClientHistoryFilter>(filter), now,
                                                             std::nullopt, std::nullopt);
        // Comparing optionals makes an empty result a plain failure, where dereferencing it would
        // be undefined behaviour.
        QCOMPARE(s, std::optional<QDateTime>(start));
        QCOMPARE(e, std::optional<QDateTime>(end));
    }

    // Filling in missing bounds is a separate step. quickFilterRange hands back the custom start
    // as given and leaves the absent end empty; resolvedStart and resolvedEnd then supply ten
    // years back at midnight and the last millisecond of today.
    void customRangeKeepsItsRangeAndFallbacksApply() {
        const QDateTime now = coh::local(2026, 3, 15, 10);
        const auto [s, e] = client_history::quickFilterRange(ClientHistoryFilter::customRange, now,
                                                             coh::local(2026, 1, 2), std::nullopt);
        QCOMPARE(s, std::optional<QDateTime>(coh::local(2026, 1, 2)));
        QVERIFY(!e);
        QCOMPARE(client_history::resolvedStart(std::nullopt, now), coh::local(2016, 3, 15));
        QCOMPARE(client_history::resolvedEnd(e, now), coh::local(2026, 3, 15, 23, 59, 59, 999));
    }

    // An integer is classified by its size: up to and including 1,000,000,000 it is no date, above
    // that and up to 1,000,000,000,000 it counts as seconds, and beyond that as milliseconds. The
    // rows sit on each threshold and one past it, so turning a > into >= fails a row.
    void parseDate_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<QDateTime>>("expected");
        const std::optional<QDateTime> none;
        QTest::newRow("absent") << QVariant() << none;
        QTest::newRow("seconds threshold is not seconds") << QVariant(qint64(1'000'000'000)) << none;
        QTest::newRow("one past is seconds")
            << QVariant(qint64(1'000'000'001)) << std::optional(QDateTime::fromSecsSinceEpoch(1'000'000'001));
        // Still read as seconds, so the expected instant in milliseconds is the value times 1000.
        // The product, 10^15, needs 64-bit arithmetic.
        QTest::newRow("milliseconds threshold is seconds")
            << QVariant(qint64(1'000'000'000'000))
            << std::optional(QDateTime::fromMSecsSinceEpoch(1'000'000'000'000LL * 1000));
        QTest::newRow("one past is milliseconds")
            << QVariant(qint64(1'000'000'000'001))
            << std::optional(QDateTime::fromMSecsSinceEpoch(1'000'000'000'001));
        // Text made of digits is trimmed and then follows the same size rule as an integer.
        QTest::newRow("epoch as text") << QVariant(QStringLiteral(" 1700000000 "))
                                       << std::optional(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        QTest::newRow("small integer") << QVariant(42) << none;
        // The day comes first: 05/03 is 5 March, not 3 May.
        QTest::newRow("brazilian with time")
            << QVariant(QStringLiteral("05/03/2026 14:30")) << std::optional(coh::local(2026, 3, 5, 14, 30));
        QTest::newRow("brazilian date")
            << QVariant(QStringLiteral("05/03/2026")) << std::optional(coh::local(2026, 3, 5));
        // The text has no zone offset, so it is expected as local time, not UTC.
        QTest::newRow("iso") << QVariant(QStringLiteral("2026-03-05T14:30:00"))
                             << std::optional(coh::local(2026, 3, 5, 14, 30));
        QTest::newRow("blank text") << QVariant(QStringLiteral("  ")) << none;
        QTest::newRow("garbage") << QVariant(QStringLiteral("ontem")) << none;
        // The value would fall in the seconds range as an integer, but a floating-point variant is
        // not accepted as an epoch.
        QTest::newRow("real") << QVariant(1.7e9) << none;
    }

    void parseDate() {
        QFETCH(QVariant, value);
        QFETCH(std::optional<QDateTime>, expected);
        QCOMPARE(client_history::parseDate(value), expected);
    }

    // The type is compared without regard to case, and purchase and sale each accept two words. An
    // order with no type is counted on both sides, while an unknown type such as "ajuste" is
    // counted on neither.
    void kindTest_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<bool>("sale");
        QTest::newRow("empty counts for both") << QString() << true << true;
        QTest::newRow("Compra") << "Compra" << true << false;
        QTest::newRow("ENTRADA") << "ENTRADA" << true << false;
        QTest::newRow("VENDA") << "VENDA" << false << true;
        QTest::newRow("saida") << "saida" << false << true;
        QTest::newRow("other") << "ajuste" << false << false;
    }

    void kindTest() {
        QFETCH(QString, type);
        QFETCH(bool, purchase);
        QFETCH(bool, sale);
        ScoreOrder o;
        // The first row holds a null string, so its order has no "tipo" key at all; that row tests
        // an absent type, not a blank one.
        if (!type.isNull()) o.insert(QStringLiteral("tipo"), type);
        QCOMPARE(client_history::matchesOrderStatus(o, QStringLiteral("purchase")), purchase);
        QCOMPARE(client_history::matchesOrderStatus(o, QStringLiteral("sale")), sale);
    }

    // Both bounds belong to the range. Midnight of 1 April is one millisecond after the end, and
    // 23:59:59.999 on 28 February is one millisecond before the start, so these rows pin the
    // comparison exactly.
    void rangeTestIncludesBothEnds_data() {
        QTest::addColumn<QVariant>("timestamp");
        QTest::addColumn<bool>("inside");
        QTest::newRow("start instant") << QVariant(coh::local(2026, 3, 1)) << true;
        QTest::newRow("end instant") << QVariant(coh::local(2026, 3, 31, 23, 59, 59, 999)) << true;
        QTest::newRow("one ms later") << QVariant(coh::local(2026, 4, 1)) << false;
        QTest::newRow("one ms before") << QVariant(coh::local(2026, 2, 28, 23, 59, 59, 999)) << false;
        // An unreadable timestamp puts the order outside the range even though its data_hora, 10
        // March, lies inside: there is no fallback to the second key.
        QTest::newRow("unreadable") << QVariant(QStringLiteral("x")) << false;
    }

    void rangeTestIncludesBothEnds() {
        QFETCH(QVariant, timestamp);
        QFETCH(bool, inside);
        ScoreOrder o;
        o.insert(QStringLiteral("timestamp"), timestamp);
        o.insert(QStringLiteral("data_hora"),
                 coh::local(2026, 3, 10));  // the range test reads timestamp first
        QCOMPARE(client_history::isWithinSelectedRange(o, coh::local(2026, 3, 1),
                                                       coh::local(2026, 3, 31, 23, 59, 59, 999)),
                 inside);
    }

    // The whole name must match once case and runs of blanks are evened out. A prefix or a longer
    // name is another client, so a "contains" comparison would fail two of these rows.
    void clientTestNeverCollectsAnotherClient_data() {
        QTest::addColumn<QString>("orderName");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same name, other case and blanks") << "  ferro   VELHO silva " << true;
        QTest::newRow("a part of the name") << "Ferro Velho" << false;
        QTest::newRow("containing the name") << "Ferro Velho Silva Filho" << false;
        QTest::newRow("empty name") << "" << false;
    }

    void clientTestNeverCollectsAnotherClient() {
        QFETCH(QString, orderName);
        QFETCH(bool, matches);
        ContactSummary client;
        client.nome = QStringLiteral("Ferro Velho Silva");
        ScoreOrder o;
        o.insert(QStringLiteral("clientName"), orderName);
        QCOMPARE(client_history::matchesClient(client, o), matches);
        // A client without a name matches no order. The row with an empty order name matters most
        // here, because both names are then empty and a bare equality test would call them the
        // same client.
        ContactSummary nameless;
        QVERIFY(!client_history::matchesClient(nameless, o));
    }

    // Numbers are trimmed before duplicates are looked for, so " 7 " and the later "7" become one
    // entry. The first occurrence fixes the position, which is why 7 comes before 3; the absent
    // and the blank number add nothing.
    void orderNumbersDropEmptyAndRepeated() {
        const QList<ScoreOrder> orders{coh::order(QStringLiteral(" 7 ")), coh::order(QString()),
                                       coh::order(QStringLiteral("3")), coh::order(QStringLiteral("7")),
                                       coh::order(QStringLiteral(""))};
        QCOMPARE(client_history::orderNumbers(orders),
                 (QStringList{QStringLiteral("7"), QStringLiteral("3")}));
    }

    // A material can be looked up by id, by code and by its name in lower case with blanks
    // collapsed. Both materials share code C1 so that the collision rule shows: prices come from
    // the later material, the display name from the first.
    void referenceKeysTakeLaterPriceAndFirstName() {
        const auto ref = client_history::buildCurrentMaterialReferenceData(
            {coh::material(QStringLiteral("1"), QStringLiteral("C1"), QStringLiteral("  Cobre  Mel "), 30, 0,
                           0),
             coh::material(QStringLiteral("2"), QStringLiteral("C1"), QStringLiteral("Cobre misto"), 20, 25,
                           22),
             coh::material(QString(), QString(), QString(), 0, 0, 0)});
        QCOMPARE(ref.costByKey.value(QStringLiteral("1")), 30.0);  // no average cost: the purchase price
        // The sale price of this material is 0, which counts as missing, so 30 stands in here as
        // well.
        QCOMPARE(ref.salePriceByKey.value(QStringLiteral("1")), 30.0);
        // The second material has an average cost of 22, which wins over its purchase price of 20.
        QCOMPARE(ref.costByKey.value(QStringLiteral("C1")), 22.0);
        QCOMPARE(ref.salePriceByKey.value(QStringLiteral("C1")), 25.0);
        // The shown name loses its outer blanks but keeps the double blank inside, while the
        // lookup key on the next check has it collapsed to one.
        QCOMPARE(ref.displayNameByKey.value(QStringLiteral("C1")), QStringLiteral("Cobre  Mel"));
        QCOMPARE(ref.displayNameByKey.value(QStringLiteral("cobre mel")), QStringLiteral("Cobre  Mel"));
        // The third material has neither id, code nor name; it must not create an entry under the
        // empty key, where nameless lines could find it.
        QVERIFY(!ref.displayNameByKey.contains(QString()));
    }

    // Lines are merged by material name across the listed orders, adding up quantities and values.
    // Lines whose quantity is zero or negative are dropped whatever total they carry, and so is a
    // line that has neither a name nor a materialId.
    void materialRowsGroupByNameAndSort() {
        ScoreItemsByOrder items;
        // A line's value is its total where given, with a decimal comma accepted, or else unit
        // price times quantity: the Ferro line gives 10 × 1.5 = 15.
        items.insert(QStringLiteral("1"),
                     {coh::line(QStringLiteral("Cobre"), 2, {{"total", QStringLiteral("100,5")}}),
                      coh::line(QStringLiteral("Ferro"), QStringLiteral("10"), {{"unitPrice", 1.5}}),
                      coh::line(QStringLiteral("Zero"), 0, {{"total", 999}}),
                      coh::line(QStringLiteral("Negativo"), -3, {{"total", 999}}),
                      coh::line(QString(), 4, {{"total", 1}})});
        // Here "valor" is the value of the whole line and is not multiplied by the quantity of 5.
        // The nameless line is found through materialId 9, which the names table turns into
        // "Alumínio".
        items.insert(QStringLiteral("2"),
                     {coh::line(QStringLiteral("Ferro"), 5, {{"valor", QStringLiteral("1.234,56")}}),
                      coh::line(QString(), 1, {{"materialId", QStringLiteral("9")}, {"total", 15}}),
                      coh::line(QStringLiteral("Latão"), 1, {{"total", 15}})});
        // This order is not in the list of numbers passed below, so its 100 units must not reach
        // the Cobre row.
        items.insert(QStringLiteral("ignored"), {coh::line(QStringLiteral("Cobre"), 100, {{"total", 1}})});
        const QHash<QString, QString> names{{QStringLiteral("9"), QStringLiteral("Alumínio")}};
        const auto rows =
            client_history::buildMaterialRows(items, names, {QStringLiteral("1"), QStringLiteral("2")});
        // "1.234,56" is the line's value in the server's pt_BR form.
        const QList<ClientMaterialHistoryRow> expected{{QStringLiteral("Ferro"), 15, 15.0 + 1234.56, 0},
                                                       {QStringLiteral("Cobre"), 2, 100.5, 0},
                                                       {QStringLiteral("Alumínio"), 1, 15, 0},
                                                       {QStringLiteral("Latão"), 1, 15, 0}};
        // QCOMPARE on the lists also checks the order of rows: largest first, then Alumínio before
        // Latão, which tie at quantity 1 and value 15.
        QCOMPARE(rows, expected);
    }

    // Profit per line is quantity × (sale price − purchase price). For profit, "valor" is a unit
    // price, the purchase price here, unlike in buildMaterialRows, where it is the line's value. A
    // missing purchase price counts as 0, whereas a line with no sale price is left out.
    void purchaseProfitRules() {
        ScoreItemsByOrder items;
        items.insert(QStringLiteral("A"),
                     {coh::line(QStringLiteral("Cobre"), 5, {{"valor_venda", 10}}),  // no purchase price: 50
                      coh::line(QStringLiteral("Ferro"), 2, {{"valor", 1}}),    // catalogue sale price 3: 4
                      coh::line(QStringLiteral("Latão"), 7, {{"valor", 4}})});  // no sale price: not priced
        // With no priced line at all, order B gets no profit row, and its total of 10 shows up
        // nowhere in the result.
        items.insert(QStringLiteral("B"), {coh::line(QStringLiteral("Latão"), 7, {{"valor", 4}})});
        items.insert(QStringLiteral("C"),
                     {coh::line(QStringLiteral("cobre"), 1, {{"preco_venda", 12}, {"valor", 2}})});
        ClientMaterialReferenceData ref;
        // The catalogue key is the lower-case name, so the line written "Ferro" still finds its
        // sale price of 3.
        ref.salePriceByKey.insert(QStringLiteral("ferro"), 3);
        const QList<ScoreOrder> orders{
            coh::order(QStringLiteral("A"), coh::local(2026, 3, 1), QStringLiteral("99,5")),
            coh::order(QStringLiteral("B"), coh::local(2026, 3, 2), 10),
            coh::order(QStringLiteral("C"), QVariant(), 1)};
        const auto build = client_history::buildPurchaseProfit(orders, items, ref);
        // Order A earns 5 × 10 + 2 × (3 − 1) = 54. Order C earns 1 × (12 − 2) = 10 and keeps an
        // empty date instead of being dropped.
        const QList<ClientOrderProfitRow> rows{{QStringLiteral("A"), coh::local(2026, 3, 1), 99.5, 54},
                                               {QStringLiteral("C"), std::nullopt, 1, 10}};
        QCOMPARE(build.orderRows, rows);
        QCOMPARE(build.profitTotal, 64.0);
        // Grouped by key: the last priced line of "cobre" names the row.
        const QList<ClientMaterialHistoryRow> materials{{QStringLiteral("cobre"), 6, 0, 60},
                                                        {QStringLiteral("Ferro"), 2, 0, 4}};
        QCOMPARE(build.materialRows, materials);
    }

    // On a sale the line's "valor" or "unit_price" is the selling price per unit and the cost
    // comes from the catalogue, the reverse of a purchase. Cobre gives 2 × (40 − 30) = 20. A
    // material with no known cost counts as cost 0, so the whole price is profit.
    void saleProfitRules() {
        ScoreItemsByOrder items;
        items.insert(QStringLiteral("S1"),
                     {coh::line(QStringLiteral("Cobre"), 2, {{"valor", 40}}),             // cost 30: 20
                      coh::line(QStringLiteral("Desconhecido"), 1, {{"unit_price", 5}}),  // cost 0: 5
                      coh::line(QStringLiteral("Ferro"), 1, {})});  // no price: not priced
        ClientMaterialReferenceData ref;
        ref.costByKey.insert(QStringLiteral("cobre"), 30);
        const auto build =
            client_history::buildSaleProfit({coh::order(QStringLiteral("S1"), {}, 85)}, items, ref);
        // 20 + 5 = 25; the order's own total of 85 plays no part in the profit.
        QCOMPARE(build.profitTotal, 25.0);
        QCOMPARE(build.orderRows.size(), 1);
        QCOMPARE(build.materialRows.first(), (ClientMaterialHistoryRow{QStringLiteral("Cobre"), 2, 0, 20}));
    }

    // A point adds up the raw quantities, including zero and negative ones, where
    // buildMaterialRows would drop them: 10 + 0 − 4 = 6.
    void pointsSumQuantitiesWithoutPositivityAndSort() {
        ScoreItemsByOrder items;
        items.insert(QStringLiteral("1"),
                     {coh::line(QStringLiteral("A"), 10), coh::line(QStringLiteral("B"), 0),
                      coh::line(QStringLiteral("C"), -4)});
        // The order without a number has the newest date of all, so it would lead the list if it
        // were not left out of the points.
        const QList<ScoreOrder> orders{
            coh::order(QStringLiteral("1"), coh::local(2026, 1, 5), 10), coh::order(QStringLiteral("10")),
            coh::order(QString(), coh::local(2026, 9, 9)),
            coh::order(QStringLiteral("2"), coh::local(2026, 2, 5)), coh::order(QStringLiteral("9"))};
        const auto points = client_history::buildOrderHistoryPoints(orders, items);
        QStringList numbers;
        for (const auto& p : points) numbers.append(p.orderNumber);
        // Dated newest first; undated after, by number text descending.
        QCOMPARE(numbers, (QStringList{"2", "1", "9", "10"}));
        QCOMPARE(points.at(1).quantity, 6.0);
        // Order 9 has no entry in the items, which gives a quantity of 0 and not a missing point.
        QCOMPARE(points.at(2).quantity, 0.0);
        // Orders without a total add 0, so the single total of 10 is the whole sum.
        QCOMPARE(client_history::sumOrderTotals(orders), 10.0);
    }

    // One reading of the orders serves every figure of a kind: each order's number, date and
    // total are read with the single readers' spellings and precedence, a repeated number gives
    // a row per order and its lines once, and an unnumbered order counts only for the total.
    void kindFiguresReadEachSpellingAsTheBuildersDo() {
        // Uses the alternative spellings alone: a padded numero_pedido, a timestamp with no
        // data_hora, and a total written with a decimal comma.
        ScoreOrder first;
        first.insert(QStringLiteral("numero_pedido"), QStringLiteral(" N1 "));
        first.insert(QStringLiteral("timestamp"), QStringLiteral("2026-03-01T10:00:00"));
        first.insert(QStringLiteral("total"), QStringLiteral("10,5"));
        ScoreOrder second;
        // The key is present but holds an invalid variant. That must count as absent, so that the
        // reading goes on to numero_pedido; data_hora below is set up the same way.
        second.insert(QStringLiteral("orderNumber"), QVariant());
        second.insert(QStringLiteral("numero_pedido"), QStringLiteral("N2"));
        second.insert(QStringLiteral("data_hora"), QVariant());
        second.insert(QStringLiteral("timestamp"), QStringLiteral("2026-03-02T10:00:00"));
        second.insert(QStringLiteral("total"), 20);
        // Both date keys are filled with different days. The points and profit rows take
        // data_hora, 5 March, whereas isWithinSelectedRange reads timestamp first, so the two
        // precedences must not be merged into one.
        ScoreOrder repeated = coh::order(QStringLiteral("N1"), QStringLiteral("2026-03-05T10:00:00"), 5);
        repeated.insert(QStringLiteral("timestamp"), QStringLiteral("2026-01-01T00:00:00"));
        const QList<ScoreOrder> orders{first, second, repeated, coh::order(QString(), {}, 7)};
        ScoreItemsByOrder items;
        items.insert(QStringLiteral("N1"),
                     {coh::line(QStringLiteral("Cobre"), 2, {{"valor", 3}, {"valor_venda", 5}})});
        items.insert(QStringLiteral("N2"), {coh::line(QStringLiteral("Ferro"), 1, {{"valor", 1}})});
        ClientMaterialReferenceData ref;
        ref.salePriceByKey.insert(QStringLiteral("ferro"), 4);

        const auto figures =
            client_history::buildKindFigures(ClientHistoryMode::purchase, orders, items, ref);
        // Distinct numbers are counted: N1 appears twice and the unnumbered order has none, which
        // leaves N1 and N2.
        QCOMPARE(figures.orderCount, 2);
        // 10.5 + 20 + 5 + 7: the repeated and the unnumbered order both count towards the total.
        QCOMPARE(figures.total, 42.5);
        // Each of the two N1 orders gets its own point with the full quantity of 2, because items
        // are looked up by number and cannot be split between them.
        const QList<ClientOrderHistoryPoint> points{
            {QStringLiteral("N1"), coh::local(2026, 3, 5, 10), 2, 5},
            {QStringLiteral("N2"), coh::local(2026, 3, 2, 10), 1, 20},
            {QStringLiteral("N1"), coh::local(2026, 3, 1, 10), 2, 10.5}};
        QCOMPARE(figures.points, points);
        const QList<ClientOrderProfitRow> profitRows{
            {QStringLiteral("N1"), coh::local(2026, 3, 5, 10), 5, 4},
            {QStringLiteral("N2"), coh::local(2026, 3, 2, 10), 20, 3},
            {QStringLiteral("N1"), coh::local(2026, 3, 1, 10), 10.5, 4}};
        QCOMPARE(figures.profit.orderRows, profitRows);
        // Adds up the order rows, 4 + 3 + 4, so the lines of N1 count twice here. The material
        // rows below count them once and add up to 7; the two sums differ whenever a number
        // repeats.
        QCOMPARE(figures.profit.profitTotal, 11.0);
        QCOMPARE(figures.profit.materialRows,
                 (QList<ClientMaterialHistoryRow>{{QStringLiteral("Cobre"), 2, 0, 4},
                                                  {QStringLiteral("Ferro"), 1, 0, 3}}));
        // The same lines seen as values: "valor" is taken as it stands, 3 for Cobre despite its
        // quantity of 2, and the profit field stays 0.
        QCOMPARE(figures.materialRows, (QList<ClientMaterialHistoryRow>{{QStringLiteral("Cobre"), 2, 3, 0},
                                                                        {QStringLiteral("Ferro"), 1, 1, 0}}));
        // The same figures as each builder gives on its own.
        QCOMPARE(figures.points, client_history::buildOrderHistoryPoints(orders, items));
        QCOMPARE(figures.profit, client_history::buildPurchaseProfit(orders, items, ref));
        QCOMPARE(figures.materialRows,
                 client_history::buildMaterialRows(items, ref.displayNameByKey,
                                                   client_history::orderNumbers(orders)));
        QCOMPARE(figures.total, client_history::sumOrderTotals(orders));
        const auto sale = client_history::buildKindFigures(ClientHistoryMode::sale, orders, items, ref);
        QCOMPARE(sale.profit, client_history::buildSaleProfit(orders, items, ref));
    }

    // Year and month mean the calendar year and month of now, not the last 365 or 30 days. The
    // period also picks the label: year for "all", month/year for "year", day/month for "month".
    // Undated points survive under "all" alone, labelled "Sem data".
    void periodFilterAndBuckets_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("all") << int(ClientHistoryPeriodFilter::all)
                             << QStringList{"jan", "oldjan", "dec", "none"}
                             << QStringList{"2027", "2026", "2026", "Sem data"};
        QTest::newRow("year") << int(ClientHistoryPeriodFilter::year) << QStringList{"jan"}
                              << QStringList{"01/2027"};
        QTest::newRow("month in January")
            << int(ClientHistoryPeriodFilter::month) << QStringList{"jan"} << QStringList{"20/01"};
    }

    void periodFilterAndBuckets() {
        QFETCH(int, period);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, labels);
        // "oldjan" shares the month but not the year of now, so a filter comparing month numbers
        // alone would let it in. "dec" is 23:00 local time on 31 December, already 2027 in UTC, so
        // it catches a year taken from the UTC date.
        const QList<ClientOrderHistoryPoint> points{
            {QStringLiteral("jan"), coh::local(2027, 1, 20), 1, 1},
            {QStringLiteral("oldjan"), coh::local(2026, 1, 20), 1, 1},
            {QStringLiteral("dec"), coh::local(2026, 12, 31, 23), 1, 1},
            {QStringLiteral("none"), std::nullopt, 1, 1}};
        const auto p = static_cast<ClientHistoryPeriodFilter>(period);
        // Now is 25 January 2027, so "dec" is less than a month old and still falls outside both
        // the year and the month filter.
        const auto shown = client_history::filteredHistoryPoints(points, p, coh::local(2027, 1, 25));
        QStringList gotNumbers, gotLabels;
        for (const auto& point : shown) {
            gotNumbers.append(point.orderNumber);
            gotLabels.append(client_history::historyBucketLabel(point.date, p));
        }
        QCOMPARE(gotNumbers, numbers);
        QCOMPARE(gotLabels, labels);
    }

  private:
    // Holds the zone from before the tests, written in initTestCase and read back in
    // cleanupTestCase when m_hadTz is true.
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

VK_TEST_CLASS(ClientOrderHistoryTest)
#include "test_client_order_history.moc"
