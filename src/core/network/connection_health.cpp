/*
 * Decides which HTTP errors are connection failures, counts them and turns the counts into
 * rate-limited alerts. registerConnectionFailure adds to one static State shared by the whole
 * process and picks a severity; notifyConnectionAlert then applies the cooldown and chooses
 * between the alert and lost signals. A success or an error of another kind clears the counts, but
 * only resetOnSuccess tells recovery. Callers pass the events with each call, so nothing here
 * keeps a pointer to them.
 */
#include "core/network/connection_health.h"

#include "core/network/connection_events.h"

#include "core/time/clock.h"

namespace vk {

namespace connection_health_detail {
struct State {
    int failures = 0;
    // Failures outside the soft-only paths. It is raised and cleared along with failures, so it
    // never exceeds that count.
    int nonSoftFailures = 0;
    // Time of the first failure in the current window; empty until a failure follows a reset.
    std::optional<qint64> windowStart;
    std::optional<qint64> lastAlert;
    std::optional<qint64> lastSoftAlert;
    std::optional<qint64> lastHardAlert;
};
State& state() {
    static State s;
    return s;
}
qint64 nowMs() {
    return Clock::instance().monotonicMs();
}
}  // namespace connection_health_detail

bool ConnectionHealth::isConnectionError(const http::HttpError& error) {
    using K = http::HttpErrorKind;
    switch (error.kind()) {
        case K::connectionTimeout:
        case K::sendTimeout:
        case K::receiveTimeout:
        case K::connectionError:
            return true;
        case K::badCertificate:
        case K::badResponse:
        case K::cancel:
            return false;
        case K::unknown: {
            // An error of unknown kind is judged by its wording, message and cause together, in
            // lower case. The match is on parts of words, so "conex" catches both "conexao" and
            // "conexão".
            const QString text = QString(error.message() + QLatin1Char(' ') + error.causeText()).toLower();
            for (const char* word : {"socket", "network", "timeout", "connection", "conex", "host lookup"})
                if (text.contains(QLatin1String(word))) return true;
            return false;
        }
    }
    return false;
}

bool ConnectionHealth::isCriticalWritePath(const QString& method, const QString& path) {
    const QString m = method.toUpper();
    if (m != QLatin1String("POST") && m != QLatin1String("PUT") && m != QLatin1String("PATCH")) return false;
    // Lower-cased and mostly matched by containment, so a prefix before "/api" does not matter.
    // For orders the method counts: POST to "/api/orders" and PUT to "/api/orders/12" are
    // critical, while POST to "/api/orders/12" is not.
    const QString p = path.toLower();
    if (p.contains(QLatin1String("/api/sales"))) return true;
    if (p == QLatin1String("/api/orders") || p.endsWith(QLatin1String("/api/orders"))) return true;
    if (p.contains(QLatin1String("/api/orders/")) &&
        (m == QLatin1String("PUT") || m == QLatin1String("PATCH")))
        return true;
    return p.contains(QLatin1String("/api/caixa/confirm-payment")) ||
           p.contains(QLatin1String("/api/caixa/review-purchase"));
}

bool ConnectionHealth::isSoftOnlyConnectionPath(const QString& path) {
    static const char* const kSoft[] = {"/api/app/erros",
                                        "/app/version",
                                        "/api/app/update-check",
                                        "/api/app/update_notes",
                                        "/api/app/update-download",
                                        "/api/materials",
                                        "/api/orders/client-gains",
                                        "/api/orders/client-fidelizacao",
                                        "/api/orders/by-payment-range",
                                        "/api/fornecedores/comportamento",
                                        "/api/employees/reminders",
                                        "/api/pix-cadastro-policy",
                                        "/api/fiscal/",
                                        "/api/price-tables",
                                        "/api/orders/next-number",
                                        "/api/caixa/payment-by-code",
                                        "/api/caixa/session/status"};
    // An entry matches anywhere in the path, so "/api/materials/7" is covered by "/api/materials".
    // Failures on these paths still enter the total count and can lead to a hard alert through it.
    const QString p = path.toLower();
    for (const char* s : kSoft)
        if (p.contains(QLatin1String(s))) return true;
    return false;
}

void ConnectionHealth::registerConnectionFailure(const http::HttpError& error, ConnectionEvents* events) {
    connection_health_detail::State& s = connection_health_detail::state();
    const qint64 now = connection_health_detail::nowMs();
    // The window is fixed from its first failure and does not slide. A failure exactly 60000 ms
    // after the start still belongs to it; a later one opens a new window and counts as its first.
    if (!s.windowStart || now - *s.windowStart > 60000) {
        s.windowStart = now;
        s.failures = 0;
        s.nonSoftFailures = 0;
    }
    ++s.failures;
    const QString path = error.request().path;
    if (!isSoftOnlyConnectionPath(path)) ++s.nonSoftFailures;
    // A critical write raises a hard alert at its first failure. Ordinary paths give nothing at
    // failure 1, soft at 2 to 4 and hard at 5; soft-only paths alone stay soft at 2 to 6 and turn
    // hard at 7.
    if (isCriticalWritePath(error.request().method, path) || s.nonSoftFailures >= 5)
        notifyConnectionAlert(ConnectionAlertSeverity::hard, events);
    else if (s.failures >= 7)
        notifyConnectionAlert(ConnectionAlertSeverity::hard, events);
    else if (s.failures >= 2)
        notifyConnectionAlert(ConnectionAlertSeverity::soft, events);
}

void ConnectionHealth::notifyConnectionAlert(ConnectionAlertSeverity severity, ConnectionEvents* events) {
    connection_health_detail::State& s = connection_health_detail::state();
    const qint64 now = connection_health_detail::nowMs();
    const bool heard = events && events->hearsAlerts();
    if (severity == ConnectionAlertSeverity::hard) {
        // Hard and soft alerts have separate cooldowns of 8 and 12 seconds, so a recent soft alert
        // never holds back a hard one.
        if (s.lastHardAlert && now - *s.lastHardAlert < 8000) return;
        // Stamped before the signal goes out, so a slot that registers another failure meets the
        // cooldown instead of alerting again. The stamp is set without events or listeners too.
        s.lastHardAlert = now;
        s.lastAlert = now;
        if (heard) {
            Q_EMIT events->alert(ConnectionAlertSeverity::hard);
            return;
        }
        if (events) Q_EMIT events->lost();
        return;
    }
    if (s.lastSoftAlert && now - *s.lastSoftAlert < 12000) return;
    s.lastSoftAlert = now;
    s.lastAlert = now;
    if (heard) {
        Q_EMIT events->alert(ConnectionAlertSeverity::soft);
        return;
    }
    // A soft alert that nobody hears counts as lost from five failures on. For example, four
    // ordinary failures and one on a soft-only path make 5 in total but only 4 non-soft, which is
    // still soft severity.
    if (s.failures >= 5 && events) Q_EMIT events->lost();
}

void ConnectionHealth::resetOnSuccess(ConnectionEvents* events) {
    connection_health_detail::State& s = connection_health_detail::state();
    s.failures = 0;
    s.nonSoftFailures = 0;
    s.windowStart.reset();
    if (s.lastAlert || s.lastSoftAlert || s.lastHardAlert) {
        // The counts are already zero here, so a slot that reads them sees the state after
        // recovery.
        if (events) Q_EMIT events->recovered();
    }
    s.lastAlert.reset();
}

// Clears the counts but leaves the alert stamps, so a later success can still tell recovery.
void ConnectionHealth::resetOnOtherError() {
    connection_health_detail::State& s = connection_health_detail::state();
    s.failures = 0;
    s.nonSoftFailures = 0;
    s.windowStart.reset();
}

int ConnectionHealth::connectionFailureCount() {
    return connection_health_detail::state().failures;
}
int ConnectionHealth::nonSoftFailureCount() {
    return connection_health_detail::state().nonSoftFailures;
}
void ConnectionHealth::resetForTests() {
    // Drops the alert stamps as well, so a cooldown from one test cannot silence the first alert
    // of the next.
    connection_health_detail::state() = connection_health_detail::State{};
}

}  // namespace vk
