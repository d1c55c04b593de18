/*
 * Compares several ways of reading the same page of orders and requires the same result from each.
 * The reference paths are buildOrdersPage, which gives maps, and readOrdersRowPageViaDocument,
 * which gives rows by way of a JSON document. Against them stand readOrdersRowPageInOnePass, which
 * returns nothing for a body it does not take, and readOrdersRowPage, which must answer for every
 * body. Fixed pages, generated pages and damaged pages all go through these comparisons, down to
 * the keys, times and list rows. Times are read in one fixed time zone, set before the first test
 * and put back after the last.
 */
#include "core/time/api_date_time.h"
#include "infrastructure/sales/orders_page_parser.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "support/same_variant.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <ctime>
#include <memory>
#include <optional>

using namespace vk;

namespace {

// Pages as servers have sent them, with the odd rows the list must survive.
struct PageFixture {
    const char* name;
    const char* body;
    // Handed to the readers as the page size; it is not a count of the rows in body.
    int limit;
};

const PageFixture kPages[] = {
    {"wrapped with meta",
     "{\"data\": [{\"numero_pedido\": \"12\", \"nome_cliente\": \" Ana \", \"tipo\": \"compra\", "
     "\"total\": \"1.234,56\", \"data_hora\": \"05/01/2024 10:15\", \"cliente_id\": 7.0}, "
     "{\"orderNumber\": 13, \"clientName\": \"Bruno\", \"type\": \"venda\", \"total\": 99.5, "
     "\"timestamp\": \"2024-01-05T11:00:00Z\", \"pagamento_id\": \"31\"}], "
     "\"total\": \"2\", \"totalValor\": \"1.334,06\", \"meta\": {\"has_more\": false, \"last_id\": 11.0}}",
     30},
    {"undated rows last by number",
     "[{\"orderNumber\": \"5\"}, {\"orderNumber\": \"9\", \"timestamp\": null}, "
     "{\"orderNumber\": \"7\", \"timestamp\": \"2024-02-01 08:00:00\"}, {\"orderNumber\": \"x\"}]",
     4},
    {"epochs and unreadable times",
     "[{\"orderNumber\": \"1\", \"timestamp\": 1704450000}, {\"orderNumber\": \"2\", \"timestamp\": "
     "1704450000123}, {\"orderNumber\": \"3\", \"timestamp\": \"1704450000\"}, {\"orderNumber\": \"4\", "
     "\"timestamp\": 1e300}, {\"orderNumber\": \"5\", \"timestamp\": \"ontem\"}, {\"orderNumber\": \"6\", "
     "\"timestamp\": 1704450000.0}]",
     30},
    {"numbers as texts and flags",
     "{\"data\": [{\"orderNumber\": \"21\", \"total\": \"12.5\", \"alreadyPaid\": \"sim\", "
     "\"status_pagamento\": \" pago \", \"clienteId\": \"44\", \"authCode\": 123}, "
     "{\"orderNumber\": \"22\", \"total\": \"abc\", \"financeiro_imutavel\": 1.0, \"pagamentoId\": 8, "
     "\"codigo_autenticacao\": \"  \"}, {\"orderNumber\": \"23\", \"total\": null, \"alreadyPaid\": false}]}",
     3},
    {"missing keys, unknown kinds, non-objects",
     "[1, \"texto\", null, {}, {\"tipo\": \"devolucao\", \"usuario\": \"maria\", \"nome\": \"Maria\", "
     "\"sobrenome\": \"Silva\"}, {\"type\": \"E\", \"user\": \"joao\", \"nome_completo\": \"João Souza\"}, "
     "[{\"orderNumber\": \"1\"}]]",
     30},
    {"operator names and nested values",
     "{\"data\": [{\"orderNumber\": \"30\", \"items\": [{\"peso\": 12.0}], \"usuario\": {\"id\": 1}, "
     "\"clientName\": [\"a\"], \"total\": {\"v\": 1}, \"timestamp\": \"2024-03-01 09:30\"}]}",
     30},
    {"bare value and empty page", "\"nada\"", 30},
    {"no data key", "{\"total\": 3}", 30},
};

// The reference path: the body becomes one QVariantMap per order, and each map goes through
// parseOrderRow. The page's meta is handed back through the parameter, replacing what it held.
QList<OrderSummary> viaMaps(const QByteArray& body, int limit, QVariantMap& meta) {
    const OrdersPage page = buildOrdersPage(body, limit);
    meta = page.meta;
    QList<OrderSummary> rows;
    for (const QVariantMap& row : page.orders) rows.append(OrdersController::parseOrderRow(row));
    return rows;
}

// The same steps as viaMaps, but over OrdersPageRow and its own overload of parseOrderRow, so the
// two results can be compared item by item.
QList<OrderSummary> inPlace(const QByteArray& body, int limit, QVariantMap& meta) {
    const OrdersRowPage page = readOrdersRowPage(body, limit);
    meta = page.meta;
    QList<OrderSummary> rows;
    for (const OrdersPageRow& row : page.rows) rows.append(OrdersController::parseOrderRow(row));
    return rows;
}

// How the general readers take a row's time text: the API reader first, then the day-first
// forms as local wall-clock time.
std::optional<QDateTime> generalReading(const QString& text) {
    // Whatever this reader accepts is final; the day-first formats are tried only on texts it
    // rejects.
    if (const auto dt = parseApiDateTime(text)) return dt->toLocalTime();
    // fromString has to match the whole text, so each format takes only its own length.
    // "05/01/2024 10:15" fails the first for want of seconds and is read by the second, as 5
    // January.
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        // Built again from date and time to state outright that they are local wall-clock values.
        if (dt.isValid()) return QDateTime(dt.date(), dt.time(), Qt::LocalTime);
    }
    return std::nullopt;
}

}  // namespace

