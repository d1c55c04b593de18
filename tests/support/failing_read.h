#pragma once

#include "core/io/pending_io.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/steady_waits.h"

#include <QTest>

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk::test {

// The ways a server read fails in the failed-read tables: a status the fake server answers, or
// kTimeOut for an answer that never comes (the client's receive time-out ends the wait).
inline constexpr int kTimeOut = 0;
// A proxy's own page sent with 200 (a sign-in or error page): markup where JSON was asked for.
inline constexpr int kProxyPage = -200;
// The control row's status: the server answers as it should.
inline constexpr int kAnswered = 200;

inline FakeResponse failingAnswer(int status) {
    if (status == kTimeOut) {
        FakeResponse silent;
        silent.neverAnswer = true;
        return silent;
    }
    // A 503 as a proxy sends it (a markup page), a 500 as the server does.
    if (status == 503) return FakeResponse{503, "<html><body>Service Unavailable</body></html>", "text/html"};
    if (status == kProxyPage)
        return FakeResponse{200, "<html><body>Acesso temporariamente bloqueado pelo proxy</body></html>",
                            "text/html"};
    return FakeResponse::json(status, R"({"error":"falha interna"})");
}

// The rows every table repeats: "500", "503" and "time-out", each with the status to answer.
inline void addFailureRows(const char* prefix = nullptr) {
    const QByteArray p = prefix ? QByteArray(prefix) + ' ' : QByteArray();
    QTest::newRow(QByteArray(p + "500").constData()) << 500;
    QTest::newRow(QByteArray(p + "503").constData()) << 503;
    QTest::newRow(QByteArray(p + "time-out").constData()) << kTimeOut;
}

// The rows of a read's table: the three failures, a proxy's 200 page and the control row "200",
// where the flow answers as it does when the server works (`status == kAnswered`).
inline void addReadRows(const char* prefix = nullptr) {
    addFailureRows(prefix);
    const QByteArray p = prefix ? QByteArray(prefix) + ' ' : QByteArray();
    QTest::newRow(QByteArray(p + "proxy 200 page").constData()) << kProxyPage;
    QTest::newRow(QByteArray(p + "200").constData()) << kAnswered;
}

// The status a failure of that row carries: the proxy page came with 200.
inline int failedStatusOf(int status) {
    return status == kProxyPage ? 200 : status;
}

// A task without a value as one that answers true when it ends (for startTask).
inline QCoro::Task<bool> finished(QCoro::Task<void> task) {
    co_await std::move(task);
    co_return true;
}

// The waits below are for real loopback I/O, with the safety net of waitSteadily (the process's
// own CPU time), never ten seconds of wall time a loaded machine overruns.
//
// Waits for done; for a time-out row, once the request has reached the server (arrived) and its
// client has heard it went out (its receive limit runs from then, and the server may read it
// first), the fake clock is moved past the longest receive time-out so the client gives up.
// Repeats for flows that ask again after a failure.
inline bool finishAfterTimeOuts(FakeClock& clock, const std::function<bool()>& done,
                                const std::function<int()>& arrived, int status) {
    if (status != kTimeOut) return waitSteadily(done);
    int seen = 0;
    for (int step = 0; step < 6 && !done(); ++step) {
        if (!waitSteadily([&] { return done() || (arrived() > seen && PendingIo::unsent() == 0); }))
            return false;
        if (done()) break;
        seen = arrived();
        clock.advance(120001);
    }
    return waitSteadily(done);
}

// The same for one read that never answers, where what the flow shows once it gives up must
// still be on screen when the wait ends (a snack bar goes away on the same clock): the clock is
// moved exactly to the client's receive limit, once the request has reached the server, its
// limit runs and it is the only exchange left on the wire.
inline bool finishAtTheReceiveLimit(FakeClock& clock, const std::function<bool()>& done,
                                    const std::function<int()>& arrived, int status,
                                    qint64 receiveMs = 30000) {
    if (status != kTimeOut) return waitSteadily(done);
    const bool waiting = waitSteadily(
        [&] { return arrived() > 0 && clock.hasTimerDueIn(receiveMs) && PendingIo::count() == 1; });
    if (!waiting) return false;
    clock.advance(receiveMs);
    return waitSteadily(done);
}

}  // namespace vk::test
