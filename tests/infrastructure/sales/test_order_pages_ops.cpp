/*
 * Checks how the body of an orders answer becomes an OrdersPage, and how the data source's order
 * calls turn server answers into values or failures. The parsing tests hand raw JSON straight to
 * buildOrdersPage and look at row order, value types and meta. The other tests sign in a fresh
 * DataSourceFixture, queue an answer for a path, wait for the call and inspect the result or the
 * query that was sent. Since fixtures are local to a test, no server state passes between tests,
 * but within one test an answer must be set before the call that needs it.
 */
#include "domain/entities/order_summary.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/orders_page_parser.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/outcome.h"
#include "support/test_registry.h"

#include <QTest>
#include <QTimer>

using namespace vk;
using vk::test::DataSourceFixture;

namespace {

using Query = QList<QPair<QString, QString>>;

// Looks up the normalised key, so a row sent with "numero_pedido" shows up too. A row without the
// key adds an empty text, which keeps the list as long as the page.
QStringList numbersOf(const OrdersPage& page) {
    QStringList out;
    for (const QVariantMap& row : page.orders) out << row.value("orderNumber").toString();
    return out;
}

// Every value with its type ("qlonglong 12" is not "double 12"), nested lists and maps included.
QString typedForm(const QVariant& value) {
    // Lists and maps must be caught before the last line, since toString on them gives no text and
    // two different containers would then look equal. For example [1, 2.0] becomes "[qlonglong 1,
    // double 2]".
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant& element : value.toList()) parts << typedForm(element);
        return "[" + parts.join(", ") + "]";
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        QStringList parts;
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so two maps with the same members give the same text
        // whatever order the members were inserted in.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            parts << it.key() + ": " + typedForm(*it);
        return "{" + parts.join(", ") + "}";
    }
    // A JSON null arrives as an invalid QVariant, which may have no type name; constructing the
    // text from a null pointer would lose the difference between null and an empty text.
    return QString::fromLatin1(value.typeName() ? value.typeName() : "invalid") + " " + value.toString();
}

// Each row converts to a QVariant holding a map. The list keeps the rows' order, so comparing two
// of these lists checks the order as well as the values.
QStringList typedRows(const OrdersPage& page) {
    QStringList out;
    for (const QVariantMap& row : page.orders) out << typedForm(row);
    return out;
}

}  // namespace