namespace test_order_page_rows_detail {

// Pages the one-pass reader takes, with what servers have been seen to write: escapes and
// surrogate pairs, exponents, nested values nobody reads, meta in every layer.
const PageFixture kMorePages[] = {
    {"escapes and surrogate pairs",
     "{\"data\": [{\"orderNumber\": \"\\u0031\\u0032\", \"clientName\": \"Jos\\u00e9 \\ud83d\\ude00 "
     "\\\"Z\\u00e9\\\" "
     "\\\\ \\/ \\n\\t\", \"usuario\": \"  Jo\xc3\xa3o \xf0\x9f\x98\x80\\u00a0\", \"tipo\": \"\\u0063ompra\", "
     "\"timestamp\": \"2024\\u002d01\\u002d05T10:00:00\", \"observa\xc3\xa7\xc3\xa3o\": \"a\\u00e9\\n\", "
     "\"codigo_autenticacao\": \"\\tAB 12\\r\\n\"}, {\"orderNumber\": \"13\", \"nome_cliente\": "
     "\"\xc3\x81gua "
     "\xe2\x82\xac\", \"data_hora\": \" 05/01/2024 10:15:30 \", \"paymentStatus\": \"\\u0070ago\"}]}",
     30},
    {"exponents and edge numbers",
     "[{\"orderNumber\": \"1\", \"total\": 1.5e2, \"cliente_id\": 7e0, \"pagamento_id\": 1E+2, "
     "\"timestamp\": "
     "1.70445e9, \"peso\": -0.0, \"taxa\": 1e-7, \"grande\": 123456789012345678901234567890, \"limite\": "
     "9223372036854775808, \"piso\": -9223372036854775809, \"alreadyPaid\": 0.0}, {\"orderNumber\": \"2\", "
     "\"total\": -12.50, \"clienteId\": 9007199254740993, \"timestamp\": 1704450000123.0, "
     "\"financeiro_imutavel\": "
     "2E-1}, {\"orderNumber\": 3, \"total\": 0, \"clienteId\": 44.0, \"timestamp\": -1e3}]",
     30},
    {"nested values nobody reads",
     "{\"data\": [{\"orderNumber\": \"40\", \"items\": [{\"peso\": 12.0, \"tags\": [], \"x\": {}}, [1, [2, "
     "[3, "
     "[4]]]], \"texto\"], \"extra\": {\"a\": [1, {\"b\": null}], \"a\": \"dup\", \"c\": \"x\"}, "
     "\"timestamp\": "
     "\"2024-03-01T09:30:00.125\"}, {\"orderNumber\": \"41\", \"nome\": {\"first\": \"Ana\"}, \"sobrenome\": "
     "[\"Silva\"], \"usuario\": [1, 2], \"authCode\": {\"v\": 1.5}, \"timestamp\": {\"when\": 1}}]}",
     30},
    {"meta in every layer",
     "{\"page\": \"2\", \"pageSize\": 25.0, \"total_count\": \"7\", \"totalPages\": 3, \"total_valor\": "
     "\"1.234,56\", \"totalQuantidade\": 1e2, \"extra\": [1, 2.0, {\"k\": \"v\"}], \"meta\": {\"has_more\": "
     "true, \"last_id\": \"abc\", \"last_ts\": \"2024-01-05T10:00:00\", \"outro\": 1.0},\n\t\r \"data\": "
     "[{\"orderNumber\": \"7\", \"timestamp\": \"2024-01-05T10:00:00\"}], \"totalSales\": \"10,5\", "
     "\"total_purchases\": 3}",
     1},
    {"meta with texts where numbers go",
     "{\"data\": [], \"page\": \"x\", \"pageSize\": \"abc\", \"total\": \"1.5\", \"totalValor\": true, "
     "\"meta\": "
     "{\"has_more\": \"sim\"}}",
     30},
    {"unknown kinds and undated rows",
     "[{\"orderNumber\": \"9\", \"tipo\": \"devolucao\", \"timestamp\": null}, {\"orderNumber\": \"10\", "
     "\"type\": \"E\", \"timestamp\": \"\"}, {\"orderNumber\": \"8\", \"type\": \"V\", \"data_hora\": \"  "
     "\"}, "
     "{\"orderNumber\": \"11\", \"tipo\": 3, \"timestamp\": \"ontem\"}, {\"orderNumber\": \"12\", \"type\": "
     "null, "
     "\"tipo\": \"saida\", \"timestamp\": \"2024-02-30T08:00:00\"}, {\"orderNumber\": null, "
     "\"numero_pedido\": "
     "\"5\", \"timestamp\": true}]",
     30},
    {"keys written with escapes or outside ASCII",
     "[{\"orderNumber\": \"1\", \"cliente\\u005fid\": 5, \"n\\u00famero\": 1, \"\": \"sem nome\", "
     "\"obs\xc3\xa9\": "
     "\"x\", \"\\u0074imestamp\": \"2024-01-05 10:00\", \"nome\\u005fcompleto\": \" Maria \"}]",
     30},
    {"non-objects among the rows",
     "{\"data\": [1, \"x\", null, true, [], [{\"orderNumber\": \"1\"}], {}, {\"orderNumber\": \"2\"}, "
     "-3.5e1]}",
     30},
    {"every value null",
     "[{\"orderNumber\": null, \"clientName\": null, \"total\": null, \"clienteId\": null}]", 30},
    {"empty list", "[]", 30},
    {"empty wrapped list", " {\"data\" : [ ] , \"meta\" : { } } ", 30},
};

// Bodies the one-pass reader leaves to the general reader: malformed, other shapes, and what
// Qt's document reads more leniently than the grammar allows.
const char* const kGeneralBodies[] = {
    "",
    "   ",
    "null",
    "\"nada\"",
    "42",
    "true",
    "{\"total\": 3}",
    "{\"data\": {}}",
    "{\"data\": null, \"total\": 1}",
    "{\"data\": \"x\"}",
    "{\"data\": [], \"data\": [{\"orderNumber\": \"1\"}]}",
    "{\"d\\u0061ta\": [{\"orderNumber\": \"1\"}]}",
    "[{\"orderNumber\": \"1\", \"orderNumber\": \"2\"}]",
    "[{\"total\": 1, \"tot\\u0061l\": 2}]",
    "[{\"orderNumber\": \"1\t2\"}]",
    "[{\"orderNumber\": \"\\x31\"}]",
    "[{\"clientName\": \"\\ud800\"}]",
    "[{\"clientName\": \"\\ude00 a\"}]",
    "[{\"clientName\": \"\xc3\"}]",
    "[{\"clientName\": \"\xed\xa0\x80\"}]",
    "\xef\xbb\xbf[{\"orderNumber\": \"1\"}]",
    "[{\"orderNumber\": \"1\"},]",
    "{\"data\": [}",
    "{\"data\": [{\"orderNumber\": \"1\"}]",
    "[] x",
    "[{\"total\": 1.}]",
    "[{\"total\": .5}]",
    "[{\"total\": 01}]",
    "[{\"total\": 1e400}]",
    "[{\"total\": -}]",
    "[{\"total\": +1}]",
    "{\"data\": [{\"orderNumber\": \"1\"}], \"meta\": {\"has_more\": tru}}",
};

// A page as the server sends it: many orders with their lines, day-first dates on half of
// them, times that repeat (so that ties keep the server's order).
QByteArray generatedPage(int orders, int lines) {
    // The JSON is put together as text and not through QJsonDocument, so number forms such as 30.0
    // and the order of the keys reach the readers exactly as written.
    QByteArray out = "{\"data\": [";
    for (int i = 0; i < orders; ++i) {
        if (i) out += ',';
        // Totals are texts with two decimals, for example "10.50" for row 3. The client ids run
        // through 0 to 6 and repeat.
        out += "{\"numero_pedido\": \"" + QByteArray::number(100000 + i) +
               "\", \"nome_cliente\": \"Cliente " + QByteArray::number(i) +
               "\", \"cliente_id\": " + QByteArray::number(i % 7) +
               ", \"tipo\": \"purchase\", \"usuario\": \"maria\", \"total\": \"" +
               QByteArray::number(i * 3.5, 'f', 2) + "\", ";
        // Odd rows carry a day-first date under data_hora, even rows an ISO time under timestamp.
        // The minute is 10 + i % 5, so row 0 ("2024-01-05T10:10:00") and row 5 ("05/01/2024
        // 10:10") name the same moment in different forms.
        if (i % 2)
            out += "\"data_hora\": \"05/01/2024 10:" + QByteArray::number(10 + i % 5) + "\"";
        else
            out += "\"timestamp\": \"2024-01-05T10:" + QByteArray::number(10 + i % 5) + ":00\"";
        out += ", \"items\": [";
        for (int l = 0; l < lines; ++l) {
            if (l) out += ',';
            out +=
                "{\"id\": " + QByteArray::number(i * 10 + l) + ", \"quantity\": 12.5, \"unitPrice\": 30.0}";
        }
        out += "]}";
    }
    // The total of 52000 is far above the number of rows, as on one page out of many, so it cannot
    // be mistaken for a count of the rows read.
    return out + "], \"page\": 1, \"pageSize\": 60, \"total\": 52000, \"meta\": {\"has_more\": true}}";
}

// Rows that repeat their operator, kind and client in spellings that read alike or not (blanks
// around, escapes, letters outside ASCII, a name too long to share), over more days than the
// reader keeps at hand, some of them past the end of their month.
QByteArray repeatingPage(int orders) {
    // After unescaping and trimming, the first three are the same name and the next two are
    // another. "Maria" differs from "maria" only by its capital and has to stay apart.
    const char* const operators[] = {"maria", " maria ", "m\\u0061ria", "jo\xc3\xa3o", "jo\\u00e3o", "Maria"};
    const char* const kinds[] = {"purchase", "sale", "\\u0073ale", " sale"};
    // 11 + 70 + 5 = 86 characters, all ASCII.
    const QByteArray longName = "Reciclagem " + QByteArray(70, 'x') + " Ltda";
    QByteArray out = "[";
    for (int i = 0; i < orders; ++i) {
        if (i) out += ',';
        // 7 and 31 share no factor, so every 31 rows run through all the days from 1 to 31 while
        // the month stays the same. Short months therefore get days they do not have: row 44 gives
        // day 1 + 308 % 31 = 30 and month 1 + 44 / 31 = 2, which is 2023-02-30.
        const int day = 1 + (i * 7) % 31;
        const int month = 1 + (i / 31) % 12;
        const int year = 2023 + i % 2;
        // The lists of 6 operators and 4 kinds advance at different lengths, so their pairing
        // repeats only every 12 rows. Two clients in three get the long name, the others one of
        // five short ones.
        out += "{\"orderNumber\": \"" + QByteArray::number(500 + i) + "\", \"usuario\": \"" +
               operators[i % 6] + "\", \"type\": \"" + kinds[i % 4] + "\", \"clientName\": \"" +
               (i % 3 ? longName : QByteArray("Cliente ") + QByteArray::number(i % 5)) +
               "\", \"timestamp\": \"" + QByteArray::number(year) + '-' +
               QByteArray::number(month).rightJustified(2, '0') + '-' +
               QByteArray::number(day).rightJustified(2, '0') +
               "T08:" + QByteArray::number(i % 60).rightJustified(2, '0') + ":00\"}";
    }
    return out + "]";
}

// The row sits in an array and an object of its own, so the body is depth + 2 levels deep: 62
// gives 64 levels and 63 gives 65. The innermost array is empty.
QByteArray nestedRow(int depth) {
    return "[{\"orderNumber\": \"1\", \"deep\": " + QByteArray(depth, '[') + QByteArray(depth, ']') + "}]";
}

using test::sameVariant;

// The value is wrapped in a list because a JSON document can be made from a list or a map but not
// from a bare text or number. The output therefore shows the value between brackets.
QString shown(const QVariant& value) {
    return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{value}).toJson(QJsonDocument::Compact));
}

