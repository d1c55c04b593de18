#include "services/update/update_manager.h"

#include <QPointer>

namespace vk {

namespace update_manager_detail {
UpdateManager* g_instance = nullptr;
}  // namespace update_manager_detail

QString UpdateManager::appVersion() {
#ifdef VARKENDAL_VERSION
    return QStringLiteral(VARKENDAL_VERSION);
#else
    return QStringLiteral("3.4.0+470");
#endif
}

UpdateManager::UpdateManager(QObject* parent) : StateController<UpdateUiState>(UpdateUiState{}, parent) {}

UpdateManager& UpdateManager::instance() {
    static UpdateManager processWide;
    return update_manager_detail::g_instance ? *update_manager_detail::g_instance : processWide;
}

void UpdateManager::setInstance(UpdateManager* manager) {
    update_manager_detail::g_instance = manager;
}

QCoro::Task<void> UpdateManager::applyReadyUpdate() {
    if (!state().hasReadyUpdate) {
        update([](UpdateUiState& s) {
            s.hasReadyUpdate = false;
            s.isCriticalUpdate = false;
            s.isCriticalCountdownActive = false;
            s.criticalCountdownSeconds.reset();
        });
        Q_EMIT message(QStringLiteral("Nao ha atualizacao pronta para instalar."));
        co_return;
    }
    if (m_steps.launchStagedUpdate) {
        const Step step = m_steps.launchStagedUpdate;
        co_await step();
    }
}

QCoro::Task<void> UpdateManager::checkAndApplyNow() {
    if (state().hasReadyUpdate) {
        co_await applyReadyUpdate();
        co_return;
    }
    if (!m_steps.manualCheck || state().isChecking) co_return;
    QPointer<UpdateManager> self(this);
    update([](UpdateUiState& s) { s.isChecking = true; });
    const Step step = m_steps.manualCheck;
    try {
        co_await step();
    } catch (...) {
        // The check reports its own failures.
    }
    if (self) self->update([](UpdateUiState& s) { s.isChecking = false; });
}

}  // namespace vk
