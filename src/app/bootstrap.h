#pragma once

#include <QMainWindow>

#include <memory>

#include <qcoro/qcorotask.h>

namespace vk {

class QtWindowControl;

// What the start-up leaves running; empty window when this process is a declined second instance.
struct StartedApp {
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<QtWindowControl> windowControl;
};

// The process start-up: telemetry first, then the start-up body in the guarded zone. The
// single-instance guard listens on instancePort when given, else on the platform's endpoint.
QCoro::Task<StartedApp> bootstrapPoint(quint16 instancePort = 0);

}  // namespace vk
