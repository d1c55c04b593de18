#pragma once

#include <functional>

class QWidget;

namespace vk {

class AuthController;
class SalesLocalDataSource;
class SalesViewFactories;

// Puts the stock screen into the trading desk as its inventory view ("/sales/inventory"),
// closed back to the operations. The session is the desk's own, else the given one.
void registerInventoryView(SalesViewFactories& views, SalesLocalDataSource& dataSource, AuthController& auth,
                           std::function<QWidget*()> makeBell = {});

}  // namespace vk