// The first difference between two readings of a page, in everything the list and the
// readers take from it; empty when there is none.
QString differenceBetween(const OrdersRowPage& actual, const OrdersRowPage& expected) {
    if (!sameVariant(actual.meta, expected.meta))
        return QStringLiteral("meta %1 against %2").arg(shown(actual.meta), shown(expected.meta));
    // The sizes must agree before the loop, which uses the index of expected on both lists.
    if (actual.rows.size() != expected.rows.size())
        return QStringLiteral("%1 rows against %2").arg(actual.rows.size()).arg(expected.rows.size());
    for (qsizetype i = 0; i < expected.rows.size(); ++i) {
        const OrdersPageRow& a = actual.rows[i];
        const OrdersPageRow& b = expected.rows[i];
        const QString row = QStringLiteral("row %1: ").arg(i);
        // Compares what the list would show. The checks after it go further, into values that
        // parseOrderRow may not use.
        if (!(OrdersController::parseOrderRow(a) == OrdersController::parseOrderRow(b)))
            return row + QStringLiteral("the list's rows differ");
        if (a.when() != b.when() || a.whenMSecs() != b.whenMSecs())
            return row + QStringLiteral("times differ");
        // The keys to ask for come from the expected row, so a key that actual dropped is noticed
        // as well.
        const QVariantMap map = b.toVariantMap();
        if (!sameVariant(a.toVariantMap(), map))
            return row + QStringLiteral("%1 against %2").arg(shown(a.toVariantMap()), shown(map));
        // Keys that most rows lack are asked for too, the empty key among them. Both rows must
        // then give the same answer, whether that is a value or nothing.
        QStringList keys = map.keys();
        keys << QStringLiteral("sem_chave") << QStringLiteral("nome") << QStringLiteral("observação")
             << QStringLiteral("Obs") << QString();
        for (const QString& key : keys) {
            if (!sameVariant(a.value(key), b.value(key)))
                return row + QStringLiteral("key \"%1\": %2 against %3")
                                 .arg(key, shown(a.value(key)), shown(b.value(key)));
            // Rows can also be asked with a Latin-1 key. Characters outside Latin-1 do not survive
            // toLatin1, so only keys that come back unchanged are tried; "observação" does, being
            // wholly within Latin-1.
            const QByteArray latin1 = key.toLatin1();
            if (QString::fromLatin1(latin1) == key &&
                !sameVariant(a.value(QLatin1String(latin1)), b.value(QLatin1String(latin1))))
                return row + QStringLiteral("key \"%1\" in Latin-1 differs").arg(key);
        }
    }
    return {};
}

}  // namespace test_order_page_rows_detail

