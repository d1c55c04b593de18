/*
 * Checks the free functions that read numbers, integers, booleans and texts out of JSON values,
 * and those that format dates and path segments. Most tests are tables whose inputs are JSON text,
 * parsed by `value` so that the difference between 12, 12.0 and "12" reaches the reader. Two tests
 * work without a table: they generate many thousands of texts and require two number readers to
 * return identical bits. One compares against the slow reference in this file, the other against
 * the library's own QString reader.
 */
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QVariant>

#include <bit>
#include <cmath>
#include <functional>

#include <optional>

using namespace vk;

namespace {
// Each row gives the value as JSON text, so 12 and 12.0 arrive as the server writes them.
Json value(const QByteArray& jsonText) {
    // A malformed row stops the run here. Otherwise the discarded value could read as "no number"
    // and let a row that expects none pass.
    const Json v = parseJson(jsonText);
    if (v.is_discarded()) qFatal("bad JSON in the table: %s", jsonText.constData());
    return v;
}

// The text reader as it was written first (a pattern for the groups, the locale-aware reader for
// every number): the faster reader must give the same bits for every text.
double referenceDoubleText(const QString& raw) {
    QString t = raw.trimmed();
    if (t.isEmpty()) return 0.0;
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (t.contains(QLatin1Char('.'))) {
        // The first group must start with 1 to 9, so "1.500" is 1500 but "0.500" stays 0.5. Static
        // because this runs for more than a hundred thousand texts and the pattern needs compiling
        // once.
        static const QRegularExpression groups(QStringLiteral("^[+-]?[1-9]\\d{0,2}(\\.\\d{3})+$"));
        // More than one dot cannot be a decimal point, so "1.2.3" loses its dots and reads as 123
        // even though it forms no groups. A single dot outside the pattern, as in "12.5", stays.
        if (groups.match(t).hasMatch() || t.count(QLatin1Char('.')) > 1) t.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Every text of up to `length` letters of the alphabet.
void eachText(const QString& alphabet, int length, const std::function<void(const QString&)>& visit) {
    // Depth first over one shared buffer: each text is visited before its extensions, beginning
    // with the empty text. The visitor receives a reference to that buffer, which changes after
    // the call, so it must copy whatever it wants to keep.
    QString text;
    // A std::function because a lambda cannot name itself; it captures its own variable by
    // reference to recurse.
    std::function<void()> grow = [&] {
        visit(text);
        if (text.size() == length) return;
        for (const QChar c : alphabet) {
            text.append(c);
            grow();
            // Undoes the append, so the next letter starts from the same prefix.
            text.chop(1);
        }
    };
    grow();
}
}  // namespace

class JsonReadersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The one reading of a number the server sends, as a JSON value, as a text and as the Qt
    // value a record hands on: the same value or none (parseDouble: 0) for every row.
    void serverNumbers_data() {
        // `reads` separates a real zero from no number. Rows that do not read carry 0.0 as
        // `expected`, because parseDouble returns 0 for them.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer 12") << QByteArray("12") << true << 12.0;
        QTest::newRow("real 12.0") << QByteArray("12.0") << true << 12.0;
        QTest::newRow("real 12.5") << QByteArray("12.5") << true << 12.5;
        QTest::newRow("negative real") << QByteArray("-0.25") << true << -0.25;
        QTest::newRow("text 12") << QByteArray("\"12\"") << true << 12.0;
        QTest::newRow("text 12.0 is twelve") << QByteArray("\"12.0\"") << true << 12.0;
        QTest::newRow("text 12.5 is twelve and a half") << QByteArray("\"12.5\"") << true << 12.5;
        QTest::newRow("text 12.50") << QByteArray("\"12.50\"") << true << 12.5;
        QTest::newRow("plain decimal point") << QByteArray("\"1500.5\"") << true << 1500.5;
        QTest::newRow("decimal comma") << QByteArray("\"12,5\"") << true << 12.5;
        QTest::newRow("pt_BR grouping and comma") << QByteArray("\"1.234,56\"") << true << 1234.56;
        QTest::newRow("pt_BR grouping and one decimal") << QByteArray("\"1.234,5\"") << true << 1234.5;
        QTest::newRow("thousands group") << QByteArray("\"1.500\"") << true << 1500.0;
        QTest::newRow("negative thousands group") << QByteArray("\"-1.500\"") << true << -1500.0;
        QTest::newRow("two thousands groups") << QByteArray("\"12.345.678\"") << true << 12345678.0;
        // A group cannot start with 0, so the dot is a decimal point here, although three digits
        // follow it.
        QTest::newRow("leading zero is no group") << QByteArray("\"0.500\"") << true << 0.5;
        QTest::newRow("dots forming no groups are dropped") << QByteArray("\"1.2.3\"") << true << 123.0;
        // The comma decides: the dot is dropped as grouping and the comma becomes the point,
        // giving 1.23456 and not 1234.56.
        QTest::newRow("dot before comma is grouping") << QByteArray("\"1,234.56\"") << true << 1.23456;
        QTest::newRow("blanks around") << QByteArray("\"  7,25 \"") << true << 7.25;
        // A blank is not a group separator; blanks are tolerated at the ends, not between digits.
        QTest::newRow("blank inside") << QByteArray("\"1 234,56\"") << false << 0.0;
        QTest::newRow("exponent") << QByteArray("\"1e3\"") << true << 1000.0;
        // The value equals the one of the failing rows, but `reads` is true: zero is a number.
        QTest::newRow("zero text reads") << QByteArray("\"0\"") << true << 0.0;
        QTest::newRow("empty text") << QByteArray("\"\"") << false << 0.0;
        QTest::newRow("blank text") << QByteArray("\"   \"") << false << 0.0;
        QTest::newRow("no digits") << QByteArray("\"abc\"") << false << 0.0;
        // Qt's own conversion accepts "nan" and "inf", so the readers have to refuse them
        // explicitly.
        QTest::newRow("not a number") << QByteArray("\"NaN\"") << false << 0.0;
        QTest::newRow("infinite") << QByteArray("\"inf\"") << false << 0.0;
        QTest::newRow("null") << QByteArray("null") << false << 0.0;
        QTest::newRow("boolean") << QByteArray("true") << false << 0.0;
        QTest::newRow("list") << QByteArray("[1]") << false << 0.0;
        QTest::newRow("object") << QByteArray("{\"v\":1}") << false << 0.0;
    }
    void serverNumbers() {
        QFETCH(QByteArray, input);
        QFETCH(bool, reads);
        QFETCH(double, expected);
        const Json v = value(input);
        QCOMPARE(json::parseDouble(v), expected);
        const std::optional<double> read = json::readNumber(v);
        // QCOMPARE leaves the function on a mismatch, so the dereference on the next line is
        // reached with a value present.
        QCOMPARE(read.has_value(), reads);
        if (reads) QCOMPARE(*read, expected);
        // The same number after the detour through a QVariant: the conversion must not change
        // which inputs count as numbers, so null, booleans, lists and objects still read as none.
        const std::optional<double> asVariant = json::readNumberVariant(json::toVariant(v));
        QCOMPARE(asVariant.has_value(), reads);
        if (reads) QCOMPARE(*asVariant, expected);
        // The text readers apply to string values alone; for these, the text and the JSON value
        // must give the same answer.
        if (v.is_string()) {
            const QString text = json::textForm(v);
            const std::optional<double> asText = json::readNumberText(text);
            QCOMPARE(asText.has_value(), reads);
            if (reads) QCOMPARE(*asText, expected);
            QCOMPARE(json::parseDoubleText(text), expected);
        }
    }

    // Texts whose senders never group (map coordinates, the program's own figures), and
    // coordinates that some senders write with a comma: "-23.550" is never -23550.
    void pointNotation_data() {
        // `point` is what readPointDecimal must return and `coordinate` what readCoordinate must
        // return; an invalid QVariant means none.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("point");
        QTest::addColumn<QVariant>("coordinate");
        const QVariant none;
        QTest::newRow("latitude with three decimals")
            << QStringLiteral("-23.550") << QVariant(-23.55) << QVariant(-23.55);
        QTest::newRow("longitude") << QStringLiteral(" -46.6333094 ") << QVariant(-46.6333094)
                                   << QVariant(-46.6333094);
        // The same text reads as 1500 under the rule for server numbers; here a dot is a decimal
        // point however many digits follow.
        QTest::newRow("looks grouped") << QStringLiteral("1.500") << QVariant(1.5) << QVariant(1.5);
        QTest::newRow("plain decimal") << QStringLiteral("1500.5") << QVariant(1500.5) << QVariant(1500.5);
        QTest::newRow("whole") << QStringLiteral("12") << QVariant(12.0) << QVariant(12.0);
        QTest::newRow("exponent") << QStringLiteral("1e2") << QVariant(100.0) << QVariant(100.0);
        // The two readers part here: a single comma is a decimal mark for readCoordinate and makes
        // readPointDecimal give none.
        QTest::newRow("decimal comma") << QStringLiteral("-23,550") << none << QVariant(-23.55);
        QTest::newRow("comma groups") << QStringLiteral("1,234") << none << QVariant(1.234);
        // A dot together with a comma is refused by both readers; neither guesses which of them
        // groups.
        QTest::newRow("pt_BR grouping") << QStringLiteral("1.234,5") << none << none;
        QTest::newRow("two commas") << QStringLiteral("1,2,3") << none << none;
        QTest::newRow("empty") << QString() << none << none;
        QTest::newRow("letters") << QStringLiteral("abc") << none << none;
        QTest::newRow("not a number") << QStringLiteral("nan") << none << none;
        QTest::newRow("infinite") << QStringLiteral("inf") << none << none;
    }
    void pointNotation() {
        QFETCH(QString, text);
        QFETCH(QVariant, point);
        QFETCH(QVariant, coordinate);
        // Want and got must agree on having a value before the numbers are compared; the
        // comparison is exact, with no tolerance.
        const auto same = [](const std::optional<double>& got, const QVariant& want) {
            return want.isValid() ? got.has_value() && *got == want.toDouble() : !got.has_value();
        };
        QVERIFY(same(json::readPointDecimal(text), point));
        QVERIFY(same(json::readCoordinate(text), coordinate));
    }

    // Short texts of digits, signs, dots, commas, blanks and exponents, and long decimals whose
    // last digits decide the rounding.
    void parseDoubleTextAgreesWithTheLocaleReader() {
        // Differences are counted instead of asserted one by one: a QCOMPARE inside the lambda
        // would return from the lambda alone, and the loops would carry on.
        QString firstDifference;
        int differences = 0;
        const auto check = [&](const QString& text) {
            const double got = json::parseDoubleText(text);
            const double want = referenceDoubleText(text);
            // The reading in place agrees too.
            const double inPlace = json::parseDoubleText(QStringView(text));
            // Compares bit patterns, because == would accept -0.0 for 0.0. A last-digit rounding
            // difference also counts as a failure.
            if (std::bit_cast<quint64>(got) == std::bit_cast<quint64>(want) &&
                std::bit_cast<quint64>(inPlace) == std::bit_cast<quint64>(want))
                return;
            // Keeps the first differing text and counts the rest. Seventeen significant digits are
            // enough to tell any two doubles apart.
            if (differences++ == 0)
                firstDifference = QStringLiteral("\"%1\": %2 against %3")
                                      .arg(text)
                                      .arg(got, 0, 'g', 17)
                                      .arg(want, 0, 'g', 17);
        };
        // Ten letters and lengths 0 to 5 make 111,111 texts, among them odd ones such as "-,5e" or
        // ". .".
        eachText(QStringLiteral("0159.,-+ e"), 5, check);
        // The fixed seed yields the same texts on every run, so a failure can be repeated.
        QRandomGenerator random(20261217);
        for (int i = 0; i < 3000; ++i) {
            QString text;
            if (random.bounded(2)) text += QLatin1Char('-');
            // One to twelve whole digits and zero to seventeen decimals: up to 29 digits, more
            // than a double can hold, so rounding is put to the test. Short ones such as "123.456"
            // also fall under the grouping rule.
            const int whole = 1 + int(random.bounded(12));
            const int fraction = int(random.bounded(18));
            for (int k = 0; k < whole; ++k) text += QChar(u'0' + random.bounded(10));
            // No separator when there are no decimals; otherwise a dot three times out of four, a
            // comma once.
            if (fraction) text += QLatin1Char(random.bounded(4) ? '.' : ',');
            for (int k = 0; k < fraction; ++k) text += QChar(u'0' + random.bounded(10));
            check(text);
        }
        QVERIFY2(
            differences == 0,
            qPrintable(QStringLiteral("%1 texts differ, first %2").arg(differences).arg(firstDifference)));
    }

    // The UTF-8 reading of a typed decimal gives the text reader's answer, bit for bit, for
    // short texts of digits, signs, points, commas, blanks and exponents, texts with blanks and
    // digits outside ASCII, and long decimals whose last digits decide the rounding.
    void typedDecimalInPlaceAgreesWithTheTextReader() {
        QString firstDifference;
        int differences = 0;
        const auto check = [&](const QString& text) {
            const QByteArray utf8 = text.toUtf8();
            // The view does not own its bytes; `utf8` must outlive the call.
            const std::optional<double> got =
                json::parseTypedDecimalUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
            const std::optional<double> want = json::parseTypedDecimal(text);
            // Both readers must give none, or both a value with the same bits; one reading where
            // the other refuses is a difference as well.
            if (got.has_value() == want.has_value() &&
                (!got || std::bit_cast<quint64>(*got) == std::bit_cast<quint64>(*want)))
                return;
            if (differences++ == 0)
                firstDifference =
                    QStringLiteral("\"%1\": %2 against %3")
                        .arg(text, got ? QString::number(*got, 'g', 17) : QStringLiteral("none"),
                             want ? QString::number(*want, 'g', 17) : QStringLiteral("none"));
        };
        // Nine letters, with the tab as a second kind of blank: 66,430 texts up to five letters
        // long.
        eachText(QStringLiteral("05.,-+ e\t"), 5, check);
        for (const QString& text :
             {QStringLiteral("12\u00A0"), QStringLiteral("\u00A07,5"), QStringLiteral("\u20035"),
              QStringLiteral("\uFF11\uFF12"), QStringLiteral("1\u00B72"), QStringLiteral("\n\r\v\f3,25\t"),
              QString(41, u'9'), QString(40, u'9'), QStringLiteral("1e400"), QStringLiteral("-0")})
            check(text);
        QRandomGenerator random(20261219);
        for (int i = 0; i < 3000; ++i) {
            QString text;
            if (random.bounded(2)) text += QLatin1Char('-');
            const int whole = 1 + int(random.bounded(12));
            // Up to 23 decimals, longer than in the test above, so texts reach 35 digits.
            const int fraction = int(random.bounded(24));
            for (int k = 0; k < whole; ++k) text += QChar(u'0' + random.bounded(10));
            // Point and comma are equally likely here, so both decimal marks get long fractions.
            if (fraction) text += QLatin1Char(random.bounded(2) ? '.' : ',');
            for (int k = 0; k < fraction; ++k) text += QChar(u'0' + random.bounded(10));
            check(text);
        }
        QVERIFY2(
            differences == 0,
            qPrintable(QStringLiteral("%1 texts differ, first %2").arg(differences).arg(firstDifference)));
    }

    void parseInt_data() {
        // parseInt has no fallback and reports no failure: 0 stands for both zero and unreadable,
        // so the rows for bad input expect 0.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("12") << qint64(12);
        QTest::newRow("real truncated") << QByteArray("12.9") << qint64(12);
        // Toward zero gives -3, where rounding down would give -4.
        QTest::newRow("negative real toward zero") << QByteArray("-3.7") << qint64(-3);
        QTest::newRow("real 12.0") << QByteArray("12.0") << qint64(12);
        QTest::newRow("text") << QByteArray("\"12\"") << qint64(12);
        QTest::newRow("text with blanks") << QByteArray("\" 12 \"") << qint64(12);
        QTest::newRow("plus sign") << QByteArray("\"+7\"") << qint64(7);
        QTest::newRow("minus sign") << QByteArray("\"-7\"") << qint64(-7);
        QTest::newRow("leading zeros") << QByteArray("\"007\"") << qint64(7);
        // The 0x prefix switches to base 16: 1F is 16 + 15 = 31. A sign may stand before the
        // prefix, as the next row shows.
        QTest::newRow("hexadecimal") << QByteArray("\"0x1F\"") << qint64(31);
        QTest::newRow("negative hexadecimal") << QByteArray("\"-0x10\"") << qint64(-16);
        QTest::newRow("prefix without digits") << QByteArray("\"0x\"") << qint64(0);
        // The JSON number 12.0 gives 12, but the text "12.0" gives 0: reals are truncated only
        // when they arrive as numbers, while a text must be a whole number already.
        QTest::newRow("text 12.0 is no integer") << QByteArray("\"12.0\"") << qint64(0);
        QTest::newRow("decimal comma is no integer") << QByteArray("\"12,5\"") << qint64(0);
        QTest::newRow("blank inside") << QByteArray("\"1 2\"") << qint64(0);
        QTest::newRow("two signs") << QByteArray("\"--1\"") << qint64(0);
        QTest::newRow("beyond 64 bits") << QByteArray("\"99999999999999999999\"") << qint64(0);
        QTest::newRow("largest") << QByteArray("\"9223372036854775807\"") << qint64(9223372036854775807LL);
        // 2^64-1 fits the parser's unsigned type but not qint64; the result is 0, not the -1 that
        // a wrapping cast would give.
        QTest::newRow("unsigned beyond the signed range") << QByteArray("18446744073709551615") << qint64(0);
        // Too big even for unsigned, so the parser holds a double; it is out of range and gives 0.
        QTest::newRow("number beyond 64 bits") << QByteArray("123456789012345678901234567890") << qint64(0);
        QTest::newRow("empty text") << QByteArray("\"\"") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        // A boolean is not counted as 1.
        QTest::newRow("boolean") << QByteArray("true") << qint64(0);
        QTest::newRow("object") << QByteArray("{}") << qint64(0);
    }
    void parseInt() {
        QFETCH(QByteArray, input);
        QFETCH(qint64, expected);
        QCOMPARE(json::parseInt(value(input)), expected);
    }

    void parseBool_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");
        // Rows with a readable value set the fallback to the opposite of the expected result, so
        // falling back cannot pass for reading. In the last three rows the two are equal, because
        // there the fallback is the answer.
        QTest::newRow("true") << QByteArray("true") << false << true;
        QTest::newRow("false") << QByteArray("false") << true << false;
        QTest::newRow("one") << QByteArray("1") << false << true;
        QTest::newRow("zero") << QByteArray("0") << true << false;
        // Case and surrounding blanks do not matter.
        QTest::newRow("sim") << QByteArray("\" Sim \"") << false << true;
        QTest::newRow("s") << QByteArray("\"s\"") << false << true;
        QTest::newRow("nao") << QByteArray("\"nao\"") << true << false;
        QTest::newRow("não with its accent") << QByteArray("\"Não\"") << true << false;
        QTest::newRow("unreadable text") << QByteArray("\"talvez\"") << true << true;
        QTest::newRow("null") << QByteArray("null") << true << true;
        // The true inside the list is not picked up; the list as a whole is unreadable.
        QTest::newRow("list") << QByteArray("[true]") << false << false;
    }
    void parseBool() {
        QFETCH(QByteArray, input);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);
        QCOMPARE(json::parseBool(value(input), fallback), expected);
    }

    void parseNullableInt_data() {
        QTest::addColumn<QByteArray>("input");
        // Zero can stand for "none" in this table because the reader never returns it: zero and
        // negative numbers count as no value.
        QTest::addColumn<qint64>("expected");  // 0: none
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("zero") << QByteArray("0") << qint64(0);
        QTest::newRow("negative") << QByteArray("-4") << qint64(0);
        QTest::newRow("text") << QByteArray("\"5\"") << qint64(5);
        // The real is truncated, as in parseInt, and 5 is positive, so it is returned.
        QTest::newRow("real") << QByteArray("5.8") << qint64(5);
        QTest::newRow("unreadable") << QByteArray("\"abc\"") << qint64(0);
    }
    void parseNullableInt() {
        QFETCH(QByteArray, input);
        QFETCH(qint64, expected);
        const std::optional<qint64> result = json::parseNullableInt(value(input));
        if (expected == 0)
            QVERIFY(!result.has_value());
        else
            QCOMPARE(result, std::optional<qint64>(expected));
    }

    void stringValue_data() {
        // Null and blank text both give an empty string, so a caller cannot tell them apart by the
        // result.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer 12") << QByteArray("12") << "12";
        QTest::newRow("real 12.0 keeps its point") << QByteArray("12.0") << "12.0";
        QTest::newRow("real 12.5") << QByteArray("12.5") << "12.5";
        QTest::newRow("text trimmed") << QByteArray("\"  Cobre mel \"") << "Cobre mel";
        // Separators are left as typed; no number rule is applied to a text.
        QTest::newRow("text with comma and dot") << QByteArray("\" 1.234,56 \"") << "1.234,56";
        QTest::newRow("blank") << QByteArray("\"   \"") << "";
        QTest::newRow("null") << QByteArray("null") << "";
        QTest::newRow("boolean") << QByteArray("true") << "true";
        // The space after the colon disappears because the object is written anew from the parsed
        // tree, not copied from the input.
        QTest::newRow("object as JSON") << QByteArray("{\"a\": 1}") << "{\"a\":1}";
    }
    void stringValue() {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(json::stringValue(value(input)), expected);
    }

    void firstPresentSkipsNullButNotEmptyText() {
        const Json object = value(R"({"a": null, "b": "", "c": "x"})");
        // "a" is null and passed over; "b" is present though empty, so the search stops there and
        // neither "x" nor the fallback is returned.
        QCOMPARE(json::stringOf(object, {"a", "b", "c"}, QStringLiteral("fallback")), QString());
        // Null and missing keys together leave nothing, so the fallback applies.
        QCOMPARE(json::stringOf(object, {"a", "z"}, QStringLiteral("fallback")), QStringLiteral("fallback"));
        // "price" is missing, "preco" answers, and its text goes through the decimal comma rule.
        QCOMPARE(json::doubleOf(value(R"({"preco": "12,50"})"), {"price", "preco"}), 12.5);
    }

    void sqlDates_data() {
        QTest::addColumn<QDateTime>("input");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("date");
        // The 123 milliseconds are dropped from the text, and each field is padded to two digits.
        QTest::newRow("padded fields, no fraction")
            << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 123), Qt::LocalTime) << "2024-03-05 07:08:09"
            << "2024-03-05";
        // The fields are written as the value holds them. Converting to local time first could
        // move this moment into the next year east of UTC.
        QTest::newRow("utc keeps its own fields")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC) << "2024-12-31 23:59:59"
            << "2024-12-31";
        QTest::newRow("four-digit year")
            << QDateTime(QDate(987, 1, 2), QTime(0, 0), Qt::LocalTime) << "0987-01-02 00:00:00"
            << "0987-01-02";
    }
    void sqlDates() {
        QFETCH(QDateTime, input);
        QFETCH(QString, dateTime);
        QFETCH(QString, date);
        QCOMPARE(json::formatSqlDateTime(input), dateTime);
        QCOMPARE(json::formatSqlDate(input), date);
    }

    void isoDateTimes_data() {
        QTest::addColumn<QDateTime>("input");
        QTest::addColumn<QString>("text");
        // Five milliseconds become ".005": the fraction is padded to three digits.
        QTest::newRow("local, padded fields")
            << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 5), Qt::LocalTime) << "2024-03-05T07:08:09.005";
        QTest::newRow("utc marked") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)
                                    << "2024-12-31T23:59:59.999Z";
        // Three hours behind UTC, given in seconds. The text keeps the value's own fields and
        // carries no offset mark; "Z" is added for UTC alone.
        QTest::newRow("fixed offset, its own fields")
            << QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600)
            << "1000-01-01T00:00:00.000";
        QTest::newRow("three-digit year")
            << QDateTime(QDate(987, 1, 2), QTime(10, 0), Qt::LocalTime) << "0987-01-02T10:00:00.000";
        // An invalid time gives an empty text, not a placeholder date.
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void isoDateTimes() {
        QFETCH(QDateTime, input);
        QFETCH(QString, text);
        QCOMPARE(json::formatIsoDateTime(input), text);
        // Holds the formatter to Qt's own pattern output as well, for the same rows. An invalid
        // QDateTime yields an empty text there too, and its local time spec adds no "Z".
        QCOMPARE(json::formatIsoDateTime(input),
                 input.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
                     (input.timeSpec() == Qt::UTC ? QStringLiteral("Z") : QString()));
    }

    void pathSegmentKeepsOneSegment_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "VK-00123"
                               << "VK-00123";
        // The slashes are encoded while the dots stay, so ".." remains part of one segment and
        // cannot climb a level in the path.
        QTest::newRow("traversal") << "12/../x"
                                   << "12%2F..%2Fx";
        // "?" and "#" would otherwise end the path and begin a query or a fragment.
        QTest::newRow("query") << "12?y=1#z"
                               << "12%3Fy%3D1%23z";
        // A blank becomes %20, not "+", and "ç" is encoded as its two UTF-8 bytes, C3 and A7.
        QTest::newRow("blank and accent") << "Cobre mel ç"
                                          << "Cobre%20mel%20%C3%A7";
    }
    void pathSegmentKeepsOneSegment() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(json::pathSegment(input), expected);
    }
};

VK_TEST_CLASS(JsonReadersTest)
#include "test_json_readers.moc"
