#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

namespace vk {

// The periodic import of punches from the default time-clock device, every 1800 seconds while
// a session is open. The import itself belongs to the time-clock module, which puts it here;
// without one the ticks do nothing.
class PontoAutoImportService {
  public:
    PontoAutoImportService() = delete;
    using Import = std::function<QCoro::Task<void>()>;
    static constexpr qint64 kIntervalMs = 1800 * 1000;

    // Does nothing when already started.
    static void start();
    // Cancels the timer; does nothing when not started.
    static void stop();
    static bool isStarted();

    static void setImport(Import import);
    static void resetForTests();
};

}  // namespace vk
