/*
 * Runs the self-updater's steps for the root view so that a missing or failing step cannot disturb
 * start-up or exit, and keeps the process-wide server-offline mark. Failures go to the debug log
 * and the caller goes on.
 */
#include "services/update/update_hooks.h"

#include <QDebug>

namespace vk {

namespace update_hooks_detail {
bool& serverOfflineMark() {
    static bool offline = false;
    return offline;
}
// An unset step is skipped, since calling an empty std::function throws. The name serves just to
// tell the steps apart in the log.
void runStep(const UpdateSteps::Step& step, const char* name) {
    if (!step) return;
    try {
        step();
    } catch (const std::exception& e) {
        qDebug() << "UpdateHooks." << name << ": " << e.what();
    } catch (...) {
        qDebug() << "UpdateHooks." << name << ": erro desconhecido";
    }
}
}  // namespace update_hooks_detail

void UpdateHooks::setServerOffline(bool offline) {
    update_hooks_detail::serverOfflineMark() = offline;
}
bool UpdateHooks::serverOffline() {
    return update_hooks_detail::serverOfflineMark();
}

void UpdateSteps::runInitialize() const {
    update_hooks_detail::runStep(initialize, "initialize");
}
void UpdateSteps::runBackgroundCheck() const {
    update_hooks_detail::runStep(backgroundCheck, "backgroundCheck");
}

QCoro::Task<void> UpdateSteps::handleAppExit() const {
    // Copied first: the steps may go away while the exit step runs.
    const ExitStep step = exitStep;
    // Ends at once without a step, so awaiting the exit costs nothing then.
    if (!step) co_return;
    try {
        co_await step();
    } catch (const std::exception& e) {
        qDebug() << "UpdateHooks.handleAppExit: " << e.what();
    } catch (...) {
        qDebug() << "UpdateHooks.handleAppExit: erro desconhecido";
    }
}

void UpdateHooks::resetForTests() {
    update_hooks_detail::serverOfflineMark() = false;
}

}  // namespace vk
