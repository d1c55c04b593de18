/*
 * Checks the limit on JSON nesting, first on raw text with jsonNestingExceeds and then through
 * parseJson, which must discard anything deeper than json::kMaxNestingDepth and still read a text
 * at exactly that depth. The two builders produce the deep inputs, and the boundary rows are
 * computed from the constant, so they follow it when it changes.
 */
#include "core/json/json.h"
#include "core/json/json_nesting.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {
// nested(2) gives [[1]]; the depth counts the lists only, not the inner value.
QByteArray nested(int depth, const QByteArray& inner = "1") {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}
// nestedObjects(2) gives {"a":{"a":null}}. The key has to be repeated at each level, hence the
// loop.
QByteArray nestedObjects(int depth) {
    QByteArray out;
    for (int i = 0; i < depth; ++i) out += "{\"a\":";
    out += "null";
    out += QByteArray(depth, '}');
    return out;
}
}  // namespace

class JsonNestingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void nestingMeasured_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("exceeds");
        QTest::newRow("flat") << QByteArray(R"({"a":[1,2,{"b":3}]})") << false;
        QTest::newRow("at the limit") << nested(json::kMaxNestingDepth) << false;
        QTest::newRow("one past the limit") << nested(json::kMaxNestingDepth + 1) << true;
        QTest::newRow("objects past the limit") << nestedObjects(json::kMaxNestingDepth + 1) << true;
        // The deepest point is 1 + 200 = 201 levels, whereas a counter that never went back down
        // would reach 401. The limit must be at least 201 for this row to hold.
        QTest::newRow("siblings do not add up")
            << QByteArray("[" + nested(200) + "," + nested(200) + "]") << false;
        QTest::newRow("brackets inside a text") << QByteArray("[\"" + QByteArray(1000, '[') + "\"]") << false;
        QTest::newRow("escaped quote keeps the text open")
            << QByteArray("[\"\\\"" + QByteArray(1000, '{') + "\"]") << false;
        // Nothing is ever closed here, so the answer must come from the opening brackets alone.
        QTest::newRow("unclosed deep input") << QByteArray(10000, '[') << true;
        // An even run of backslashes before a quote escapes only itself: the text ends there
        // and the brackets after it count; an odd run escapes the quote.
        QTest::newRow("escaped backslash closes the text")
            << QByteArray("[\"\\\\\"," + nested(json::kMaxNestingDepth) + "]") << true;
        QTest::newRow("three backslashes keep the text open")
            << QByteArray("[\"\\\\\\\"" + QByteArray(1000, '[') + "\"]") << false;
        // The text is a\" and ends at the second quote. The outer list then adds one level to the
        // nested ones, giving the limit plus one, but only if the brackets after the text are
        // counted.
        QTest::newRow("quote right after an escaped quote")
            << QByteArray("[\"a\\\"\"," + nested(json::kMaxNestingDepth) + "]") << true;
        // The quote is never closed, so the brackets after it remain text and the depth stays at
        // 1.
        QTest::newRow("unterminated text") << QByteArray("[\"" + QByteArray(1000, '[')) << false;
    }
    void nestingMeasured() {
        QFETCH(QByteArray, text);
        QFETCH(bool, exceeds);
        QCOMPARE(json::jsonNestingExceeds(text), exceeds);
    }

    // A hostile answer of many thousands of nested lists is unreadable at the one parse entry,
    // so no reader and not the dumper ever recurse through it.
    void hostileDepthIsUnreadable_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("10,000 lists") << nested(10000);
        QTest::newRow("100,000 lists") << nested(100000);
        QTest::newRow("100,000 objects") << nestedObjects(100000);
        QTest::newRow("just past the limit") << nested(json::kMaxNestingDepth + 1);
        QTest::newRow("deep inside a normal answer")
            << QByteArray(R"({"data":[{"id":1,"extra":)" + nested(50000) + "}]}");
    }
    void hostileDepthIsUnreadable() {
        QFETCH(QByteArray, text);
        const Json parsed = parseJson(text);
        QVERIFY(parsed.is_discarded());
        // Readers given a discarded value fall back quietly: an empty map here, and the caller's
        // own default of -1 below.
        QCOMPARE(json::toVariantMap(parsed), QVariantMap());
        QCOMPARE(json::intOf(parsed, {"id"}, -1), qint64(-1));
    }

    void depthAtTheLimitStillReads() {
        const Json parsed = parseJson(nested(json::kMaxNestingDepth, "7"));
        QVERIFY(parsed.is_array());
        // Steps down one list at a time through a pointer, which avoids copying the remaining
        // levels at each step.
        const Json* inner = &parsed;
        while (inner->is_array()) inner = &(*inner)[0];
        QCOMPARE(inner->get<int>(), 7);
        // The dumper also has to cope with the full permitted depth and give back the same text,
        // without added spaces.
        QCOMPARE(dumpJson(parsed), nested(json::kMaxNestingDepth, "7"));
    }
};

VK_TEST_CLASS(JsonNestingTest)
#include "test_json_nesting.moc"
