/*
 * Decides whether the program may close, sharing one running question among its callers. Window
 * closes and platform exit requests both reach confirmExitOnce, which starts runExitConfirmation
 * on its own and waits on a shared ExitAnswer; askWithinLimit races the question against a timer
 * on a second one. A "Sim" in time sets m_immediateExit, which nothing clears, so later closes go
 * straight to destroyWindow. These coroutines can outlive the guard, so after a wait they check a
 * QPointer before touching members.
 */
#include "core/window/app_exit_guard.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace {

// Also raised by a "Sim" that comes too late, so it can exceed the number of confirmed exits.
int g_simAnswers = 0;

void logExit(const QString& line) {
    qDebug().noquote() << line;
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Takes the shared_ptr by value: the coroutine frame then keeps the answer alive for the whole
// wait, as Awaiter holds only a raw pointer.
QCoro::Task<bool> awaitAnswer(std::shared_ptr<ExitAnswer> answer) {
    const bool value = co_await answer->wait();
    co_return value;
}

// Shows the question and logs the click, even when it comes after the time limit; only the
// first outcome of the race counts.
QCoro::Task<void> askAndLog(std::function<QCoro::Task<bool>()> ask, std::shared_ptr<ExitAnswer> race) {
    bool sim = false;
    try {
        sim = co_await ask();
    } catch (const std::exception& e) {
        logExit(QString(QStringLiteral("[AppExit] dialogo: erro ") + QString::fromUtf8(e.what())));
        // A failed question counts as a yes, unless the time limit has already decided the race.
        race->finish(true);
        co_return;
    } catch (...) {
        logExit(QStringLiteral("[AppExit] dialogo: erro"));
        race->finish(true);
        co_return;
    }
    if (sim) {
        ++g_simAnswers;
        logExit(QString(QStringLiteral("[AppExit] dialogo: Sim clicado (total=") +
                        QString::number(g_simAnswers) + QStringLiteral(")")));
    } else {
        logExit(QStringLiteral("[AppExit] dialogo: Nao clicado"));
    }
    race->finish(sim);
}

QCoro::Task<void> runUpdaterExitStep(std::function<QCoro::Task<void>()> step) {
    try {
        co_await step();
    } catch (...) {
        logExit(QStringLiteral("[AppExit] updater: erro na etapa de saida"));
    }
}

}  // namespace

void ExitAnswer::finish(bool value) {
    if (m_done) return;
    // The state is set before the resumes because await_resume reads m_value. The handles move to
    // a local first, so code run by a waiter cannot alter the list being walked.
    m_done = true;
    m_value = value;
    const std::vector<std::coroutine_handle<>> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (const std::coroutine_handle<> waiter : waiters) waiter.resume();
}