// QTest runs the private slots as tests. A slot ending in _data runs first and fills a table, then
// the slot of the same name runs once for each row. The two names must therefore stay in step, and
// so must the column names and types with the QFETCH lines.
class OrderPagesOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A bare list carries no meta, so these values are worked out from the limit and the rows. Two
    // rows against a limit of 2 make a full page, hence has_more is true.
    void bareListMeta() {
        const OrdersPage page = buildOrdersPage(R"([{"orderNumber": "1", "timestamp": "2024-01-01 10:00:00"},
                                                   {"orderNumber": "2", "timestamp": "2024-01-02 10:00:00"}])",
                                                2);
        // The later timestamp comes first, so the rows end up in the opposite order to the body.
        QCOMPARE(numbersOf(page), (QStringList{"2", "1"}));
        QCOMPARE(page.meta.value("pageSize").toLongLong(), 2);
        QCOMPARE(page.meta.value("total").toLongLong(), 0);
        QCOMPARE(page.meta.value("totalValor").toDouble(), 0.0);
        QCOMPARE(page.meta.value("has_more").toBool(), true);
        // After sorting, the last row is "1", so a cursor read from the sorted rows would differ
        // from the "2" that ended the server's list.
        QCOMPARE(page.meta.value("last_id").toString(), QStringLiteral("2"));  // taken before sorting
        QVERIFY(!page.meta.contains("page"));
    }

    // The value column is a QVariant because the expected type differs from row to row. In Qt 6 a
    // variant holding text does not equal one holding a number, so "42" left unconverted would
    // fail against 42.
    void metaLayering_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // One row against the limit of 1 would by itself give has_more true, so a false result can
        // only have come from the server's meta.
        QTest::newRow("server has_more wins")
            << QByteArray(R"({"data": [{}], "meta": {"has_more": false}})") << "has_more" << QVariant(false);
        QTest::newRow("text total") << QByteArray(R"({"data": [], "total": "42"})") << "total"
                                    << QVariant(42LL);
        QTest::newRow("grouped totalValor reads as pt_BR")
            << QByteArray(R"({"data": [], "totalValor": "1.234,56"})") << "totalValor" << QVariant(1234.56);
        // The key sent is "total_valor" while the check reads "totalValor", so this row covers the
        // renaming as well as the decimal comma.
        QTest::newRow("comma totalValor")
            << QByteArray(R"({"data": [], "total_valor": "1234,56"})") << "totalValor" << QVariant(1234.56);
        // The row's own number would give "5"; the server's "x9" takes its place, and it need not
        // be a number.
        QTest::newRow("server last_id")
            << QByteArray(R"({"data": [{"orderNumber": "5"}], "meta": {"last_id": "x9"}})") << "last_id"
            << QVariant("x9");
        // The test passes a limit of 1, so 25 shows that the size in the answer replaces the one
        // asked for, and that its text form is turned into an integer.
        QTest::newRow("pageSize from answer")
            << QByteArray(R"({"data": [], "pageSize": "25"})") << "pageSize" << QVariant(25LL);
    }
    void metaLayering() {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const OrdersPage page = buildOrdersPage(body, 1);
        QCOMPARE(page.meta.value(key), value);
    }

    // Covers the mixed case: dates in two notations, one unreadable date, missing dates and an
    // order number that is not numeric.
    void rowsAndSort() {
        const OrdersPage page = buildOrdersPage(
            R"({"data": [{"numero_pedido": "99", "data_hora": "nunca"},
                         {"numero_pedido": "100"},
                         {"numero_pedido": "7", "data_hora": "05/01/2024 10:30", "extra": 1},
                         {"numero_pedido": "abc"},
                         {"numero_pedido": "8", "timestamp": "2024-01-06T08:00:00"}]})",
            50);
        // Rows with a readable date lead, newest first: 8 is from 6 January and 7 from 5 January.
        // The rest fall back to the order number, compared as numbers, since as text "99" would
        // come before "100". The number that cannot be read goes last.
        QCOMPARE(numbersOf(page), (QStringList{"8", "7", "100", "99", "abc"}));
        // "05/01/2024" is read day first, as 5 January. Read month first it would be 1 May and
        // would also move row 7 ahead of row 8.
        QCOMPARE(page.orders[1].value("timestamp").toString(), QStringLiteral("2024-01-05T10:30:00.000"));
        QCOMPARE(page.orders[1].value("extra").toLongLong(), 1);
        // A date that cannot be read keeps its text in the row; it counts as missing only for the
        // sort.
        QCOMPARE(page.orders[3].value("timestamp").toString(), QStringLiteral("nunca"));
        // Five rows against a limit of 50 is a short page, so no further page is expected.
        QCOMPARE(page.meta.value("has_more").toBool(), false);
    }

    // Values keep the types the rest of the system reads from JSON: integers as 64-bit
    // integers, fractions as doubles, null as an invalid value, nested lists and objects.
    void rowValueTypes() {
        const OrdersPage page = buildOrdersPage(
            R"([{"orderNumber": 12, "cliente_id": 5, "total": "10,5", "tipo": " sale ",
                 "items": [{"id": 3, "quantity": 12.5, "whole": 2.0, "note": null, "ok": true}]}])",
            50);
        QCOMPARE(page.orders.size(), 1);
        const QVariantMap& row = page.orders[0];
        // The order number was sent as the integer 12 but is held as text, so numeric and
        // non-numeric order numbers share one type.
        QCOMPARE(row.value("orderNumber"), QVariant(QStringLiteral("12")));
        QCOMPARE(row.value("clienteId").typeId(), int(QMetaType::LongLong));
        QCOMPARE(row.value("total").toDouble(), 10.5);
        QCOMPARE(row.value("type"), QVariant(QStringLiteral("sale")));
        // The body has no date at all. The key is still filled with an empty text, so a reader of
        // the row gets a text value and not an invalid one.
        QCOMPARE(row.value("timestamp"), QVariant(QString()));
        const QVariantMap item = row.value("items").toList().value(0).toMap();
        QCOMPARE(item.value("id").typeId(), int(QMetaType::LongLong));
        QCOMPARE(item.value("quantity").typeId(), int(QMetaType::Double));
        // A whole number written as a decimal stays a double, as the general reader gives it.
        QCOMPARE(item.value("whole"), QVariant(2.0));
        // The type needs its own check, because QVariant compares numbers of different types by
        // value: an integer 2 would pass the comparison with 2.0 above.
        QCOMPARE(item.value("whole").typeId(), int(QMetaType::Double));
        // Both halves matter: value() on a missing key also gives an invalid variant, so
        // contains() is what tells a kept null from a dropped member.
        QVERIFY(item.contains("note") && !item.value("note").isValid());
        QCOMPARE(item.value("ok"), QVariant(true));
    }

    // Row totals written as texts read through the shared number reader.
    void textTotals_data() {
        QTest::addColumn<QByteArray>("total");
        QTest::addColumn<double>("expected");
        QTest::newRow("pt_BR grouping") << QByteArray(R"("1.234,56")") << 1234.56;
        QTest::newRow("comma decimal") << QByteArray(R"("12,5")") << 12.5;
        QTest::newRow("dot decimal") << QByteArray(R"("12.5")") << 12.5;
        // A lone dot followed by three digits is read as a thousands separator, so "1.500" is
        // 1500, while "12.5" above keeps its dot as the decimal point.
        QTest::newRow("thousands only") << QByteArray(R"("1.500")") << 1500.0;
        // A number cannot start with a thousands group of 0, so this dot is a decimal point even
        // though three digits follow it.
        QTest::newRow("leading zero group") << QByteArray(R"("0.500")") << 0.5;
        QTest::newRow("number") << QByteArray("99.9") << 99.9;
        QTest::newRow("unreadable") << QByteArray(R"("abc")") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
    }
    void textTotals() {
        QFETCH(QByteArray, total);
        QFETCH(double, expected);
        // The total is pasted in as raw JSON, so the quotes inside the table's value decide
        // whether the parser meets a text, a number or null.
        const OrdersPage page =
            buildOrdersPage(R"({"data": [{"numero_pedido": "1", "total": )" + total + "}]}", 50);
        QCOMPARE(page.orders.size(), 1);
        // The type is checked for each table row, so an unreadable or null total must still arrive
        // as a double 0 and not as an invalid value or a text.
        QCOMPARE(page.orders[0].value("total").typeId(), int(QMetaType::Double));
        QCOMPARE(page.orders[0].value("total").toDouble(), expected);
    }

    // Whole numbers written as decimals stay doubles wherever a value is passed on unchanged;
    // plain integers stay integers; texts that look like decimals are left alone.
    void integralDecimalsStayDoubles() {
        const OrdersPage page = buildOrdersPage(
            R"({"data": [7, {"numero_pedido": "1", "cliente_id": 5.0, "versao": "1.0",
                             "items": [{"peso": 12.0, "id": 12, "fator": 1e2, "nested": {"x": [3.00, 3]}}]},
                         {"numero_pedido": "2", "peso": 4}],
                "page": 1.0, "extra": 2.0, "meta": {"last_id": 9.0, "has_more": false}})",
            50);
        // The leading 7 in the list is not an object, so it gives no row.
        QCOMPARE(page.orders.size(), 2);
        // The rows carry no date, so they are picked out by order number instead of relying on
        // their position. The pointers refer into page.orders and stay valid because page is const
        // and outlives them.
        const QVariantMap* first = nullptr;
        const QVariantMap* second = nullptr;
        for (const QVariantMap& row : page.orders)
            (row.value("orderNumber").toString() == QStringLiteral("1") ? first : second) = &row;
        // Must come before the first dereference: QVERIFY leaves the test on failure, so a missing
        // row is reported instead of followed as a null pointer.
        QVERIFY(first && second);
        // The row holds the value under the key that was sent and under the normalised one; both
        // copies must keep the type of 5.0.
        QCOMPARE(first->value("cliente_id").typeId(), int(QMetaType::Double));
        QCOMPARE(first->value("clienteId").typeId(), int(QMetaType::Double));
        QCOMPARE(first->value("versao"), QVariant(QStringLiteral("1.0")));
        const QVariantMap item = first->value("items").toList().value(0).toMap();
        QCOMPARE(item.value("peso").typeId(), int(QMetaType::Double));
        QCOMPARE(item.value("peso").toDouble(), 12.0);
        QCOMPARE(item.value("id").typeId(), int(QMetaType::LongLong));
        // An exponent counts as decimal notation too, so 1e2 is a double although its value is the
        // whole number 100.
        QCOMPARE(item.value("fator").typeId(), int(QMetaType::Double));
        const QVariantList xs = item.value("nested").toMap().value("x").toList();
        QCOMPARE(xs.value(0).typeId(), int(QMetaType::Double));
        QCOMPARE(xs.value(1).typeId(), int(QMetaType::LongLong));
        QCOMPARE(second->value("peso").typeId(), int(QMetaType::LongLong));
        QCOMPARE(page.meta.value("page").typeId(), int(QMetaType::LongLong));  // normalised to an integer
        // Unlike "page", "extra" is not a member the meta converts, so 2.0 passes through with its
        // type. The same goes for the last_id that the server put in its own meta.
        QCOMPARE(page.meta.value("extra").typeId(), int(QMetaType::Double));
        QCOMPARE(page.meta.value("last_id").typeId(), int(QMetaType::Double));
    }

    // The cut-short body holds one complete row before it breaks off. That row must not be
    // returned, since a partial page would look like a whole one.
    void unreadableBodiesGiveTheEmptyPage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("not JSON") << QByteArray("<html>erro</html>");
        QTest::newRow("cut short") << QByteArray(R"({"data": [{"numero_pedido": "1"})");
    }
    void unreadableBodiesGiveTheEmptyPage() {
        QFETCH(QByteArray, body);
        const OrdersPage page = buildOrdersPage(body, 50);
        QVERIFY(page.orders.isEmpty());
        // An empty meta sets an unreadable body apart from a readable one without rows, whose meta
        // still has its default values.
        QVERIFY(page.meta.isEmpty());
    }

    // Nesting past the limit every answer shares is unreadable here too, even where Qt's own
    // document would still take it.
    void hostileNestingGivesTheEmptyPage_data() {
        QTest::addColumn<int>("depth");
        QTest::newRow("just past the limit") << 300;
        QTest::newRow("10,000") << 10000;
        QTest::newRow("100,000") << 100000;
    }
    void hostileNestingGivesTheEmptyPage() {
        QFETCH(int, depth);
        // The brackets are balanced and the JSON is otherwise well formed, so depth is the only
        // reason to refuse it. The nesting sits in an extra member of a single row, yet the whole
        // page is given up.
        const QByteArray body = QByteArray(R"({"data": [{"orderNumber": "1", "extra": )") +
                                QByteArray(depth, '[') + QByteArray(depth, ']') + QByteArray("}]}");
        const OrdersPage page = buildOrdersPage(body, 50);
        QVERIFY(page.orders.isEmpty());
        QVERIFY(page.meta.isEmpty());
    }

    // Numbers past the 64-bit range where the meta reads an integer: 0, as the shared reader.
    void hugeNumbersInMetaReadAsZero_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("1e300") << QByteArray("1e300");
        QTest::newRow("-1e300") << QByteArray("-1e300");
        // The largest signed 64-bit integer is about 9.22e18, so 9.3e18 is a small step beyond it.
        // Converting such a double straight to an integer is undefined in C++, so the range has to
        // be checked first.
        QTest::newRow("just past the range") << QByteArray("9.3e18");
    }
    void hugeNumbersInMetaReadAsZero() {
        QFETCH(QByteArray, value);
        const QByteArray body = QByteArray(R"({"data": [], "page": )") + value + R"(, "total": )" + value +
                                R"(, "totalPages": )" + value + "}";
        const OrdersPage page = buildOrdersPage(body, 10);
        QCOMPARE(page.meta.value("page").toLongLong(), 0);
        QCOMPARE(page.meta.value("total").toLongLong(), 0);
        QCOMPARE(page.meta.value("totalPages").toLongLong(), 0);
        // The control case: the same keys with values in range come through, including 3.0 as 3,
        // so the zeros above come from the size of the numbers and not from ignored keys.
        const OrdersPage fine = buildOrdersPage(R"({"data": [], "page": 3.0, "total": 12})", 10);
        QCOMPARE(fine.meta.value("page").toLongLong(), 3);
        QCOMPARE(fine.meta.value("total").toLongLong(), 12);
    }

    // These bodies are valid JSON but neither a list nor an object. They count as an answer
    // without rows, so the meta is filled, unlike the one for a body of null.
    void bareValueGivesTheDefaultMeta_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("text") << QByteArray(R"("ok")");
        QTest::newRow("number") << QByteArray("0");
        QTest::newRow("boolean") << QByteArray("true");
    }
    void bareValueGivesTheDefaultMeta() {
        QFETCH(QByteArray, body);
        const OrdersPage page = buildOrdersPage(body, 30);
        QVERIFY(page.orders.isEmpty());
        QCOMPARE(page.meta.value("pageSize").toLongLong(), 30);
        QCOMPARE(page.meta.value("total").toLongLong(), 0);
        QCOMPARE(page.meta.value("totalValor").toDouble(), 0.0);
        QCOMPARE(page.meta.value("has_more"), QVariant(false));
        // There is no row to take a cursor from, so the key is left out instead of being set to an
        // empty value.
        QVERIFY(!page.meta.contains("last_id"));
    }

    // A well-formed page is read in one pass over its bytes; a top-level key written with an
    // escape sends the same rows through Qt's document. Both readings give the same maps.
    void onePassMapsMatchTheDocumentReading_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::newRow("item lines") << QByteArray(
            R"([{"numero_pedido": " 10 ", "nome_cliente": "Ferro São João", "cliente_id": 4, "tipo": "purchase",
                 "data_hora": "05/01/2024 10:30", "total": "1.234,50",
                 "items": [{"id": 1, "material": "Cobre", "quantity": 12.5, "unitPrice": 30.25},
                           {"id": 2, "material": "Cobre", "quantity": 12.0, "unitPrice": 1e2}]},
                {"orderNumber": "11", "timestamp": "2024-01-06T08:00:00", "items": []}])");
        // Mixes number notations, escapes in texts, a surrogate pair and empty containers, the
        // places where two separate readers could most easily disagree on a value or its type.
        QTest::newRow("nested values") << QByteArray(
            R"([{"orderNumber": "7", "extra": {"a": [1, 2.0, -0, 3e-2, true, false, null, "x\u00e9\n"],
                 "b": {"c": {"d": "Alumínio"}}, "e": {}}, "lista": [[], [{}], "\ud83d\ude00"]}])");
        // Both readers must settle on the same one of the two values; the types differ as well, so
        // a different choice shows up in the typed text.
        QTest::newRow("a nested key twice")
            << QByteArray(R"([{"orderNumber": "8", "items": [{"peso": 1, "peso": 2.0}], "ok": [1]}])");
        QTest::newRow("escaped keys and texts") << QByteArray(
            "[{\"orderNumber\": \"9\", \"nota\\u00e7\\u00e3o\": \"a\\\"b\\\\c\", "
            "\"items\": [{\"m\\u0061terial\": \"Lat\\u00e3o\"}]}]");
        // The rows nearly share a shape but differ in small ways: total is a decimal, an integer
        // and then a text, one item has its keys in another order, and one has an additional key.
        // A value or key carried over from the row before would show.
        QTest::newRow("rows of one shape") << QByteArray(
            R"([{"numero_pedido": "20", "usuario": "ana", "total": 3.5, "timestamp": "2024-01-07T09:00:00",
                 "items": [{"id": 1, "quantity": 2.5, "material": "Cobre"}, {"id": 2, "quantity": 4.0, "material": "Ferro"}]},
                {"numero_pedido": "21", "usuario": "ana", "total": 7, "timestamp": "2024-01-07T09:05:00",
                 "items": [{"id": 3, "quantity": 1, "material": "Cobre"}, {"material": "Ferro", "id": 4, "quantity": 1}]},
                {"numero_pedido": "22", "usuario": "rui", "total": "8,5", "timestamp": null,
                 "items": [{"id": 5, "quantity": 6, "material": "Cobre", "id_": 0}]}])");
        QTest::newRow("not every element a row") << QByteArray(
            R"([1, {"orderNumber": "5", "items": [{"peso": 3.0}]}, "x", {"orderNumber": "6", "v": 2.50}])");
    }
    void onePassMapsMatchTheDocumentReading() {
        QFETCH(QByteArray, rows);
        const QByteArray plain = R"({"data": )" + rows + R"(, "total": 2})";
        const QByteArray escaped = R"({"data": )" + rows + R"(, "tot\u0061l": 2})";
        // These two checks prove that the bodies take different routes. Without them the
        // comparison below could pit one reader against itself and pass without showing anything.
        QVERIFY(readOrdersRowPageInOnePass(plain, 50).has_value());
        QVERIFY(!readOrdersRowPageInOnePass(escaped, 50).has_value());
        const OrdersPage onePass = buildOrdersPage(plain, 50);
        const OrdersPage general = buildOrdersPage(escaped, 50);
        // Guards against an empty success, since two empty pages would also compare as equal.
        QVERIFY(!onePass.orders.isEmpty());
        QCOMPARE(typedRows(onePass), typedRows(general));
        QCOMPARE(typedForm(onePass.meta), typedForm(general.meta));
    }

    // Left out, a row's item lines are the one member missing: every other member, the rows'
    // order, their whole decimals and the meta are what the page with its lines gives, through
    // the one-pass reader and through Qt's document alike. An "items" member nested deeper is
    // not the row's lines and stays.
    void rowsWithoutItemLinesKeepEveryOtherMember_data() {
        QTest::addColumn<QByteArray>("body");
        const QByteArray rows = R"([
            {"numero_pedido": " 10 ", "nome_cliente": "Ferro São João", "cliente_id": 4.0, "tipo": "purchase",
             "data_hora": "05/01/2024 10:30", "total": "1.234,50", "peso": 12.0, "lucro": "3,5",
             "items": [{"id": 1, "material": "Cobre", "quantity": 12.5, "unitPrice": 30.25},
                       {"id": 2, "material": "Cobre", "quantity": 12.0, "unitPrice": 1e2}]},
            {"orderNumber": "11", "timestamp": "2024-01-06T08:00:00", "items": [], "total": 7.0},
            {"orderNumber": "12", "clientName": "Ana", "items": null, "extra": {"items": [{"x": 2.0}]}},
            {"orderNumber": "13", "type": "sale", "timestamp": "bad", "clienteId": "8"},
            {"numero_pedido": "14", "it\u0065ms": [{"id": 9}], "total": -0.0}])";
        QTest::newRow("one pass") << QByteArray(R"({"data": )" + rows +
                                                R"(, "total": 2, "meta": {"has_more": true}})");
        QTest::newRow("document") << QByteArray(R"({"data": )" + rows + R"(, "tot\u0061l": 2.0, "x": 1.0})");
        QTest::newRow("bare list") << rows;
        // Both "items" members of the first row have to go; skipping just one of them would leave
        // the other behind.
        QTest::newRow("a key twice") << QByteArray(
            R"([{"orderNumber": "1", "items": [{"a": 1}], "items": [2]},
                                                        {"orderNumber": "2", "total": 1, "total": 2.0}])");
    }
    void rowsWithoutItemLinesKeepEveryOtherMember() {
        QFETCH(QByteArray, body);
        // The limit of 3 is below the five rows of the larger bodies and above the two of the last
        // one, so the derived has_more is compared for full and short pages.
        const OrdersPage full = buildOrdersPage(body, 3);
        const OrdersPage lean = buildOrdersPage(body, 3, OrderItemLines::leftOut);
        QVERIFY(!full.orders.isEmpty());
        OrdersPage expected = full;
        // Looping over the non-const copy detaches it from full, so full keeps its item lines
        // while expected loses them.
        for (QVariantMap& row : expected.orders) row.remove(QStringLiteral("items"));
        QCOMPARE(typedRows(lean), typedRows(expected));
        QCOMPARE(typedForm(lean.meta), typedForm(full.meta));
        for (const QVariantMap& row : lean.orders) QVERIFY(!row.contains(QStringLiteral("items")));
        bool nestedKept = false;
        for (const QVariantMap& row : lean.orders)
            nestedKept = nestedKept || row.value("extra").toMap().contains(QStringLiteral("items"));
        // The body with a key written twice has no "extra", so false is the right answer there;
        // the others must still show the nested list.
        QCOMPARE(nestedKept, body.contains("\"extra\""));
    }

    // The finance and client screens' page comes without the rows' item lines; the page read
    // for the rest keeps them. A page the server could not give stays a failure.
    void theScreensPageLeavesTheItemLinesOut() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders", 200,
                         R"([{"orderNumber": "1", "total": 2.0, "items": [{"id": 3, "quantity": 12.0}]}])");
        const ReadResult<OrdersPage> read =
            vk::test::await(fx.dataSource->fetchRecentOrdersPageResult({}, {}, 30));
        QVERIFY(read);
        QCOMPARE(read.value().orders.size(), 1);
        QVERIFY(!read.value().orders[0].contains(QStringLiteral("items")));
        // The typed text tells a double 2 from an integer 2, so this also shows that whole
        // decimals survive on the route without item lines.
        QCOMPARE(typedForm(read.value().orders[0].value("total")), QStringLiteral("double 2"));
        // The same queued answer serves both calls, so the difference in "items" comes from the
        // method called and not from the server.
        const OrdersPage withLines =
            vk::test::await(fx.dataSource->fetchRecentOrdersPage({}, {}, 30)).value();
        QCOMPARE(withLines.orders[0].value("items").toList().size(), 1);
        // Setting the path again replaces the earlier answer, so the next call meets the 500.
        fx.server.onJson("GET", "/api/orders", 500, "{}");
        const ReadResult<OrdersPage> failed =
            vk::test::await(fx.dataSource->fetchRecentOrdersPageResult({}, {}, 30));
        QVERIFY(!failed);
        QCOMPARE(failed.error(), QStringLiteral("Não foi possível consultar os pedidos. Tente novamente."));
    }

    void pageQuery() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders", 200, "[]");
        OrdersPageQuery q;
        q.lastId = QStringLiteral("77");
        q.q = QStringLiteral(" ana");
        q.status = QStringLiteral("sale");
        q.includeTotals = true;
        // The times of day are there to be dropped: the query carries plain dates, and 05:00 must
        // neither appear in it nor move the day.
        const QDateTime start(QDate(2024, 1, 1), QTime(5, 0));
        const QDateTime end(QDate(2024, 1, 31), QTime(5, 0));
        vk::test::await(fx.dataSource->fetchRecentOrdersPage(start, end, 30, q));
        const auto sent = fx.server.requestsTo("GET", "/api/orders");
        QCOMPARE(sent.size(), 1);
        // The expected list is ordered, so it fixes the order of the parameters too. The search
        // text goes out twice, as "q" and "cliente", with its leading space kept, and the limit of
        // 30 is repeated as "pageSize".
        QCOMPARE(sent[0].query.queryItems(QUrl::FullyDecoded), (Query{{"limit", "30"},
                                                                      {"page", "1"},
                                                                      {"pageSize", "30"},
                                                                      {"last_id", "77"},
                                                                      {"start", "2024-01-01"},
                                                                      {"end", "2024-01-31"},
                                                                      {"q", " ana"},
                                                                      {"cliente", " ana"},
                                                                      {"status", "sale"},
                                                                      {"includeTotals", "1"}}));
    }

    // A page the server could not give is a failure, never an empty page.
    void failedPageIsAFailure() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders", 500, "{}");
        const ReadResult<OrdersPage> page = vk::test::await(fx.dataSource->fetchRecentOrdersPage({}, {}, 30));
        QVERIFY(!page);
        QCOMPARE(page.failure().statusCode, 500);
        // The shorter list call goes to the same path and meets the same answer, so it has to
        // report the 500 as well and not an empty list.
        QCOMPARE(vk::test::describeResult(vk::test::await(fx.dataSource->fetchRecentOrders(5))),
                 QStringLiteral("failed:500"));
    }

    // While a large page parses on the worker, timers on the UI thread keep firing.
    void uiLoopTurnsWhileParsing() {
        DataSourceFixture fx;
        fx.signIn();
        QByteArray big = "[";
        // Builds the body by hand; the comma goes before each element except the first, since a
        // trailing comma would make the JSON unreadable and leave an empty page.
        for (int i = 0; i < 20000; ++i) {
            if (i) big += ',';
            big += "{\"orderNumber\": \"" + QByteArray::number(i) +
                   "\", \"data_hora\": \"05/01/2024 10:30\", \"items\": [1,2,3]}";
        }
        big += "]";
        fx.server.onJson("GET", "/api/orders", 200, big);
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        // An interval of 0 makes the timer fire whenever the event loop gets a turn. If the wait
        // blocked this thread without running the loop, ticks would stay at 0.
        timer.start(0);
        const OrdersPage page = vk::test::await(fx.dataSource->fetchRecentOrdersPage({}, {}, 100)).value();
        timer.stop();
        // The call asked for 100 rows but the server sent 20000, and the page keeps them all: the
        // limit is a request to the server, not a cut made afterwards.
        QCOMPARE(page.orders.size(), 20000);
        QVERIFY(ticks > 0);
    }

    void recentOrders() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders", 200,
                         R"([{"orderNumber": "", "clientName": "", "total": 0},
                             {"orderNumber": "", "clientName": "", "total": 0.5, "alreadyPaid": false},
                             {"numero_pedido": "3", "timestamp": "2024-02-01 10:00:00", "cliente_id": "12",
                              "financeiro_imutavel": true, "tipo": "sale", "user": " bob "},
                             {"numero_pedido": "4", "timestamp": "2024-02-02 10:00:00", "clienteId": "x"}])");
        const QList<OrderSummary> all = vk::test::await(fx.dataSource->fetchRecentOrders(0)).value();
        // The first row has no number, no client and a total of 0, so it is dropped as blank. The
        // second is just as nameless, but its total of 0.5 is enough to keep it.
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].orderNumber, QStringLiteral("4"));
        // The id "x" is not a number, so the field stays unset instead of becoming 0, which could
        // be taken for a real id.
        QVERIFY(!all[0].clienteId);
        QVERIFY(!all[0].alreadyPaid);
        QCOMPARE(all[1].clienteId, std::optional<qint64>(12));
        // The row has no "alreadyPaid"; the value comes from "financeiro_imutavel".
        QCOMPARE(all[1].alreadyPaid, std::optional<bool>(true));
        QCOMPARE(all[1].usuario, std::optional<QString>("bob"));
        // An explicit false is kept apart from the unset value of order 4, so the field has three
        // states. This undated row also sorts after the dated ones.
        QCOMPARE(all[2].alreadyPaid, std::optional<bool>(false));
        // The server still answers with all the rows, so the cut to one is made on this side. With
        // 0, as above, nothing is cut.
        QCOMPARE(vk::test::await(fx.dataSource->fetchRecentOrders(1)).value().size(), 1);
        // Looks at the first recorded request, the one made with 0, and shows that the 0 is sent
        // on as it is. It relies on signing in recording no request before it.
        QCOMPARE(fx.server.requests.first().query.queryItems(), (Query{{"limit", "0"}}));
    }

    void aggregates() {
        DataSourceFixture fx;
        fx.signIn();
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        const QDateTime end(QDate(2024, 1, 31), QTime(23, 59, 59));
        // Totals the server could not give are a failure, never zero totals.
        const ReadResult<JsonObject> unread = vk::test::await(
            fx.dataSource->fetchOrdersAppliedSummary(start, end, "purchase", QString(" ana ")));
        QVERIFY(!unread);
        QCOMPARE(unread.failure().statusCode, 404);
        QCOMPARE(
            unread.error(),
            QStringLiteral("Não foi possível consultar os totais dos pedidos do período. Tente novamente."));
        // This call sends full dates with their times, where the page query sends days alone, and
        // it trims the user's name: " ana " goes out as "ana".
        QCOMPARE(fx.server.requests.last().query.queryItems(QUrl::FullyDecoded),
                 (Query{{"start", "2024-01-01 00:00:00"},
                        {"end", "2024-01-31 23:59:59"},
                        {"status", "purchase"},
                        {"usuario", "ana"}}));
        // A null "data" inside a good answer means there are no orders, so the result is a success
        // holding an empty list.
        fx.server.onJson("GET", "/api/orders/by-payment-range", 200, R"({"data": null})");
        QVERIFY(
            vk::test::await(fx.dataSource->fetchOrdersByPaymentRangeResult(start, end)).value().isEmpty());
        fx.server.onJson("GET", "/api/orders/by-payment-range", 200, R"([{"a": 1}, 2])");
        const QList<JsonObject> paid =
            vk::test::await(fx.dataSource->fetchOrdersByPaymentRangeResult(start, end)).value();
        // The 2 in the list is not an object, so it is skipped without failing the rest of the
        // answer.
        QCOMPARE(paid.size(), 1);
        QCOMPARE(paid.first().integer("a"), 1);
        fx.server.onJson("GET", "/api/orders/by-payment-range", 200,
                         R"({"data": [{"numero_pedido": "9", "total": "1.234,56"}]})");
        const QList<JsonObject> wrapped =
            vk::test::await(fx.dataSource->fetchOrdersByPaymentRangeResult(start, end)).value();
        QCOMPARE(wrapped.size(), 1);
        // These rows are handed on with the server's own key names, with no renaming to
        // "orderNumber" as in a page. The total stays as sent too, and number() reads the
        // "1.234,56" when asked.
        QCOMPARE(wrapped.first().keys(), (QStringList{"numero_pedido", "total"}));
        QCOMPARE(wrapped.first().number("total"), 1234.56);

        fx.server.onJson("GET", "/api/orders/material-quantities", 500, "{}");
        QCOMPARE(vk::test::await(fx.dataSource->fetchOrderMaterialQuantities(start, end, "purchase"))
                     .failure()
                     .statusCode,
                 500);
        fx.server.onJson("GET", "/api/orders/material-quantities", 200,
                         R"({"totalWeight": 12.5, "data": [{"material": "Cobre", "peso": 12.5}]})");
        const JsonObject materials =
            vk::test::await(fx.dataSource->fetchOrderMaterialQuantities(start, end, "purchase")).value();
        // The keys come in the order the server wrote them; sorted by name, "data" would be first.
        QCOMPARE(materials.keys(), (QStringList{"totalWeight", "data"}));
        QCOMPARE(materials.list("data").first().text("material"), QStringLiteral("Cobre"));
    }

    // The message column doubles as the expected outcome: an empty text means that the call must
    // succeed, anything else is the message of the error it must throw.
    void clientGains_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // A status of 200 is not enough for success: an "error" member in the body turns the
        // answer into a failure.
        QTest::newRow("server error") << 200 << QByteArray(R"({"error": "falhou"})") << "falhou: ";
        QTest::newRow("no summary") << 200 << QByteArray(R"({"resumo": null})")
                                    << "Resposta sem resumo de ganhos de clientes.";
        QTest::newRow("204") << 204 << QByteArray() << "Falha ao carregar ganhos de clientes (HTTP 204).";
        // An empty summary object is accepted, while null is refused in the row above: what counts
        // is that the object is there, not what it holds.
        QTest::newRow("ok") << 200 << QByteArray(R"({"resumo": {}, "lista": []})") << "";
    }
    void clientGains() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/client-gains", status, body);
        // Stays empty unless an ApiError is caught, so a call that succeeds where it should throw
        // fails the comparison at the end.
        QString got;
        try {
            const QDateTime when(QDate(2024, 1, 1), QTime(0, 0));
            const JsonObject m = vk::test::await(fx.dataSource->fetchOrdersClientGains(when, when, "day"));
            QVERIFY(m.object("resumo").isObject());
            QCOMPARE(m.keys(), (QStringList{"resumo", "lista"}));
        } catch (const ApiError& e) {
            got = e.message();
        }
        QCOMPARE(got, message);
    }

    void loyaltyReport() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/api/orders/client-fidelizacao", 200,
                         R"({"lista": [], "resumo": {"x": 1}})");
        const JsonObject report = vk::test::await(fx.dataSource->fetchOrdersClientFidelizacao());
        QCOMPARE(report.object("resumo").integer("x"), 1);
        // The caller passes no limit, so the 5000 is filled in by the call itself.
        QCOMPARE(fx.server.requests.last().query.queryItems(), (Query{{"limit", "5000"}}));
        // The second answer has the list but lacks "resumo", so the call must throw instead of
        // returning a report with a part missing.
        fx.server.onJson("GET", "/api/orders/client-fidelizacao", 200, R"({"lista": []})");
        QString got;
        try {
            (void)vk::test::await(fx.dataSource->fetchOrdersClientFidelizacao());
        } catch (const ApiError& e) {
            got = e.message();
        }
        QCOMPARE(got, QStringLiteral("Resposta sem resumo de fidelizacao."));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its generated meta-object code has to be
// included at the end, after the full class definition; without it the build would fail to link.
VK_TEST_CLASS(OrderPagesOpsTest)
#include "test_order_pages_ops.moc"
