#pragma once

#include "core/config/home_screen_preferences.h"

#include <QColor>
#include <QList>

namespace vk {

// The theme screen's own values; the theme itself is the theme controller's state.
struct ThemeCustomizationState {
    // The radio selection under "Tela inicial"; operacoes until the stored choice is read.
    AppHomeScreen home = AppHomeScreen::operacoes;
    bool homeLoaded = false;

    bool operator==(const ThemeCustomizationState&) const = default;
};

}  // namespace vk
