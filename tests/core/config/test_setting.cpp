/*
 * Checks Setting, a typed value held in memory in front of a store of texts. A load takes the
 * stored text or keeps the fallback; a set puts the new value in force at once, then writes it,
 * and goes back if the write fails. Many tests use MemoryBackend as the store, and WriteGate holds
 * a write open so that the state in between can be seen. The last two tests go through the real
 * file stores, whose shared state is reset around each test.
 */
#include "core/config/local_app_config_store.h"
#include "core/config/setting.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/preference_setting.h"
#include "utils/preference_store.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace vk;
using vk::test::await;

// Holds a write until the test opens it.
class WriteGate : public QObject {
    Q_OBJECT
  public:
    // Wakes the coroutines already waiting on opened(). A signal is not remembered, so opening the
    // gate before a write has reached it would leave that write waiting.
    void open() { Q_EMIT opened(); }
  Q_SIGNALS:
    void opened();
};

namespace {
// A store in memory whose writes can be made to fail.
struct MemoryBackend {
    // Tests also read and edit this directly, going round the Setting, to tell what is stored from
    // what is in memory.
    QHash<QString, QString> values;
    bool failWrites = false;
    // Counts the calls to read, which shows whether a load was answered from memory.
    int reads = 0;

    // The three functions capture this, so the MemoryBackend must stay at its address and outlive
    // every Setting that uses them. The tests declare it before the Setting, and it is therefore
    // destroyed after it.
    SettingBackend backend() {
        SettingBackend b;
        // The key is taken by value because the coroutine's frame then owns a copy; a reference
        // could dangle after a suspension.
        b.read = [this](QString key) -> QCoro::Task<std::optional<QString>> {
            ++reads;
            const auto it = values.constFind(key);
            // A missing key answers nullopt, which differs from a stored empty text.
            co_return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
        };
        b.write = [this](QString key, QString text) -> QCoro::Task<bool> {
            if (failWrites) co_return false;
            values.insert(key, text);
            co_return true;
        };
        b.remove = [this](QString key) -> QCoro::Task<bool> {
            if (failWrites) co_return false;
            values.remove(key);
            co_return true;
        };
        return b;
    }
};
}  // namespace

class SettingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The real stores are reached through static calls, so what one test loaded would otherwise be
    // seen by the next.
    void init() {
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }
    void cleanup() {
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    void loadsOnceThenServesFromMemory() {
        MemoryBackend store;
        store.values.insert(QStringLiteral("k"), QStringLiteral("7"));
        Setting<int> s(store.backend(), QStringLiteral("k"), 3);
        // Before the first load the value is the fallback, 3, although the store already holds 7.
        QCOMPARE(s.value(), 3);
        QSignalSpy changed(&s, &SettingBase::changed);
        QCOMPARE(await(s.load()), 7);
        QCOMPARE(await(s.load()), 7);
        // Two loads, one read: the second was answered from memory. The single change is the step
        // from 3 to 7.
        QCOMPARE(store.reads, 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(s.isStored());
    }

    void unreadableTextKeepsTheFallback_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QStringLiteral(" TRUE ") << true;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        // The fallback is true in every row, so false can come only from the stored "0". Text that
        // is neither true nor false, like "talvez", counts as not readable and leaves true.
        QTest::newRow("garbage") << QStringLiteral("talvez") << true;
        QTest::newRow("blank") << QString() << true;
    }
    void unreadableTextKeepsTheFallback() {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        MemoryBackend store;
        store.values.insert(QStringLiteral("b"), stored);
        Setting<bool> s(store.backend(), QStringLiteral("b"), true);
        QCOMPARE(await(s.load()), expected);
    }

    void setEmitsOnlyOnRealChange() {
        MemoryBackend store;
        Setting<QString> s(store.backend(), QStringLiteral("t"), QStringLiteral("a"));
        QSignalSpy changed(&s, &SettingBase::changed);
        QVERIFY(await(s.set(QStringLiteral("b"))));
        // Setting the value already in force still answers true, but emits no change.
        QVERIFY(await(s.set(QStringLiteral("b"))));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(s.value(), QStringLiteral("b"));
        QCOMPARE(store.values.value(QStringLiteral("t")), QStringLiteral("b"));
        // Clearing removes the key from the store and goes back to the fallback "a", which is the
        // second change.
        QVERIFY(await(s.clear()));
        QCOMPARE(s.value(), QStringLiteral("a"));
        QCOMPARE(changed.count(), 2);
        QVERIFY(!store.values.contains(QStringLiteral("t")));
    }

    // The new value was in force while the write ran; the failure brings the old one back and
    // says so.
    void failedWriteKeepsTheOldValue() {
        MemoryBackend store;
        Setting<double> s(store.backend(), QStringLiteral("d"), 1.5);
        // A good write comes first, so the value to return to is the stored 2.25 and can be told
        // from the fallback 1.5.
        QVERIFY(await(s.set(2.25)));
        store.failWrites = true;
        QSignalSpy changed(&s, &SettingBase::changed);
        QSignalSpy failed(&s, &SettingBase::writeFailed);
        QVERIFY(!await(s.set(9.0)));
        // One change for 2.25 to 9.0 when the set began, one for 9.0 back to 2.25 when the write
        // failed.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(failed.count(), 1);
        // A refused clear() emits no change: the count stays at 2 and the stored value stays in
        // force.
        QVERIFY(!await(s.clear()));
        QCOMPARE(s.value(), 2.25);
        QCOMPARE(changed.count(), 2);
        QVERIFY(s.isStored());
    }

    // A page opened right after a toggle, while the store is still writing, reads the new value;
    // the change signal went out before the write ended.
    void valueIsInForceWhileTheWriteRuns() {
        MemoryBackend store;
        WriteGate gate;
        SettingBackend backend = store.backend();
        auto inner = backend.write;
        // After the wait, inner is reached through the lambda object, not the coroutine's frame,
        // so that object has to live until the write ends.
        backend.write = [&gate, inner](QString key, QString text) -> QCoro::Task<bool> {
            co_await qCoro(&gate, &WriteGate::opened);
            co_return co_await inner(std::move(key), std::move(text));
        };
        Setting<bool> s(backend, QStringLiteral("flag"), false);
        QSignalSpy changed(&s, &SettingBase::changed);
        bool done = false;
        bool answer = false;
        // The lambda captures nothing and gets pointers as arguments. Arguments are copied into
        // the coroutine's frame, while captures would be gone with the temporary lambda at the end
        // of this statement, with the write still waiting.
        auto running = [](Setting<bool>* setting, bool* answer, bool* done) -> QCoro::Task<void> {
            *answer = co_await setting->set(true);
            *done = true;
        }(&s, &answer, &done);
        // A QCoro task starts running when called, so set() has already gone as far as the closed
        // gate.
        QVERIFY(!done);
        QCOMPARE(s.value(), true);
        QCOMPARE(changed.count(), 1);
        // Loading during the write must not fetch the old state from the store: the answer is the
        // new value, and the read count stays 0 although nothing was loaded before.
        QCOMPARE(await(s.load()), true);
        QCOMPARE(store.reads, 0);
        gate.open();
        // The event loop may have to turn before the coroutine resumes, hence the retrying check.
        QTRY_VERIFY(done);
        QVERIFY(answer);
        // The end of a good write emits nothing more; the change was told when the value came into
        // force.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.values.value(QStringLiteral("flag")), QStringLiteral("true"));
    }

    // Two toggles in a row whose first write fails: the later value stays; when the later one
    // fails too, what the store holds comes back.
    void failedEarlierWriteLeavesTheLaterValue() {
        MemoryBackend store;
        store.values.insert(QStringLiteral("n"), QStringLiteral("1"));
        WriteGate first;
        WriteGate second;
        int calls = 0;
        SettingBackend backend = store.backend();
        // Both writes fail without touching the store, which holds "1" throughout. The first call
        // waits on one gate and the later one on the other, so the test picks when each failure
        // arrives.
        backend.write = [&](QString, QString) -> QCoro::Task<bool> {
            WriteGate* gate = ++calls == 1 ? &first : &second;
            co_await qCoro(gate, &WriteGate::opened);
            co_return false;
        };
        Setting<int> s(backend, QStringLiteral("n"), 0);
        QCOMPARE(await(s.load()), 1);
        bool firstDone = false;
        bool secondDone = false;
        const auto setTo = [](Setting<int>* setting, int value, bool* done) -> QCoro::Task<void> {
            co_await setting->set(value);
            *done = true;
        };
        // Neither call is awaited here, so the set to 3 is made while the set to 2 is still
        // unfinished.
        auto a = setTo(&s, 2, &firstDone);
        auto b = setTo(&s, 3, &secondDone);
        first.open();
        QTRY_VERIFY(firstDone);
        // The first failure must not bring 1 back over the newer 3.
        QCOMPARE(s.value(), 3);
        second.open();
        QTRY_VERIFY(secondDone);
        // The value goes back to 1, which is in the store, and not to 2, which was in force for a
        // while but never stored.
        QCOMPARE(s.value(), 1);
    }

    // A store that drops its copy (a test pointing it at another folder) is read again.
    void storeResetIsReadAgain() {
        MemoryBackend store;
        quint64 generation = 0;
        SettingBackend backend = store.backend();
        // The counter is captured by reference, so raising it later is seen by the Setting at its
        // next look.
        backend.generation = [&generation] { return generation; };
        store.values.insert(QStringLiteral("k"), QStringLiteral("5"));
        Setting<int> s(backend, QStringLiteral("k"), 1);
        QCOMPARE(await(s.load()), 5);
        store.values.clear();
        // Emptying the store alone changes nothing: the generation is the same, so 5 still comes
        // from memory.
        QCOMPARE(await(s.load()), 5);
        QSignalSpy changed(&s, &SettingBase::changed);
        ++generation;
        // A new generation makes the loaded state stale at once, before any read.
        QVERIFY(!s.isLoaded());
        // The key is gone by now, so the fallback 1 comes into force. That is one change, from 5
        // to 1, and the second read in all.
        QCOMPARE(await(s.load()), 1);
        QVERIFY(!s.isStored());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.reads, 2);
    }

    // The real stores: the file's place is taken by a folder, so no write can succeed.
    void unwritableConfigFileAnswersFalse() {
        vk::test::TempHome home;
        home.unsetEnv("USERPROFILE");
        Setting<bool> s(localAppConfigBackend(), QStringLiteral("ui_flag"), true);
        QVERIFY(await(s.set(false)));
        // Drops the store's copy in memory, so the next Setting has to get its value from the
        // file.
        LocalAppConfigStore::resetForTests();
        Setting<bool> reread(localAppConfigBackend(), QStringLiteral("ui_flag"), true);
        QCOMPARE(await(reread.load()), false);

        const QString path = LocalAppConfigStore::resolveFilePath();
        // The file must go first, because mkpath cannot make a folder where a file stands.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QSignalSpy failed(&reread, &SettingBase::writeFailed);
        QVERIFY(!await(reread.set(true)));
        // Back to false, which was read from the file, and not to the fallback true.
        QCOMPARE(reread.value(), false);
        QCOMPARE(failed.count(), 1);
    }

    void unwritablePreferenceFileAnswersFalse() {
        vk::test::TempHome home;
        Setting<QString> s(preferenceStoreBackend(), QStringLiteral("grupo/nome"), QString());
        // The accented letters and the slash in the key have to survive the way through the file.
        QVERIFY(await(s.set(QStringLiteral("Açaí"))));
        PreferenceStore::resetForTests();
        Setting<QString> reread(preferenceStoreBackend(), QStringLiteral("grupo/nome"), QString());
        QCOMPARE(await(reread.load()), QStringLiteral("Açaí"));

        const QString path = PreferenceStore::resolveFilePath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!await(reread.set(QStringLiteral("outro"))));
        QCOMPARE(reread.value(), QStringLiteral("Açaí"));
    }
};

VK_TEST_CLASS(SettingTest)
#include "test_setting.moc"
