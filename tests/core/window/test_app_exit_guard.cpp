/*
 * Drives AppExitGuard through fake hooks, so that no window opens and no process ends: each hook
 * counts its call in a FakeQuestion and the tests read those counters. A test starts a close with
 * spawn(), which runs the guard as far as its first wait, then answers the question or moves the
 * FakeClock, and then checks the flags. Platform exit requests go through request(), which writes
 * the verdict to an ExitRequest the test still holds. The FakeQuestion has to be declared before
 * the guard, because the hooks refer to it.
 */
#include "core/async/spawn.h"
#include "core/window/app_exit_guard.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::FakeClock;

namespace {

// The question as the test answers it: each ask waits until answer() or dismiss().
struct FakeQuestion {
    int asked = 0;
    int dismissed = 0;
    int ended = 0;
    int updaterSteps = 0;
    bool canAsk = true;
    bool throwOnAsk = false;
    // The newest question's answer. It stays set after the guard stops waiting, which lets a test
    // send a late one.
    std::shared_ptr<ExitAnswer> open;

    void answer(bool sim) {
        if (open) open->finish(sim);
    }
};

// Holds the answer by value, so it lives as long as the waiting coroutine even if a newer question
// replaces q.open.
QCoro::Task<bool> waitFor(std::shared_ptr<ExitAnswer> answer) {
    const bool value = co_await answer->wait();
    co_return value;
}

// The co_return that is not reached makes this a coroutine: the exception is kept in the task and
// comes out at the co_await, not at the call.
QCoro::Task<bool> failingAsk() {
    throw std::runtime_error("sem janela");
    co_return false;
}

QCoro::Task<void> noStep() {
    co_return;
}

AppExitGuard::Hooks hooksFor(FakeQuestion& q) {
    AppExitGuard::Hooks hooks;
    hooks.canAsk = [&q] { return q.canAsk; };
    // A plain lambda that hands back a task, so the count goes up at the call itself, also when
    // the question then fails.
    hooks.ask = [&q]() -> QCoro::Task<bool> {
        ++q.asked;
        if (q.throwOnAsk) return failingAsk();
        q.open = std::make_shared<ExitAnswer>();
        return waitFor(q.open);
    };
    // Dismissing answers no, which wakes the coroutine still waiting on the question.
    hooks.dismissQuestion = [&q] {
        ++q.dismissed;
        q.answer(false);
    };
    hooks.updaterExitStep = [&q]() -> QCoro::Task<void> {
        ++q.updaterSteps;
        return noStep();
    };
    hooks.endProcess = [&q] { ++q.ended; };
    return hooks;
}

// Records the platform exit request's answer.
struct ExitRequest {
    bool done = false;
    bool exit = false;
};
// Sets done last; a request still waiting shows done as false, apart from one refused with exit
// false.
QCoro::Task<void> request(AppExitGuard* guard, std::shared_ptr<ExitRequest> out) {
    const bool exit = co_await guard->requestAppExit();
    out->exit = exit;
    out->done = true;
}

}  // namespace

class AppExitGuardTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void refusedLeavesNoFlagsAndAsksAgain() {
        FakeClock clock;
        FakeQuestion q;
        AppExitGuard guard(hooksFor(q));
        spawn(guard.onWindowClose());
        QCOMPARE(q.asked, 1);
        QVERIFY(guard.closingInProgress());
        QVERIFY(guard.hasPendingConfirmation());
        q.answer(false);
        clock.advance(10);
        QVERIFY(!guard.closingInProgress());
        QVERIFY(!guard.immediateExit());
        QVERIFY(!guard.hasPendingConfirmation());
        QVERIFY(!guard.hasLastCloseAttempt());
        QCOMPARE(q.ended, 0);

