#include "core/async/guarded_spawn.h"
#include "core/async/owned_task.h"
#include "core/async/spawn.h"
#include "core/time/clock.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>

using namespace vk;

namespace {
QCoro::Task<int> answerLater(qint64 ms, int value) {
    co_await Clock::instance().sleep(ms);
    co_return value;
}

// Counts how many of its kind are alive: a frame destroyed where it waits runs its locals'
// destructors.
struct Local {
    static inline int alive = 0;
    Local() { ++alive; }
    ~Local() { --alive; }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
};

// A screen-like owner whose coroutine writes its members after each wait: with the owner freed,
// any such write is what the sanitizer catches.
class Screen : public QObject {
  public:
    int steps = 0;
    int result = 0;

    OwnedTask<int> load(qint64 ms) {
        Local local;
        const int first = co_await answerLater(ms, 2);
        ++steps;
        const int second = co_await answerLater(ms, 3);
        ++steps;
        result = first * second;
        co_return result;
    }

    OwnedTask<void> fail(qint64 ms) {
        co_await Clock::instance().sleep(ms);
        throw std::runtime_error("falhou");
    }
};

// What a dialog helper is handed: the screen it works for, among plain values.
struct Carrying {
    QPointer<Screen> screen;
    int count = 0;
    QObject* taskOwner() const { return screen.data(); }
};

QCoro::Task<int> awaitPlain(OwnedTask<int> task) {
    co_return co_await std::move(task);
}

// A child whose destructor finishes the wait its parent's coroutine is in, as a dialog's event
// loop or a reply deleted with its screen does.
class Waker : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    std::function<void()> onDestroy;
    ~Waker() override {
        if (onDestroy) onDestroy();
    }
  Q_SIGNALS:
    void woke();
};
}  // namespace

class OwnedTaskTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void runsToTheEndWhileTheOwnerLives() {
        test::FakeClock clock;
        Screen screen;
        int seen = 0;
        spawn(&screen, screen.load(10), [&seen](int v) { seen = v; });
        clock.advance(10);
        QCOMPARE(screen.steps, 1);
        clock.advance(10);
        QCOMPARE(screen.steps, 2);
        QCOMPARE(seen, 6);
        QCOMPARE(Local::alive, 0);
    }

    // The owner goes at each of the coroutine's waits in turn.
    void endsWhereItWaitsOnceTheOwnerIsGone_data() {
        QTest::addColumn<int>("waitsPassed");
        QTest::newRow("first wait") << 0;
        QTest::newRow("second wait") << 1;
    }
    void endsWhereItWaitsOnceTheOwnerIsGone() {
        QFETCH(int, waitsPassed);
        test::FakeClock clock;
        auto screen = std::make_unique<Screen>();
        bool thenRan = false;
        bool errorRan = false;
        spawn(
            screen.get(), screen->load(10), [&thenRan](int) { thenRan = true; },
            [&errorRan](std::exception_ptr) { errorRan = true; });
        for (int i = 0; i < waitsPassed; ++i) clock.advance(10);
        QCOMPARE(screen->steps, waitsPassed);
        QCOMPARE(Local::alive, 1);
        screen.reset();
        clock.advance(100);
        QCOMPARE(Local::alive, 0);
        QVERIFY(!thenRan);
        QVERIFY(!errorRan);
    }

    void aPlainAwaiterLearnsTheOwnerIsGone() {
        test::FakeClock clock;
        auto screen = std::make_unique<Screen>();
        bool gone = false;
        int value = 0;
        auto outer = [&]() -> QCoro::Task<void> {
            try {
                value = co_await awaitPlain(screen->load(10));
            } catch (const OwnerGone&) {
                gone = true;
            }
        };
        spawn(outer());
        screen.reset();
        clock.advance(100);
        QVERIFY(gone);
        QCOMPARE(value, 0);
    }

    void errorsReachTheAwaiterAndTheConversionKeepsTheValue() {
        test::FakeClock clock;
        Screen screen;
        QString message;
        spawn(&screen, screen.fail(5), {}, [&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                message = QString::fromUtf8(ex.what());
            }
        });
        int converted = 0;
        QCoro::Task<int> plain = screen.load(5);
        auto reader = [&](QCoro::Task<int> task) -> QCoro::Task<void> {
            converted = co_await std::move(task);
        };
        spawn(reader(std::move(plain)));
        clock.advance(5);
        clock.advance(5);
        QCOMPARE(message, QStringLiteral("falhou"));
        QCOMPARE(converted, 6);
    }

    // A lambda's owner is the QObject pointer it takes first.
    void aLambdaBelongsToItsFirstParameter() {
        test::FakeClock clock;
        auto screen = std::make_unique<Screen>();
        int after = 0;
        auto body = [&after](Screen* owner) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++after;
            owner->steps = 99;
        };
        spawn(body(screen.get()));
        auto kept = std::make_unique<Screen>();
        spawn(body(kept.get()));
        screen.reset();
        clock.advance(10);
        QCOMPARE(after, 1);
        QCOMPARE(kept->steps, 99);
    }

    // The owner is the first QObject the coroutine takes, wherever it stands among the
    // parameters and however it is spelt (pointer, QPointer, reference); one already null when
    // the coroutine starts leaves it unowned (a dialog helper called without a parent). Failing
    // a QObject, it is the widget the first struct it takes names (by value, reference or
    // pointer); a QObject taken as such comes before it.
    void theOwnerIsTheFirstQObjectTaken_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("ownerGoes");
        QTest::addColumn<int>("after");
        for (int form : {0, 1, 2, 4, 5, 6}) {
            QTest::addRow("form %d, owner gone", form) << form << true << 0;
            QTest::addRow("form %d, owner kept", form) << form << false << 1;
        }
        QTest::addRow("null owner") << 3 << true << 1;
        QTest::addRow("a QObject taken before the struct") << 7 << true << 1;
        QTest::addRow("a struct carrying no screen") << 8 << true << 1;
    }
    void theOwnerIsTheFirstQObjectTaken() {
        QFETCH(int, form);
        QFETCH(bool, ownerGoes);
        QFETCH(int, after);
        test::FakeClock clock;
        auto screen = std::make_unique<Screen>();
        auto other = std::make_unique<Screen>();
        int steps = 0;
        auto second = [&steps](int, Screen* owner, Screen* notTheOwner) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            owner->steps = 1;
            notTheOwner->steps = 1;
        };
        auto guarded = [&steps](QString, QPointer<Screen> owner) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            owner->steps = 1;
        };
        auto byReference = [&steps](Screen& owner, Screen* notTheOwner) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            owner.steps = 1;
            notTheOwner->steps = 1;
        };
        auto noParent = [&steps](QWidget* parent) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            if (parent) parent->hide();
        };
        auto carriedByValue = [&steps](int, Carrying context) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            if (context.screen) context.screen->steps = 1;  // none carried: unowned
        };
        auto carriedByReference = [&steps](const Carrying& context) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            context.screen->steps = 1;
        };
        auto carriedByPointer = [&steps](QString, const Carrying* context) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            context->screen->steps = 1;
        };
        auto carriedBeside = [&steps](Carrying context, Screen* owner) -> OwnedTask<void> {
            co_await Clock::instance().sleep(10);
            ++steps;
            owner->steps = context.count;
        };
        Carrying carrying{screen.get()};
        if (form == 0) spawn(second(7, screen.get(), other.get()));
        if (form == 1) spawn(guarded(QStringLiteral("x"), screen.get()));
        if (form == 2) spawn(byReference(*screen, other.get()));
        if (form == 3) spawn(noParent(nullptr));
        if (form == 4) spawn(carriedByValue(7, carrying));
        if (form == 5) spawn(carriedByReference(carrying));
        if (form == 6) spawn(carriedByPointer(QStringLiteral("x"), &carrying));
        if (form == 7) spawn(carriedBeside(carrying, other.get()));
        if (form == 8) spawn(carriedByValue(7, Carrying{}));
        if (ownerGoes) screen.reset();
        clock.advance(10);
        QCOMPARE(steps, after);
    }

    // A widget's destructor deletes its children after `destroyed`; a child that wakes the
    // owner's coroutine from its own destructor must find the owner gone already.
    void aChildWakingItsParentDuringTheParentsDestructionFindsItGone() {
        auto parent = std::make_unique<QWidget>();
        auto* waker = new Waker(parent.get());
        bool resumedIntoParent = false;
        QPointer<QWidget> seenParent;
        auto body = [&](QWidget* owner) -> OwnedTask<void> {
            co_await qCoro(waker, &Waker::woke);
            resumedIntoParent = true;
            seenParent = owner;
        };
        waker->onDestroy = [waker] { Q_EMIT waker->woke(); };
        spawn(body(parent.get()));
        parent.reset();
        QVERIFY(!resumedIntoParent);
    }
};

VK_TEST_CLASS(OwnedTaskTest)
#include "test_owned_task.moc"
