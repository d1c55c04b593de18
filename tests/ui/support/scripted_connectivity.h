#pragma once

#include "core/network/connectivity_diagnostic.h"
#include "core/time/clock.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace vk::test {

// A connection diagnosis whose outcome (and how long it takes, in clock time) the test sets.
struct ScriptedConnectivity {
    ConnectivityKind kind = ConnectivityKind::ok;
    qint64 delayMs = 0;
    int calls = 0;

    std::function<QCoro::Task<ConnectivityDiagnosticResult>()> check() {
        return [this]() -> QCoro::Task<ConnectivityDiagnosticResult> { return run(this); };
    }

    static QCoro::Task<ConnectivityDiagnosticResult> run(ScriptedConnectivity* self) {
        ++self->calls;
        const qint64 delay = self->delayMs;
        if (delay > 0) co_await Clock::instance().sleep(delay);
        const ConnectivityDiagnosticResult result = ConnectivityDiagnostic::resultFor(self->kind);
        co_return result;
    }
};

}  // namespace vk::test