        // A close shortly after a refusal is a fresh question, not a double close.
        clock.advance(200);
        // This close comes 210 ms after the refusal, inside the one-second window of a double
        // close, and still asks.
        spawn(guard.onWindowClose());
        QCOMPARE(q.asked, 2);
        QCOMPARE(q.ended, 0);
        q.answer(false);
        clock.advance(10);
    }

    void simExitsAndStartsTheUpdaterStep() {
        FakeClock clock;
        FakeQuestion q;
        AppExitGuard guard(hooksFor(q));
        // The count is static and carries over between tests, so only its growth is compared.
        const int simBefore = AppExitGuard::simAnswerCount();
        spawn(guard.onWindowClose());
        q.answer(true);
        clock.advance(10);
        QCOMPARE(q.updaterSteps, 1);
        QCOMPARE(q.ended, 1);
        QVERIFY(guard.immediateExit());
        QCOMPARE(AppExitGuard::simAnswerCount(), simBefore + 1);

        // Once decided, the platform's request and later closes pass without asking.
        auto out = std::make_shared<ExitRequest>();
        spawn(request(&guard, out));
        QVERIFY(out->done);
        QVERIFY(out->exit);
        spawn(guard.onWindowClose());
        QCOMPARE(q.asked, 1);
        // The second end comes from the later close; the platform request in between added none.
        QCOMPARE(q.ended, 2);
    }

    void noAnswerInEightSecondsIsNo() {
        FakeClock clock;
        FakeQuestion q;
        AppExitGuard guard(hooksFor(q));
        spawn(guard.onWindowClose());
        // One millisecond before the limit the close is still in progress; the next one turns it
        // into a no.
        clock.advance(AppExitGuard::kQuestionLimitMs - 1);
        QVERIFY(guard.closingInProgress());
        clock.advance(1);
        clock.advance(0);
        QVERIFY(!guard.closingInProgress());
        QVERIFY(!guard.immediateExit());
        QCOMPARE(q.dismissed, 0);  // the question stays on screen

        // A late "Sim" is only logged.
        const int simBefore = AppExitGuard::simAnswerCount();
        q.answer(true);
        clock.advance(10);
        QCOMPARE(AppExitGuard::simAnswerCount(), simBefore + 1);
        QCOMPARE(q.ended, 0);
        QCOMPARE(q.updaterSteps, 0);
        QVERIFY(!guard.immediateExit());
    }

    void secondCloseWithinASecondForcesTheExit() {
        FakeClock clock;
        FakeQuestion q;
        AppExitGuard guard(hooksFor(q));
        spawn(guard.onWindowClose());
        clock.advance(500);
        spawn(guard.onWindowClose());
        QCOMPARE(q.dismissed, 1);
        QCOMPARE(q.ended, 1);
        QVERIFY(guard.immediateExit());
        QVERIFY(!guard.closingInProgress());
        // Lets the dismissed first question finish: its no must neither end the process a second
        // time nor ask again.
        clock.advance(10);
        QCOMPARE(q.asked, 1);
        QCOMPARE(q.ended, 1);
    }

    void closeWhileAskingForcesTheExit() {
        FakeClock clock;
        FakeQuestion q;
        AppExitGuard guard(hooksFor(q));
        spawn(guard.onWindowClose());
        // Three seconds is past the double-close window but before the time limit, so it is the
        // open question that makes this close force the exit.
        clock.advance(3000);
        spawn(guard.onWindowClose());
        QCOMPARE(q.dismissed, 1);
        QCOMPARE(q.ended, 1);
        QVERIFY(guard.immediateExit());
    }

    void platformRequestWhileClosingIsCancelled() {
        FakeClock clock;
        FakeQuestion q;
        AppExitGuard guard(hooksFor(q));
        spawn(guard.onWindowClose());
        auto out = std::make_shared<ExitRequest>();
        spawn(request(&guard, out));
        // Answered at once with a no, without waiting for the open question.
        QVERIFY(out->done);
        QVERIFY(!out->exit);
        QCOMPARE(q.asked, 1);
        q.answer(false);
        clock.advance(10);
    }

    void platformRequestsShareOneQuestion() {
        FakeClock clock;
        FakeQuestion q;
        AppExitGuard guard(hooksFor(q));
        auto first = std::make_shared<ExitRequest>();
        auto second = std::make_shared<ExitRequest>();
        spawn(request(&guard, first));
        // The second request joins the question of the first, and one yes settles both.
        spawn(request(&guard, second));
        QCOMPARE(q.asked, 1);
        q.answer(true);
        clock.advance(10);
        QVERIFY(first->done && first->exit);
        QVERIFY(second->done && second->exit);
        QCOMPARE(q.ended, 0);  // the platform ends the process itself
    }

    void noScreenOrFailingQuestionExits_data() {
        QTest::addColumn<bool>("canAsk");
        QTest::addColumn<bool>("throws");
        QTest::newRow("nowhere to ask") << false << false;
        QTest::newRow("question fails") << true << true;
    }
    void noScreenOrFailingQuestionExits() {
        QFETCH(bool, canAsk);
        QFETCH(bool, throws);
        FakeClock clock;
        FakeQuestion q;
        // With canAsk false no question is opened; with throwOnAsk it is opened and fails. Both
        // end the process.
        q.canAsk = canAsk;
        q.throwOnAsk = throws;
        AppExitGuard guard(hooksFor(q));
        spawn(guard.onWindowClose());
        clock.advance(10);
        QCOMPARE(q.ended, 1);
        QVERIFY(guard.immediateExit());
    }
};

VK_TEST_CLASS(AppExitGuardTest)
#include "test_app_exit_guard.moc"
