#pragma once

#include <QDateTime>
#include <QObject>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

// One answer that several waiters share: the exit question that is running, or the race
// between the question and its time limit.
class ExitAnswer : public QObject {
    Q_OBJECT
  public:
    bool isDone() const { return m_done; }
    bool value() const { return m_value; }
    // The first call decides and resumes every waiter at once; later ones change nothing.
    void finish(bool value);

    // co_await answer.wait(): the value, once decided. The answer must outlive the wait.
    struct Awaiter {
        ExitAnswer* answer;
        bool await_ready() const noexcept { return answer->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) { answer->m_waiters.push_back(waiter); }
        bool await_resume() const noexcept { return answer->m_value; }
    };
    Awaiter wait() { return Awaiter{this}; }

  private:
    bool m_done = false;
    bool m_value = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// The window-close guard: closing the main window or the platform's exit request asks
// "Deseja realmente fechar o aplicativo?" once, for at most 8 seconds (no answer is no); a
// second close within one second, or a close while the question is open, forces the exit;
// once the exit is decided every later close passes. The screen parts come in as hooks, so
// the states run without a window.
class AppExitGuard : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kQuestionLimitMs = 8000;
    static constexpr qint64 kDoubleCloseMs = 1000;

    struct Hooks {
        // False when there is no screen to ask on: the exit then goes on without a question.
        std::function<bool()> canAsk;
        // Shows the question; true only for "Sim". May throw: the exit then goes on.
        std::function<QCoro::Task<bool>()> ask;
        // Closes a question still on screen, answering it no.
        std::function<void()> dismissQuestion;
        // The updater's exit step; started, never waited for.
        std::function<QCoro::Task<void>()> updaterExitStep;
        // Lets pending writes finish and ends the process with code 0.
        std::function<void()> endProcess;
    };

    explicit AppExitGuard(Hooks hooks, QObject* parent = nullptr);

    // The user closed the main window (the close itself is held back).
    QCoro::Task<void> onWindowClose();
    // The platform asks whether the program may exit: true to exit, false to cancel.
    QCoro::Task<bool> requestAppExit();
    // The question, shared by every caller while it is open.
    QCoro::Task<bool> confirmExitOnce();

    bool closingInProgress() const { return m_closing; }
    bool immediateExit() const { return m_immediateExit; }
    bool hasPendingConfirmation() const { return m_pending != nullptr; }
    bool hasLastCloseAttempt() const { return m_lastCloseAttempt.has_value(); }

    // "Sim" answers given in this process; only for the log.
    static int simAnswerCount();

  private:
    QCoro::Task<void> runExitConfirmation(std::shared_ptr<ExitAnswer> pending);
    QCoro::Task<bool> askWithinLimit();
    bool isDoubleCloseAttempt();
    void forceWindowExit();
    void destroyWindow();

    Hooks m_hooks;
    bool m_closing = false;
    bool m_immediateExit = false;
    std::shared_ptr<ExitAnswer> m_pending;
    std::optional<QDateTime> m_lastCloseAttempt;
};

}  // namespace vk
