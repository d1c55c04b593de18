#pragma once

// The user record lives with the access rules that read it (core/auth); this path keeps the
// screens' includes working.
#include "core/auth/user_account.h"
