/*
 * Checks how the service picks a price table from a supplier's keys and a purchase price from that
 * table, with its data read from a local store or fetched from a fake server. The choice rules are
 * held to hand-written answers and also to a plain walk over the assignments, and that walk is
 * itself held to the same answers before it judges a large generated set. Offline tests put two
 * JSON texts in the store, load a service from them and then question it. Refresh tests swap the
 * server's replies between calls and look at what ends up in memory and in the store.
 */
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;

namespace offline_price_table_test {

// A service whose stored copy holds these tables and assignments.
struct Loaded {
    // Members are built in this order and destroyed in reverse, so the home comes before the
    // store, and the store outlives the service that holds a pointer to it.
    test::TempHome home;
    test::FakeClock clock;
    OfflineDatabase store;
    // With no data source there is no server to ask, so the answers can come from nothing but the
    // two stored texts.
    OfflinePriceTableService service{nullptr, &store};

    // Both texts must be in the store before ensureLoaded reads them. Each await finishes its step
    // before the next one starts, so a test gets a service that is ready to be asked.
    Loaded(const QString& tables, const QString& assignments) {
        await(store.setMeta(QStringLiteral("offline_price_tables_v1"), tables));
        await(store.setMeta(QStringLiteral("offline_price_assignments_v1"), assignments));
        await(service.ensureLoaded());
    }
};

// The entries of "Sucata A" each serve a price case: "10" is found by id, "COB" by code, "11" has
// a price of zero and "ferro" has its price as text. "Sucata B" spells its code in lower case to
// test matching in another case.
const QString kTables = QStringLiteral(
    R"({"Padrão": {}, "Sucata A": {"10": 3.5, "COB": 9, "11": 0, "ALU": 2.25, "ferro": "7"}, "Sucata B": {"cob": 4}})");
// "souza" points to "Sumida", which kTables does not have, so that choosing it must fall through.
// "123" is a key of digits only, which may match an id or an exact text but not part of a name.
const QString kAssignments = QStringLiteral(
    R"({"55": "Sucata A", "c77": "Sucata B", "ferro velho": "Sucata B", "123": "Sucata A", "souza": "Sumida", )"
    R"("silva": "Sucata A"})");

// The unit is the same for each material, since no price expected here depends on it.
OfflineMaterialRow material(qint64 id, const QString& code, const QString& name, double purchase,
                            double sale) {
    return OfflineMaterialRow{id, code, name, QStringLiteral("KG"), purchase, sale};
}

// The tables the choice tests give their assignments to.
const QString kChoiceTables = QStringLiteral(R"({"Padrão": {}, "A": {}, "B": {}, "C": {}})");

// The rules of the choice written out as a plain walk over every assignment, to hold the
// service's answers against: an exact assignment of the id, the code, the name, the name's
// lower case or the code's lower case (each key tried as given, then lower-cased), then the
// first assignment whose key and the name contain one another (keys of digits only never),
// else "Padrão".
QString choiceByTheRules(const OfflinePriceTableService& service, const std::optional<QString>& code,
                         qint64 id, const QString& name) {
    // A reference to the service's own map, so the walk sees the assignments as they are after
    // loading and in the same order, not the raw JSON.
    const OrderedMap<QString>& assignments = service.assignments();
    // A table counts only if its name, without outer blanks, is in the loaded tables with the same
    // capitals: " B " is usable where "B" exists, "b" is not.
    const auto usable = [&service](const QString& table) {
        return !table.trimmed().isEmpty() && service.tables().contains(table.trimmed());
    };
    const QString trimmedCode = code ? code->trimmed() : QString();
    const QString trimmedName = name.trimmed();
    // The order decides ties. With "7", "c7" and "silva" assigned to A, B and C, id 7 with code
    // "C7" and name "Silva" gives A, while id 8 with the same code and name gives B. The id is
    // never empty as text, so id 0 looks up "0".
    for (const QString& key :
         {QString::number(id), trimmedCode, trimmedName, trimmedName.toLower(), trimmedCode.toLower()}) {
        if (key.isEmpty()) continue;
        const QString* found = assignments.find(key);
        // The lower-case retry happens only when the key as given is absent, not when it is
        // present with an unusable table. With "C9" on a missing table and "c9" on B, code "C9"
        // stops at the first here and reaches B later, through the lower-cased code at the end of
        // the list.
        if (!found) found = assignments.find(key.toLower());
        // An assignment to a missing table does not end the search; the next key is tried, and
        // after the last one the partial match.
        if (found && usable(*found)) return found->trimmed();
    }
    const QString lowerName = trimmedName.toLower();
    // A blank name has to leave here: any text contains the empty text, so the loop below would
    // give it the first usable assignment whose key is not a number.
    if (lowerName.isEmpty()) return QStringLiteral("Padrão");
    // Entries come in the order they were assigned, and the first match wins, not the longest. For
    // "Mariana Souza", "ana" before "mariana" gives the table of "ana"; the other way round gives
    // that of "mariana".
    for (const auto& [rawKey, table] : assignments.entries()) {
        const QString key = rawKey.trimmed().toLower();
        // An unusable table is passed over before its key is compared, so a later key that also
        // matches can still be chosen.
        if (key.isEmpty() || !usable(table)) continue;
        // Digit keys stand for ids, so "55" must not catch "Depósito 55", nor "5512" the name
        // "55". One letter is enough to let a key through: "55a" does match "Depósito 55A". The
        // test is true for an empty key too, but those were skipped above.
        if (std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) continue;
        // Containment counts both ways: "sucata joão ltda" contains the key "joão", and the key
        // "ferro velho" contains the name "velho". Both sides are already lower-cased; accents are
        // left as they are.
        if (key.contains(lowerName) || lowerName.contains(key)) return table.trimmed();
    }
    return QStringLiteral("Padrão");
}

}  // namespace offline_price_table_test

