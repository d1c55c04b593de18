#pragma once

#include <QtGlobal>

#include <functional>

namespace vk {

struct StartedApp;

// What a caller adds around the program's own run: the benchmarks' probes sign in once the
// window stands, the program itself adds nothing.
struct ProgramHooks {
    // Right after the application object exists, before anything of the program runs.
    std::function<void()> applicationCreated;
    // After the start-up has built the window, on the event loop.
    std::function<void(StartedApp&)> started;
    // The single-instance guard's port; 0: the standard one.
    quint16 instancePort = 0;
    // After the event loop and the program's own services, right before the application
    // object goes.
    std::function<void()> beforeApplicationEnds;
};

// The whole program: the application object, the platform services, the start-up, the event
// loop and the steps after it. Returns the process's exit code.
int runVarkendal(int argc, char** argv, const ProgramHooks& hooks = {});

}  // namespace vk
