/*
 * Drives a quick notes controller on a fake clock and checks when its panel closes by itself, what
 * it writes to preferences and which tab it shows. Before a test runs, the preference storage is
 * replaced by two lambdas: a write lands in m_writes as key=value, and a read finds nothing. The
 * tests then advance the clock by hand and look at the state, so the five second limit is checked
 * to the millisecond without waiting.
 */
#include "core/app_lifecycle.h"
#include "core/auth/permission_service.h"
#include "presentation/features/quick_notes/controller/quick_notes_controller.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/quick_notes_preferences.h"

#include <QTest>

using namespace vk;

class QuickNotesControllerTest : public QObject {
    Q_OBJECT

    QStringList m_writes;
    // The focus probe reads this on each call, so a test can change it after the controller is
    // built. Set it before calling focusChanged, so that probe and notification agree.
    bool m_focused = false;

    // Waits for load to finish, so a test never starts on a half-loaded controller. The probe
    // captures this and reports the keyboard as hidden throughout.
    std::unique_ptr<QuickNotesController> make() {
        QuickNotesController::ViewProbe probe;
        probe.fieldHasFocus = [this] { return m_focused; };
        probe.keyboardShown = [] { return false; };
        auto controller = std::make_unique<QuickNotesController>(probe);
        test::await(controller->load());
        return controller;
    }

  private Q_SLOTS:
    void init() {
        m_writes.clear();
        m_focused = false;
        QuickNotesPreferences::resetForTests();
        QuickNotesPreferences::setStorageForTests(
            [this](QString key, QString value) -> QCoro::Task<void> {
                m_writes << key + QLatin1Char('=') + value;
                co_return;
            },
            [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        PermissionService::resetForTests();
    }
    void cleanup() {
        // Both classes are reached through static calls, so what one test sets could otherwise
        // reach the next.
        QuickNotesPreferences::resetForTests();
        PermissionService::resetForTests();
    }

    void anIdleUnpinnedNoteClosesAfterFiveSeconds() {
        test::FakeClock clock;
        auto notes = make();
        notes->openPanel();
        QVERIFY(notes->state().open);
        QCOMPARE(notes->state().panelHeight(), 280);
        QVERIFY(!notes->state().showsEpiTab);
        // Checks both sides of the limit: still open at 4999 ms, closed at 5000 ms.
        clock.advance(4999);
        QVERIFY(notes->state().open);
        clock.advance(1);
        QVERIFY(!notes->state().open);
        // Closing writes the text even when it is empty, and writes nothing else.
        QCOMPARE(m_writes, QStringList{"quick_notes_text="});
    }

    void aFocusedFieldKeepsThePanelOpen() {
        test::FakeClock clock;
        auto notes = make();
        notes->openPanel();
        m_focused = true;
        notes->focusChanged(true);
        QVERIFY(!notes->autoCollapseArmed());
        clock.advance(20000);
        QVERIFY(notes->state().open);
        // Losing the focus starts the five seconds again.
        m_focused = false;
        notes->focusChanged(false);
        clock.advance(4000);
        notes->textChanged(QStringLiteral("x"));  // typing restarts them
        clock.advance(4000);
        QVERIFY(notes->state().open);
        // The focus was lost at 0 and the typing came at 4000, so the panel is open at 8000 and
        // closes at 9000.
        clock.advance(1000);
        QVERIFY(!notes->state().open);
    }

    void pinningStopsTheAutoCollapse() {
        test::FakeClock clock;
        auto notes = make();
        notes->openPanel();
        test::await(notes->togglePinned());
        QVERIFY(notes->state().pinned);
        QVERIFY(m_writes.contains(QStringLiteral("quick_notes_pinned=true")));
        clock.advance(60000);
        QVERIFY(notes->state().open);
        // Unpinning starts a full five seconds, although the panel has already been open for a
        // minute.
        test::await(notes->togglePinned());
        clock.advance(5000);
        QVERIFY(!notes->state().open);
    }

    void theEpiTabNeverClosesByItself() {
        test::FakeClock clock;
        PermissionService::setFromLogin(false, {QuickNotesController::kEpiPermission}, true,
                                        QStringLiteral("x"));
        auto notes = make();
        notes->openPanel();
        QVERIFY(notes->state().showsEpiTab);
        notes->selectTab(1);
        QCOMPARE(notes->state().panelHeight(), 420);
        clock.advance(60000);
        QVERIFY(notes->state().open);
        // Without the permission the note shows whatever tab was chosen.
        test::await(notes->closePanel());
        PermissionService::resetForTests();
        notes->openPanel();
        // The test never selects tab 0 itself: with the permission gone, tab 0 and its height of
        // 280 show although tab 1 was chosen before.
        QCOMPARE(notes->state().visibleTab(), 0);
        QCOMPARE(notes->state().panelHeight(), 280);
    }

    void deactivationWritesAtOnce() {
        test::FakeClock clock;
        auto notes = make();
        notes->openPanel();
        notes->textChanged(QStringLiteral("ligar"));
        QVERIFY(m_writes.isEmpty());
        AppLifecycle::instance().announce(Qt::ApplicationInactive);
        // Turns the event loop without moving the fake clock, so the write cannot be one that
        // waits for that clock.
        QCoreApplication::processEvents();
        QCOMPARE(m_writes, QStringList{"quick_notes_text=ligar"});
        QVERIFY(notes->state().hasNote);
        // A delayed save still pending after the typing would show up here as a second write.
        clock.advance(1000);
        QCOMPARE(m_writes.size(), 1);
    }

    void aBlankNoteHasNoDot() {
        test::FakeClock clock;
        auto notes = make();
        notes->textChanged(QStringLiteral("   "));
        QVERIFY(!notes->state().hasNote);
    }
};

VK_TEST_CLASS(QuickNotesControllerTest)
#include "test_quick_notes_controller.moc"
