#pragma once

namespace vk {

class AuthController;
class SalesLocalDataSource;

// Offers the "Confiança" tab in the client detail to those with the score right, fed by the
// shared server data source, and hands it every change of the sign-in.
void registerClientScoreTab(SalesLocalDataSource& dataSource, AuthController& auth);

}  // namespace vk
