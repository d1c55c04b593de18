#pragma once

namespace vk {

class AuthController;
class ConnectionEvents;

// Connects the server data sources' events to the session controller and to the updater's
// server-offline mark: an expired session logs out, a lost connection or hard alert marks the
// server offline and shows the degraded notice, a soft alert the unstable one, a recovery
// clears both. Errors raised by the controller are swallowed.
void installDataSourceCallbacks(ConnectionEvents& events, AuthController& controller);

}  // namespace vk