// The time zone belongs to the whole process, not to one test, so it is changed once for the class
// and must be restored for whatever runs after it.
class OrderPageRowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A zone with daylight saving in its past, so that the days with a change are read too.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        // Tells a TZ that was unset from one that was set to an empty text, since qgetenv returns
        // an empty array for both.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        // Makes the C library read TZ again; setting the variable alone need not change a zone
        // that is already loaded.
        tzset();
    }

    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void rowTimesReadAsTheGeneralReadersReadThem_data() {
        // Only the text is given. The expected time comes from generalReading at run time, so the
        // texts that are no valid time need no expected value written out.
        QTest::addColumn<QString>("text");
        QTest::newRow("api form") << "2024-01-05T10:10:00";
        QTest::newRow("blank, no seconds") << "2024-01-05 10:10";
        QTest::newRow("long fraction and Z") << "2024-01-05T10:10:00.1234567Z";
        QTest::newRow("comma fraction") << "2024-01-05T10:10:00,5";
        QTest::newRow("hour only") << "2024-01-05T10";
        QTest::newRow("date only") << "2024-01-05";
        QTest::newRow("day past the month") << "2024-02-30T08:00:00";
        QTest::newRow("hour past the day") << "2024-01-05T25:00:00";
        QTest::newRow("blanks around") << "  2024-01-05T10:10:00  ";
        // Daylight saving began in this zone at that midnight: the clock went from 00:00 straight
        // to 01:00, so the day has no 00:00 to count from.
        QTest::newRow("day with no midnight") << "2018-11-04T10:00:00";
        // At the end of daylight saving the clock went back from midnight to 23:00, so 23:30 on
        // this evening names two moments one hour apart. Both readers have to pick the same one.
        QTest::newRow("hour that happened twice") << "2019-02-16T23:30:00";
        QTest::newRow("with an offset") << "2024-01-05T10:10:00-02:00";
        QTest::newRow("blank before Z") << "2024-01-05T10:10:00 Z";
        QTest::newRow("lower-case z") << "2024-01-05T10:10:00z";
        QTest::newRow("month 13") << "2024-13-01T10:00:00";
        QTest::newRow("day first") << "05/01/2024 10:15";
        QTest::newRow("day first with seconds") << "05/01/2024 10:15:30";
        QTest::newRow("day first, date only") << "05/01/2024";
        // The two special days come again in day-first form, because generalReading takes those
        // texts by a different path from the ISO ones.
        QTest::newRow("day first, day with no midnight") << "04/11/2018 10:00";
        QTest::newRow("day first, hour that happened twice") << "16/02/2019 23:30";
        QTest::newRow("day first, no such day") << "31/02/2024 10:00";
        QTest::newRow("day first, hour 24") << "05/01/2024 24:00";
        QTest::newRow("not a time") << "ontem";
    }

    void rowTimesReadAsTheGeneralReadersReadThem() {
        QFETCH(QString, text);
        const OrdersPageRow row(QJsonObject{{QStringLiteral("timestamp"), text}});
        const std::optional<QDateTime> expected = generalReading(text);
        // The comparison goes in steps: whether there is a time at all, then whether it is valid,
        // and only then its value. Each step ends the test early when nothing is left to compare.
        QCOMPARE(row.when().has_value(), expected.has_value());
        if (!expected) return;
        QCOMPARE(row.when()->isValid(), expected->isValid());
        if (!expected->isValid()) return;
        QCOMPARE(row.when()->toMSecsSinceEpoch(), expected->toMSecsSinceEpoch());
        // Two QDateTime values can name the same moment in different zones, so the comparison of
        // milliseconds does not show that the row answers in local time. This does.
        QCOMPARE(row.when()->timeSpec(), Qt::LocalTime);
        QCOMPARE(row.whenMSecs(), std::optional<qint64>(expected->toMSecsSinceEpoch()));
        // The row does not give back the text as written but a uniform local form with
        // milliseconds: "05/01/2024 10:15" comes back as "2024-01-05T10:15:00.000".
        QCOMPARE(row.value(QLatin1String("timestamp")).toString(),
                 row.when()->toString(u"yyyy-MM-ddTHH:mm:ss.zzz"));
    }

    // The same time texts, read from a page's bytes in one pass (written as they are and with
    // escapes, under both spellings of the key).
    void rowTimesReadTheSameInOnePass_data() { rowTimesReadAsTheGeneralReadersReadThem_data(); }

    void rowTimesReadTheSameInOnePass() {
        QFETCH(QString, text);
        // The row made from a JSON object, already compared with the general readers above, serves
        // as the reference here.
        const OrdersPageRow expected(QJsonObject{{QStringLiteral("timestamp"), text}});
        QString escaped;
        for (const QChar c : text)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        for (const QString& written : {text, escaped}) {
            for (const char* key : {"timestamp", "data_hora"}) {
                const QByteArray body = "[{\"" + QByteArray(key) + "\": \"" + written.toUtf8() + "\"}]";
                // Even a text that is no time must not make the one-pass reader give up: the page
                // is read, and only the time may be absent.
                const std::optional<OrdersRowPage> page = readOrdersRowPageInOnePass(body, 30);
                QVERIFY(page.has_value());
                QCOMPARE(page->rows.size(), 1);
                const OrdersPageRow& row = page->rows.first();
                QCOMPARE(row.when(), expected.when());
                QCOMPARE(row.whenMSecs(), expected.whenMSecs());
                if (row.when()) QCOMPARE(row.when()->timeSpec(), Qt::LocalTime);
                // Asked for as "timestamp" in both rounds, so a value written under data_hora has
                // to answer to that name as well.
                QCOMPARE(row.value(QLatin1String("timestamp")), expected.value(QLatin1String("timestamp")));
            }
        }
    }

    void sameRowsAsTheMapReader_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("limit");
        for (const PageFixture& page : kPages)
            QTest::newRow(page.name) << QByteArray(page.body) << page.limit;
    }

    void sameRowsAsTheMapReader() {
        QFETCH(QByteArray, body);
        QFETCH(int, limit);
        // Both are filled by the calls below. At the end their values are compared as texts, so a
        // number held as a double on one side and as an integer on the other still agrees: 11.0
        // and 11 both give "11".
        QVariantMap mapMeta;
        QVariantMap rowMeta;
        const QList<OrderSummary> expected = viaMaps(body, limit, mapMeta);
        const QList<OrderSummary> actual = inPlace(body, limit, rowMeta);
        // The loop uses one index for both lists, so their sizes have to match first. The order of
        // the rows is part of the result too.
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Order number and time are compared on their own first, because QCOMPARE prints both
            // values; the whole-row check after them can only say that something differs.
            QCOMPARE(actual[i].orderNumber, expected[i].orderNumber);
            QCOMPARE(actual[i].timestamp, expected[i].timestamp);
            QVERIFY2(actual[i] == expected[i], qPrintable(QStringLiteral("row %1 differs").arg(i)));
        }
        // The meta keys the list reads are the same values.
        for (const char* key : {"total", "totalValor", "has_more", "last_id", "last_ts", "pageSize"})
            QCOMPARE(rowMeta.value(QLatin1String(key)).toString(),
                     mapMeta.value(QLatin1String(key)).toString());
    }

    void rowAnswersEveryKeyOfTheMap() {
        // Uses the first fixture, whose rows spell their keys differently and hold numbers both as
        // JSON numbers and as texts.
        const OrdersRowPage page = readOrdersRowPage(QByteArray(kPages[0].body), 30);
        const OrdersPage maps = buildOrdersPage(QByteArray(kPages[0].body), 30);
        QCOMPARE(page.rows.size(), maps.orders.size());
        for (qsizetype i = 0; i < maps.orders.size(); ++i) {
            const QVariantMap& map = maps.orders[i];
            // Goes through the keys of the map, so every key the map reader produces has to be
            // answered by the row too.
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                const QVariant fromRow = page.rows[i].value(it.key());
                // 7.0 reads as 7 in place: same number, other type.
                if (it.value().typeId() == QMetaType::Double)
                    QCOMPARE(fromRow.toDouble(), it.value().toDouble());
                else
                    QCOMPARE(fromRow, it.value());
            }
            // A missing key gives an invalid QVariant, not an empty text or a zero that could pass
            // for a real value.
            QVERIFY(!page.rows[i].value(QLatin1String("sem_chave")).isValid());
        }
    }

    // A row answers each key it holds, whatever its spelling or length, and no key it lacks,
    // also a lacking key that shares length and letters with a held one.
    void rowAnswersItsKeysAndOnlyThem() {
        QJsonObject object;
        // The keys differ in length and spelling: short ones, one that begins another ("a" and
        // "ab"), letters outside ASCII, and the empty key.
        const QStringList held{QStringLiteral("a"),          QStringLiteral("ab"),
                               QStringLiteral("nome"),       QStringLiteral("operador_nome"),
                               QStringLiteral("observação"), QStringLiteral("x_y_z_muito_longa_chave"),
                               QStringLiteral("Ünico"),      QStringLiteral("")};
        // The values start at 1 because toInt of a missing key gives 0, which would look like a
        // correct answer for the first key.
        for (qsizetype i = 0; i < held.size(); ++i) object.insert(held[i], int(i + 1));
        const OrdersPageRow row(object);
        for (qsizetype i = 0; i < held.size(); ++i) {
            QCOMPARE(row.value(held[i]).toInt(), int(i + 1));
            if (held[i].size() == held[i].toLatin1().size())
                QCOMPARE(row.value(QLatin1String(held[i].toLatin1())).toInt(), int(i + 1));
        }
        // Each one is close to a held key: "nime" differs from "nome" in one letter,
        // "operador_nomf" only in its last, "nomes" is one letter longer, and "ünico" differs in
        // case. A lookup that compared just length, first letters or a hash could take one for the
        // other.
        for (const char* lacking : {"b", "ba", "nime", "operador_nomf", "nomes", "operadornome", "ünico"})
            QVERIFY2(!row.value(QString::fromUtf8(lacking)).isValid(), lacking);
        for (const char* lacking : {"b", "ba", "nime", "operador_nomf"})
            QVERIFY2(!row.value(QLatin1String(lacking)).isValid(), lacking);
    }

    // The same for a row read from a page's bytes, whose keys may also be written with escapes
    // or be longer than the short spellings a reader asks for.
    void rowInTheBytesAnswersItsKeysAndOnlyThem() {
        // Six characters twenty times make a key of 120, far longer than the other keys of the
        // row.
        const QString longKey = QStringLiteral("chave_").repeated(20);
        const QStringList held{QStringLiteral("a"),
                               QStringLiteral("ab"),
                               QStringLiteral("nome"),
                               QStringLiteral("operador_nome"),
                               QStringLiteral("observação"),
                               QStringLiteral("x_y_z_muito_longa_chave"),
                               QStringLiteral("Ünico"),
                               QString(),
                               longKey,
                               QStringLiteral("ch\u00e1")};
        QByteArray body = "[{";
        // The keys are written as raw UTF-8 and numbered from 1, so each value shows which key
        // answered.
        for (qsizetype i = 0; i < held.size(); ++i)
            body += (i ? ", \"" : "\"") + held[i].toUtf8() + "\": " + QByteArray::number(i + 1);
        body += "}]";
        const std::optional<OrdersRowPage> page = readOrdersRowPageInOnePass(body, 30);
        QVERIFY(page.has_value());
        QCOMPARE(page->rows.size(), 1);
        const OrdersPageRow& row = page->rows.first();
        QStringList asked = held;
        asked.last() = QStringLiteral("chá");  // the escape read
        for (qsizetype i = 0; i < asked.size(); ++i) {
            // Compared as a QVariant and not through toInt, so the type is checked too: a whole
            // number in the bytes is given as a qlonglong.
            QCOMPARE(row.value(asked[i]), QVariant(qlonglong(i + 1)));
            if (asked[i].size() == asked[i].toLatin1().size())
                QCOMPARE(row.value(QLatin1String(asked[i].toLatin1())), QVariant(qlonglong(i + 1)));
        }
        for (const char* lacking :
             {"b", "ba", "nime", "operador_nomf", "nomes", "operadornome", "ünico", "ch\\u00e1", "chave_"})
            QVERIFY2(!row.value(QString::fromUtf8(lacking)).isValid(), lacking);
        for (const char* lacking : {"b", "ba", "nime", "operador_nomf"})
            QVERIFY2(!row.value(QLatin1String(lacking)).isValid(), lacking);
        // One character more than the long key, which again must not match by its beginning.
        QVERIFY(!row.value(longKey + QLatin1Char('x')).isValid());
        QVERIFY(!row.value(QString(QChar(0xD800))).isValid());  // no row holds a lone half
    }

    // The one-pass reader and the general reader give the same page, to the last value.
    void onePassReadsAsTheDocumentReads_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("limit");
        // States whether the one-pass reader has to take the body. A body that it suddenly
        // declines fails the test even though the general reader would still give the right page.
        QTest::addColumn<bool>("onePass");
        for (const PageFixture& page : kPages) {
            const QByteArray name(page.name);
            // These two bodies have no list of orders, neither at the top nor under "data", so the
            // one-pass reader must leave them alone.
            const bool onePass = name != "bare value and empty page" && name != "no data key";
            QTest::newRow(page.name) << QByteArray(page.body) << page.limit << onePass;
        }
        for (const PageFixture& page : test_order_page_rows_detail::kMorePages)
            QTest::newRow(page.name) << QByteArray(page.body) << page.limit << true;
        QTest::newRow("a page as the server sends it")
            << test_order_page_rows_detail::generatedPage(60, 3) << 60 << true;
        QTest::newRow("texts and days that repeat")
            << test_order_page_rows_detail::repeatingPage(400) << 400 << true;
        // The two depths lie on either side of the one-pass limit: 62 arrays inside the row are
        // still read, and one more sends the body to the general reader.
        QTest::newRow("nested as deep as it goes")
            << test_order_page_rows_detail::nestedRow(62) << 30 << true;
        QTest::newRow("nested deeper than one pass goes")
            << test_order_page_rows_detail::nestedRow(63) << 30 << false;
        QTest::newRow("nested past every reader")
            << test_order_page_rows_detail::nestedRow(300) << 30 << false;
        // The body doubles as the name of its row, so a failure shows the text that caused it.
        for (const char* body : test_order_page_rows_detail::kGeneralBodies)
            QTest::newRow(body) << QByteArray(body) << 30 << false;
    }

    void onePassReadsAsTheDocumentReads() {
        QFETCH(QByteArray, body);
        QFETCH(int, limit);
        QFETCH(bool, onePass);
        const std::optional<OrdersRowPage> fast = readOrdersRowPageInOnePass(body, limit);
        // The one-pass reader must decline just the bodies marked false. Taking one of them is a
        // failure too, even if the page it gave were right.
        QCOMPARE(fast.has_value(), onePass);
        const OrdersRowPage general = readOrdersRowPageViaDocument(body, limit);
        // readOrdersRowPage is compared for every body, including those the one-pass reader
        // declines, where its result still has to equal the general one.
        const QString difference =
            test_order_page_rows_detail::differenceBetween(readOrdersRowPage(body, limit), general);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // From here on there must be a one-pass page to compare; for declined bodies the test is
        // complete.
        if (!fast) return;
        QVERIFY2(test_order_page_rows_detail::differenceBetween(*fast, general).isEmpty(), "one pass");
        // And the list shows what the map reader gave it.
        QVariantMap meta;
        // A third reading, through maps. It ties the rows to the path that does not use
        // OrdersPageRow at all.
        const QList<OrderSummary> maps = viaMaps(body, limit, meta);
        QList<OrderSummary> rows;
        for (const OrdersPageRow& row : fast->rows) rows.append(OrdersController::parseOrderRow(row));
        QCOMPARE(rows.size(), maps.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            QVERIFY2(rows[i] == maps[i], qPrintable(QStringLiteral("row %1 differs").arg(i)));
    }

    // Every cut of a page, and every byte of it turned into a few others, gives the general
    // reader's answer (mostly the empty page) and reads nothing past the bytes: each body is a
    // buffer of exactly its size, for the sanitizers to watch.
    void cutOrSpoiltPagesGiveTheGeneralReadersAnswer() {
        const QByteArray page =
            "{\"data\": [{\"orderNumber\": \"1\\u00e9\", \"total\": -1.5e2, \"timestamp\": "
            "\"2024-01-05T10:00:00\", "
            "\"items\": [{\"peso\": 12.0}, null, true], \"nome\": \"Jo\xc3\xa3o \\ud83d\\ude00\"}, 7, "
            "{\"numero_pedido\": \"2\", \"data_hora\": \"05/01/2024 10:15\", \"alreadyPaid\": false}], "
            "\"total\": \"2\", \"meta\": {\"has_more\": false, \"last_id\": 11.0}}";
        // The undamaged page has to be one the one-pass reader takes. Otherwise the loops below
        // would mostly compare the general reader with itself.
        QVERIFY(readOrdersRowPageInOnePass(page, 30).has_value());
        // Returns the message instead of verifying inside: QVERIFY leaves only the function it
        // stands in, so a failure within the lambda would not stop the test.
        const auto check = [](const QByteArray& body, const QString& what) {
            const QString difference = test_order_page_rows_detail::differenceBetween(
                readOrdersRowPage(body, 30), readOrdersRowPageViaDocument(body, 30));
            return difference.isEmpty() ? QString() : what + QStringLiteral(": ") + difference;
        };
        // Starts with the empty body and ends, because of <=, with the whole page.
        for (qsizetype n = 0; n <= page.size(); ++n) {
            const QString failure =
                check(QByteArray(page.constData(), n), QStringLiteral("cut at %1").arg(n));
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        for (qsizetype at = 0; at < page.size(); ++at) {
            // Characters that end or open something in JSON, two that alter numbers, a byte that
            // cannot start a UTF-8 character, and a zero byte. Put in every position, they fall
            // inside keys, texts, numbers and escapes as well as between them.
            for (const char other : {'"', '\\', '}', ']', ',', '0', 'e', '\x80', '\0'}) {
                QByteArray spoilt = page;
                spoilt[at] = other;
                // The byte is reported as a number, since several of them cannot be printed. Where
                // char is signed, \x80 appears as -128.
                const QString failure =
                    check(spoilt, QStringLiteral("byte %1 as %2").arg(at).arg(int(other)));
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
        }
    }

    // A body over bytes it does not own is read into rows that outlive those bytes.
    void rowsOutliveABorrowedBody() {
        const QByteArray original(test_order_page_rows_detail::kMorePages[0].body);
        const OrdersRowPage expected = readOrdersRowPageViaDocument(original, 30);
        auto buffer = std::make_unique<QByteArray>(original);
        std::optional<OrdersRowPage> page;
        {
            // fromRawData wraps the bytes without copying or owning them, so holding on to this
            // array would not keep the bytes alive. The page is declared outside the block because
            // it has to outlast the array it was read from.
            const QByteArray borrowed = QByteArray::fromRawData(buffer->constData(), buffer->size());
            page = readOrdersRowPageInOnePass(borrowed, 30);
        }
        buffer->fill('x');
        buffer.reset();
        QVERIFY(page.has_value());
        const QString difference = test_order_page_rows_detail::differenceBetween(*page, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Unreadable input is not reported as an error: the caller gets a page without rows or meta.
    // The second body breaks off inside the list of orders, and what was read up to there must not
    // show.
    void deepOrBrokenBodiesGiveTheEmptyPage() {
        QVERIFY(readOrdersRowPage(QByteArray(300, '[') + QByteArray(300, ']'), 30).rows.isEmpty());
        QVERIFY(readOrdersRowPage("{\"data\": [", 30).meta.isEmpty());
        QVERIFY(readOrdersRowPage("null", 30).meta.isEmpty());
    }

  private:
    QByteArray m_savedTz;
    // False means TZ did not exist before the tests, and cleanupTestCase then removes it instead
    // of setting it to an empty text, which the C library can read as UTC.
    bool m_hadTz = false;
};

VK_TEST_CLASS(OrderPageRowsTest)
#include "test_order_page_rows.moc"
