/*
 * Checks JsonObject from two sides. The readers are driven by a table: each row holds the answer's
 * bytes, a reader's name, the key spellings to try and the expected result, and one test parses
 * the bytes, sends them through the dispatcher `read` and compares two QVariants. The remaining
 * tests build trees through Json, fromVariantMap or `set` and check copying, moving, key order and
 * the written bytes. For dumpJson the expected bytes come from the JSON library's own `dump`, so
 * the two writers must agree exactly.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {

// Fallbacks that no row's answer holds, so "the fallback came back" is visible.
const QString kTextFallback = QStringLiteral("<fallback>");
// Negative and fractional, so it differs from the 0.0 that unreadable text gives: the rows can
// tell "present but unreadable" from "nothing usable here".
constexpr double kNumberFallback = -1.5;
// Likewise distinct from 0, which the integer reader gives for values that do not fit in 64 signed
// bits.
constexpr qint64 kIntegerFallback = -7;

// Turns each object into its compact JSON text, so a list of objects fits in a QVariant and
// compares by content, count and order. An empty list gives an empty QStringList, which is what
// the "no list here" rows expect.
QStringList compact(const QList<JsonObject>& objects) {
    QStringList out;
    for (const JsonObject& o : objects) out << QString::fromUtf8(o.toBytes());
    return out;
}

// One reader by name, over one spelling or two (the list overload).
QVariant read(const JsonObject& o, const QString& reader, const QStringList& spellings) {
    // `key` and the entries of `keys` point into these two byte arrays, so both must stay alive
    // and unchanged until the reader has returned. `value(i)` gives an empty string past the end,
    // which lets whole-value rows pass no spelling.
    const QByteArray first = spellings.value(0).toUtf8();
    const QByteArray second = spellings.value(1).toUtf8();
    const bool two = spellings.size() > 1;
    // Holds two entries even when the row gives one spelling; the second is then the empty key.
    // Rows therefore must not use an answer that has an empty key.
    const JsonObject::Keys keys = {first.constData(), second.constData()};
    const char* key = first.constData();
    if (reader == QLatin1String("text"))
        return two ? o.text(keys, kTextFallback) : o.text(key, kTextFallback);
    if (reader == QLatin1String("number"))
        return two ? o.number(keys, kNumberFallback) : o.number(key, kNumberFallback);
    // Goes through the key list for one spelling as well. No number becomes an invalid QVariant,
    // which the rows write as `QVariant()`.
    if (reader == QLatin1String("optionalNumber")) {
        const std::optional<double> v = o.optionalNumber(keys);
        return v ? QVariant(*v) : QVariant();
    }
    // Wrapped as qlonglong, the type the rows wrap their expected integers in.
    if (reader == QLatin1String("integer"))
        return QVariant::fromValue<qlonglong>(two ? o.integer(keys, kIntegerFallback)
                                                  : o.integer(key, kIntegerFallback));
    // With true as the fallback, a row that expects false passes only if the value was really
    // read.
    if (reader == QLatin1String("boolean")) return two ? o.boolean(keys, true) : o.boolean(key, true);
    if (reader == QLatin1String("contains")) return two ? o.contains(keys) : o.contains(key);
    // An object is compared by its key names in order, not by its values; a missing or wrong-typed
    // one shows as an empty list.
    if (reader == QLatin1String("object")) return (two ? o.object(keys) : o.object(key)).keys();
    if (reader == QLatin1String("list")) return compact(two ? o.list(keys) : o.list(key));
    if (reader == QLatin1String("variant")) return two ? o.variant(keys) : o.variant(key);
    if (reader == QLatin1String("keys")) return o.keys();
    if (reader == QLatin1String("isEmpty")) return o.isEmpty();
    if (reader == QLatin1String("toVariantMap")) return o.toVariantMap();
    // Aborts the run on a mistyped reader name. Returning an invalid QVariant instead would let
    // such a row pass whenever it expects `QVariant()`.
    qFatal("unknown reader in the table: %s", qPrintable(reader));
    return {};
}

// Builds both spellings and expected key lists. The names are read as Latin-1, so they must stay
// ASCII: an accented letter in UTF-8 would turn into two characters.
QStringList keys(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromLatin1(n);
    return out;
}

}  // namespace

class JsonObjectTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this before `readers` and then runs `readers` once for each row. The column
    // names and types must match the QFETCH lines there.
    void readers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QStringList>("spellings");
        QTest::addColumn<QVariant>("expected");

        // Shared by many rows, so a changed member can alter several results. Rows also rely on
        // what it lacks: there is no "x" and no "apelido", and "ID" exists in capitals only, which
        // is what makes the spelling pair "id", "ID" reach its second entry.
        const QByteArray person = R"({"nome":"  Ana  ","ID":12,"peso":"1.234,56","ativo":"sim",)"
                                  R"("zero":0,"nulo":null,"tags":["a","b"],"endereco":{"rua":"X","n":5}})";
        auto row = [&](const char* name, const QByteArray& answer, const char* reader,
                       const QStringList& spellings, const QVariant& expected) {
            QTest::newRow(name) << answer << QString::fromLatin1(reader) << spellings << expected;
        };

        // Texts.
        row("text trimmed", person, "text", keys({"nome"}), QStringLiteral("Ana"));
        row("text of an integer", person, "text", keys({"ID"}), QStringLiteral("12"));
        // The parser keeps reals apart from integers, so 12.0 gives "12.0" while the integer 12
        // above gives "12".
        row("text of a real keeps its form", R"({"v":12.0})", "text", keys({"v"}), QStringLiteral("12.0"));
        row("text of a boolean", R"({"v":true})", "text", keys({"v"}), QStringLiteral("true"));
        row("text absent", person, "text", keys({"apelido"}), kTextFallback);
        row("text null", person, "text", keys({"nulo"}), kTextFallback);
        // A list or an object has no text here and yields the fallback, unlike json::stringValue,
        // which writes an object out as JSON.
        row("text holding a list", person, "text", keys({"tags"}), kTextFallback);
        row("text holding an object", person, "text", keys({"endereco"}), kTextFallback);
        row("keys are case-sensitive", person, "text", keys({"Nome"}), kTextFallback);
        row("second spelling", person, "text", keys({"name", "nome"}), QStringLiteral("Ana"));
        row("first spelling wins", R"({"a":"1","b":"2"})", "text", keys({"a", "b"}), QStringLiteral("1"));
        // Null counts as absent during the search: "nulo" exists but is passed over, and "nome"
        // answers.
        row("null spelling is skipped", person, "text", keys({"nulo", "nome"}), QStringLiteral("Ana"));
        row("accented text", R"({"v":"João"})", "text", keys({"v"}), QStringLiteral("João"));
        row("escaped text", R"({"v":"\u00e7\u00e3o"})", "text", keys({"v"}), QStringLiteral("ção"));

        // Numbers by the pt_BR rule.
        row("number pt_BR text", person, "number", keys({"peso"}), 1234.56);
        row("number integer", person, "number", keys({"ID"}), 12.0);
        row("number real", R"({"v":0.25})", "number", keys({"v"}), 0.25);
        // One dot followed by exactly three digits is a thousands group: 1500, not 1.5.
        row("number thousands group", R"({"v":"1.500"})", "number", keys({"v"}), 1500.0);
        // Text that is present but unreadable gives 0.0, not the fallback; a boolean or a list, in
        // the rows below, gives the fallback.
        row("number unreadable text is zero", R"({"v":"abc"})", "number", keys({"v"}), 0.0);
        row("number absent", person, "number", keys({"x"}), kNumberFallback);
        row("number boolean", R"({"v":true})", "number", keys({"v"}), kNumberFallback);
        row("number list", person, "number", keys({"tags"}), kNumberFallback);
        // Too large for a 64-bit integer, so the parser holds it as a double; the expected literal
        // rounds to the same double.
        row("number huge integer", R"({"v":123456789012345678901234567890})", "number", keys({"v"}),
            123456789012345678901234567890.0);
        row("optional number present", person, "optionalNumber", keys({"x", "peso"}), 1234.56);
        row("optional number blank", R"({"v":"  "})", "optionalNumber", keys({"v"}), QVariant());
        row("optional number list", person, "optionalNumber", keys({"tags"}), QVariant());

        // Integers.
        row("integer", person, "integer", keys({"id", "ID"}), qlonglong(12));
        row("integer from text", R"({"v":" 42 "})", "integer", keys({"v"}), qlonglong(42));
        // Truncation goes toward zero: rounding down would give -4.
        row("integer from real truncates", R"({"v":-3.9})", "integer", keys({"v"}), qlonglong(-3));
        row("integer largest", R"({"v":9223372036854775807})", "integer", keys({"v"}),
            qlonglong(9223372036854775807LL));
        // This is 2^64-1, which the parser holds as unsigned. A plain cast to signed would give
        // -1; the reader gives 0, and not the fallback, because a number was present.
        row("integer beyond signed range", R"({"v":18446744073709551615})", "integer", keys({"v"}),
            qlonglong(0));
        // Held as a double far outside the qint64 range, where a direct conversion is undefined in
        // C++, so the range has to be checked first.
        row("integer beyond 64 bits", R"({"v":123456789012345678901234567890})", "integer", keys({"v"}),
            qlonglong(0));
        row("integer text beyond 64 bits", R"({"v":"123456789012345678901234567890"})", "integer",
            keys({"v"}), qlonglong(0));
        row("integer absent", person, "integer", keys({"x"}), qlonglong(kIntegerFallback));
        row("integer object", person, "integer", keys({"endereco"}), qlonglong(kIntegerFallback));

        // Booleans (fallback true).
        row("boolean sim", person, "boolean", keys({"ativo"}), true);
        row("boolean zero", person, "boolean", keys({"zero"}), false);
        row("boolean false", R"({"v":false})", "boolean", keys({"v"}), false);
        row("boolean não", R"({"v":"não"})", "boolean", keys({"v"}), false);
        row("boolean absent", person, "boolean", keys({"x"}), true);
        row("boolean unreadable text", R"({"v":"talvez"})", "boolean", keys({"v"}), true);
        row("boolean list", person, "boolean", keys({"tags"}), true);

        // Presence.
        row("contains present", person, "contains", keys({"nome"}), true);
        row("contains null", person, "contains", keys({"nulo"}), false);
        // A zero is present: presence depends on the member not being null, not on its value being
        // truthy.
        row("contains either", person, "contains", keys({"x", "zero"}), true);

        // Objects and lists.
        row("object", person, "object", keys({"endereco"}), keys({"rua", "n"}));
        row("object holding a text", person, "object", keys({"nome"}), QStringList());
        row("list of objects", R"({"itens":[{"id":1},{"id":2}]})", "list", keys({"itens"}),
            QStringList{QStringLiteral(R"({"id":1})"), QStringLiteral(R"({"id":2})")});
        // Elements that are not objects are dropped without a placeholder, so positions in the
        // result need not match positions in the answer.
        row("list skips what is not an object", R"({"itens":[{"id":1},3,"x",null]})", "list", keys({"itens"}),
            QStringList{QStringLiteral(R"({"id":1})")});
        // A lone object is not wrapped into a list of one.
        row("list holding an object", person, "list", keys({"endereco"}), QStringList());
        row("list second spelling", R"({"items":[{"a":1}]})", "list", keys({"itens", "items"}),
            QStringList{QStringLiteral(R"({"a":1})")});
        row("variant integer stays integer", R"({"v":12})", "variant", keys({"v"}), QVariant(qlonglong(12)));
        row("variant real stays real", R"({"v":12.0})", "variant", keys({"v"}), QVariant(12.0));
        row("variant list", person, "variant", keys({"tags"}),
            QVariantList{QStringLiteral("a"), QStringLiteral("b")});
        row("variant absent", person, "variant", keys({"x"}), QVariant());

        // Key order and whole-value readers.
        row("keys in the server's order", R"({"z":1,"a":2,"m":3})", "keys", {}, keys({"z", "a", "m"}));
        row("keys of an empty object", "{}", "keys", {}, QStringList());
        row("isEmpty of an empty object", "{}", "isEmpty", {}, true);
        row("isEmpty of an object", person, "isEmpty", {}, false);
        // QVariantMap sorts by key, so the answer's order (b, a) is lost here, whereas `keys`
        // preserves it.
        row("toVariantMap", R"({"b":"x","a":1})", "toVariantMap", {},
            QVariantMap{{QStringLiteral("a"), qlonglong(1)}, {QStringLiteral("b"), QStringLiteral("x")}});

        // Answers that are not objects: no keys, every reader gives its fallback.
        row("list answer has no keys", "[1,2]", "keys", {}, QStringList());
        row("list answer is empty", "[1,2]", "isEmpty", {}, true);
        // An object inside a list is not unwrapped, even when it is the sole element.
        row("list answer text", R"([{"nome":"Ana"}])", "text", keys({"nome"}), kTextFallback);
        row("text answer integer", R"("12")", "integer", keys({"v"}), qlonglong(kIntegerFallback));
        row("null answer number", "null", "number", keys({"v"}), kNumberFallback);
        row("list answer as map", "[1]", "toVariantMap", {}, QVariantMap());
        row("bytes that are not JSON", "{nome:", "text", keys({"nome"}), kTextFallback);
        row("empty bytes", "", "keys", {}, QStringList());
        // Not a raw literal, so \xff and \xfe are real bytes in the answer. They make the whole
        // parse fail, and the readable key "nome" is lost with it.
        row("invalid UTF-8 is not JSON", "{\"nome\":\"\xff\xfe\"}", "text", keys({"nome"}), kTextFallback);
    }

    void readers() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, reader);
        QFETCH(QStringList, spellings);
        QFETCH(QVariant, expected);
        QCOMPARE(read(JsonObject::parse(answer), reader, spellings), expected);
    }

    // A tree built in the program (not parsed) may hold bytes that are not UTF-8.
    void invalidUtf8InsideAHeldValueReadsWithoutThrowing() {
        // Built by hand because `parse` refuses such bytes. The value ends in two bytes that never
        // occur in UTF-8, and the second key ends in a lead byte with no continuation.
        Json tree = Json::object();
        tree["nome"] = std::string("Jo\xff\xfe");
        tree[std::string("k\xc3")] = 1;
        const JsonObject o(tree);
        // Checks the valid prefix alone, leaving open what stands in for the bad bytes.
        QVERIFY(o.text("nome").startsWith(QStringLiteral("Jo")));
        QCOMPARE(o.keys().size(), 2);
        QCOMPARE(o.toVariantMap().size(), 2);
        // The library's `dump` throws on invalid UTF-8 by default, so reaching a non-empty result
        // shows that the writer uses another error mode.
        QVERIFY(!o.toBytes().isEmpty());
    }

    void copiesAreDeepAndMovedFromReadsEmpty() {
        JsonObject a = JsonObject::parse(R"({"v":1})");
        JsonObject b = a;
        // Writes through the mutable tree of the copy; `a` must still read 1, which fails if the
        // two share storage.
        b.json()["v"] = 2;
        QCOMPARE(a.integer("v"), qint64(1));
        QCOMPARE(b.integer("v"), qint64(2));
        QVERIFY(a != b);
        JsonObject c = std::move(b);
        QCOMPARE(c.integer("v"), qint64(2));
        QVERIFY(b.isEmpty());  // NOLINT(bugprone-use-after-move): a moved-from value stays usable
        // The library leaves a moved-from value null, which would be written as "null"; JsonObject
        // must still write an empty object.
        QCOMPARE(b.toBytes(), QByteArray("{}"));
        QVERIFY(JsonObject() == JsonObject::parse("{}"));
    }

    void fromVariantMapKeepsTypes() {
        const JsonObject o = JsonObject::fromVariantMap({{QStringLiteral("id"), qlonglong(3)},
                                                         {QStringLiteral("peso"), 12.5},
                                                         {QStringLiteral("nome"), QStringLiteral("Zé")}});
        QCOMPARE(o.integer("id"), qint64(3));
        QCOMPARE(o.number("peso"), 12.5);
        QCOMPARE(o.text("nome"), QStringLiteral("Zé"));
    }

    // A body carrying long texts (photos as base64) is written byte for byte as the library
    // writes it, whatever else it holds beside them.
    void longTextsAreWrittenAsTheLibraryWrites_data() {
        QTest::addColumn<QByteArray>("document");
        const std::string photo = "data:image/jpeg;base64," + std::string(6000, 'A') + "+/9==";
        // Puts the photo first and the other value after it, so the writer has to go on correctly
        // past the long text. The default `dump` throws on invalid UTF-8, so what is passed here
        // must be valid.
        const auto with = [&photo](Json other) {
            Json body = Json::object();
            body["foto"] = photo;
            body["outro"] = std::move(other);
            return QByteArray::fromStdString(body.dump());
        };
        // One value for each form a writer could get wrong: a real that must keep its ".0", an
        // unsigned integer above the signed range, an exponent, and empty containers, which need
        // care when indenting.
        Json mixed = Json::object();
        mixed["zeta"] = 12;
        mixed["peso"] = 12.0;
        mixed["negativo"] = -3.25;
        mixed["grande"] = 18446744073709551615ull;
        mixed["ativo"] = false;
        mixed["nada"] = nullptr;
        mixed["vazio"] = Json::object();
        mixed["lista"] = Json::array({1, "x", Json::array(), 2.5e-7});
        QTest::newRow("numbers, flags, empties") << with(mixed);
        // The quotes, backslash, newline, tab and U+0001 need escapes, in the key as well as in
        // the text; the accents and U+007F are written as they are.
        QTest::newRow("accents and quotes") << with(Json{{"nome \"Zé\"", "São João\\Batel\n\t\u0001\u007f"}});
        // The first text needs its one escape at the very end, after 5000 plain characters; the
        // second needs one at every character, so 4096 newlines become 8192 characters.
        Json escapedLong = Json::array({std::string(5000, 'x') + "\"", std::string(4096, '\n')});
        QTest::newRow("long texts that need escaping") << with(escapedLong);
        QTest::newRow("short body") << QByteArray(R"({"a":[1,{"b":"c"}]})");
        QTest::newRow("long text alone") << QByteArray::fromStdString(Json(photo).dump());
    }
    void longTextsAreWrittenAsTheLibraryWrites() {
        QFETCH(QByteArray, document);
        const Json value = parseJson(document);
        // parseJson reports failure through a discarded value, which must be ruled out before two
        // outputs are compared.
        QVERIFY(!value.is_discarded());
        QCOMPARE(dumpJson(value),
                 QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace)));
        // Indented output is compared too, since line breaks and indentation around long texts and
        // empty containers must also match.
        QCOMPARE(dumpJson(value, 2),
                 QByteArray::fromStdString(value.dump(2, ' ', false, Json::error_handler_t::replace)));
    }

    // Bytes that are not UTF-8 beside a long text are replaced as the library replaces them.
    void invalidUtf8BesideALongTextIsReplacedAsTheLibraryDoes() {
        Json body = Json::object();
        body["foto"] = std::string(5000, 'B');
        // The lead byte \xc3 is followed by "(", which cannot continue it. The bad byte is
        // replaced, but the bracket after it has to survive.
        body["quebrado\xff"] = std::string("ab\xc3(cd");
        // Ends after two bytes of a three-byte sequence, so the fault shows only when the long
        // text runs out.
        body["lista"] = Json::array({std::string(4200, 'C') + "\xe2\x82"});
        QCOMPARE(dumpJson(body),
                 QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }

    void setWritesMembersInTheOrderGiven() {
        // `set` returns the object itself, which is what allows the chains below. Nested objects
        // and lists are finished before they are handed to the body.
        JsonObject endereco;
        endereco.set("rua", QStringLiteral("Rua B")).set("numero", 12);
        JsonObject item;
        item.set("codigo", QStringLiteral("7"));
        JsonObject body;
        body.set("zeta", 12)
            .set("peso", 12.0)
            .set("nome", QStringLiteral("Zé"))
            .set("ativo", true)
            .set("nada", QVariant())
            .set(QStringLiteral("alfa"), QVariantList{1, QStringLiteral("x")})
            .set("endereco", endereco)
            .set("itens", QList<JsonObject>{item});
        QCOMPARE(body.toBytes(), QByteArray(R"({"zeta":12,"peso":12.0,"nome":"Zé","ativo":true,"nada":null,)"
                                            R"("alfa":[1,"x"],"endereco":{"rua":"Rua B","numero":12},)"
                                            R"("itens":[{"codigo":"7"}]})"));
        // A second write keeps the member where it stands; a removed one is gone.
        body.set("zeta", QStringLiteral("z")).remove("peso").remove("ausente");
        // "zeta" stays first although its value changed from a number to a text. Removing
        // "ausente", which was never set, changes nothing and the chain goes on.
        QCOMPARE(body.keys(), (QStringList{"zeta", "nome", "ativo", "nada", "alfa", "endereco", "itens"}));
        QCOMPARE(body.text("zeta"), QStringLiteral("z"));
        // A value that is not an object becomes one on the first write.
        JsonObject lista = JsonObject::parse("[1,2]");
        // The first write replaces the list by an object, and the elements 1 and 2 are gone.
        lista.set("a", 1);
        QCOMPARE(lista.toBytes(), QByteArray(R"({"a":1})"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included below, after the
// full definition.
VK_TEST_CLASS(JsonObjectTest)
#include "test_json_object.moc"
