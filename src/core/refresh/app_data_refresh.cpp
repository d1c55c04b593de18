/*
 * Raises the shared counter before signalling, so slots that read state() already see the new
 * value.
 */
#include "core/refresh/app_data_refresh.h"

namespace vk {

int AppDataRefreshController::bump() {
    ++m_state;
    Q_EMIT stateChanged(m_state);
    return m_state;
}

AppDataRefreshController& AppDataRefreshController::instance() {
    static AppDataRefreshController controller;
    return controller;
}

}  // namespace vk
