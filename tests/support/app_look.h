#pragma once

#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"

#include <QApplication>
#include <QString>

namespace vk::test {

// Puts the program's default look on the application: "dark", or light for anything else.
// Pair it with ScopedAppLook to give the look back after the test.
inline void applyLook(const QString& look) {
    applyAppTheme(*qApp,
                  AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark") ? ThemeBrightness::dark
                                                                                   : ThemeBrightness::light));
}

}  // namespace vk::test
