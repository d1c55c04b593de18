/*
 * Checks that spawn() ties a coroutine's continuation to an owner object, and that RequestTicket
 * lets a newer request displace older ones. A FakeClock stands in for the real one, so the
 * sleeping coroutines finish when a test advances it, in an order the test controls. Each test
 * creates the clock before it spawns anything, because the coroutines take their sleep from
 * Clock::instance().
 */
#include "core/async/guarded_spawn.h"
#include "core/async/spawn.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vk;

namespace {
QCoro::Task<int> answerAfter(qint64 ms, int value) {
    co_await Clock::instance().sleep(ms);
    co_return value;
}

// Throws after the wait, so the error arrives through the spawned task and not from the call that
// created it.
QCoro::Task<int> failAfter(qint64 ms) {
    co_await Clock::instance().sleep(ms);
    throw std::runtime_error("falhou");
}

QCoro::Task<void> waitFor(qint64 ms) {
    co_await Clock::instance().sleep(ms);
}

// Something a screen owns; reading `seen` after the owner is gone is what ASan would catch.
struct Owner : QObject {
    int seen = 0;
    int errors = 0;
};

struct SearchState {
    QString query;
    QList<int> rows;
    bool operator==(const SearchState&) const = default;
};

// A search that starts a load per typed text; each answer arrives after its own delay.
class Search : public StateController<SearchState> {
  public:
    int applied = 0;
    void type(const QString& query, qint64 answerAfterMs, int answer) {
        update([&](SearchState& s) { s.query = query; });
        // The ticket is taken before the load starts and captured by value, so each answer can
        // tell whether a later type() has displaced it.
        const auto ticket = m_ticket.next();
        spawn(this, answerAfter(answerAfterMs, answer), [this, ticket](int value) {
            if (!m_ticket.isLatest(ticket)) return;
            ++applied;
            update([&](SearchState& s) { s.rows = {value}; });
        });
    }
    // Makes the tickets handed out so far stale without starting a new load, so answers still on
    // their way are dropped.
    void reset() { m_ticket.invalidate(); }

  private:
    RequestTicket m_ticket;
};
}  // namespace

class GuardedSpawnTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void deliversWhileTheOwnerLives() {
        test::FakeClock clock;
        Owner owner;
        spawn(&owner, answerAfter(100, 7), [&owner](int v) { owner.seen = v; });
        QCOMPARE(owner.seen, 0);
        clock.advance(100);
        QCOMPARE(owner.seen, 7);
    }

    void dropsTheContinuationOnceTheOwnerIsDeleted() {
        test::FakeClock clock;
        auto owner = std::make_unique<Owner>();
        Owner* raw = owner.get();
        bool ran = false;
        // The three spawns cover a value, an error and a void continuation. The flag lives in the
        // test, so it can still be read after the owner is freed.
        spawn(raw, answerAfter(100, 7), [raw, &ran](int v) {
            ran = true;
            raw->seen = v;  // would write freed memory
        });
        spawn(raw, failAfter(50), {}, [raw, &ran](std::exception_ptr) {
            ran = true;
            ++raw->errors;
        });
        spawn(raw, waitFor(80), [raw, &ran] {
            ran = true;
            raw->seen = -1;
        });
        owner.reset();
        // 200 ms goes past the waits of 50, 80 and 100 ms, so each continuation has had its chance
        // to run.
        clock.advance(200);
        QVERIFY(!ran);
    }

    void failuresGoToOnErrorOrTheHandler() {
        test::FakeClock clock;
        Owner owner;
        QString message;
        spawn(
            &owner, failAfter(10), [&owner](int) { owner.seen = 1; },
            [&](std::exception_ptr e) {
                try {
                    std::rethrow_exception(e);
                } catch (const std::exception& ex) {
                    message = QString::fromUtf8(ex.what());
                }
            });
        int unhandled = 0;
        setUnhandledErrorHandler([&](std::exception_ptr) { ++unhandled; });
        // With no error callback given, this failure goes to the process-wide handler.
        spawn(&owner, failAfter(10), [&owner](int) { owner.seen = 2; });
        clock.advance(10);
        // Removed before the comparisons, since a failing QCOMPARE returns at once and would leave
        // a handler referring to a dead local.
        setUnhandledErrorHandler({});
        QCOMPARE(owner.seen, 0);
        QCOMPARE(message, QStringLiteral("falhou"));
        QCOMPARE(unhandled, 1);
    }

    // Three texts typed one after another; the answers arrive second, third, first.
    void onlyTheLatestOfOverlappingLoadsApplies() {
        test::FakeClock clock;
        Search search;
        search.type(QStringLiteral("j"), 300, 1);
        search.type(QStringLiteral("jo"), 100, 2);
        search.type(QStringLiteral("joa"), 200, 3);
        // At 100 ms the answer 2 for "jo" arrives and is dropped, as "joa" holds the latest
        // ticket. At 200 ms the answer 3 is applied. At 300 ms the answer 1 for "j" comes last and
        // must not overwrite it.
        clock.advance(100);
        QCOMPARE(search.state().rows, QList<int>{});
        clock.advance(100);
        QCOMPARE(search.state().rows, QList<int>{3});
        clock.advance(100);
        QCOMPARE(search.state().rows, QList<int>{3});
        QCOMPARE(search.state().query, QStringLiteral("joa"));
        QCOMPARE(search.applied, 1);
    }

    void invalidatedTicketsApplyNothing() {
        test::FakeClock clock;
        Search search;
        search.type(QStringLiteral("a"), 50, 1);
        search.reset();
        clock.advance(50);
        QCOMPARE(search.applied, 0);
        RequestTicket ticket;
        const auto first = ticket.next();
        QVERIFY(ticket.isLatest(first));
        const auto second = ticket.next();
        QVERIFY(!ticket.isLatest(first));
        QVERIFY(ticket.isLatest(second));
    }
};

VK_TEST_CLASS(GuardedSpawnTest)
#include "test_guarded_spawn.moc"
