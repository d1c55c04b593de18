#include "services/update/update_hooks.h"

#include <QDebug>

namespace vk {

namespace {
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
}  // namespace

void UpdateHooks::setServerOffline(bool offline) {
    st().serverOffline = offline;
}
bool UpdateHooks::serverOffline() {
    return st().serverOffline;
}
void UpdateHooks::setInitialize(Step step) {
    st().initialize = std::move(step);
}
void UpdateHooks::setBackgroundCheck(Step step) {
    st().backgroundCheck = std::move(step);
}
void UpdateHooks::setAfterLogin(Step step) {
    st().afterLogin = std::move(step);
}
void UpdateHooks::setExitStep(ExitStep step) {
    st().exitStep = std::move(step);
}
void UpdateHooks::initialize() {
    runStep(st().initialize, "initialize");
}
void UpdateHooks::backgroundCheck() {
    runStep(st().backgroundCheck, "backgroundCheck");
}
void UpdateHooks::afterLogin() {
    runStep(st().afterLogin, "afterLogin");
}

QCoro::Task<void> UpdateHooks::handleAppExit() {
    const ExitStep step = st().exitStep;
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
    st() = HookState{};
}

}  // namespace vk
