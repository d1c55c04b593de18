/*
 * Moves the home screen choice between the page's state and HomeScreenPreferences, passes theme
 * resets on to the theme controller, and converts custom colours to and from text. Loading goes
 * from storage to state, while choosing goes from state to storage. The theme controller is held
 * by reference and must outlive this object.
 */
#include "presentation/features/settings/controller/theme_customization_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/theme/theme_controller.h"

#include <QPointer>

namespace vk {

ThemeCustomizationController::ThemeCustomizationController(ThemeController& theme, CurrentUser currentUser,
                                                           QObject* parent)
    : StateController<ThemeCustomizationState>(ThemeCustomizationState{}, parent),
      m_theme(theme),
      m_currentUser(std::move(currentUser)) {}

OwnedTask<void> ThemeCustomizationController::loadHome() {
    const AppHomeScreen stored = co_await HomeScreenPreferences::load();
    // The choice and homeLoaded change in one update, so homeLoaded is not seen as true beside the
    // placeholder choice.
    update([stored](ThemeCustomizationState& s) {
        s.home = stored;
        s.homeLoaded = true;
    });
}

OwnedTask<void> ThemeCustomizationController::setHome(AppHomeScreen choice) {
    update([choice](ThemeCustomizationState& s) { s.home = choice; });
    co_await HomeScreenPreferences::save(choice);
}

// The steps run in sequence: the home screen is touched only once the theme's reset has finished.
OwnedTask<void> ThemeCustomizationController::restoreDefaults() {
    co_await m_theme.restoreDefaults();
    co_await setHome(AppHomeScreen::operacoes);
}

QList<AppHomeScreen> ThemeCustomizationController::homeChoices() const {
    QList<AppHomeScreen> choices;
    // Without a user callback the access check receives nullopt, just as when nobody is signed in.
    // The callback is asked on each call, so the list follows the current user.
    const std::optional<UserAccount> user = m_currentUser ? m_currentUser() : std::nullopt;
    if (AccessControl::canAccessDashboard(user)) choices.append(AppHomeScreen::dashboard);
    choices.append({AppHomeScreen::operacoes, AppHomeScreen::pedidos, AppHomeScreen::balanceiro,
                    AppHomeScreen::financeiro});
    return choices;
}

QString ThemeCustomizationController::homeLabel(AppHomeScreen choice) {
    switch (choice) {
        case AppHomeScreen::dashboard:
            return QStringLiteral("Dashboard");
        case AppHomeScreen::operacoes:
            return QStringLiteral("Operações");
        case AppHomeScreen::pedidos:
            return QStringLiteral("Pedidos");
        case AppHomeScreen::balanceiro:
            return QStringLiteral("Balanceiro");
        case AppHomeScreen::financeiro:
            return QStringLiteral("Financeiro");
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new one has no label.
    return QString();
}

// Padding to eight digits keeps a low alpha visible: opaque red gives "FFFF0000", fully
// transparent red "00FF0000".
QString ThemeCustomizationController::customColorText(const QColor& color) {
    return QStringLiteral("%1").arg(static_cast<quint32>(color.rgba()), 8, 16, QLatin1Char('0')).toUpper();
}

// Accepts exactly eight digits once trimmed, which always fit in 32 bits. "80FF0000" becomes red
// with alpha 128, while "+FF00000" has the right length but is refused by the digit check.
std::variant<QColor, QString> ThemeCustomizationController::parseCustomColor(const QString& text) {
    const QString value = text.trimmed();
    if (value.size() != 8) return QStringLiteral("Informe 8 dígitos HEX (ARGB).");
    bool ok = false;
    const uint argb = value.toUInt(&ok, 16);
    // toUInt takes a sign or a "0x"; only the eight digits themselves are a colour.
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        if (!hex) ok = false;
    }
    if (!ok) return QStringLiteral("Valor inválido.");
    // fromRgba keeps the alpha byte; building a QColor directly from the QRgb would ignore it and
    // make the colour opaque.
    return QColor::fromRgba(static_cast<QRgb>(argb));
}

}  // namespace vk
