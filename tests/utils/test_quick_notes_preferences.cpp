/*
 * Checks how the quick note and its pinned flag are kept: delayed saving while typing, an
 * immediate flush, loading, and a retry after a failed write. Most tests replace the storage by a
 * recording one in memory, and a fake clock moves the delay without waiting. The last test leaves
 * the real storage in place and goes through LocalAppConfigStore to a temporary home.
 */
#include "core/config/local_app_config_store.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "utils/quick_notes_preferences.h"

#include <QTest>

#include <stdexcept>

using namespace vk;

namespace {

// Storage in memory that logs write attempts and can be told to fail. The installed callbacks
// point back to this object, so it has to stay in place for as long as they may be called.
struct RecordingStore {
    QList<QPair<QString, QString>> writes;
    int failuresLeft = 0;
    QMap<QString, QString> stored;

    void install() {
        QuickNotesPreferences::setStorageForTests(
            [this](QString key, QString value) -> QCoro::Task<void> {
                // Logged before the failure check, so a failed attempt counts too; the retry test
                // relies on this when it expects two writes.
                writes.append({key, value});
                if (failuresLeft > 0) {
                    --failuresLeft;
                    throw std::runtime_error("disk full");
                }
                stored.insert(key, value);
                co_return;
            },
            [this](QString key) -> QCoro::Task<std::optional<QString>> {
                // A missing key is reported as nullopt and not as an empty text, which lets
                // readPinned tell "absent" from "blank".
                if (!stored.contains(key)) co_return std::nullopt;
                co_return stored.value(key);
            });
    }
};

}  // namespace

class QuickNotesPreferencesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { QuickNotesPreferences::resetForTests(); }
    void cleanup() {
        QuickNotesPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
    }

    void aBurstOfTypingWritesOnce400msAfterTheLastKey() {
        test::FakeClock clock;
        RecordingStore store;
        store.install();
        test::await(QuickNotesPreferences::ensureLoaded());
        QuickNotesPreferences::notifyTextChanged(QStringLiteral("a"));
        clock.advance(100);
        QuickNotesPreferences::notifyTextChanged(QStringLiteral("ab"));
        clock.advance(399);
        QuickNotesPreferences::notifyTextChanged(QStringLiteral("abc"));
        // Each key restarts the 400 ms. The keys come at 0, 100 and 499 ms, so at 898 ms nothing
        // is written yet and the write falls at 899 ms, once and with the last text.
        clock.advance(399);
        QVERIFY(store.writes.isEmpty());
        clock.advance(1);
        QCOMPARE(store.writes.size(), 1);
        // The key is spelled out here instead of using the constant, so a changed constant, which
        // would leave saved notes unread, fails this test.
        QCOMPARE(store.writes.first(), qMakePair(QStringLiteral("quick_notes_text"), QStringLiteral("abc")));
        clock.advance(5000);
        QCOMPARE(store.writes.size(), 1);
    }

    void readPinned_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("true") << "true" << false << true;
        // Blanks and case are ignored, but only the word "true" pins the note; "yes" does not.
        QTest::newRow("capitals and blanks") << "  TRUE " << false << true;
        QTest::newRow("false") << "false" << false << false;
        QTest::newRow("other word") << "yes" << false << false;
        QTest::newRow("blank") << "  " << false << false;
        QTest::newRow("absent") << "" << true << false;
    }
    void readPinned() {
        QFETCH(QString, stored);
        QFETCH(bool, absent);
        QFETCH(bool, pinned);
        RecordingStore store;
        if (!absent) store.stored.insert(QuickNotesPreferences::kPinnedKey, stored);
        store.install();
        test::await(QuickNotesPreferences::ensureLoaded());
        QCOMPARE(QuickNotesPreferences::pinned(), pinned);
    }

    void aFailedWriteKeepsTheTextAndTheNextWriteTriesAgain() {
        test::FakeClock clock;
        RecordingStore store;
        store.failuresLeft = 1;
        store.install();
        QuickNotesPreferences::notifyTextChanged(QStringLiteral("ligar fornecedor"));
        // The exception reaches the caller of flush, while the text stays in memory and still
        // counts as unsaved. That is why the second flush writes it again without any new typing.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::await(QuickNotesPreferences::flush()));
        QCOMPARE(QuickNotesPreferences::text(), QStringLiteral("ligar fornecedor"));
        test::await(QuickNotesPreferences::flush());
        QCOMPARE(store.stored.value(QuickNotesPreferences::kTextKey), QStringLiteral("ligar fornecedor"));
        QCOMPARE(store.writes.size(), 2);
    }

    void blanksAreStoredAsTyped() {
        test::FakeClock clock;
        RecordingStore store;
        store.install();
        // A note of blanks only is neither trimmed nor taken for an empty one.
        QuickNotesPreferences::notifyTextChanged(QStringLiteral("   "));
        test::await(QuickNotesPreferences::flush());
        QCOMPARE(store.stored.value(QuickNotesPreferences::kTextKey), QStringLiteral("   "));
    }

    void theNoteSurvivesARestart() {
        test::TempHome home;
        LocalAppConfigStore::resetForTests();
        QuickNotesPreferences::notifyTextChanged(QStringLiteral("Comprar fio\nde cobre"));
        test::await(QuickNotesPreferences::flush());
        test::await(QuickNotesPreferences::setPinned(true));
        // The config store writes in the background. Without this wait the reset below could come
        // before the file is complete.
        LocalAppConfigStore::waitForPendingWrites();

        // Both layers keep values in memory, so both are reset; otherwise the load could be
        // answered without reading the file.
        LocalAppConfigStore::resetForTests();
        QuickNotesPreferences::resetForTests();
        test::await(QuickNotesPreferences::ensureLoaded());
        QCOMPARE(QuickNotesPreferences::text(), QStringLiteral("Comprar fio\nde cobre"));
        QVERIFY(QuickNotesPreferences::pinned());
    }
};

VK_TEST_CLASS(QuickNotesPreferencesTest)
#include "test_quick_notes_preferences.moc"
