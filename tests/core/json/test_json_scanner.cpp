/*
 * Reads each text twice, once through the scanner and once through QJsonDocument, and holds the
 * two results against each other as QVariant trees. A recursive walk turns the scanner's tokens
 * into Qt values, and a wrapper round it asks finish() whether the text as a whole was good. The
 * walk itself reports no errors, so a result means something only after that last call. Other
 * slots feed malformed, cut or deeply nested text and expect a refusal, and the last one decodes
 * an escaped key straight to UTF-8.
 */
#include "core/json/json_scanner.h"
#include "support/same_variant.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstring>

using namespace vk;

namespace test_json_scanner_detail {

// The whole text read through the scanner into Qt values, the way Qt's document gives them
// (QJsonDocument::toVariant); nothing when the scanner refuses the text.
QVariant scannedVariant(QByteArrayView bytes, json::JsonScanner& scanner) {
    // The next character alone picks the branch. Whatever opens no container goes to readValue, so
    // a stray "]" or an empty text ends up in the default branch too.
    switch (scanner.peek()) {
        case '[': {
            // The result is not looked at here, nor is that of enterObject below: a failure on the
            // way shows up when scanned() calls finish().
            scanner.enterArray();
            QVariantList list;
            while (scanner.nextElement()) list.append(scannedVariant(bytes, scanner));
            return list;
        }
        case '{': {
            scanner.enterObject();
            QVariantMap map;
            // Each level of the recursion has its own key, so a nested object cannot overwrite the
            // key of the member that holds it.
            json::JsonScanner::Value key;
            while (scanner.nextMember(key)) {
                // A key or value is decoded out of the text it was scanned from, so the same bytes
                // that the scanner was built on must be passed along.
                const QString name = json::JsonScanner::decodeString(bytes, key);
                // insert() replaces an earlier value under the same name: {"a": 1, "a": 2} leaves
                // a = 2.
                map.insert(name, scannedVariant(bytes, scanner));
            }
            return map;
        }
        default: {
            json::JsonScanner::Value value;
            // The invalid QVariant given back here is only a filler. It may land in a list or map,
            // but scanned() drops the whole tree once finish() says no.
            if (!scanner.readValue(value)) return {};
            switch (value.kind) {
                case json::JsonScanner::Kind::string:
                    return json::JsonScanner::decodeString(bytes, value);
                case json::JsonScanner::Kind::number:
                    return json::JsonScanner::numberValue(bytes, value);
                case json::JsonScanner::Kind::trueValue:
                    return true;
                case json::JsonScanner::Kind::falseValue:
                    return false;
                // JSON null becomes a variant that holds nullptr, as QJsonDocument gives it. An
                // invalid QVariant would be a different value and is kept for the failure above.
                default:
                    return QVariant::fromValue(nullptr);
            }
        }
    }
}

std::optional<QVariant> scanned(const QByteArray& text) {
    json::JsonScanner scanner(text);
    QVariant out = scannedVariant(text, scanner);
    // Asked only after the walk, because text left over after the first value counts as well: "[1]
    // x" walks to a list of one number and is refused here.
    if (!scanner.finish()) return std::nullopt;
    return out;
}

using test::sameVariant;

// The innermost list is empty, so depth 2 gives [[]] and the depth equals the number of opening
// brackets.
QByteArray nestedLists(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

}  // namespace test_json_scanner_detail

// A slot ending in _data fills a table, and the slot of the same name without the ending runs once
// per row. The names and types in QFETCH must match the columns added there.
class JsonScannerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Whatever the scanner takes, Qt's document takes too, and reads to the same values.
    void readsWhatQtReads_data() {
        QTest::addColumn<QByteArray>("text");
        // A doubled backslash reaches the scanner as a JSON escape, while \xc3 and the like are
        // raw bytes. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a reader going
        // through double would show a different integer.
        const char* values[] = {// numbers: integers, decimals that are whole, exponents, the 64-bit edges
                                "0", "-0", "-0.0", "12", "12.5", "12.0", "12.000", "1e3", "1.5e2", "1E+2",
                                "-1e-7", "0e0", "0e400", "0.1", "1e20", "9223372036854775807",
                                "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
                                "9007199254740993", "9007199254740993.0", "123456789012345678901234567890",
                                "4.9e-324", "2.5e-320", "1.7976931348623157e308", "2.2250738585072011e-308",
                                // strings: escapes, \u escapes and surrogate pairs, raw UTF-8 of every length
                                "\"\"", "\"plain\"", "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"",
                                "\"\\u0041\\u00e9\\u20AC\"", "\"\\ud83d\\ude00 \\uD834\\uDD1E\"",
                                "\"Jo\xc3\xa3o \xe2\x82\xac \xf0\x9f\x98\x80\"", "\"\\u0000\"", "\"\x7f\"",
                                "\"\xef\xbf\xbf \xef\xb7\x90\"", "\"a\\u00e9\xc3\xa9\\n\"",
                                // literals and containers, with every kind of whitespace between tokens
                                "true", "false", "null", "[]", "{}", " [ 1 , \"a\" , [ ] , { } ] ",
                                "\t{\n\"a\"\r:\n[true,false,null]}\n", "{\"a\": 1, \"a\": 2}",
                                "{\"\": \"empty key\", \"k\\u00e9y\": {\"x\": [1, [2, [3]]]}}",
                                "[{\"a\": {\"b\": {\"c\": {\"d\": []}}}}]"};
        // Each value is wrapped in a list, "12" becoming [12], since a Qt document has a list or
        // an object at its top. The row keeps the bare value as its name.
        for (const char* value : values) QTest::newRow(value) << QByteArray("[") + value + "]";
        // The deepest nesting taken; the 65-level row among the refused texts holds the other side
        // of the limit.
        QTest::newRow("64 levels") << test_json_scanner_detail::nestedLists(64);
    }