AppExitGuard::AppExitGuard(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {}

int AppExitGuard::simAnswerCount() {
    return g_simAnswers;
}

QCoro::Task<bool> AppExitGuard::confirmExitOnce() {
    if (m_pending) {
        logExit(QStringLiteral("[AppExit] confirmExitOnce: reutilizando dialogo em andamento"));
        const std::shared_ptr<ExitAnswer> shared = m_pending;
        const bool answer = co_await awaitAnswer(shared);
        co_return answer;
    }
    logExit(QStringLiteral("[AppExit] confirmExitOnce: abrindo novo dialogo"));
    const auto pending = std::make_shared<ExitAnswer>();
    // Stored before the spawn: a confirmation that finishes at once clears m_pending itself, and
    // storing it afterwards would hand that old answer to the next caller.
    m_pending = pending;
    spawn(runExitConfirmation(pending));
    const bool answer = co_await awaitAnswer(pending);
    co_return answer;
}

QCoro::Task<void> AppExitGuard::runExitConfirmation(std::shared_ptr<ExitAnswer> pending) {
    const QPointer<AppExitGuard> self(this);
    const bool answer = co_await askWithinLimit();
    // Cleared before the waiters resume, so one that asks again opens a new question. The
    // comparison spares a newer question that took the place of this one after a forced exit.
    if (self && self->m_pending == pending) self->m_pending.reset();
    pending->finish(answer);
}

QCoro::Task<bool> AppExitGuard::askWithinLimit() {
    // Without a way to ask, the exit is allowed but m_immediateExit stays unset; a missing canAsk
    // hook counts as being able to ask.
    if (!m_hooks.ask || (m_hooks.canAsk && !m_hooks.canAsk())) co_return true;

    const QPointer<AppExitGuard> self(this);
    const auto race = std::make_shared<ExitAnswer>();
    // The limit does not close the question: it stays on screen, and a late "Sim" no longer
    // leads to the exit.
    Clock& clock = Clock::instance();
    const Clock::TimerId limit =
        clock.schedule(kQuestionLimitMs, race.get(), [race] { race->finish(false); });
    spawn(askAndLog(m_hooks.ask, race));
    const bool sim = co_await awaitAnswer(race);
    clock.cancel(limit);
    // The guard is gone, so neither its hooks nor its flags may be touched; only the answer is
    // passed on.
    if (!self) co_return sim;

    if (sim) {
        if (m_hooks.updaterExitStep) spawn(runUpdaterExitStep(m_hooks.updaterExitStep));
        m_immediateExit = true;
        logExit(QStringLiteral("[AppExit] runExitConfirmation: permitir fechamento"));
        co_return true;
    }
    logExit(QStringLiteral("[AppExit] runExitConfirmation: cancelado ou timeout"));
    co_return false;
}

QCoro::Task<bool> AppExitGuard::requestAppExit() {
    if (m_immediateExit) co_return true;
    if (m_closing) {
        logExit(QString(QStringLiteral("[AppExit] didRequestAppExit: window close em andamento, immediate=") +
                        flag(m_immediateExit)));
        // Answers at once instead of joining the question; the flag was false above, so this
        // request is cancelled and the running close decides.
        co_return m_immediateExit;
    }
    logExit(QStringLiteral("[AppExit] didRequestAppExit: solicitando confirmacao"));
    const bool confirmed = co_await confirmExitOnce();
    co_return confirmed;
}

QCoro::Task<void> AppExitGuard::onWindowClose() {
    logExit(QString(QStringLiteral("[AppExit] onWindowClose handling=") + flag(m_closing) +
                    QStringLiteral(" immediate=") + flag(m_immediateExit) + QStringLiteral(" sim=") +
                    QString::number(g_simAnswers)));
    if (m_immediateExit) {
        destroyWindow();
        co_return;
    }
    // Must run before the m_closing test, as it also records the time of this close.
    if (isDoubleCloseAttempt()) {
        logExit(QStringLiteral("[AppExit] onWindowClose: duplo clique, forcar saida"));
        forceWindowExit();
        co_return;
    }
    if (m_closing) {
        logExit(QStringLiteral("[AppExit] onWindowClose: ja aguardando, forcar saida"));
        forceWindowExit();
        co_return;
    }

    const QPointer<AppExitGuard> self(this);
    m_closing = true;
    bool confirmed = false;
    try {
        confirmed = co_await confirmExitOnce();
    } catch (...) {
        // Left set, the flag would make the next close look like one during an open question and
        // force the exit.
        if (self) self->m_closing = false;
        throw;
    }
    if (!self) co_return;
    logExit(QString(QStringLiteral("[AppExit] onWindowClose confirmado=") + flag(confirmed)));
    // The next close after an answer counts as a first one: close at 0 ms, "Nao" at 600 ms, close
    // at 900 ms asks again.
    m_lastCloseAttempt.reset();
    if (confirmed) {
        m_immediateExit = true;
        m_closing = false;
        destroyWindow();
        co_return;
    }
    m_closing = false;
}

bool AppExitGuard::isDoubleCloseAttempt() {
    const QDateTime now = Clock::instance().now();
    const std::optional<QDateTime> previous = m_lastCloseAttempt;
    m_lastCloseAttempt = now;
    // With closes at 10.0 s and 10.7 s the gap is 700 ms, so the second is a double; a gap of
    // exactly 1000 ms is not.
    return previous && previous->msecsTo(now) < kDoubleCloseMs;
}

void AppExitGuard::forceWindowExit() {
    // The flags are settled before the question is dismissed, because the dismissal may resume the
    // close that was waiting for it. An exception from the hook is swallowed so that destroyWindow
    // still runs.
    m_immediateExit = true;
    m_pending.reset();
    m_lastCloseAttempt.reset();
    m_closing = false;
    if (m_hooks.dismissQuestion) {
        try {
            m_hooks.dismissQuestion();
        } catch (...) {
        }
    }
    destroyWindow();
}

void AppExitGuard::destroyWindow() {
    logExit(QStringLiteral("[AppExit] destroyWindow: encerrando processo"));
    m_immediateExit = true;
    if (m_hooks.endProcess) m_hooks.endProcess();
}

}  // namespace vk
