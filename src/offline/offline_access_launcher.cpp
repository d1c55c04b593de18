/*
 * Guards the way into "/offline" with a password prompt and a process-wide grant. promptAndEnter
 * runs the checks and sets the grant just before it navigates; mayShowOfflineRoute reads it, and
 * consumeGrant trades it for an open shell, which shellClosed gives back. The two variables are
 * shared without a lock, so the calls belong on one thread.
 */
#include "offline/offline_access_launcher.h"

#include "core/navigation/navigator.h"
#include "offline/models/offline_state_error.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"

namespace vk {

namespace offline_access_launcher_detail {

bool s_granted = false;
int s_openShells = 0;

}  // namespace offline_access_launcher_detail

namespace oal_detail = offline_access_launcher_detail;

bool OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind kind) {
    return kind == ConnectivityKind::noInternet || kind == ConnectivityKind::serverUnavailable;
}

QString OfflineAccessLauncher::offlineRoute() {
    return QStringLiteral("/offline");
}

// The prompt is taken by value so that its callbacks live in the coroutine frame through the
// waits. Only OfflineStateError becomes a message; other exceptions reach the awaiting caller.
QCoro::Task<void> OfflineAccessLauncher::promptAndEnter(Prompt prompt) {
    if (!prompt.askPassword) co_return;
    const auto shown = [&prompt] { return !prompt.stillShown || prompt.stillShown(); };
    const auto say = [&prompt](const QString& text) {
        if (prompt.onMessage) prompt.onMessage(text);
    };
    const std::optional<QString> typed = co_await prompt.askPassword();
    // Asked again after each wait, because the screen may have closed meanwhile; then neither a
    // message nor a navigation follows.
    if (!typed || !shown()) co_return;
    OfflineDatabase& store = prompt.store ? *prompt.store : OfflineDatabase::instance();
    try {
        const bool defined = co_await OfflinePasswordStore::hasPassword();
        if (!shown()) co_return;
        if (!defined) {
            say(QStringLiteral("Defina a senha do modo offline em Configurações antes de usar."));
            co_return;
        }
        const bool catalog = co_await store.hasCatalog();
        if (!shown()) co_return;
        if (!catalog) {
            say(QStringLiteral("Atualize os materiais do modo sem conexão (Configurações) antes de entrar."));
            co_return;
        }
        const bool ok = co_await OfflinePasswordStore::verify(*typed);
        if (!shown()) co_return;
        if (!ok) {
            say(QStringLiteral("Senha offline incorreta."));
            co_return;
        }
    } catch (const OfflineStateError& e) {
        if (shown()) say(e.message());
        co_return;
    }
    if (!shown()) co_return;
    grantEntry();
    if (prompt.navigate) {
        prompt.navigate(offlineRoute());
    } else if (Navigator* navigator = Navigator::instance()) {
        navigator->go(offlineRoute());
    }
}

void OfflineAccessLauncher::grantEntry() {
    oal_detail::s_granted = true;
}

bool OfflineAccessLauncher::mayShowOfflineRoute() {
    return oal_detail::s_granted || oal_detail::s_openShells > 0;
}

// With a grant and no shell, this leaves s_granted false and s_openShells at 1, so the route stays
// allowed until shellClosed brings the count back to 0. The shell is counted even when there was
// no grant.
bool OfflineAccessLauncher::consumeGrant() {
    const bool had = oal_detail::s_granted;
    oal_detail::s_granted = false;
    ++oal_detail::s_openShells;
    return had;
}

void OfflineAccessLauncher::shellClosed() {
    if (oal_detail::s_openShells > 0) --oal_detail::s_openShells;
}

void OfflineAccessLauncher::resetForTests() {
    oal_detail::s_granted = false;
    oal_detail::s_openShells = 0;
}

}  // namespace vk