    void readsWhatQtReads() {
        QFETCH(QByteArray, text);
        const std::optional<QVariant> scanned = test_json_scanner_detail::scanned(text);
        // Must come before the comparison, which dereferences the optional; QVERIFY leaves the
        // slot when it fails.
        QVERIFY(scanned.has_value());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Duplicate keys: the last one stands in both.
        const QVariant expected = document.toVariant();
        QVERIFY2(test_json_scanner_detail::sameVariant(*scanned, expected),
                 qPrintable(QStringLiteral("%1 against %2")
                                .arg(QString::fromUtf8(QJsonDocument::fromVariant(*scanned).toJson()),
                                     QString::fromUtf8(document.toJson()))));
    }

    // Malformed text, and what Qt's document reads more leniently than the grammar allows:
    // refused either way, so the caller's general reader decides.
    void refusesAnythingElse_data() {
        QTest::addColumn<QByteArray>("text");
        // The rows go from broken structure to bad numbers, literals, escapes, UTF-8 and
        // whitespace. 1e-400 is refused although it would round to zero, whereas 0e400 is taken
        // above because its digits really are zero.
        const char* texts[] = {"",
                               "   ",
                               "[",
                               "]",
                               "[1,]",
                               "[,1]",
                               "[1 2]",
                               "{\"a\":1,}",
                               "{\"a\" 1}",
                               "{a:1}",
                               "{\"a\":}",
                               "[1]]",
                               "[1] x",
                               "[01]",
                               "[.5]",
                               "[1.]",
                               "[-]",
                               "[1e]",
                               "[1e+]",
                               "[+1]",
                               "[1e400]",
                               "[1e-400]",
                               "[-1e-400]",
                               "[tru]",
                               "[nul]",
                               "[True]",
                               "[nulls]",
                               "[\"a\tb\"]",
                               "[\"\\x\"]",
                               "[\"\\u12\"]",
                               "[\"\\u12G4\"]",
                               "[\"\\ud800\"]",
                               "[\"\\ude00\"]",
                               "[\"\\ud800x\"]",
                               "[\"\\ud800\\u0041\"]",
                               "[\"\xc0\x80\"]",
                               "[\"\xed\xa0\x80\"]",
                               "[\"\xf4\x90\x80\x80\"]",
                               "[\"\xc3\"]",
                               "[\"\xe2\x82\"]",
                               "[\"\x80\"]",
                               "[\"\xff\"]",
                               "\xef\xbb\xbf[1]",
                               "[1]\x0b",
                               "[1,\x0c 2]",
                               "[\"unterminated]",
                               "{\"a\":1",
                               "[\"\\"};
        for (const char* text : texts) QTest::newRow(text) << QByteArray(text);
        // The length is given because a QByteArray made from a plain C string would stop at the
        // NUL and test the valid "[1]".
        QTest::newRow("nul after the value") << QByteArray("[1]\0", 4);
        // The space after \0 matters: without it the compiler would read \02 as one octal escape.
        QTest::newRow("nul inside") << QByteArray("[1,\0 2]", 7);
        QTest::newRow("65 levels") << test_json_scanner_detail::nestedLists(65);
        // A 1 with 320 zeros is 1e320, above the largest double of about 1.8e308, with no exponent
        // to give it away.
        QTest::newRow("number past the double range, written out")
            << QByteArray("[1" + QByteArray(320, '0') + "]");
        // This is 1e-331, below the smallest double of about 4.9e-324.
        QTest::newRow("number below the double range, written out")
            << QByteArray("[0." + QByteArray(330, '0') + "1]");
    }

