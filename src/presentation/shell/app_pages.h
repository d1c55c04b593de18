#pragma once

namespace vk {

class AuthController;

// Puts the built screens in place of their route placeholders (splash, login, point setup) and
// frames the shell pages with the degraded-connection notice.
void registerAppPages(AuthController& auth);

}  // namespace vk
