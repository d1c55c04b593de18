/*
 * Moves the quick notes panel between open and closed, hands text changes to QuickNotesPreferences
 * and runs the timer that closes an idle panel. The text itself stays in QuickNotesPreferences;
 * the state here holds just whether there is a note. The methods change the state through
 * update(), then stop or rearm the single timer in m_timer. Two signals ask the view to give the
 * note field the focus or to take it away.
 */
#include "presentation/features/quick_notes/controller/quick_notes_controller.h"

#include "core/app_lifecycle.h"
#include "core/async/guarded_spawn.h"
#include "core/auth/permission_service.h"
#include "utils/quick_notes_preferences.h"

#include <QPointer>

namespace vk {

const QString QuickNotesController::kEpiPermission = QStringLiteral("suprimentos.gerenciar");

QuickNotesController::QuickNotesController(ViewProbe probe, QObject* parent)
    : StateController<QuickNotesState>(QuickNotesState{}, parent), m_probe(std::move(probe)) {
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](Qt::ApplicationState state) {
        if (AppLifecycle::isInactive(state)) flushNow();
    });
}

QuickNotesController::~QuickNotesController() {
    stopAutoCollapse();
    if (state().loaded) flushNow();
}

OwnedTask<void> QuickNotesController::load() {
    co_await QuickNotesPreferences::ensureLoaded();
    update([](QuickNotesState& s) {
        s.loaded = true;
        s.pinned = QuickNotesPreferences::pinned();
        s.hasNote = !QuickNotesPreferences::text().trimmed().isEmpty();
    });
}

QString QuickNotesController::text() const {
    return QuickNotesPreferences::text();
}

void QuickNotesController::togglePanel() {
    if (state().open) {
        spawn(this, closePanel(), {}, [](std::exception_ptr error) { reportUnhandledError(error); });
        return;
    }
    openPanel();
}

void QuickNotesController::openPanel() {
    const bool mayEpi = PermissionService::has(kEpiPermission);
    update([mayEpi](QuickNotesState& s) {
        s.open = true;
        s.showsEpiTab = mayEpi;
        // A user without the permission goes back to the note, so an EPI tab chosen earlier does
        // not stay in the state.
        if (!mayEpi) s.tab = 0;
    });
    rearmAutoCollapse();
    if (state().visibleTab() == 0) Q_EMIT focusFieldRequested();
}

OwnedTask<void> QuickNotesController::closePanel() {
    // The timer stops before the write, so it cannot start a second close while the flush is
    // awaited.
    stopAutoCollapse();
    QuickNotesPreferences::notifyTextChanged(QuickNotesPreferences::text());
    co_await QuickNotesPreferences::flush();
    update([](QuickNotesState& s) { s.open = false; });
    Q_EMIT clearFocusRequested();
}

OwnedTask<void> QuickNotesController::togglePinned() {
    const bool next = !state().pinned;
    update([next](QuickNotesState& s) { s.pinned = next; });
    co_await QuickNotesPreferences::setPinned(next);
    // Reads the state again instead of next: another toggle may have come while the pin was being
    // saved, and the latest one decides.
    if (state().pinned)
        stopAutoCollapse();
    else
        rearmAutoCollapse();
}

void QuickNotesController::selectTab(int tab) {
    update([tab](QuickNotesState& s) { s.tab = tab; });
    if (state().visibleTab() == 1) {
        Q_EMIT clearFocusRequested();
        stopAutoCollapse();
        return;
    }
    Q_EMIT focusFieldRequested();
    rearmAutoCollapse();
}

void QuickNotesController::textChanged(const QString& text) {
    QuickNotesPreferences::notifyTextChanged(text);
    const bool hasNote = !text.trimmed().isEmpty();
    update([hasNote](QuickNotesState& s) { s.hasNote = hasNote; });
    rearmAutoCollapse();
}

void QuickNotesController::markInteraction() {
    stopAutoCollapse();
}

void QuickNotesController::focusChanged(bool focused) {
    if (focused)
        stopAutoCollapse();
    else
        rearmAutoCollapse();
}

void QuickNotesController::flushNow() {
    QuickNotesPreferences::notifyTextChanged(QuickNotesPreferences::text());
    // Spawned without an owner, since the destructor calls this too and the write must not be tied
    // to this object.
    spawn(QuickNotesPreferences::flush());
}

void QuickNotesController::stopAutoCollapse() {
    if (m_timer) Clock::instance().cancel(m_timer);
    m_timer = 0;
}

// Each call starts the wait afresh: typing at 0 ms and again at 3000 ms puts the collapse at 8000
// ms.
void QuickNotesController::rearmAutoCollapse() {
    stopAutoCollapse();
    const QuickNotesState& s = state();
    if (!s.open || s.pinned || s.visibleTab() != 0) return;
    m_timer = Clock::instance().schedule(kAutoCollapseMs, this, [this] {
        // The timer has fired, so its id is cleared first; autoCollapseArmed() would otherwise
        // still say true.
        m_timer = 0;
        onAutoCollapse();
    });
}

void QuickNotesController::onAutoCollapse() {
    const QuickNotesState& s = state();
    if (s.pinned || !s.open || s.visibleTab() == 1) return;
    // A probe function that is not set counts as "no".
    const bool keyboard = m_probe.keyboardShown && m_probe.keyboardShown();
    const bool focused = m_probe.fieldHasFocus && m_probe.fieldHasFocus();
    if (!keyboard && !focused) {
        spawn(this, closePanel(), {}, [](std::exception_ptr error) { reportUnhandledError(error); });
        return;
    }
    // A focused field or an open keyboard holds the panel open for another full wait, after which
    // the same questions are asked.
    m_timer = Clock::instance().schedule(kAutoCollapseMs, this, [this] {
        m_timer = 0;
        onAutoCollapse();
    });
}

}  // namespace vk
