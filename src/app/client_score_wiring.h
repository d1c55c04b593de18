#pragma once

#include "presentation/features/clients/view/client_detail_screen.h"

namespace vk {

class AuthController;
class SalesLocalDataSource;

// The client detail's parts: the "Confiança" tab for those with the score right, fed by the
// shared server data source and handed every change of the sign-in, and the history panel.
ClientDetailScreen::Extensions clientDetailExtensions(SalesLocalDataSource& dataSource, AuthController& auth);

}  // namespace vk
