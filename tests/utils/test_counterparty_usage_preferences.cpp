/*
 * Exercises the per-scope usage counters that rank counterparties. registerUsage adds to a JSON
 * object of "kind::name" counts held in PreferenceStore, loadUsage reads that object back, and
 * resolveTop orders the given names by it. Some tests go through registerUsage, while others plant
 * raw text in the store to check how odd or broken values are read. The store is process-wide, so
 * it is reset around each test together with the temporary home.
 */
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/counterparty_usage_preferences.h"
#include "utils/preference_store.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;

namespace {
using Usage = CounterpartyUsagePreferences;
constexpr auto kOps = CounterpartyUsageScope::operations;

// Writes raw text under the scope's own key, bypassing registerUsage, so a test can plant counts
// or malformed JSON directly.
void store(CounterpartyUsageScope scope, const QString& value) {
    await(PreferenceStore::setString(Usage::storageKey(scope), value));
}
}  // namespace

class CounterpartyUsagePreferencesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row too, so no ranking row sees another row's
    // stored value.
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
    }
    void cleanup() {
        // Mirrors init in reverse: the store is reset while the temporary home still exists.
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void oneKeyPerNormalisedName() {
        await(Usage::registerUsage(QStringLiteral("  Ana "), kOps, QStringLiteral("client")));
        await(Usage::registerUsage(QStringLiteral("ana"), kOps, QStringLiteral("Client")));
        // A blank name adds no key, so the map compared below holds a single entry.
        await(Usage::registerUsage(QStringLiteral("   "), kOps, QStringLiteral("client")));
        await(Usage::registerUsage(QStringLiteral("Ana"), CounterpartyUsageScope::clientsScreen,
                                   QStringLiteral("client")));
        // "  Ana " with "client" and "ana" with "Client" both become client::ana, giving 2. The
        // clientsScreen call is counted under its own key and does not raise this number.
        QCOMPARE(await(Usage::loadUsage(kOps)), (OrderedMap<qint64>{{"client::ana", 2}}));
        // Pins the literal storage keys and the JSON text. Changing either would leave counts
        // already saved by users unread.
        QCOMPARE(await(PreferenceStore::getString(QStringLiteral("sales_counterparty_usage_v1"))),
                 std::optional<QString>(QStringLiteral(R"({"client::ana":2})")));
        QCOMPARE(await(PreferenceStore::getString(QStringLiteral("clients_screen_usage_v1"))),
                 std::optional<QString>(QStringLiteral(R"({"client::ana":1})")));
    }

    void ranking_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // caio leads with 5. ana and bia tie at 3 and come out in key order, although the JSON
        // lists bia first.
        QTest::newRow("most chosen first, ties by key")
            << R"({"client::bia":3,"client::ana":3,"client::caio":5})" << QStringList{"Ana", "Bia", "Caio"}
            << "client" << QStringList{"Caio", "Ana", "Bia"};
        // zeca has the highest count but is a client, and gone is not among the given names, so
        // bia (2) and ana (1) remain.
        QTest::newRow("kind filter and missing names skipped")
            << R"({"client::zeca":9,"supplier::ana":1,"supplier::gone":7,"supplier::bia":2})"
            << QStringList{"Ana", "Bia", "Zeca"} << "supplier" << QStringList{"Bia", "Ana"};
        // " ANA " and "ana" share one key. The first is returned, trimmed but with its case kept,
        // and the second is dropped.
        QTest::newRow("spelled as given, first spelling wins")
            << R"({"client::ana":1})" << QStringList{" ANA ", "ana", ""} << "client" << QStringList{"ANA"};
        // The names arrive in reverse, so the result order can come from the counts alone; f (2)
        // and g (1) fall past the limit.
        QTest::newRow("at most five")
            << R"({"client::a":7,"client::b":6,"client::c":5,"client::d":4,"client::e":3,"client::f":2,"client::g":1})"
            << QStringList{"g", "f", "e", "d", "c", "b", "a"} << "client"
            << QStringList{"a", "b", "c", "d", "e"};
        // The text "4" is read as 4. Zero, -2, "x", the fraction 1.5 and the blank key are all
        // ignored.
        QTest::newRow("zero, negative and text counts")
            << R"({"client::a":0,"client::b":-2,"client::c":"x","client::d":"4","client::e":1.5," ":3})"
            << QStringList{"a", "b", "c", "d", "e"} << "client" << QStringList{"d"};
        QTest::newRow("name part ends at the next separator")
            << R"({"client::ana::old":2})" << QStringList{"Ana"} << "client" << QStringList{"Ana"};
        QTest::newRow("an array is no usage") << "[1,2]" << QStringList{"Ana"} << "client" << QStringList();
        QTest::newRow("a number is no usage") << "12" << QStringList{"Ana"} << "client" << QStringList();
        QTest::newRow("garbage is no usage")
            << "{not json" << QStringList{"Ana"} << "client" << QStringList();
        QTest::newRow("no names") << R"({"client::ana":1})" << QStringList() << "client" << QStringList();
    }
    void ranking() {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QFETCH(QString, kind);
        store(kOps, stored);
        // QTEST fetches the "expected" column itself, which is why it is not fetched above.
        QTEST(await(Usage::resolveTop(names, kOps, kind)), "expected");
    }

    // A broken value reads as an empty map, so the next registerUsage starts from nothing and
    // stores a count of 1 instead of failing.
    void anUndecodableValueIsRewrittenByTheNextChoice() {
        store(kOps, QStringLiteral("{broken"));
        QCOMPARE(await(Usage::loadUsage(kOps)), OrderedMap<qint64>());
        await(Usage::registerUsage(QStringLiteral("Bia"), kOps, QStringLiteral("supplier")));
        QCOMPARE(await(Usage::loadUsage(kOps)), (OrderedMap<qint64>{{"supplier::bia", 1}}));
    }
};

// The class is defined in a .cpp file, so the .moc include that follows must stay for its Q_OBJECT
// code to be built.
VK_TEST_CLASS(CounterpartyUsagePreferencesTest)
#include "test_counterparty_usage_preferences.moc"
