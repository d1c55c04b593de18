#pragma once

#include <QString>

namespace vk {

// The calling thread's stack, one frame a line ("#0 function+offset (module) [address]"),
// innermost first, without this function's own frame and the `skipFrames` frames above it.
// Taken where an error is caught, it names the way that led there. Empty where the platform
// offers no way to read the stack; callers then write the text they use for "no trace".
QString captureStackTrace(int skipFrames = 0);

}  // namespace vk
