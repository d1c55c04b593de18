#include "core/json/json_object.h"
#include "infrastructure/coletas/coletas_notes_store.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "support/async.h"
#include "support/coletas_test_env.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"

#include <QTest>

using namespace vk;

namespace coletas_stores_test_detail {

QString stored(const QString& key) {
    return test::await(PreferenceStore::getString(key)).value_or(QString());
}

QStringList textsOf(const QList<JsonObject>& notes) {
    QStringList out;
    for (const JsonObject& n : notes) out << n.text("texto");
    return out;
}

// Starts both tasks before either is awaited, as two quick taps would.
template <class A, class B>
void runTogether(QCoro::Task<A>&& first, QCoro::Task<B>&& second) {
    auto both = [](QCoro::Task<A> a, QCoro::Task<B> b) -> QCoro::Task<void> {
        co_await std::move(a);
        co_await std::move(b);
    };
    test::await(both(std::move(first), std::move(second)));
}

}  // namespace coletas_stores_test_detail

namespace cst = coletas_stores_test_detail;

class ColetasLocalStoresTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void queueRoundTrip() {
        test::ColetasTestEnv env;
        test::FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(8, 15, 30, 250)));
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 0);
        const QString first =
            test::await(ColetasOfflineQueue::enqueue(JsonObject::parse(R"({"cliente":"Ana","itens":[1]})")));
        const QString second =
            test::await(ColetasOfflineQueue::enqueue(JsonObject::parse(R"({"cliente":"Bia"})")));
        QCOMPARE(first, QString::number(clock.now().toMSecsSinceEpoch()));
        QVERIFY(second != first);  // one tick of the clock gives two ids all the same
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 2);
        const QList<JsonObject> entries = test::await(ColetasOfflineQueue::list());
        QCOMPARE(entries.first().keys(), (QStringList{"id", "created_at", "payload"}));
        QCOMPARE(entries.first().text("created_at"), QStringLiteral("2026-03-02T08:15:30.250"));
        QCOMPARE(entries.first().object("payload").text("cliente"), QStringLiteral("Ana"));

        QVERIFY(
            test::await(ColetasOfflineQueue::replace(second, JsonObject::parse(R"({"cliente":"Bianca"})"))));
        QVERIFY(!test::await(ColetasOfflineQueue::replace(QStringLiteral("0"), JsonObject())));
        QCOMPARE(test::await(ColetasOfflineQueue::list()).last().object("payload").text("cliente"),
                 QStringLiteral("Bianca"));
        QCOMPARE(test::await(ColetasOfflineQueue::list()).last().text("id"), second);
        QVERIFY(test::await(ColetasOfflineQueue::remove(first)));
        QVERIFY(!test::await(ColetasOfflineQueue::remove(first)));
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 1);
    }

    // A stored text that is no list is never written over: the next change keeps it whole under
    // a key named with its time, says so once, and adds the new entry in a list of its own.
    // Blanks are an empty list.
    void damagedValuesAreKeptAside_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("damaged") << "[{\"id\":" << true;
        QTest::newRow("object") << "{\"id\":\"1\"}" << true;
        QTest::newRow("text") << "\"x\"" << true;
        QTest::newRow("blanks") << "   " << false;
    }
    void damagedValuesAreKeptAside() {
        QFETCH(QString, value);
        QFETCH(bool, keptAside);
        test::ColetasTestEnv env;
        test::FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(8, 15, 30, 250)));
        const QString suffix = QStringLiteral(".ilegivel.20260302-081530-250");
        test::await(PreferenceStore::setString(ColetasOfflineQueue::kKey, value));
        test::await(PreferenceStore::setString(ColetasNotesStore::kKey, value));
        (void)ColetasOfflineQueue::takeSetAsideNotice();
        test::await(ColetasOfflineQueue::enqueue(JsonObject::parse(R"({"a":1})")));
        const std::optional<QString> notice = ColetasOfflineQueue::takeSetAsideNotice();
        QCOMPARE(notice.has_value(), keptAside);
        QVERIFY(!ColetasOfflineQueue::takeSetAsideNotice());
        test::await(ColetasNotesStore::add(QStringLiteral("trocar pneu")));
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 1);
        QCOMPARE(test::await(ColetasOfflineQueue::list()).first().object("payload").integer("a"), qint64(1));
        QCOMPARE(cst::textsOf(test::await(ColetasNotesStore::list())), QStringList{"trocar pneu"});
        if (!keptAside) return;
        QCOMPARE(cst::stored(ColetasOfflineQueue::kKey + suffix), value);
        QCOMPARE(cst::stored(ColetasNotesStore::kKey + suffix), value);
        QCOMPARE(*notice, QStringLiteral("Não foi possível ler a fila de coletas a enviar guardada neste "
                                         "computador. O texto foi mantido à parte em \"") +
                              ColetasOfflineQueue::kKey + suffix + QStringLiteral("\"."));
        // Read again after a restart, the list and the kept text are both still there.
        PreferenceStore::resetForTests();
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 1);
        QCOMPARE(cst::stored(ColetasOfflineQueue::kKey + suffix), value);
    }

    void notesNewestFirstAndRemovedById() {
        test::ColetasTestEnv env;
        test::FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        QVERIFY(!test::await(ColetasNotesStore::add(QStringLiteral("   "))));
        QVERIFY(test::await(ColetasNotesStore::list()).isEmpty());
        const JsonObject a = *test::await(ColetasNotesStore::add(QStringLiteral("  Ligar para o pátio ")));
        clock.advance(1000);
        test::await(ColetasNotesStore::add(QStringLiteral("Abastecer")));
        clock.advance(1000);
        test::await(ColetasNotesStore::add(QStringLiteral("Conferir lona")));
        QCOMPARE(a.keys(), (QStringList{"id", "texto", "created_at"}));
        QCOMPARE(a.text("id"),
                 QString::number(QDateTime(QDate(2026, 3, 2), QTime(8, 0)).toMSecsSinceEpoch() * 1000));
        const QStringList newestFirst{"Conferir lona", "Abastecer", "Ligar para o pátio"};
        QCOMPARE(cst::textsOf(test::await(ColetasNotesStore::list())), newestFirst);
        // The stored array itself has the newest first.
        QVERIFY(cst::stored(ColetasNotesStore::kKey).indexOf(QStringLiteral("Conferir")) <
                cst::stored(ColetasNotesStore::kKey).indexOf(QStringLiteral("Abastecer")));
        test::await(ColetasNotesStore::remove(QStringLiteral("no-such")));
        QCOMPARE(cst::textsOf(test::await(ColetasNotesStore::list())), newestFirst);
        test::await(ColetasNotesStore::remove(a.text("id")));
        QCOMPARE(cst::textsOf(test::await(ColetasNotesStore::list())),
                 (QStringList{"Conferir lona", "Abastecer"}));
    }

    // Two changes started together both stay: each waits for the other's write.
    void overlappingWritesAreKept() {
        test::ColetasTestEnv env;
        cst::runTogether(ColetasNotesStore::add(QStringLiteral("um")),
                         ColetasNotesStore::add(QStringLiteral("dois")));
        QCOMPARE(test::await(ColetasNotesStore::list()).size(), 2);
        cst::runTogether(ColetasOfflineQueue::enqueue(JsonObject::parse(R"({"n":1})")),
                         ColetasOfflineQueue::enqueue(JsonObject::parse(R"({"n":2})")));
        QCOMPARE(test::await(ColetasOfflineQueue::count()), 2);
    }

    void notesSurviveARestart() {
        test::ColetasTestEnv env;
        test::await(ColetasNotesStore::add(QStringLiteral("primeira")));
        test::await(ColetasNotesStore::add(QStringLiteral("segunda")));
        PreferenceStore::waitForPendingWrites();
        PreferenceStore::resetForTests();
        QCOMPARE(cst::textsOf(test::await(ColetasNotesStore::list())), (QStringList{"segunda", "primeira"}));
    }
};

VK_TEST_CLASS(ColetasLocalStoresTest)
#include "test_coletas_local_stores.moc"
