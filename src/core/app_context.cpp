/*
 * Hands out the process-wide services through one object; these accessors ask each service's own
 * instance() at every call and cache nothing, so a replaced instance is seen at once.
 */
#include "core/app_context.h"

#include "core/time/clock.h"
#include "platform/native_channel.h"
#include "platform/secure_storage.h"
#include "platform/system_commands.h"

namespace vk {

AppContext::AppContext() = default;
AppContext::~AppContext() = default;

Clock& AppContext::clock() const {
    return Clock::instance();
}
SecureStorage& AppContext::secureStorage() const {
    return SecureStorage::instance();
}
SystemCommands& AppContext::systemCommands() const {
    return SystemCommands::instance();
}
NativeChannel& AppContext::nativeChannel() const {
    return NativeChannel::instance();
}

AppContext& AppContext::instance() {
    // Built on the first call, which C++ makes thread-safe.
    static AppContext context;
    return context;
}

}  // namespace vk