    void refusesAnythingElse() {
        QFETCH(QByteArray, text);
        QVERIFY(!test_json_scanner_detail::scanned(text).has_value());
    }

    // Every cut of a valid text is refused, and nothing is read past the bytes (run under the
    // sanitizers): each prefix is copied into a buffer of exactly its size.
    void everyCutIsRefused() {
        const QByteArray text =
            "{\"a\": [1, -2.5e-3, \"x\\u00e9\\ud83d\\ude00\\n\xc3\xa9\", true, false, null], \"b\": {\"c\": "
            "{}}}";
        // The whole text has to pass first, or the refusals below would prove nothing about
        // cutting.
        QVERIFY(test_json_scanner_detail::scanned(text).has_value());
        // n stops one short of the full size, so each cut lacks at least the closing brace; n = 0
        // is the empty text.
        for (qsizetype n = 0; n < text.size(); ++n) {
            const QByteArray cut(text.constData(), n);
            QVERIFY2(!test_json_scanner_detail::scanned(cut).has_value(), cut.constData());
        }
    }

    // Long strings are read eight bytes at a time: a byte that stops the run (a quote, a
    // backslash, a control character, a letter outside ASCII) is found at every place in it,
    // and the text reads as Qt reads it or is refused where Qt refuses it.
    void everyPlaceInALongStringIsLookedAt_data() {
        QTest::addColumn<QByteArray>("special");
        QTest::addColumn<bool>("refused");
        QTest::newRow("escaped quote") << QByteArray("\\\"") << false;
        QTest::newRow("escaped backslash") << QByteArray("\\\\") << false;
        QTest::newRow("escape") << QByteArray("\\n") << false;
        QTest::newRow("two-byte letter") << QByteArray("\xc3\xa9") << false;
        QTest::newRow("four-byte letter") << QByteArray("\xf0\x9f\x98\x80") << false;
        QTest::newRow("delete") << QByteArray("\x7f") << false;
        // Qt's document lets these two through; the grammar does not.
        QTest::newRow("control character") << QByteArray("\x01") << true;
        QTest::newRow("tab") << QByteArray("\t") << true;
        QTest::newRow("lone continuation byte") << QByteArray("\x80") << true;
        // The quote ends the string early. With letters after it they stand where a comma belongs;
        // at the last place a second string follows at once, again without a comma.
        QTest::newRow("bare quote") << QByteArray("\"") << true;
    }

    void everyPlaceInALongStringIsLookedAt() {
        QFETCH(QByteArray, special);
        QFETCH(bool, refused);
        // There are 17 plain letters in every text, more than two steps of eight, so the special
        // bytes fall on each place of both steps and in the rest after them. The second element
        // "z" shows that reading goes on at the right byte.
        for (int at = 0; at <= 17; ++at) {
            const QByteArray text =
                "[\"" + QByteArray(at, 'a') + special + QByteArray(17 - at, 'b') + "\", \"z\"]";
            const std::optional<QVariant> scanned = test_json_scanner_detail::scanned(text);
            QVERIFY2(scanned.has_value() == !refused, text.constData());
            // A refused text has nothing to compare, and Qt may well have read it.
            if (!scanned) continue;
            const QJsonDocument document = QJsonDocument::fromJson(text);
            QVERIFY2(test_json_scanner_detail::sameVariant(*scanned, document.toVariant()), text.constData());
        }
    }

    void keysDecodeToUtf8() {
        const QByteArray text = "{\"a\\u00e9\\ud83d\\ude00\\\"\": 1}";
        json::JsonScanner scanner(text);
        QVERIFY(scanner.enterObject());
        json::JsonScanner::Value key;
        QVERIFY(scanner.nextMember(key));
        // The flag tells that the key's raw bytes hold escapes and differ from its decoded text.
        QVERIFY(key.escaped);
        std::string utf8;
        json::JsonScanner::appendDecodedUtf8(text, key, utf8);
        // Eight bytes are expected: one for the a, two for the accented letter, four for the
        // surrogate pair joined into one character, and one for the quote.
        QCOMPARE(QString::fromStdString(utf8), QString::fromUtf8("a\xc3\xa9\xf0\x9f\x98\x80\""));
        QCOMPARE(json::JsonScanner::decodeString(text, key), QString::fromStdString(utf8));
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class declared in a .cpp file gets
// its meta-object code compiled there.
VK_TEST_CLASS(JsonScannerTest)
#include "test_json_scanner.moc"
