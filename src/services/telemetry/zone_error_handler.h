#pragma once

#include <exception>

namespace vk {

// The start-up zone's handler of errors nobody caught: takes the stack where the error was
// caught, logs it through "PointBootstrap" ("Unhandled error", the error, the stack; "null"
// where no stack can be had) and reports both to the error telemetry. Never ends the process
// and never throws.
void handleZoneError(std::exception_ptr error);

}  // namespace vk
