#include "services/telemetry/zone_error_handler.h"

#include "core/async/spawn.h"
#include "core/logging/logging.h"
#include "platform/stack_trace.h"
#include "services/telemetry/app_error_reporter.h"

namespace vk {

void handleZoneError(std::exception_ptr error) {
    try {
        // Called inside the catch that stopped the error: the stack shows the way to it.
        const QString stackTrace = captureStackTrace(1);
        logRecord(LogLevel::severe, QStringLiteral("PointBootstrap"), QStringLiteral("Unhandled error"),
                  describeError(error), stackTrace);
        AppErrorReporter::reportZoneError(error, stackTrace);
    } catch (...) {
    }
}

}  // namespace vk
