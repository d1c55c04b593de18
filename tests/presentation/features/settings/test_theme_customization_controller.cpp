/*
 * Tests the theme screen's controller: turning the custom colour into text and back, listing the
 * home screens a user may choose, and keeping or restoring the choices. The preferences and the
 * secure store are reached through static calls, so every test installs its own storage and home
 * and removes them afterwards. Tests on stored values reset the home preferences before reading,
 * which separates what was written from what is merely remembered.
 */
#include "core/config/home_screen_preferences.h"
#include "core/config/local_app_config_store.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_preferences.h"
#include "platform/secure_storage.h"
#include "presentation/features/settings/controller/theme_customization_controller.h"
#include "support/async.h"
#include "support/temp_home.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>

#include <variant>

using namespace vk;
using vk::test::await;

namespace test_theme_customization_controller_detail {

// Only the role differs between the users of these tests; the id is there to make the account
// complete.
UserAccount userWithRole(const QString& role) {
    UserAccount user;
    user.id = 7;
    user.privilegio = role;
    return user;
}

}  // namespace test_theme_customization_controller_detail

// The theme screen's logic: the custom colour's text both ways, the home choice and "Restaurar
// padrões", over an in-memory secure store.
class ThemeCustomizationControllerTest : public QObject {
    Q_OBJECT

    InMemorySecureStorage m_storage;
    // The look is kept in the settings file of this home.
    std::unique_ptr<test::TempHome> m_home;

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        LocalAppConfigStore::resetForTests();
        // The member is overwritten in place, which drops the values of the test before while the
        // address handed to setInstance stays the same.
        m_storage = InMemorySecureStorage{};
        SecureStorage::setInstance(&m_storage);
        HomeScreenPreferences::resetForTests();
    }
    void cleanup() {
        HomeScreenPreferences::resetForTests();
        // The shared pointer refers to a member of this object, so it is cleared before later
        // tests can reach it.
        SecureStorage::setInstance(nullptr);
        LocalAppConfigStore::resetForTests();
        m_home.reset();
    }

    // The text has eight upper-case digits with alpha first, and zeros in front are kept, as
    // 0x0000000A shows. fromRgba is needed because a QColor built from a plain QRgb ignores its
    // alpha.
    void customColorText() {
        QCOMPARE(ThemeCustomizationController::customColorText(QColor::fromRgba(ThemeSettings::kDefaultSeed)),
                 QStringLiteral("FF0057B8"));
        QCOMPARE(ThemeCustomizationController::customColorText(QColor::fromRgba(0x0000000A)),
                 QStringLiteral("0000000A"));
    }

    // Blanks around the text are dropped and then the length is judged, so the length message goes
    // to text that is not eight characters long. Eight characters with anything but hex digits
    // among them give the other message.
    void hexTable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<quint32>("argb");
        const QString length = QStringLiteral("Informe 8 dígitos HEX (ARGB).");
        const QString invalid = QStringLiteral("Valor inválido.");
        QTest::newRow("eight digits") << "FF2196F3" << QString() << 0xFF2196F3u;
        QTest::newRow("blanks around") << "  80FF0000 " << QString() << 0x80FF0000u;
        QTest::newRow("lower case") << "ff00e676" << QString() << 0xFF00E676u;
        QTest::newRow("six digits") << "0057B8" << length << 0u;
        QTest::newRow("nine digits") << "FF0057B80" << length << 0u;
        QTest::newRow("empty") << "" << length << 0u;
        QTest::newRow("not hexadecimal") << "FF0057BG" << invalid << 0u;
        // This and the next two rows are eight characters long, so only a check of each digit
        // catches them. General number parsing in base 16 can accept a 0x prefix, which must be
        // refused here.
        QTest::newRow("a sign") << "-F0057B8" << invalid << 0u;
        QTest::newRow("a 0x prefix") << "0x0057B8" << invalid << 0u;
        QTest::newRow("blank inside") << "FF00 7B8" << invalid << 0u;
    }
    void hexTable() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(quint32, argb);
        const std::variant<QColor, QString> parsed = ThemeCustomizationController::parseCustomColor(text);
        // An empty error marks a row that must parse. In the other rows argb is a filler and is
        // not compared.
        if (error.isEmpty()) {
            QVERIFY(std::holds_alternative<QColor>(parsed));
            QCOMPARE(static_cast<quint32>(std::get<QColor>(parsed).rgba()), argb);
        } else {
            QVERIFY(std::holds_alternative<QString>(parsed));
            QCOMPARE(std::get<QString>(parsed), error);
        }
    }

    void dashboardRowOnlyForThoseWhoMayOpenIt() {
        namespace d = test_theme_customization_controller_detail;
        ThemeController theme;
        std::optional<UserAccount> user = d::userWithRole(QStringLiteral("Master"));
        // The controller gets a function, not an account, and asks it at each call: changing user
        // below changes the choices of the same controller, from 5 down to 4.
        ThemeCustomizationController c(theme, [&user] { return user; });
        QCOMPARE(c.homeChoices().first(), AppHomeScreen::dashboard);
        QCOMPARE(c.homeChoices().size(), 5);
        user = d::userWithRole(QStringLiteral("Balanceiro"));
        QCOMPARE(c.homeChoices().size(), 4);
        QVERIFY(!c.homeChoices().contains(AppHomeScreen::dashboard));
    }

    void theHomeChoiceIsReadAndStored() {
        await(HomeScreenPreferences::save(AppHomeScreen::pedidos));
        // Forgets the value just saved, so loadHome has to fetch it from the storage.
        HomeScreenPreferences::resetForTests();
        ThemeController theme;
        ThemeCustomizationController c(theme, [] { return std::optional<UserAccount>(); });
        QVERIFY(!c.state().homeLoaded);
        // Before loading, home already holds a usable value; homeLoaded tells that it is not yet
        // the stored one.
        QCOMPARE(c.state().home, AppHomeScreen::operacoes);
        await(c.loadHome());
        QVERIFY(c.state().homeLoaded);
        QCOMPARE(c.state().home, AppHomeScreen::pedidos);
        await(c.setHome(AppHomeScreen::financeiro));
        HomeScreenPreferences::resetForTests();
        QCOMPARE(await(HomeScreenPreferences::load()), AppHomeScreen::financeiro);
    }

    void restoreDefaultsRestoresThemeAndHome() {
        ThemeController theme;
        await(theme.initialize());
        // Three settings and the home are moved away from their defaults, so a restore that misses
        // one of them is noticed.
        await(theme.setThemeMode(AppThemeMode::dark));
        await(theme.setPreset(AppThemePreset::verde));
        await(theme.setHighContrast(true));
        ThemeCustomizationController c(theme, [] { return std::optional<UserAccount>(); });
        await(c.setHome(AppHomeScreen::balanceiro));
        await(c.restoreDefaults());
        QCOMPARE(theme.state(), ThemeSettings{});
        // The running theme and the stored one are checked apart, since resetting only the first
        // would bring the old look back at the next start.
        QCOMPARE(await(ThemePreferences::load()), ThemeSettings{});
        QCOMPARE(c.state().home, AppHomeScreen::operacoes);
        HomeScreenPreferences::resetForTests();
        QCOMPARE(await(HomeScreenPreferences::load()), AppHomeScreen::operacoes);
    }
};

VK_TEST_CLASS(ThemeCustomizationControllerTest)
#include "test_theme_customization_controller.moc"
