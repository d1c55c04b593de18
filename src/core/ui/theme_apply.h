#pragma once

#include "core/theme/resolved_theme.h"

class QApplication;
class QWidget;

namespace vk {

// Puts a resolved look on the whole application: the Fusion style (the built-in style that
// draws everything from the palette on every platform), the palette and the style sheet.
void applyAppTheme(QApplication& app, const ResolvedTheme& theme, double fontScale = 1.0);

// Gives one widget tree a look of its own (offline mode's fixed black-and-white look).
void applyThemeTo(QWidget& root, const ResolvedTheme& theme, double fontScale = 1.0);

// The look in force for a widget: that of its nearest ancestor (itself included) given one by
// applyThemeTo, else the application's, else the default light look.
ResolvedTheme themeOf(const QWidget* widget);

}  // namespace vk
