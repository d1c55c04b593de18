#pragma once

#include "presentation/shell/app_shell.h"

namespace vk {

class AuthController;

// Puts the built screens in place of their route placeholders (splash, login, point setup) and
// frames the shell pages with the app shell (drawer, app bar, keys, quick notes, connection notice).
void registerAppPages(AuthController& auth, AppShell::Services shellServices);

}  // namespace vk
