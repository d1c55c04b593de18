#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

enum class AppHomeScreen { dashboard, operacoes, pedidos, balanceiro, financeiro };

QString appHomeScreenName(AppHomeScreen screen);
AppHomeScreen appHomeScreenFromStorage(const QString& text);

// The screen opened after login, kept in the secure store under "app_home_screen".
class HomeScreenPreferences {
  public:
    static QCoro::Task<void> ensureLoaded();
    static QCoro::Task<AppHomeScreen> load();
    static QCoro::Task<void> save(AppHomeScreen screen);
    static AppHomeScreen cached();
    static bool isLoaded();
    static void resetForTests();
};

}  // namespace vk
