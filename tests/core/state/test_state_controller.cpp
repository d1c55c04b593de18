/*
 * Drives a state holder through a small subclass that turns its setState and update calls into
 * public put and rename, then watches the returned bool and the stateChanged signal together.
 */
#include "core/state/state_controller.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace vk;

namespace {
struct CounterState {
    int count = 0;
    QString label;
    // Equality covers both fields, so a rename that leaves count alone still counts as a change.
    bool operator==(const CounterState&) const = default;
};

class CounterController : public StateController<CounterState> {
  public:
    using StateController::StateController;
    bool put(CounterState s) { return setState(std::move(s)); }
    bool rename(const QString& label) {
        return update([&](CounterState& s) { s.label = label; });
    }
};
}  // namespace

class StateControllerTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void startsWithTheInitialState() {
        CounterController c(CounterState{3, QStringLiteral("três")});
        QCOMPARE(c.state().count, 3);
        QCOMPARE(c.state().label, QStringLiteral("três"));
    }

    void emitsOncePerRealChange() {
        CounterController c;
        QSignalSpy spy(&c, &StateControllerBase::stateChanged);
        QVERIFY(c.put({1, {}}));
        QCOMPARE(spy.count(), 1);
        QVERIFY(!c.put({1, {}}));  // the same value again: nothing
        QCOMPARE(spy.count(), 1);
        QVERIFY(c.rename(QStringLiteral("um")));
        QVERIFY(!c.rename(QStringLiteral("um")));
        // Four calls gave two signals: the first put and the first rename. Both repeats returned
        // false and stayed silent.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(c.state(), (CounterState{1, QStringLiteral("um")}));
    }

    void readersSeeTheNewStateInTheSignal() {
        CounterController c;
        // No state here holds -1, so the final check fails if the signal never arrives.
        int seen = -1;
        QObject::connect(&c, &StateControllerBase::stateChanged, &c, [&] { seen = c.state().count; });
        c.put({5, {}});
        QCOMPARE(seen, 5);
    }
};

VK_TEST_CLASS(StateControllerTest)
#include "test_state_controller.moc"