using namespace offline_price_table_test;

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name. Tests share no service or store: each one builds its own, so rows and tests
// can run alone or in another order.
class OfflinePriceTableServiceTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The rows use kTables and kAssignments. A null QString in the code or stored column means
    // that the value is not given, which is not the same as a blank one.
    void tableChoice_data() {
        QTest::addColumn<QString>("code");  // null: none
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");  // null: none
        QTest::addColumn<QString>("table");
        QTest::addRow("stored name wins") << QStringLiteral("c77") << qint64(55) << QStringLiteral("X")
                                          << QStringLiteral("Sucata A") << QStringLiteral("Sucata A");
        QTest::addRow("stored name blanks") << QString() << qint64(1) << QStringLiteral("X")
                                            << QStringLiteral(" Sucata B ") << QStringLiteral("Sucata B");
        // "Velha" is not among the tables, so the stored name is ignored and the choice goes on to
        // id 55, assigned to "Sucata A".
        QTest::addRow("stored name gone") << QString() << qint64(55) << QStringLiteral("X")
                                          << QStringLiteral("Velha") << QStringLiteral("Sucata A");
        // Stored table names are compared with their capitals, and neither id 1 nor the name "X"
        // matches a key, so the default remains.
        QTest::addRow("stored name other case") << QString() << qint64(1) << QStringLiteral("X")
                                                << QStringLiteral("sucata a") << QStringLiteral("Padrão");
        QTest::addRow("by id") << QString() << qint64(55) << QStringLiteral("X") << QString()
                               << QStringLiteral("Sucata A");
        // " C77 " loses its blanks, is not found as "C77" and is then found as "c77".
        QTest::addRow("by code, any case") << QStringLiteral(" C77 ") << qint64(1) << QStringLiteral("X")
                                           << QString() << QStringLiteral("Sucata B");
        // The key "souza" does match, but its table "Sumida" does not exist and no other key
        // overlaps the name.
        QTest::addRow("missing table falls through")
            << QString() << qint64(1) << QStringLiteral("Souza") << QString() << QStringLiteral("Padrão");
        QTest::addRow("name contains key") << QString() << qint64(1) << QStringLiteral("Ferro Velho São João")
                                           << QString() << QStringLiteral("Sucata B");
        // "ferro" is no key by itself, but it is part of the key "ferro velho".
        QTest::addRow("key contains name")
            << QString() << qint64(1) << QStringLiteral(" FERRO ") << QString() << QStringLiteral("Sucata B");
        // The name "12" is part of the key "123", which would give "Sucata A" if digit keys took
        // part in the partial match.
        QTest::addRow("digit keys not by name")
            << QString() << qint64(9) << QStringLiteral("12") << QString() << QStringLiteral("Padrão");
        QTest::addRow("exact name") << QString() << qint64(1) << QStringLiteral("Silva") << QString()
                                    << QStringLiteral("Sucata A");
        QTest::addRow("blank name") << QString() << qint64(1) << QStringLiteral("  ") << QString()
                                    << QStringLiteral("Padrão");
    }
    void tableChoice() {
        QFETCH(QString, code);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, table);
        Loaded l(kTables, kAssignments);
        // Tests for null rather than empty, so a code of blanks still reaches the service as a
        // given value.
        const auto optional = [](const QString& s) {
            return s.isNull() ? std::nullopt : std::optional<QString>(s);
        };
        QCOMPARE(l.service.resolveTableForKeys(optional(code), id, name, optional(stored)), table);
    }

    // Odd keys and names, each against the answer the rules give.
    void choiceOnOddKeys_data() {
        QTest::addColumn<QString>("assignments");
        QTest::addColumn<QString>("code");  // null: none
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        // The texts come as UTF-8 and are decoded here, so accents and emoji survive. The tag goes
        // through "%s" because addRow takes a format, where a percent sign in the tag would be
        // read as a placeholder.
        const auto row = [](const char* tag, const char* assignments, const QString& code, qint64 id,
                            const QString& name, const char* table) {
            QTest::addRow("%s", tag) << QString::fromUtf8(assignments) << code << id << name
                                     << QString::fromUtf8(table);
        };
        // A null string, which choiceOnOddKeys turns into a missing code.
        const QString none;
        row("name in another case", R"({"Ferro Velho": "A"})", none, 1, QStringLiteral("FERRO VELHO"), "A");
        row("accented capitals lower-cased", R"({"São José": "A"})", none, 1, QStringLiteral("SÃO JOSÉ"),
            "A");
        // "são josé" and "sao jose" differ as text, and neither contains the other.
        row("accents are not folded", R"({"São José": "A"})", none, 1, QStringLiteral("Sao Jose"), "Padrão");
        row("accented key in a name", R"({"joão": "A"})", none, 1, QStringLiteral("Sucata JOÃO Ltda"), "A");
        // Key and name are lower-cased the same way, so the match holds whatever form the dotted
        // capital takes.
        row("dotted capital I", R"({"İzmir": "A"})", none, 1, QStringLiteral("Sucatas İzmir"), "A");
        row("outside the basic plane", R"({"🔥 forte": "A"})", none, 1, QStringLiteral("🔥"), "A");
        row("blanks around the name", R"({"silva": "A"})", none, 1, QStringLiteral(" \t Silva \n"), "A");
        // Only outer blanks are trimmed; two blanks inside the key do not equal one in the name.
        row("blanks inside are kept", R"({"ferro  velho": "A"})", none, 1, QStringLiteral("ferro velho"),
            "Padrão");
        row("blank code and name", R"({"silva": "A"})", QStringLiteral("  "), 1, QStringLiteral("   "),
            "Padrão");
        row("no keys at all", R"({"silva": "A"})", none, 0, QString(), "Padrão");
        row("no assignments", R"({})", QStringLiteral("c1"), 1, QStringLiteral("Silva"), "Padrão");
        row("id zero assigned", R"({"0": "A"})", none, 0, QString(), "A");
        row("negative id", R"({"-4": "B"})", none, -4, QStringLiteral("x"), "B");
        // Ids, codes and names look in one map, so the key "55" also answers a code or a name that
        // reads 55.
        row("id as text in the code", R"({"55": "A"})", QStringLiteral(" 55 "), 1, QStringLiteral("x"), "A");
        row("id as text in the name", R"({"55": "A"})", none, 1, QStringLiteral("55"), "A");
        row("digit key never inside a name", R"({"55": "A"})", none, 1, QStringLiteral("Depósito 55"),
            "Padrão");
        row("digit key never around a name", R"({"5512": "A"})", none, 1, QStringLiteral("55"), "Padrão");
        row("key of digits and letters", R"({"55a": "A"})", none, 1, QStringLiteral("Depósito 55A"), "A");
        row("id before code before name", R"({"silva": "C", "c7": "B", "7": "A"})", QStringLiteral("C7"), 7,
            QStringLiteral("Silva"), "A");
        row("code before name", R"({"silva": "C", "c7": "B", "7": "A"})", QStringLiteral("C7"), 8,
            QStringLiteral("Silva"), "B");
        row("name after the others", R"({"silva": "C", "c7": "B", "7": "A"})", QStringLiteral("c8"), 8,
            QStringLiteral("Silva"), "C");
        // The exact key "silva santos" is found before the partial walk starts, so the earlier
        // "silva" has no say. The next two rows have no exact key, and there the order of the
        // assignments decides.
        row("exact before an earlier partial", R"({"silva": "A", "silva santos": "B"})", none, 1,
            QStringLiteral("Silva Santos"), "B");
        row("prefix of a later key", R"({"silva": "A", "silva santos": "B"})", none, 1,
            QStringLiteral("Silva Sant"), "A");
        row("prefix of an earlier key", R"({"silva santos": "B", "silva": "A"})", none, 1,
            QStringLiteral("Silva S"), "B");
        row("name is the end of a key", R"({"ferro velho": "A"})", none, 1, QStringLiteral("Velho"), "A");
        row("earlier shorter key wins", R"({"ana": "A", "mariana": "B"})", none, 1,
            QStringLiteral("Mariana Souza"), "A");
        row("earlier longer key wins", R"({"mariana": "B", "ana": "A"})", none, 1,
            QStringLiteral("Mariana Souza"), "B");
        // The name contains all three keys, so the answer is the table of the one listed first,
        // "zé".
        row("the first of several keys", R"({"zé": "C", "ltda": "A", "sucata": "B"})", none, 1,
            QStringLiteral("Sucata do Zé Ltda"), "C");
        row("key and name apart", R"({"ferro": "A"})", none, 1, QStringLiteral("Fer ro"), "Padrão");
        row("missing table, then the lower key", R"({"C9": "Sumida", "c9": "B"})", QStringLiteral("C9"), 1,
            QStringLiteral("x"), "B");
        // The key "Silva" is found but leads to a missing table. The partial walk skips it too and
        // takes "silva ltda", which contains the name.
        row("missing table, then a partial", R"({"Silva": "Sumida", "silva ltda": "B"})", none, 1,
            QStringLiteral("Silva"), "B");
        // The two keys are equal once lower-cased. The first is unusable and must not hide the
        // second; in the next row the first is usable and wins.
        row("repeat after a missing table", R"({"Silva": "Sumida", "silva": "A"})", none, 1,
            QStringLiteral("Silva e Filhos"), "A");
        row("repeat after a usable key", R"({"Silva": "A", "silva": "B"})", none, 1,
            QStringLiteral("Silva e Filhos"), "A");
        row("table named with blanks", R"({"silva": " B "})", none, 1, QStringLiteral("Silva"), "B");
        row("table in another case", R"({"silva": "b"})", none, 1, QStringLiteral("Silva"), "Padrão");
        row("number as a table", R"({"silva": 7})", none, 1, QStringLiteral("Silva"), "Padrão");
    }
    void choiceOnOddKeys() {
        QFETCH(QString, assignments);
        QFETCH(QString, code);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, table);
        Loaded l(kChoiceTables, assignments);
        const std::optional<QString> givenCode = code.isNull() ? std::nullopt : std::optional<QString>(code);
        // The row's answer is checked against the service and then against choiceByTheRules. A
        // change to the rules has to be made in both, or one of these lines fails.
        QCOMPARE(l.service.resolveTableForKeys(givenCode, id, name), table);
        QCOMPARE(choiceByTheRules(l.service, givenCode, id, name), table);
    }

    // Every name, code and id made from the keys' own pieces, in other cases, cut short and
    // padded, against the rules walked over every pair.
    void everyChoiceFollowsTheRules() {
        // The keys overlap on purpose: some lie inside others, "c12" and "C12" differ only in
        // case, and "a" is part of a great many names. Their order matters, as it sets both the
        // table each one gets and which partial match comes first.
        const QStringList keys{QStringLiteral("Ferro Velho São João"),
                               QStringLiteral("ferro velho"),
                               QStringLiteral("FERRO"),
                               QStringLiteral("Velho"),
                               QStringLiteral("joão"),
                               QStringLiteral("SÃO"),
                               QStringLiteral("sao joao"),
                               QStringLiteral("12"),
                               QStringLiteral("c12"),
                               QStringLiteral("C12"),
                               QStringLiteral("Ana"),
                               QStringLiteral("Mariana"),
                               QStringLiteral("ana maria"),
                               QStringLiteral("a"),
                               QStringLiteral("İzmir"),
                               QStringLiteral("🔥"),
                               QStringLiteral("x y"),
                               QStringLiteral("ltda"),
                               QStringLiteral("Sucata Ltda")};
        // "Sumida" is not in kChoiceTables. Tables are dealt out in turn, so each fourth key, such
        // as "Velho" or "12", leads to a missing table and must fall through.
        const QStringList tables{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("Sumida")};
        QString json = QStringLiteral("{");
        // Joined by hand, with a comma before each entry but the first. Nothing is escaped, so a
        // key added above must not hold a quote or a backslash.
        for (qsizetype i = 0; i < keys.size(); ++i)
            json += QStringLiteral("%1\"%2\": \"%3\"")
                        .arg(i ? QStringLiteral(", ") : QString(), keys.at(i), tables.at(i % tables.size()));
        Loaded l(kChoiceTables, json + QLatin1Char('}'));

        QStringList names{QString(),
                          QStringLiteral(" "),
                          QStringLiteral("Sucata do Zé"),
                          QStringLiteral("1"),
                          QStringLiteral("123"),
                          QStringLiteral("A"),
                          QStringLiteral("🔥🔥"),
                          QStringLiteral("Mariana Ana Maria"),
                          QStringLiteral("Ferro Velho Sao Joao")};
        // Each of the 19 keys gives eight names, which with the nine above makes 161; five codes
        // and three ids bring the total to 2415 choices. Cutting a unit off either end leaves an
        // empty name for "a" and half of a surrogate pair for the emoji.
        for (const QString& key : keys)
            names << key << key.toUpper() << key.toLower() << QStringLiteral("  %1 ").arg(key)
                  << QStringLiteral("Sucatas %1 Ltda").arg(key) << key.left(key.size() - 1) << key.mid(1)
                  << QString(key + key.left(2));
        // The first is no code at all, the second a code that is given but empty; both should
        // behave as if there were none.
        const QList<std::optional<QString>> codes{std::nullopt, QString(), QStringLiteral("c12"),
                                                  QStringLiteral(" C12 "), QStringLiteral("nada")};
        // 12 has an assignment, but to the missing table, while 0 and 13 have none, so both ways
        // of failing on the id are covered.
        const QList<qint64> ids{0, 12, 13};
        for (const QString& name : names)
            for (const std::optional<QString>& code : codes)
                for (const qint64 id : ids) {
                    const QString expected = choiceByTheRules(l.service, code, id, name);
                    const QString got = l.service.resolveTableForKeys(code, id, name);
                    // Compared by hand so that the message can show the inputs that led to the
                    // difference; QFAIL then ends the test at the first one.
                    if (got != expected)
                        QFAIL(qPrintable(QStringLiteral("code %1, id %2, name \"%3\": %4, the rules say %5")
                                             .arg(code.value_or(QStringLiteral("(none)")))
                                             .arg(id)
                                             .arg(name, got, expected)));
                }
    }

    // The tables and assignments change under an object that already chose once: from the
    // server, from the stored copy during an outage, and a table that went away.
    void choiceFollowsChangedAssignments() {
        // The same service object is used to the end of this test, since the point is that nothing
        // it worked out for one set of assignments survives the next.
        DataSourceFixture fx;
        fx.signIn();
        test::FakeClock clock;
        OfflineDatabase store;
        await(store.setMeta(QStringLiteral("offline_price_tables_v1"), kChoiceTables));
        await(store.setMeta(QStringLiteral("offline_price_assignments_v1"),
                            QStringLiteral(R"({"silva": "A"})")));
        OfflinePriceTableService service(fx.dataSource.get(), &store);
        await(service.ensureLoaded());
        // Asking before the refresh matters: it gives the service the chance to keep something
        // from the first assignments. Both names get another answer below.
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("Silva Ltda")),
                 QStringLiteral("A"));
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("Souza")),
                 QStringLiteral("Padrão"));

        fx.server.onJson("GET", "/api/materials", 200, "[]");
        fx.server.onJson("GET", "/api/price-tables", 200,
                         R"({"tables":[{"nome":"A","id":1},{"nome":"B","id":2}],)"
                         R"("materialTables":{"A":[{"materialId":10,"purchasePrice":3.5}],)"
                         R"("B":[{"materialId":10,"purchasePrice":4}]}})");
        // "silva" moves from A to B and "Souza" becomes known, so both a changed and a new
        // assignment are seen.
        fx.server.onJson("GET", "/api/price-tables/assignments", 200,
                         R"({"assignments":{"Souza":"B","silva":"B"}})");
        await(service.refreshFromServer());
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("Silva Ltda")),
                 QStringLiteral("B"));
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("Souza")), QStringLiteral("B"));

        // The server down: the stored copy, changed meanwhile, is read again.
        await(store.setMeta(QStringLiteral("offline_price_assignments_v1"),
                            QStringLiteral(R"({"souza e filhos": "A", "silva": "C"})")));
        // Both requests now fail, so the refresh has to fall back on the store. The name "Souza"
        // then gives A, through the key "souza e filhos" written just above, instead of the B
        // still held in memory.
        fx.server.onJson("GET", "/api/price-tables", 500, "{}");
        fx.server.onJson("GET", "/api/price-tables/assignments", 500, "{}");
        await(service.refreshFromServer());
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("Souza")), QStringLiteral("A"));
        // The stored tables are the server's, which have no "C".
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("Silva")),
                 QStringLiteral("Padrão"));

        // The table "B" gone from the server: its assignments no longer choose it.
        fx.server.onJson(
            "GET", "/api/price-tables", 200,
            R"({"tables":[{"nome":"A","id":1}],"materialTables":{"A":[{"materialId":10,"purchasePrice":3.5}]}})");
        // "Souza" is still assigned to B, which the new list of tables lacks, so it drops to the
        // default, while "Silva" shows that the rest of the assignments still work.
        fx.server.onJson("GET", "/api/price-tables/assignments", 200,
                         R"({"assignments":{"Souza":"B","Silva":"A"}})");
        await(service.refreshFromServer());
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("Souza")),
                 QStringLiteral("Padrão"));
        QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("silva")), QStringLiteral("A"));
    }

    // Id 55 is assigned to "Sucata A", so the first answer shows the row's own table going before
    // the id. Once that field is reset, the same row falls back to the id.
    void supplierRowUsesItsStoredTable() {
        Loaded l(kTables, kAssignments);
        OfflineSupplierRow s;
        s.id = 55;
        s.name = QStringLiteral("Qualquer");
        s.priceTable = QStringLiteral("Sucata B");
        QCOMPARE(l.service.resolveTableForSupplier(s), QStringLiteral("Sucata B"));
        s.priceTable.reset();
        QCOMPARE(l.service.resolveTableForSupplier(s), QStringLiteral("Sucata A"));
    }

    // The expected order is the table's price under the id, then under the code, then the base
    // price. The base is the purchase price if positive, else the sale price if positive, else
    // zero.
    void unitPrice_data() {
        QTest::addColumn<QString>("table");  // null: none
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("purchase");
        QTest::addColumn<double>("sale");
        QTest::addColumn<double>("price");
        QTest::addRow("default is the base")
            << QStringLiteral("Padrão") << qint64(10) << QStringLiteral("COB") << 5.0 << 6.0 << 5.0;
        QTest::addRow("no table") << QString() << qint64(10) << QStringLiteral("COB") << 5.0 << 6.0 << 5.0;
        QTest::addRow("blank table") << QStringLiteral("  ") << qint64(10) << QStringLiteral("COB") << 5.0
                                     << 6.0 << 5.0;
        QTest::addRow("sale when no purchase")
            << QStringLiteral("Padrão") << qint64(1) << QStringLiteral("X") << 0.0 << 4.5 << 4.5;
        // The table has prices for both "10" and "COB"; the 3.5 under the id goes before the 9
        // under the code.
        QTest::addRow("by id") << QStringLiteral("Sucata A") << qint64(10) << QStringLiteral("COB") << 5.0
                               << 6.0 << 3.5;
        QTest::addRow("by code") << QStringLiteral(" Sucata A ") << qint64(99) << QStringLiteral("COB") << 5.0
                                 << 6.0 << 9.0;
        // The table also has 2.25 for "ALU", but the id "11" is present with a zero, which ends
        // the lookup: the result is the base of 5, not the price under the code.
        QTest::addRow("zero under the id: base")
            << QStringLiteral("Sucata A") << qint64(11) << QStringLiteral("ALU") << 5.0 << 6.0 << 5.0;
        QTest::addRow("code other case")
            << QStringLiteral("Sucata B") << qint64(99) << QStringLiteral("COB") << 5.0 << 6.0 << 4.0;
        // The "7" is text, not a number, so it is no price, and the base of 1 is used.
        QTest::addRow("price as text dropped")
            << QStringLiteral("Sucata A") << qint64(99) << QStringLiteral("ferro") << 1.0 << 2.0 << 1.0;
        QTest::addRow("table not found")
            << QStringLiteral("Outra") << qint64(10) << QStringLiteral("COB") << 0.0 << 4.5 << 4.5;
        // Neither base price is above zero, and a negative sale price is not passed on.
        QTest::addRow("nothing positive")
            << QStringLiteral("Sucata A") << qint64(98) << QStringLiteral("Z") << 0.0 << -1.0 << 0.0;
    }
    void unitPrice() {
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(QString, code);
        QFETCH(double, purchase);
        QFETCH(double, sale);
        QFETCH(double, price);
        Loaded l(kTables, kAssignments);
        const OfflineMaterialRow m = material(id, code, QStringLiteral("Material"), purchase, sale);
        // The table is named directly instead of being chosen from the assignments, so these rows
        // test the price alone.
        QCOMPARE(l.service.resolvePurchaseUnitPrice(
                     m, table.isNull() ? std::nullopt : std::optional<QString>(table)),
                 price);
    }

    // Broken stored data must neither stop the load nor leave the service without a default table.
    // The rows go from blank text to text that does not parse, and then to valid JSON that is a
    // list where an object is needed.
    void malformedStoredValuesKeepTheDefaults_data() {
        QTest::addColumn<QString>("tables");
        QTest::addColumn<QString>("assignments");
        QTest::addRow("blank") << QStringLiteral("  ") << QStringLiteral("");
        QTest::addRow("not json") << QStringLiteral("{nada") << QStringLiteral("[");
        QTest::addRow("lists") << QStringLiteral("[1]") << QStringLiteral("[\"a\"]");
    }
    void malformedStoredValuesKeepTheDefaults() {
        QFETCH(QString, tables);
        QFETCH(QString, assignments);
        Loaded l(tables, assignments);
        QCOMPARE(l.service.tables().keys(), QStringList{QStringLiteral("Padrão")});
        QVERIFY(l.service.assignments().isEmpty());
        // Asking still works with nothing loaded: id 55 and "Silva" are keys in kAssignments, but
        // here there is no assignment to find.
        QCOMPARE(l.service.resolveTableForKeys(std::nullopt, 55, QStringLiteral("Silva")),
                 QStringLiteral("Padrão"));
    }

    void storedCopyWithoutDefaultGainsIt() {
        // "B" has a text where an object of prices belongs, and "v" has null for a table; both
        // entries are dropped without losing the good ones beside them.
        Loaded l(QStringLiteral(R"({"A": {"1": 2}, "B": "x"})"),
                 QStringLiteral(R"({" k ": " A ", "v": null, "": "A"})"));
        // The missing default is added after the stored tables, and comparing the lists checks
        // that order too.
        QCOMPARE(l.service.tables().keys(), (QStringList{QStringLiteral("A"), QStringLiteral("Padrão")}));
        QCOMPARE(l.service.assignments().keys(), QStringList{QStringLiteral("k")});
        QCOMPARE(l.service.assignments().value(QStringLiteral("k")), QStringLiteral("A"));
    }

    void normalizeAssignments() {
        // " Silva " is trimmed and also gets a lower-case copy, so later lookups in either form
        // find it. "55" is its own lower case and stays a single entry, and "Souza" goes because
        // its table is blank.
        const OrderedMap<QString> raw{{" Silva ", " Sucata A "}, {"", "B"}, {"Souza", "  "}, {"55", "C"}};
        const OrderedMap<QString> out = OfflinePriceTableService::normalizeAssignments(raw);
        QCOMPARE(out, (OrderedMap<QString>{{"Silva", "Sucata A"}, {"silva", "Sucata A"}, {"55", "C"}}));
    }

    void refreshStoresWhatTheServerGave() {
        DataSourceFixture fx;
        fx.signIn();
        test::FakeClock clock;
        fx.server.onJson("GET", "/api/price-tables", 200,
                         R"({"tables":[{"nome":"Sucata A","id":7}],)"
                         R"("materialTables":{"Sucata A":[{"materialId":10,"purchasePrice":3.5}]}})");
        fx.server.onJson("GET", "/api/price-tables/assignments", 200,
                         R"({"assignments":{" Silva ":"Sucata A"}})");
        fx.server.onJson("GET", "/api/materials", 200, "[]");
        // Declared outside the inner block so that it outlives the first service and hands its
        // contents to the ones made later.
        OfflineDatabase store;
        {
            OfflinePriceTableService service(fx.dataSource.get(), &store);
            // Called without ensureLoaded before it: a refresh alone must leave the service
            // loaded.
            await(service.refreshFromServer());
            QVERIFY(service.isLoaded());
            QCOMPARE(service.resolveTableForKeys(std::nullopt, 1, QStringLiteral("silva")),
                     QStringLiteral("Sucata A"));
        }
        // A new object reads the copy back, without the server.
        OfflinePriceTableService later(nullptr, &store);
        await(later.ensureLoaded());
        QCOMPARE(later.tables().keys().contains(QStringLiteral("Sucata A")), true);
        QCOMPARE(later.assignments().value(QStringLiteral("silva")), QStringLiteral("Sucata A"));
        // The base price would be 5, so 3.5 shows that the server's price for material 10 was
        // stored and read back under its id.
        QCOMPARE(later.resolvePurchaseUnitPrice(
                     material(10, QStringLiteral("M10"), QStringLiteral("Cobre"), 5.0, 6.0),
                     QStringLiteral("Sucata A")),
                 3.5);

        // The server down: the stored copy stays and is what the refresh leaves in memory.
        fx.server.onJson("GET", "/api/price-tables", 500, "{}");
        fx.server.onJson("GET", "/api/price-tables/assignments", 500, "{}");
        // A fresh object with nothing in memory, so what it holds after the failed refresh must
        // have come from the store.
        OfflinePriceTableService outage(fx.dataSource.get(), &store);
        await(outage.refreshFromServer());
        QVERIFY(outage.tables().contains(QStringLiteral("Sucata A")));
        QCOMPARE(outage.assignments().value(QStringLiteral("silva")), QStringLiteral("Sucata A"));
        // Reads the store once more to show that the failed refresh did not overwrite the copy
        // with empty data.
        OfflinePriceTableService after(nullptr, &store);
        await(after.ensureLoaded());
        QVERIFY(after.tables().contains(QStringLiteral("Sucata A")));
    }

    // The purchase screen closed while its tables are still being read from the store: the
    // read finishes on a dead object and must not touch it (ASan reports it otherwise).
    void closedWhileItsStoredCopyIsRead() {
        test::TempHome home;
        OfflineDatabase store;
        await(store.setMeta(QStringLiteral("offline_price_tables_v1"), kTables));
        // Held by pointer so that the test can destroy it at a chosen moment, while the store it
        // reads from lives on.
        auto service = std::make_unique<OfflinePriceTableService>(nullptr, &store);
        // A QCoro task starts running when it is called, so the read is under way before the next
        // line destroys the service. The task is kept so that its end can be awaited.
        QCoro::Task<void> pending = service->ensureLoaded();
        service.reset();
        // The store answers in order, so once this read is back the first one has resumed.
        QVERIFY(await(store.getMeta(QStringLiteral("offline_price_tables_v1"))).has_value());
        // Waits for the first load to run to its end inside the test, so that a touch on the dead
        // object would happen here and not after the test has finished.
        await(std::move(pending));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc file included below is needed
// for its slots to be known and linked.
VK_TEST_CLASS(OfflinePriceTableServiceTest)
#include "test_offline_price_table_service.moc"
