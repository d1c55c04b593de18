#pragma once

namespace vk {

// Call first in main(), before any thread starts. With TZ unset the C library checks the zone
// file (/etc/localtime) again before every local-time conversion, which costs a file-system
// call each time; a page of orders converts thousands of times. Pointing TZ at that same file
// keeps every conversion the same and drops the call. As with any program started with TZ set,
// a change of the system's zone is then seen at the next start. Does nothing where TZ is
// already set, where there is no such file, and on Windows.
void pinLocalTimeZone();

}  // namespace vk
