#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/settings/state/theme_customization_state.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

namespace vk {

class ThemeController;

// "Temas e animações": every control goes straight to the theme controller (which applies and
// stores it); the home screen choice goes to its preference.
class ThemeCustomizationController : public StateController<ThemeCustomizationState> {
    Q_OBJECT
  public:
    using CurrentUser = std::function<std::optional<UserAccount>()>;

    ThemeCustomizationController(ThemeController& theme, CurrentUser currentUser, QObject* parent = nullptr);

    ThemeController& theme() const { return m_theme; }

    // Starts the preference's load, then reads the stored choice into the state.
    OwnedTask<void> loadHome();
    // The radio moves at once; the choice is then stored.
    OwnedTask<void> setHome(AppHomeScreen choice);
    // "Restaurar padrões": the default theme, then the home screen operacoes.
    OwnedTask<void> restoreDefaults();

    // The rows under "Tela inicial" in their order; "Dashboard" only for a user who may open it.
    QList<AppHomeScreen> homeChoices() const;
    static QString homeLabel(AppHomeScreen choice);

    // The custom colour dialog's text: the ARGB value in 8 upper-case hexadecimal digits.
    static QString customColorText(const QColor& color);
    // The typed text as a colour, or the message under the field.
    static std::variant<QColor, QString> parseCustomColor(const QString& text);

  private:
    ThemeController& m_theme;
    CurrentUser m_currentUser;
};

}  // namespace vk
