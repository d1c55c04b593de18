#pragma once

#include <QObject>

#include <utility>

namespace vk {

// The signal half of every screen controller. A template cannot carry Q_OBJECT, so the
// state's type lives in StateController<State> below and the signal lives here.
class StateControllerBase : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  Q_SIGNALS:
    // The state was replaced by a different value; read it again with state().
    void stateChanged();
};

// A controller owns one immutable state value. setState replaces it and emits stateChanged
// only when the new value differs, so views repaint once per real change and a no-op update
// (a search answering what is already shown) costs nothing. State types need operator==
// (a defaulted one is enough).
template <class State>
class StateController : public StateControllerBase {
  public:
    explicit StateController(State initial = State{}, QObject* parent = nullptr)
        : StateControllerBase(parent), m_state(std::move(initial)) {}

    const State& state() const { return m_state; }

  protected:
    // Returns whether the state changed (and the signal went out).
    bool setState(State next) {
        if (next == m_state) return false;
        m_state = std::move(next);
        Q_EMIT stateChanged();
        return true;
    }

    // Copy, change, replace: `update([](State& s) { s.loading = true; });`
    template <class Fn>
    bool update(Fn&& change) {
        State next = m_state;
        std::forward<Fn>(change)(next);
        return setState(std::move(next));
    }

  private:
    State m_state;
};

}  // namespace vk
