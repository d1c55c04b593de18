#include "services/update/update_hooks.h"

#include <QDebug>

namespace vk {

namespace update_hooks_detail {
struct HookState {
    bool serverOffline = false;
    UpdateHooks::Step initialize;
    UpdateHooks::Step backgroundCheck;
    UpdateHooks::Step afterLogin;
    UpdateHooks::ExitStep exitStep;
};
HookState& st() {
    static HookState state;
    return state;
}
void runStep(const UpdateHooks::Step& step, const char* name) {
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
    update_hooks_detail::st().serverOffline = offline;
}
bool UpdateHooks::serverOffline() {
    return update_hooks_detail::st().serverOffline;
}
void UpdateHooks::setInitialize(Step step) {
    update_hooks_detail::st().initialize = std::move(step);
}
void UpdateHooks::setBackgroundCheck(Step step) {
    update_hooks_detail::st().backgroundCheck = std::move(step);
}
void UpdateHooks::setAfterLogin(Step step) {
    update_hooks_detail::st().afterLogin = std::move(step);
}
void UpdateHooks::setExitStep(ExitStep step) {
    update_hooks_detail::st().exitStep = std::move(step);
}
void UpdateHooks::initialize() {
    update_hooks_detail::runStep(update_hooks_detail::st().initialize, "initialize");
}
void UpdateHooks::backgroundCheck() {
    update_hooks_detail::runStep(update_hooks_detail::st().backgroundCheck, "backgroundCheck");
}
void UpdateHooks::afterLogin() {
    update_hooks_detail::runStep(update_hooks_detail::st().afterLogin, "afterLogin");
}

QCoro::Task<void> UpdateHooks::handleAppExit() {
    const ExitStep step = update_hooks_detail::st().exitStep;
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
    update_hooks_detail::st() = update_hooks_detail::HookState{};
}

}  // namespace vk
